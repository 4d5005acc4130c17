/*
 * Checks the dialog that stands before saving an SPL archive, and the readiness figures it shows,
 * on a real design view and calculation manager with calculations switched off. A test opens a
 * venue, marks chosen items as calculated, takes an ArchiveReadiness from view and manager, and
 * passes it to a dialog or calls getSaveFileName for the whole path. The file dialog is replaced
 * by a chooser that logs requests and returns a preset answer. openVenue has to run before the
 * helpers that mark surfaces, maps and microphones, because they work on the items the view then
 * holds.
 */
#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/WorkspaceSettings.h"
#include "designview/DesignView.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewSPLMap.h"
#include "designview/DesignViewSpotMeasure.h"
#include "gui/FileDialogs.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "results/ArchiveReadiness.h"
#include "results/SPLArchiveSaveDialog.h"
#include "results/tests/FreqRespWindowFixture.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace zok::testing {
namespace {

// Object names of the actions SetUp puts into the window before it builds the design view there.
const char* const windowActions[] = {"actionFreeView",   "actionSideView", "actionSliceView",
                                     "actionFrontView",  "actionTopView",  "actionSPL",
                                     "actionSPLmiconly", "actionAddFloor", "actionExport_GLO_File",
                                     "actionExport_EASE_xglc_File", "actionRemoveLineArray"};

// A main window with the design view on a venue of three visible floors, a hidden
// one and two microphones, on the live SPL-model manager. Results are put into the
// items by hand, as a finished calculation leaves them.
class ArchiveSaveDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        // The old instance goes first, since its values would outlive the deleted folder in
        // memory; the next instance() call then starts without stored user settings.
        WorkspaceSettings::deleteInstance();
        QDir(settingsFolder() + "/user").removeRecursively();
        // Set before the manager exists, so that no live calculation competes with the results the
        // tests put in by hand.
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("enableCalculations"), false);
        manager = std::make_unique<SplCalcThreadManager>();
        manager->setModel(&model);
        window = std::make_unique<QMainWindow>();
        // The comma makes creation and naming one loop statement. Children are listed in order of
        // creation, so back() is the action just added.
        for (const char* name : windowActions)
            new QAction(QLatin1String(name), window.get()), window->findChildren<QAction*>().back()->setObjectName(
                                                                 QLatin1String(name));
        // The view is built on the manager's first thread, the one buildModel later marks as
        // built, so the manager must exist before it.
        view = new DesignView(manager->calcThreads().front(), window.get());
        window->setCentralWidget(view);
        window->resize(400, 300);
        // Stands in for the user: each request is logged along with the modal widget active at
        // that moment, and answer is returned as the chosen path.
        setFileDialogChooser([this](const FileDialogRequest& request) {
            requests.push_back(request);
            modalWhenAsked = QApplication::activeModalWidget();
            askedFromDialog = qobject_cast<SPLArchiveSaveDialog*>(request.parent) != nullptr;
            return answer;
        });
    }
    void TearDown() override
    {
        // The chooser captures this fixture, so it is cleared first. The view then lets go of the
        // model before the window, which owns the view, is destroyed; the manager whose thread the
        // view was given goes after both.
        setFileDialogChooser({});
        view->setModel(nullptr);
        window.reset();
        manager.reset();
        WorkspaceSettings::deleteInstance();
    }

    void openVenue(int floors, int hiddenFloors, int microphones)
    {
        for (int i = 0; i < floors + hiddenFloors; ++i) {
            auto* floor = new QuadSurface();
            // Floors are 8000 deep at a pitch of 10000, so they never touch: the second one runs
            // from x = 10000 to 18000.
            const double x = 10000.0 * i;
            floor->setCorners(Plane3D({x, -5000, 0}, {x, 5000, 0}, {x + 8000, 5000, 0}, {x + 8000, -5000, 0}));
            // The hidden floors come last: with 3 and 1, indices 0 to 2 are visible and index 3 is
            // hidden.
            floor->setHidden(i >= floors);
            model.venue()->addSurface(floor);
        }
        for (int i = 0; i < microphones; ++i)
            model.venue()->addSpotMeasure(new SpotMeasure(model.venue(), QStringLiteral("Mic %1").arg(i + 1)));
        // The view gets the model only after the venue is filled, so the floors and microphones
        // are already there when it is set.
        view->setModel(&model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <class Item>
    std::vector<Item*> itemsOf() const
    {
        std::vector<Item*> found;
        // Selects by dynamic type, so items of other kinds are skipped and the order of
        // view->items() is kept.
        for (DesignViewItem* item : view->items())
            if (auto* typed = dynamic_cast<Item*>(item))
                found.push_back(typed);
        return found;
    }
    // Marks the first count visible floors as calculated. Hidden floors are passed over without
    // using up the count, so 2 on a venue of three visible floors leaves one pending.
    void calculateSurfaces(int count)
    {
        for (DesignViewQuadSurface* quad : itemsOf<DesignViewQuadSurface>()) {
            if (count == 0 || quad->surface()->isHidden())
                continue;
            const auto data = quad->data();
            // The flag belongs to data guarded by the item's lock, so it is set with the lock
            // held, as other threads may use the data.
            const std::lock_guard<Mutex> lock(quad->dataLock());
            data->gridValid = true;
            --count;
        }
    }
    // Sets the flag behind row 2 of the dialog; a test that leaves this call out sees "Not Ready"
    // there.
    void calculateSideView()
    {
        for (DesignViewSPLMap* map : itemsOf<DesignViewSPLMap>())
            map->data()->resultValid = true;
    }
    void calculateMicrophones(int count)
    {
        // Each call starts again at the first microphone: 1 followed by 2 gives the first its
        // value twice and the second its value once, so the count is a total, not an increment.
        for (DesignViewSpotMeasure* microphone : itemsOf<DesignViewSpotMeasure>())
            if (count-- > 0)
                microphone->setSplValue(90.0f);
    }
    // Makes the main thread look as if it had built its model, by setting the flag and caching one
    // response at one point; nothing is computed.
    void buildModel()
    {
        SplCalcThread* main = manager->calcThreads().front();
        main->modelBuilt = true;
        XferFxn response(SweepDef(20.0, 20000.0, 3.0, SweepDef::Logarithmic, 1.0));
        main->modelInterface()->privateImpl().pointCache.emplace(GLModelInterface::PrivateImpl::Point{1.0, 2.0, 1.2},
                                                                 response);
    }
    // The counts fit a venue opened with three visible floors and two microphones; a larger one
    // would stay partly pending.
    void makeEverythingReady()
    {
        buildModel();
        calculateSurfaces(3);
        calculateSideView();
        calculateMicrophones(2);
    }

    // The status label of a row of the readiness dialog.
    static QLabel* status(SPLArchiveSaveDialog& dialog, int row)
    {
        // Column 0 holds a row's caption and column 1 its status. Rows 0 to 3 are the acoustic
        // model, the surfaces, the side view and the microphones. An empty cell or one without a
        // label gives nullptr.
        auto* grid = qobject_cast<QGridLayout*>(dialog.findChild<QWidget*>(QStringLiteral("widgetArea"))->layout());
        QLayoutItem* item = grid ? grid->itemAtPosition(row, 1) : nullptr;
        return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    }
    // Reads any cell of the same grid; the default column gives the caption, and row 4 holds the
    // note on the main model.
    static QLabel* label(SPLArchiveSaveDialog& dialog, int row, int column = 0)
    {
        auto* grid = qobject_cast<QGridLayout*>(dialog.findChild<QWidget*>(QStringLiteral("widgetArea"))->layout());
        QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
        return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    }
    static QPushButton* button(QWidget& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QLatin1String(name));
    }
    // Clicks the button of the readiness dialog once it is shown.
    void clickInDialog(const char* name)
    {
        // getSaveFileName blocks while its dialog is open, so the click is queued beforehand and
        // runs inside that dialog's event loop. The name is kept as a bare pointer until then, so
        // it must outlive this call, as a string literal does.
        QTimer::singleShot(0, [this, name] {
            runEventLoopUntil([] { return qobject_cast<SPLArchiveSaveDialog*>(QApplication::activeModalWidget()); },
                              3000);
            // Asked again because the wait may have run out after 3000 ms; without the dialog
            // nothing is clicked.
            if (auto* dialog = qobject_cast<SPLArchiveSaveDialog*>(QApplication::activeModalWidget())) {
                // The picture is taken before the click, which may close the dialog.
                saveShot(dialog, QStringLiteral("archive-save-dialog"));
                QTest::mouseClick(button(*dialog, name), Qt::LeftButton);
            }
        });
    }

    // Declared first and so destroyed last, after the manager and window that refer to it.
    Model model;
    std::unique_ptr<SplCalcThreadManager> manager;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window as its central widget; the pointer is dead once the window is reset in
    // TearDown.
    DesignView* view = nullptr;
    std::vector<FileDialogRequest> requests;
    QWidget* modalWhenAsked = nullptr;
    // Describes the latest request only: true if its parent was the readiness dialog, not the main
    // window.
    bool askedFromDialog = false;
    // An empty string plays a user who cancels the file dialog.
    QString answer = QStringLiteral("/tmp/state.zokcab");
};

TEST_F(ArchiveSaveDialog, everythingReadyOpensTheFileDialogAtOnce)
{
    openVenue(3, 1, 2);
    makeEverythingReady();
    const ArchiveReadiness readiness = archiveReadiness(view, manager.get());
    // The venue has four floors, but the hidden one does not count.
    EXPECT_EQ(readiness.surfaceCount, 3);
    EXPECT_EQ(readiness.microphoneCount, 2);

    EXPECT_EQ(SPLArchiveSaveDialog::getSaveFileName(view, manager.get(), QStringLiteral("/tmp"), window.get(),
                                                    Qt::Dialog),
              answer);
    ASSERT_EQ(requests.size(), 1u);
    // No modal widget at the time of the request shows that the readiness dialog was skipped.
    EXPECT_EQ(modalWhenAsked, nullptr);
    EXPECT_EQ(requests[0].parent, window.get());
    EXPECT_EQ(requests[0].caption, QStringLiteral("Save"));
    EXPECT_EQ(requests[0].filter, QStringLiteral("Zok Files (*.zokcab)"));
    EXPECT_EQ(requests[0].folder, QStringLiteral("/tmp"));
}

TEST_F(ArchiveSaveDialog, aVenueWithoutVisibleFloorsOrMicrophonesIsNotAvailableYetReady)
{
    openVenue(0, 1, 0);
    buildModel();
    calculateSideView();
    const ArchiveReadiness readiness = archiveReadiness(view, manager.get());
    EXPECT_EQ(readiness.surfaceCount, 0);
    EXPECT_EQ(readiness.microphoneCount, 0);
    // Surfaces and microphones that do not exist hold nothing up: zero of zero counts as ready.
    EXPECT_TRUE(readiness.everythingReady());

    SPLArchiveSaveDialog dialog(view, QString(), nullptr, Qt::Dialog);
    dialog.initialise(readiness);
    for (int row : {1, 3}) {
        ASSERT_NE(status(dialog, row), nullptr);
        EXPECT_EQ(status(dialog, row)->text(), QStringLiteral("Not Available"));
        EXPECT_EQ(status(dialog, row)->styleSheet(), QStringLiteral("color:black;"));
    }
    // With nothing left to wait for, initialise creates no timer at all.
    EXPECT_EQ(dialog.pollTimer(), nullptr);
}

TEST_F(ArchiveSaveDialog, theRowsTellWhatIsMissing)
{
    openVenue(3, 1, 2);
    auto* array = new LineArray();
    array->setName("Left");
    model.addArray(array);
    manager->addCalcThread({array}, QString());
    // Making the added model current is what turns mainModelCurrent false, although the main model
    // still exists.
    manager->setCurrentCalcThread(manager->calcThreads().back());
    // The items' results are those of the model that is current now.
    calculateSurfaces(2);
    calculateMicrophones(2);
    ArchiveReadiness readiness = archiveReadiness(view, manager.get());
    ASSERT_FALSE(readiness.mainModelCurrent);

    SPLArchiveSaveDialog dialog(view, QString(), nullptr, Qt::Dialog);
    dialog.initialise(readiness);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    saveShot(&dialog, QStringLiteral("archive-save-dialog-pending"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Archive Acoustic Information"));
    // The asterisks point to the note in row 4, which tells that the main model must be current.
    EXPECT_EQ(label(dialog, 0)->text(), QStringLiteral("Acoustic Model Built **"));
    EXPECT_EQ(status(dialog, 0)->text(), QStringLiteral("Not Ready"));
    EXPECT_EQ(status(dialog, 0)->styleSheet(), QStringLiteral("color:red;"));
    EXPECT_EQ(status(dialog, 1)->text(), QStringLiteral("2 of 3 Ready"));
    EXPECT_EQ(status(dialog, 1)->styleSheet(), QStringLiteral("color:red;"));
    EXPECT_EQ(status(dialog, 2)->text(), QStringLiteral("Not Ready"));
    EXPECT_EQ(status(dialog, 3)->text(), QStringLiteral("2 Ready"));
    EXPECT_EQ(status(dialog, 3)->styleSheet(), QStringLiteral("color:green;"));
    EXPECT_EQ(label(dialog, 4)->text(), QStringLiteral("** Main SPL Model must be current. See SPL Models Dialog."));
    EXPECT_FALSE(button(dialog, "btnSaveAs")->isEnabled());
}

TEST_F(ArchiveSaveDialog, thePollTurnsTheMicrophoneRowGreenAndStops)
{
    openVenue(3, 0, 2);
    buildModel();
    calculateSurfaces(3);
    calculateSideView();
    calculateMicrophones(1);
    SPLArchiveSaveDialog dialog(view, QString(), nullptr, Qt::Dialog);
    dialog.initialise(archiveReadiness(view, manager.get()));
    EXPECT_EQ(status(dialog, 3)->text(), QStringLiteral("1 of 2 Ready"));
    // One microphone is still pending, so a timer must exist; the assertion also guards the uses
    // of the pointer below.
    ASSERT_NE(dialog.pollTimer(), nullptr);
    EXPECT_TRUE(dialog.pollTimer()->isActive());
    EXPECT_EQ(dialog.pollTimer()->interval(), 1000);

    calculateMicrophones(2);
    // At one tick per 1000 ms, the limit of 3500 ms leaves room for three ticks. The timer
    // stopping is the sign that the dialog has seen the second value.
    ASSERT_TRUE(runEventLoopUntil([&] { return !dialog.pollTimer()->isActive(); }, 3500));
    EXPECT_EQ(status(dialog, 3)->text(), QStringLiteral("2 Ready"));
    EXPECT_EQ(status(dialog, 3)->styleSheet(), QStringLiteral("color:green;"));
    EXPECT_EQ(status(dialog, 1)->text(), QStringLiteral("3 Ready"));
}

TEST_F(ArchiveSaveDialog, saveAsFollowsTheAcousticModel)
{
    openVenue(1, 0, 0);
    SPLArchiveSaveDialog dialog(view, QString(), nullptr, Qt::Dialog);
    dialog.initialise(archiveReadiness(view, manager.get()));
    QPushButton* saveAs = button(dialog, "btnSaveAs");
    EXPECT_FALSE(saveAs->isEnabled());
    // The signal is sent by hand with no model built, so the dialog must go by its argument. The
    // one floor is still uncalculated, which shows that pending surfaces do not keep the button
    // disabled.
    emit view->acousticModelReady(true);
    EXPECT_TRUE(saveAs->isEnabled());
    EXPECT_EQ(status(dialog, 0)->text(), QStringLiteral("Ready"));
    EXPECT_EQ(status(dialog, 0)->styleSheet(), QStringLiteral("color:green;"));
    emit view->acousticModelReady(false);
    EXPECT_FALSE(saveAs->isEnabled());
    EXPECT_EQ(status(dialog, 0)->text(), QStringLiteral("Not Ready"));
}

TEST_F(ArchiveSaveDialog, cancellingEitherDialogGivesNoPath)
{
    openVenue(1, 0, 1);
    // A built model enables Save As, while the uncalculated floor, side view and microphone make
    // the readiness dialog appear first.
    buildModel();
    answer = QString();
    clickInDialog("btnSaveAs");
    EXPECT_TRUE(SPLArchiveSaveDialog::getSaveFileName(view, manager.get(), QString(), window.get(), Qt::Dialog)
                    .isEmpty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(askedFromDialog);

    clickInDialog("btnCancel");
    EXPECT_TRUE(SPLArchiveSaveDialog::getSaveFileName(view, manager.get(), QString(), window.get(), Qt::Dialog)
                    .isEmpty());
    // Still one request from the first round: cancelling the readiness dialog never reaches the
    // file dialog.
    EXPECT_EQ(requests.size(), 1u);

    answer = QStringLiteral("/tmp/chosen.zokcab");
    clickInDialog("btnSaveAs");
    EXPECT_EQ(SPLArchiveSaveDialog::getSaveFileName(view, manager.get(), QString(), window.get(), Qt::Dialog), answer);
}

} // namespace
} // namespace zok::testing
