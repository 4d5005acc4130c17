/*
 * Runs the main window on a copy of the demo project and works its property dock with mouse and
 * keys, checking the model, the row texts and undo. Each test calls `openDemo()`, which fills
 * `window`, `dock` and `tree`, and then selects nodes through the shared `SelectionManager`. Edits
 * reach the model at once or on Return, but row texts and undo steps follow through the event
 * loop, so the tests wait for them with a time limit. After an undo, nodes are fetched from the
 * current model again. Settings, definitions and the selection are shared by the whole process and
 * are reset around each test.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "assistant/AcousticViewDialog.h"
#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "core/SelectionManager.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "designview/Point3DMetaType.h"
#include "gui/Theme.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/ModelViewModelObjectFactory.h"
#include "shell/properties/PropertyEditor.h"
#include "shell/properties/tests/PropertyEditorFixture.h"
#include "shell/tests/EarlierStart.h"
#include "testing/DemoDesign.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zok::testing {

// Three check-box rows, one in each state.
class CheckRows : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(Qt::CheckState Unchecked READ unchecked WRITE setState USER true)
    Q_PROPERTY(Qt::CheckState Partly READ partly WRITE setState USER true)
    Q_PROPERTY(Qt::CheckState Checked READ checked WRITE setState USER true)

public:
    // The getters return constants, so each row keeps its state whatever is clicked. They can be
    // static because the generated meta-object code calls them through an object pointer, which
    // C++ allows for static members too.
    static Qt::CheckState unchecked() { return Qt::Unchecked; }
    static Qt::CheckState partly() { return Qt::PartiallyChecked; }
    static Qt::CheckState checked() { return Qt::Checked; }
    // Drops the value. It is there to make the properties writable.
    static void setState(Qt::CheckState) {}
};

namespace {

// The main window on the demo project, with the demo products installed as the
// main job's settings folder holds them.
class PropertyDock : public ::testing::Test
{
protected:
    // Runs once for the suite, since the script's output in the settings directory serves all
    // tests. The version has to be set before any window is built.
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        QCoreApplication::setApplicationVersion(versionString(4));
        QProcess script;
        script.start(QStringLiteral("python3"),
                     {QStringLiteral(DEMO_DEFINITIONS_SCRIPT),
                      QString::fromStdString(settingsDirectory().getFullPathName().toStdString())});
        // False when the script takes longer than a minute, and also when python3 could not be
        // started.
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->clear();
        rememberEarlierStart();
        // The coverage test changes a shared definition. Dropping the library here and in
        // `TearDown()` keeps such a change from reaching another test.
        DefinitionLibrary::deleteInstance();
        // Message boxes the first start may raise are answered.
        QObject::connect(&answerer, &QTimer::timeout, [] {
            // A modal box runs an event loop of its own in which this timer still fires. Without
            // it, a box raised while the window opens would hold the test for good.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        answerer.start(5);
    }

    void TearDown() override
    {
        // The list is copied first, so that the loop stays valid even if a deleted dialog takes
        // itself off the list of open ones.
        for (AcousticViewDialog* dialog : std::vector<AcousticViewDialog*>(openProcessingDialogs()))
            delete dialog;
        // The selection holds plain pointers to nodes of the window's model, so it is emptied
        // before the window goes.
        SelectionManager::instance()->select(nullptr, false);
        window.reset();
        DefinitionLibrary::deleteInstance();
    }

    // A copy, so that the backup of an edited document stays in the test's folder;
    // the edit, when given, changes the project's text first.
    void openDemo(const std::function<QByteArray(QByteArray)>& edit = {})
    {
        // Without the amplifiers: a design with amplifiers keeps no undo history.
        const QString copy = QDir(folder.path()).filePath(QStringLiteral("demo.zoksonoplexis"));
        ASSERT_TRUE(zok::testing::copyDemoDesignWithoutProcessors(QStringLiteral(DEMO_PROJECT), copy));
        if (edit) {
            QFile demo(copy);
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            const QByteArray edited = edit(demo.readAll());
            demo.close();
            // Truncated, because an edit may return less text than it was given and the old tail
            // must not remain.
            ASSERT_TRUE(demo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The bytes are flushed when `demo` is destroyed at the end of this block, before the
            // window reads the copy.
            demo.write(edited);
        }
        window = std::make_unique<Sonoplexis>(&updater, QStringList{copy});
        window->resize(1280, 900);
        window->show();
        ASSERT_NE(window->currentModel(), nullptr);
        dock = window->findChild<QDockWidget*>(QStringLiteral("dockWidgetPropertyEditor"));
        ASSERT_NE(dock, nullptr);
        tree = dock->findChild<QTreeWidget*>(QString());
        ASSERT_NE(tree, nullptr);
    }

    // Settings changes still on their way (the document just opened stores some)
    // rebuild the rows first, so that an editor opened next is not left behind.
    void select(node::BaseNode* node)
    {
        QCoreApplication::sendPostedEvents();
        WorkspaceSettings::instance()->dispatchPendingMessages();
        // `false` replaces the selection. The test with two surfaces passes `true` to add the
        // second one.
        SelectionManager::instance()->select(node, false);
        runEventLoopFor(30);
    }

    // Finds a row at any depth by its exact label. The result is null both when no row has the
    // label and when several do. Rows can be built anew after a change, so callers that wait look
    // the row up again instead of keeping the pointer.
    QTreeWidgetItem* row(const char* label) const
    {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(QLatin1String(label), Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // A point in viewport coordinates: 10 pixels into column 1, which holds the values, at half
    // the height of the row. The row has to be laid out and in view for a click there to reach it,
    // which is why `clickValue()` scrolls first.
    QPoint valuePoint(QTreeWidgetItem* item) const
    {
        return {tree->header()->sectionViewportPosition(1) + 10, tree->visualItemRect(item).center().y()};
    }

    // Clicks the value of the row, scrolled into view, as a user does.
    void clickValue(const char* label) const
    {
        QTreeWidgetItem* item = row(label);
        ASSERT_NE(item, nullptr) << label;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, valuePoint(item));
        // Lets the click take full effect, so that a caller can look for the opened editor among
        // the viewport's children right away.
        QApplication::processEvents();
    }

    void picture(QWidget* widget, const char* name) const
    {
        // Saves only when the environment variable names a folder; an ordinary run writes no
        // pictures.
        if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
            widget->grab().save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }

    // Declared before `window`, which is given its address: members are destroyed in reverse
    // order, so the updater and the folder with the document outlive the window.
    SonoplexisUpdater updater{productName(), versionString(4)};
    QTemporaryDir folder;
    QTimer answerer;
    std::unique_ptr<Sonoplexis> window;
    // Owned by the window, like `tree`; neither may be used once `window` is reset.
    QDockWidget* dock = nullptr;
    QTreeWidget* tree = nullptr;
};

TEST_F(PropertyDock, ATemperatureTypedIntoTheVenueIsUndone)
{
    openDemo();
    Venue* venue = window->currentModel()->venue();
    ASSERT_EQ(venue->temperature(), 22.0f);
    select(venue);
    QTreeWidgetItem* temperature = row("Temperature");
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(temperature->text(1), "22.0°C");
    picture(window.get(), "main-window-venue");

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, valuePoint(temperature));
    auto* box = tree->viewport()->findChild<QDoubleSpinBox*>();
    ASSERT_NE(box, nullptr);
    // Selects the old text, so that the typed digits replace it instead of being added to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "18");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(venue->temperature(), 18.0f);

    auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
    ASSERT_NE(undo, nullptr);
    // The action becomes enabled only some time after the edit, and triggering a disabled action
    // does nothing.
    ASSERT_TRUE(runEventLoopUntil([undo] { return undo->isEnabled(); }, 5000));
    undo->trigger();
    EXPECT_EQ(window->currentModel()->venue()->temperature(), 22.0f);
    // Rows may have been built anew meanwhile (any settings change does that).
    EXPECT_TRUE(runEventLoopUntil([this] { return row("Temperature") && row("Temperature")->text(1) == "22.0°C"; },
                                  2000));
}

TEST_F(PropertyDock, ASpeakerCountCountsOnceTypedAndTheArrayKeepsTheSplaysOfItsBoxes)
{
    openDemo();
    auto* array = dynamic_cast<LineArray*>(window->currentModel()->arrays().front());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->speakerItems(false).size(), 8u);
    // Records the splay index and the tilt of every item, in order, so that the array can be
    // compared before and after it grows.
    const auto splays = [array] {
        std::vector<std::pair<int, float>> seen;
        for (const LineArrayItem* item : array->items())
            seen.emplace_back(item->splayIndex(), item->tilt(true));
        return seen;
    };
    const std::vector<std::pair<int, float>> before = splays();
    select(array);
    clickValue("Speakers");
    auto* box = tree->viewport()->findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "1");
    // Leaves a lone "1" standing for a while, as a slow typist would. The array must keep its 8
    // boxes until the full "12" is entered.
    runEventLoopFor(250);
    EXPECT_EQ(array->speakerItems(false).size(), 8u) << "the first digit of a count is no count";
    QTest::keyClicks(box, "2");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(array->speakerItems(false).size(), 12u);
    // The longer array pitches on its rigging as a whole; the angles between the
    // boxes it had stay.
    const std::vector<std::pair<int, float>> after = splays();
    // Runs over the earlier items only, as the added ones have nothing to be compared with.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first) << "splay of item " << i;
        // Compares the differences between neighbours, not the tilts. If the whole array pitches
        // by 0.1, tilts of 0.2 and 0.1 become 0.3 and 0.2, and the difference stays -0.1. The
        // first item has no neighbour above it.
        if (i > 0)
            EXPECT_NEAR(after[i].second - after[i - 1].second, before[i].second - before[i - 1].second, 1e-5f)
                << "angle above item " << i;
    }
    EXPECT_TRUE(runEventLoopUntil([this] { return row("Speakers")->text(1) == "12"; }, 2000));
}

TEST_F(PropertyDock, ATemperatureTypedBeyondItsRangeIsTheNearestLimit)
{
    openDemo();
    Venue* venue = window->currentModel()->venue();
    select(venue);
    struct Case
    {
        const char* keys;
        float celsius;
        const char* shown;
    };
    // Read digit by digit, "200" was 20 and "-5" was 5.
    for (const Case& c : {Case{"200", 50.0f, "50.0°C"}, Case{"-5", 12.0f, "12.0°C"}, Case{"", 12.0f, "12.0°C"}}) {
        clickValue("Temperature");
        auto* box = tree->viewport()->findChild<QDoubleSpinBox*>();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // Clears the box, so that at Return it holds nothing but the keys of this case.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QLatin1String(c.keys));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(venue->temperature(), c.celsius) << c.keys;
        EXPECT_TRUE(runEventLoopUntil([&] { return row("Temperature")->text(1) == QString::fromUtf8(c.shown); },
                                      2000))
            << c.keys;
    }
}

TEST_F(PropertyDock, ANewMicrophoneShowsNoLevelUntilItsLevelIsComputed)
{
    openDemo();
    auto* calculations = window->findChild<QAction*>(QStringLiteral("actionEnableCalculations"));
    ASSERT_NE(calculations, nullptr);
    // A trigger toggles the action, so it is used only when calculations are on. With them off,
    // the new microphone cannot get a level before the row is checked.
    if (calculations->isChecked())
        calculations->trigger();
    Venue* venue = window->currentModel()->venue();
    auto* add = window->findChild<QAction*>(QStringLiteral("actionAddMic"));
    ASSERT_NE(add, nullptr);
    // The action takes the place of the microphone from its data, here 12 m, 3 m and 1.2 m given
    // in millimetres.
    add->setData(QVariant::fromValue(Point3D(12000.0f, 3000.0f, 1200.0f)));
    add->trigger();
    // The demo has one microphone already; the new one is appended, so `back()` is the one just
    // added and, as checked next, the selected one.
    ASSERT_EQ(venue->spotMeasures().size(), 2u);
    SpotMeasure* microphone = venue->spotMeasures().back();
    ASSERT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{microphone});
    runEventLoopFor(250);
    ASSERT_NE(row("SPL"), nullptr);
    EXPECT_EQ(row("SPL")->text(1), QString(QChar(0x2014))) << "no level before one is computed";
    picture(dock, "property-editor-new-microphone");

    // The level comes from the calculation with a notice of its own, without a new
    // selection.
    calculations->trigger();
    // A level above zero is the sign that the calculation has reached this microphone. It may take
    // long, hence the limit of a minute.
    ASSERT_TRUE(runEventLoopUntil([microphone] { return microphone->splValue() > 0.0f; }, 60000));
    // The level is not known beforehand, so the expected text is made from the node's own value
    // with one decimal: 93.46 would read "93.5 dB".
    const QString computed = QLocale().toString(double(microphone->splValue()), 'f', 1) + QStringLiteral(" dB");
    EXPECT_TRUE(runEventLoopUntil([&] { return row("SPL")->text(1) == computed; }, 2000))
        << row("SPL")->text(1).toStdString();
}

TEST_F(PropertyDock, SeatedSetsTheEarHeightOfTheSelectedSurfacesInOneUndoStep)
{
    openDemo();
    // Reads the current model on every call, so that it can be used again after the undo. Surfaces
    // of other kinds and those that are no audience are left out.
    const auto audience = [this] {
        std::vector<QuadSurface*> surfaces;
        for (Surface* surface : window->currentModel()->venue()->surfaces())
            if (auto* quad = dynamic_cast<QuadSurface*>(surface); quad && quad->isAudience())
                surfaces.push_back(quad);
        return surfaces;
    };
    std::vector<QuadSurface*> surfaces = audience();
    ASSERT_EQ(surfaces.size(), 2u);
    for (QuadSurface* surface : surfaces)
        ASSERT_EQ(surface->earHeight(), 1200.0);
    select(surfaces[0]);
    SelectionManager::instance()->select(surfaces[1], true);
    runEventLoopFor(30);
    QTreeWidgetItem* seated = row("Seated");
    ASSERT_NE(seated, nullptr);
    ASSERT_TRUE(seated->flags() & Qt::ItemIsEnabled);
    // One click on the shared row has to change both selected surfaces.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, valuePoint(seated));
    for (QuadSurface* surface : surfaces)
        EXPECT_EQ(surface->earHeight(), 1066.0);
    // 1066 mm rounds to 1.1m, while the former 1200 mm would read 1.2m, so the wait ends only on
    // the new height.
    ASSERT_TRUE(runEventLoopUntil([this] { return row("Ear Height") && row("Ear Height")->text(1) == "1.1m"; }, 2000));
    if (auto* frame = qobject_cast<QMainWindow*>(dock->parentWidget()))
        frame->resizeDocks({dock}, {300}, Qt::Horizontal);
    runEventLoopFor(50);
    picture(window.get(), "main-window-seated-surfaces");

    auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(runEventLoopUntil([undo] { return undo->isEnabled(); }, 5000));
    // Triggered once: both heights have to come back from this single step.
    undo->trigger();
    // Undo puts copies of the surfaces in place.
    surfaces = audience();
    ASSERT_EQ(surfaces.size(), 2u);
    for (QuadSurface* surface : surfaces)
        EXPECT_EQ(surface->earHeight(), 1200.0);
}

TEST_F(PropertyDock, ALeftClickOnTheCurveOpensTheArraysProcessing)
{
    openDemo();
    auto* array = dynamic_cast<LineArray*>(window->currentModel()->arrays().front());
    ASSERT_NE(array, nullptr);
    select(array);
    auto* curve = dock->findChild<EqualizerView*>();
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->isVisible());
    EXPECT_EQ(curve->height(), 80);
    // Compares pointers: the curve shows the array's own equalizer, and so does the dialog opened
    // below.
    EXPECT_EQ(curve->eqData(), array->equalizer());
    picture(dock, "property-editor-array-curve");

    // The right button comes first, while no dialog is open, so that an empty list proves it opens
    // none.
    QTest::mouseClick(curve->viewport(), Qt::RightButton, {}, curve->viewport()->rect().center());
    EXPECT_TRUE(openProcessingDialogs().empty());
    QTest::mouseClick(curve->viewport(), Qt::LeftButton, {}, curve->viewport()->rect().center());
    ASSERT_EQ(openProcessingDialogs().size(), 1u);
    EXPECT_EQ(openProcessingDialogs().front()->equalizer(), array->equalizer());
    EXPECT_TRUE(openProcessingDialogs().front()->isVisible());
}

TEST_F(PropertyDock, CoverageByAnglesIsChosenInTheBrowserAndUndoneInOneStep)
{
    // The demo cabinets as loudspeakers with their operating mode, taken as steerable
    // so that the coverage of their arrays is steered.
    openDemo([](QByteArray project) {
        // Captures the opening tag of each DEMO-LA12 item together with the `node` element that
        // follows it. The replacement puts the capture back as `\1` and adds a `speaker` element
        // right after it. `[^>]*` keeps each match within its own tags.
        const QRegularExpression cabinet(QStringLiteral("(<linearrayitem productid=\"DEMO-LA12\"[^>]*><node [^>]*/>)"));
        return QString::fromUtf8(project)
            .replace(cabinet, QStringLiteral("\\1<speaker opmode=\"Demo Standard\" modifier=\"Flat\"/>"))
            .toUtf8();
    });
    // Has to follow `openDemo()` and come before the array is selected, so that the rows are built
    // with the coverage already steerable.
    DefinitionLibrary::instance()->definitions().at(QStringLiteral("DEMO-LA12"))->acousticData->steerable = true;
    auto* array = dynamic_cast<LineArray*>(window->currentModel()->arrays().front());
    ASSERT_NE(array, nullptr);
    ASSERT_FALSE(array->verticalCoverageAngle());
    auto* history = window->session()->undoManager();
    ASSERT_NE(history, nullptr);
    // Widened by its edge, as the array's rows need.
    auto* frame = qobject_cast<QMainWindow*>(dock->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->resizeDocks({dock}, {460}, Qt::Horizontal);
    select(array);
    QTreeWidgetItem* method = row("Coverage Bounds Method");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->text(1), "Distance");
    EXPECT_FALSE(method->flags() & Qt::ItemIsEnabled) << "the coverage follows the floors";

    // Stops the coverage from following the floors, which is what makes the method row available.
    clickValue("Modify Coverage");
    ASSERT_FALSE(array->coverageFollowsFloors());
    ASSERT_TRUE(runEventLoopUntil([&] { return (row("Coverage Bounds Method")->flags() & Qt::ItemIsEnabled) != 0; },
                                  2000));
    EXPECT_TRUE(row("Start Angle")->isHidden());

    // Counted before the method changes, because the snapshot for the change arrives later.
    const size_t steps = history->snapshots().size();
    clickValue("Coverage Bounds Method");
    auto* combo = tree->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // One step down goes from "Distance" to "Angles", and Return enters the choice.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(array->verticalCoverageAngle());
    // Built from the array's own angles in display units, so the check does not depend on which
    // angles the demo gives.
    const QString angles = formatValueRange(toDisplayAngle(array->verticalCoverageStartAngle()),
                                            toDisplayAngle(array->verticalCoverageEndAngle()), 1, angleUnitSuffix());
    ASSERT_TRUE(runEventLoopUntil([&] { return !row("Start Angle")->isHidden() && !row("End Angle")->isHidden(); },
                                  2000));
    EXPECT_EQ(row("Coverage")->text(1), angles);
    EXPECT_EQ(row("Coverage Bounds Method")->text(1), "Angles");
    picture(dock, "property-editor-coverage-angles");

    auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
    ASSERT_NE(undo, nullptr);
    // Waiting for the undo action to be enabled would not be enough: the earlier click on "Modify
    // Coverage" may already have made a step. Only a grown history shows that the change of method
    // can be undone.
    ASSERT_TRUE(runEventLoopUntil([&] { return history->snapshots().size() > steps; }, 5000));
    undo->trigger();
    // Undo puts copies of the arrays in place: the restored one is selected again.
    array = dynamic_cast<LineArray*>(window->currentModel()->arrays().front());
    ASSERT_NE(array, nullptr);
    EXPECT_FALSE(array->verticalCoverageAngle());
    select(array);
    ASSERT_NE(row("Coverage Bounds Method"), nullptr);
    EXPECT_EQ(row("Coverage Bounds Method")->text(1), "Distance");
    EXPECT_TRUE(row("Start Angle")->isHidden());
    picture(window.get(), "main-window-array-coverage");
}

// Last of the program: the theme stays for the tests after it.
TEST_F(PropertyDock, TheDarkThemeShowsItsOwnCheckImages)
{
    const QPalette palette = QApplication::palette();
    // Kept by name, not by pointer, as the application deletes its style when another one is set.
    const QString style = QApplication::style()->objectName();
    ASSERT_TRUE(theme::loadTheme(QStringLiteral("ZokDark")));
    openDemo();
    auto* editor = window->findChild<PropertyEditor*>();
    ASSERT_NE(editor, nullptr);
    // Put in front, so that it is asked before the adaptors already there: the first function
    // accepts a venue, the second makes the rows for it. It must be in place before the venue is
    // selected, since selecting builds the rows.
    editor->viewModelFactory().prependAdaptor(std::make_unique<TestAdaptor>(
        [](node::BaseNode* node) { return dynamic_cast<Venue*>(node) != nullptr; },
        [](node::BaseNode*) { return new CheckRows; }));
    select(window->currentModel()->venue());
    const std::pair<const char*, const char*> rows[] = {
        {"Unchecked", "check-unchecked-c208"}, {"Partly", "check-partial-c208"}, {"Checked", "check-checked-c208"}};
    for (const auto& [label, image] : rows) {
        QTreeWidgetItem* item = row(label);
        ASSERT_NE(item, nullptr) << label;
        const QImage expected = QIcon(theme::checkboxImagePath(QLatin1String(image))).pixmap(13).toImage();
        // Two null images compare equal, so without this check a missing image could pass the
        // comparison below.
        EXPECT_FALSE(expected.isNull()) << image;
        // Compared as rendered pixels at 13 by 13, because icons themselves have no comparison.
        EXPECT_EQ(item->icon(1).pixmap(13).toImage(), expected) << label;
    }
    picture(dock, "property-editor-dark-checks");
    // The window goes before the style and palette change, as these are applied to every live
    // widget. The later reset in `TearDown()` then finds an empty pointer and does nothing.
    window.reset();
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
    // Qt's style and palette calls do not touch these flags, so they are cleared by hand.
    theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
}

} // namespace
} // namespace zok::testing

#include "PropertyDockWindowTest.moc"
