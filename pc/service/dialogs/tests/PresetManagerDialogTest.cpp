// The preset manager driven as a user would, over demo governor modules in the
// Dante manager's live table: the modules' snapshot requests are read from the
// ConMon queue and answered, where a test wants it, as a loudspeaker would.
#include "service/dialogs/PresetManagerDialog.h"

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "network/tests/manager/ParameterManagerFixture.h"
#include "resources/Resources.h"
#include "service/PresetInfo.h"
#include "service/PresetWorker.h"
#include "service/dialogs/PresetStoreRecallDialog.h"
#include "service/dialogs/PresetWidget.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace zok {

// Found by googletest through the namespace of its argument, so it has to stand in zok itself and
// not in the unnamed namespace below. It makes a failed comparison of device lists readable.
void PrintTo(const PresetDevice& device, std::ostream* out)
{
    *out << device.id.toStdString() << " crc " << device.crc << " source " << device.sourceId.toStdString() << " "
         << device.sourceChannelId;
}

namespace {

using testing::runEventLoopUntil;
using testing::whenModal;

const char qk5Product[] = "QK5-Losk";

// Demo Losk specifics whose reply path the test reaches.
class AnsweringLosk : public YubProductClass<AnsweringLosk, DanteDeviceSpecificsLosk>
{
public:
    // Opens up the reply side of the specifics: the tests read the pending requests, feed in
    // replies and set the governor's checksum through it.
    DanteDeviceSpecificsYub::PrivateImpl* messaging() { return d.get(); }
};

class PresetManagerDialogTest : public pmtest::ManagerFixture
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        ManagerFixture::SetUp();
        // Both settings are written before the Dante worker is started, so that it finds them from
        // its first run.
        settings->setValue("internal", true);
        settings->setValue("debugDeviceList", true);
        setDanteRunning(true);
        // Works on a copy of the Losk definition, which must already be in the library since the
        // result is dereferenced at once. With its own ident, the copy can be changed without
        // touching the plain Losk.
        ZokDefinitionFile qk5 = *DefinitionLibrary::instance()->findByIdent(QStringLiteral("Losk"));
        qk5.ident = QLatin1String(qk5Product);
        if (!qk5.acousticData)
            qk5.acousticData = std::make_unique<AcousticData>();
        qk5.acousticData->steerable = true;
        // Several hang one below the other.
        qk5.connectionData = std::make_unique<ConnectionData>();
        // The product is listed as its own neighbour, usable from the top down and from the ground
        // up, so that arrays of several can be built.
        ConnectionItem below;
        below.item = qk5.ident;
        below.top_down = true;
        below.ground_up = true;
        qk5.connectionData->splays[qk5.ident].push_back(below);
        DefinitionLibrary::instance()->addDefinition(qk5);
    }

    void TearDown() override
    {
        // The dialog goes first, while the document and the Dante worker it was opened over still
        // exist.
        dialog.reset();
        setDanteRunning(false);
        ManagerFixture::TearDown();
    }

    // The Dante layer's worker runs over the simulated device list, which needs no
    // network.
    void setDanteRunning(bool on)
    {
        DanteManager::PrivateImpl* worker = dante->worker();
        // Asking for the state the worker is already in does nothing, so TearDown may switch it
        // off again after a test that did so itself.
        if (on && !worker->isRunning()) {
            // A stop leaves the flag at 1, so it is cleared before each start; otherwise the new
            // run would find the old request.
            worker->stopFlag = 0;
            worker->start();
        } else if (!on && worker->isRunning()) {
            worker->stopFlag = 1;
            // Blocks until the thread has ended, so after this call no worker code runs beside the
            // test.
            worker->wait();
        }
    }

    DanteDevice* module(const QString& name) { return addDevice(name, AnsweringLosk(), true); }

    // The cast is unchecked and fits just the devices made by module.
    static AnsweringLosk* specificsOf(DanteDevice* device) { return static_cast<AnsweringLosk*>(device->specifics()); }

    // A single array of QK5 modules bound to the devices (null: unbound).
    LineArray* qk5Array(const char* name, std::initializer_list<DanteDevice*> devices)
    {
        auto* array = new LineArray();
        document->addArray(array);
        array->setName(name);
        for (DanteDevice* device : devices) {
            // Each entry adds one item, a null one included, so {nullptr, nullptr} gives an array
            // of two modules without a device. The binding goes to the back item, the one just
            // added.
            EXPECT_TRUE(array->addItemForProduct(QLatin1String(qk5Product), -1, false, false));
            if (device) {
                EXPECT_TRUE(array->items().back()->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
            }
        }
        return array;
    }

    // A slot stored earlier, its project copy the current document.
    void storedSlot(int slot, const QString& name, const QList<PresetDevice>& devices, std::set<qint64> recalled = {})
    {
        // The record is saved to disk as a real store would leave it, so this has to come before
        // the dialog reads the slots. The recalled set holds the ids of arrays, not of modules.
        PresetInfo record(slot);
        record.name = name;
        record.liveModel = document.get();
        record.projectFileName = QStringLiteral("show.zoksonoplexis");
        record.devices = devices;
        record.recalled = recalled;
        ASSERT_TRUE(record.save(false));
    }

    PresetManagerDialog& open(const std::vector<SelfRecognizedArray>& recognised = {})
    {
        dialog = std::make_unique<PresetManagerDialog>(nullptr, document.get(), QStringLiteral("show.zoksonoplexis"),
                                                       recognised);
        dialog->show();
        // Clicks are sent by position, so the window has to be on screen before a test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(QLatin1String(name)); }

    // Enabled flags of Recall, Store, Rename and Clear.
    std::vector<bool> enabled() const
    {
        return {button("recallButton")->isEnabled(), button("storeButton")->isEnabled(),
                button("renameButton")->isEnabled(), button("clearButton")->isEnabled()};
    }

    // Clicks a fixed point near the tile's top left corner. A click on the selected tile takes the
    // selection away, so calling this twice for one slot leaves nothing selected.
    void clickTile(int slot) { QTest::mouseClick(dialog->tile(slot), Qt::LeftButton, {}, QPoint(20, 8)); }

    QString status() const { return dialog->findChild<QLabel*>(QStringLiteral("statusLabel"))->text(); }

    // Accepts the next store or recall dialog as it shows.
    static void acceptArrays()
    {
        // Has to be called before the click that opens the dialog, because that click does not
        // return until the dialog is closed. The same holds for answerBox.
        whenModal<PresetStoreRecallDialog>([](PresetStoreRecallDialog* arrays) { arrays->accept(); });
    }

    // Answers the next message box with the button of that text, noting what it said.
    void answerBox(const QString& buttonText)
    {
        // The text is captured by value since the function runs long after answerBox has returned.
        // Titles and texts are appended, so a test that answers several boxes sees them in order.
        whenModal<QMessageBox>([this, buttonText](QMessageBox* box) {
            boxTitles << box->windowTitle();
            boxTexts << box->text();
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text().remove(QLatin1Char('&')) == buttonText) {
                    candidate->click();
                    return;
                }
            // Without a matching button the failure is noted and the box is still closed; left
            // open, it would hold up the test for good.
            ADD_FAILURE() << "no button " << buttonText.toStdString();
            box->reject();
        });
    }

    // The request numbers the module's specifics wait on.
    static QList<quint8> pending(DanteDevice* device)
    {
        DanteDeviceSpecificsYub::PrivateImpl* messaging = specificsOf(device)->messaging();
        // The map is shared with the threads that send requests, so it is read under its lock.
        // keys makes a copy, which the caller can walk through after the lock is gone.
        QMutexLocker lock(&messaging->replyMutex);
        return messaging->pendingReplies.keys();
    }

    // Acknowledges the snapshot requests of the named modules until the manager has
    // no workers left; the others go unanswered.
    bool answerUntilDone(const std::set<QString>& answering, int timeoutMs = 60000)
    {
        return runEventLoopUntil(
            [&] {
                for (const QString& name : answering) {
                    // The names must be those of modules in the live table, as the result is used
                    // unchecked.
                    DanteDevice* device = dante->getDevice(name);
                    for (quint8 sequence : pending(device)) {
                        yubtest::Message reply;
                        // An acknowledgement carries the request's sequence number, no words and
                        // the reply flag without the Nack flag. The list of requests was copied,
                        // so the lock is free again while the reply is handed in.
                        yubtest::buildWords(reply, sequence, MANDOLIN_ID_TRIGGER_APPLICATION_EVENT, {},
                                            MANDOLIN_FLAG_REPLY);
                        const yubtest::Bytes bytes =
                            yubtest::frameOf(reply.message, DanteDeviceSpecificsYub::mandolinClientId());
                        specificsOf(device)->messaging()->receive(bytes.data(), int(bytes.size()));
                    }
                }
                // Modules left out of the set have to run into their timeouts before their workers
                // end, which is what the long limit is for. New requests are picked up on each
                // poll.
                return dialog->workers().isEmpty();
            },
            timeoutMs);
    }

    std::unique_ptr<PresetManagerDialog> dialog;
    QStringList boxTitles;
    QStringList boxTexts;
};

TEST_F(PresetManagerDialogTest, ButtonsFollowTheOneSelectedTile)
{
    module("Qk-1");
    // The fields are the checksum, the module's id, a number left at 0 here, the source's id and
    // the source's channel.
    storedSlot(2, "Used", {{0, "id-Qk-1", 0, "", 0}});
    open();
    EXPECT_EQ(dialog->windowTitle(), "Preset Manager");
    EXPECT_EQ(dialog->tile(1)->nameLabel()->text(), "<Empty Preset>");
    EXPECT_EQ(dialog->tile(2)->nameLabel()->text(), "Used");
    EXPECT_FALSE(dialog->findChild<QProgressBar*>("progressBar")->isVisible());
    EXPECT_EQ(button("renameButton")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(button("clearButton")->shortcut(), QKeySequence(Qt::Key_Delete));
    QStringList numbers;
    // The tiles' numbers are the labels that end in a full stop, so counting them gives the ten
    // slots without asking the dialog for them.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().endsWith(QLatin1Char('.')))
            numbers << label->text();
    EXPECT_EQ(numbers.size(), 10);
    EXPECT_TRUE(numbers.contains("1.") && numbers.contains("10."));

    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    clickTile(3);
    // An empty slot can be stored into, but there is nothing in it to recall, rename or clear.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, false}));
    clickTile(3);
    EXPECT_FALSE(dialog->tile(3)->isSelected());
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    clickTile(3);
    clickTile(2);
    // Choosing another tile drops the earlier selection, so the buttons refer to one slot at a
    // time.
    EXPECT_FALSE(dialog->tile(3)->isSelected());
    EXPECT_TRUE(dialog->tile(2)->isSelected());
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    // Without the Dante layer neither store nor recall is offered.
    setDanteRunning(false);
    // Called by hand, as the worker was stopped behind the dialog's back. Rename and Clear stay
    // enabled because they work on the stored files and need no module.
    dialog->updateButtons();
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true}));
    saveShot(dialog.get(), QStringLiteral("preset-manager"));
}

TEST_F(PresetManagerDialogTest, ClearAskedAndCancelledChangesNothing)
{
    storedSlot(2, "Keep", {});
    PresetInfo before(2);
    const QByteArray xml = [&] {
        QFile file(before.xmlPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    open();
    clickTile(2);
    answerBox("Cancel");
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    EXPECT_EQ(boxTitles, QStringList{"Clear preset?"});
    EXPECT_EQ(boxTexts, QStringList{"Are you sure you want to clear this preset?"});
    EXPECT_TRUE(before.exists());
    EXPECT_EQ(dialog->tile(2)->nameLabel()->text(), "Keep");

    answerBox("Yes");
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    EXPECT_FALSE(before.exists());
    // Clearing removes the stored preset but leaves the slot's folder in place.
    EXPECT_TRUE(QFileInfo(before.folderPath()).isDir());
    EXPECT_EQ(dialog->tile(2)->nameLabel()->text(), "<Empty Preset>");
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, false}));
    (void)xml;
}

TEST_F(PresetManagerDialogTest, StoringIntoAUsedSlotAsksFirstAndCancelKeepsIt)
{
    DanteDevice* device = module("Qk-1");
    qk5Array("Main", {device});
    storedSlot(4, "Old", {{7, "id-Other", 0, "", 0}});
    open();
    clickTile(4);
    // Both answers are lined up before the one click: the store dialog comes first, and the
    // question about overwriting follows once it is accepted.
    acceptArrays();
    answerBox("Cancel");
    QTest::mouseClick(button("storeButton"), Qt::LeftButton);
    EXPECT_EQ(boxTitles, QStringList{"Overwrite Existing Preset?"});
    EXPECT_TRUE(dialog->workers().isEmpty());
    // Loaded afresh from disk, so the check is on what is stored and not on what the dialog
    // remembers.
    PresetInfo kept(4);
    ASSERT_TRUE(kept.load());
    EXPECT_EQ(kept.name, "Old");
    EXPECT_EQ(kept.devices, (QList<PresetDevice>{{7, "id-Other", 0, "", 0}}));
    EXPECT_EQ(dialog->tile(4)->nameLabel()->text(), "Old");
}

TEST_F(PresetManagerDialogTest, AStoreIntoAnEmptySlotAsksNothingAndShowsItsOutcome)
{
    DanteDevice* first = module("Qk-1");
    DanteDevice* second = module("Qk-2");
    DanteDevice* third = module("Qk-3");
    // Just the first module gets a checksum. The other two keep 0, and the stored record below
    // must show that difference.
    specificsOf(first)->messaging()->governorCrc = 0x1234;
    LineArray* main = qk5Array("Main", {first, second, third});
    main->items()[0]->networkDevice()->setDanteSource("id-Console", "Console");
    main->items()[0]->networkDevice()->setDanteChannel(2, "Out 2");
    open();
    clickTile(5);
    whenModal<PresetStoreRecallDialog>([](PresetStoreRecallDialog* arrays) {
        EXPECT_EQ(arrays->nameEdit->text(), "<Empty Preset>");
        // A store takes the whole document, so the list of arrays is hidden here; the recall test
        // expects it to be shown.
        EXPECT_FALSE(arrays->arrayTree->isVisibleTo(arrays));
        saveShot(arrays, QStringLiteral("preset-store-name"));
        arrays->nameEdit->setText("Evening");
        arrays->accept();
    });
    QTest::mouseClick(button("storeButton"), Qt::LeftButton);
    ASSERT_EQ(dialog->workers().size(), 3);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(dialog->findChild<QProgressBar*>("progressBar")->isVisible());
    // Qk-3 gets no answer, so this waits until its tries have run out. One silent module is enough
    // to make the whole store an error.
    ASSERT_TRUE(answerUntilDone({"Qk-1", "Qk-2"}));
    EXPECT_EQ(status(), "<font color='red'>Error storing preset. Unresponsive module(s).</font>");
    EXPECT_TRUE(boxTitles.isEmpty());
    EXPECT_EQ(dialog->tile(5)->nameLabel()->text(), "Evening");
    // Written although a module failed, with the state each module had.
    PresetInfo written(5);
    ASSERT_TRUE(written.load());
    EXPECT_EQ(written.name, "Evening");
    EXPECT_EQ(written.description, "Description");
    EXPECT_EQ(written.projectFileName, "show.zoksonoplexis");
    // An unset channel is -1, kept as its unsigned form.
    EXPECT_EQ(written.devices, (QList<PresetDevice>{{0x1234, "id-Qk-1", 0, "id-Console", 2},
                                                    {0, "id-Qk-2", 0, "", 4294967295u},
                                                    {0, "id-Qk-3", 0, "", 4294967295u}}));
}

TEST_F(PresetManagerDialogTest, EveryModuleAcknowledgingIsASuccess)
{
    DanteDevice* first = module("Qk-1");
    qk5Array("Main", {first});
    open();
    clickTile(1);
    acceptArrays();
    QTest::mouseClick(button("storeButton"), Qt::LeftButton);
    ASSERT_TRUE(answerUntilDone({"Qk-1"}));
    EXPECT_EQ(status(), "Success");
    EXPECT_FALSE(dialog->findChild<QProgressBar*>("progressBar")->isVisible());
    // The slot was empty before and holds a preset now, so all four actions are offered.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(PresetManagerDialogTest, TheProgressBarShowsTheMeanOfTheWorkers)
{
    DanteDevice* first = module("Qk-1");
    DanteDevice* second = module("Qk-2");
    qk5Array("Main", {first, second});
    open();
    clickTile(1);
    acceptArrays();
    QTest::mouseClick(button("storeButton"), Qt::LeftButton);
    ASSERT_EQ(dialog->workers().size(), 2);
    // Both are waiting for their first answer, which takes seconds to give up.
    ASSERT_TRUE(runEventLoopUntil([&] { return pending(first).size() == 1 && pending(second).size() == 1; }, 5000));
    // Both workers are held up waiting for a reply, so neither reports progress of its own over
    // the values set here.
    dialog->workers()[0]->lastProgress = 1.0f / 3.0f;
    dialog->workers()[1]->lastProgress = 2.0f / 3.0f;
    // The argument is 0, yet the bar must show 50, the mean of one third and two thirds: the
    // dialog goes by what each worker last reported.
    dialog->progress(0.0f);
    EXPECT_EQ(dialog->findChild<QProgressBar*>("progressBar")->value(), 50);
    ASSERT_TRUE(answerUntilDone({"Qk-1", "Qk-2"}));
    EXPECT_EQ(status(), "Success");
}

TEST_F(PresetManagerDialogTest, AStoreWithoutABoundQk5ModuleSaysSo)
{
    module("Qk-1");
    // The document does have arrays, but neither the two QK5 items nor the Losk array has a
    // device, so there is nothing to store from.
    qk5Array("Unbound", {nullptr, nullptr});
    loskArray(nullptr);
    open();
    clickTile(1);
    acceptArrays();
    answerBox("OK");
    QTest::mouseClick(button("storeButton"), Qt::LeftButton);
    EXPECT_EQ(boxTitles, QStringList{"No arrays selected"});
    EXPECT_EQ(boxTexts, QStringList{"To store a preset, you must have at least one array in your model."});
    EXPECT_TRUE(dialog->workers().isEmpty());
    // The refusal comes before anything is written, so the slot must still be empty.
    EXPECT_FALSE(PresetInfo(1).exists());
}

TEST_F(PresetManagerDialogTest, ARecallThatDoesNotMatchTheNetworkAsksFirst)
{
    const QString mismatch = "The configuration of one or more arrays does not match what was detected on the "
                             "network.\n\nProceed anyway?";
    DanteDevice* single = module("Qk-1");
    DanteDevice* first = module("Qk-2");
    DanteDevice* second = module("Qk-3");
    LineArray* alone = qk5Array("Alone", {single});
    LineArray* pair = qk5Array("Pair", {first, second});

    // A single module found in an array on the network.
    storedSlot(1, "Single", {{0, "id-Qk-1", 0, "", 0}}, {alone->getId(false)});
    // Several modules while the network shows no array.
    storedSlot(2, "Pair", {{0, "id-Qk-2", 0, "", 0}, {0, "id-Qk-3", 0, "", 0}}, {pair->getId(false)});
    SelfRecognizedArray found;
    // The recognized array holds Qk-1, which the model has standing alone in its own array.
    ASSERT_TRUE(found.recognize(single));
    ASSERT_TRUE(found.contains(single));
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        // The texts add up over the passes, so the first one's are dropped before the comparison
        // with a single entry.
        boxTexts.clear();
        open(slot == 1 ? std::vector<SelfRecognizedArray>{found} : std::vector<SelfRecognizedArray>{});
        clickTile(slot);
        whenModal<PresetStoreRecallDialog>([slot](PresetStoreRecallDialog* arrays) {
            EXPECT_TRUE(arrays->arrayTree->isVisibleTo(arrays));
            // The document has two arrays, and the one whose id is in the preset's recalled set
            // comes up selected.
            EXPECT_EQ(arrays->arrayTree->selectedItems().size(), 1);
            saveShot(arrays, QStringLiteral("preset-recall-arrays-%1").arg(slot));
            arrays->accept();
        });
        answerBox("Cancel");
        QTest::mouseClick(button("recallButton"), Qt::LeftButton);
        EXPECT_EQ(boxTexts, QStringList{mismatch});
        EXPECT_TRUE(dialog->workers().isEmpty());
        dialog.reset();
    }

    // Proceeding recalls the preset into its modules and records the recall.
    open();
    clickTile(1);
    acceptArrays();
    // No arrays from the network were passed to this open, and a lone module agrees with that. The
    // question is not expected, so no answer is lined up for it.
    QTest::mouseClick(button("recallButton"), Qt::LeftButton);
    ASSERT_EQ(dialog->workers().size(), 1);
    EXPECT_FALSE(dialog->workers()[0]->store);
    ASSERT_TRUE(answerUntilDone({"Qk-1"}));
    EXPECT_EQ(status(), "Success");
}

TEST_F(PresetManagerDialogTest, ATileShowsTheSyncIconWhileEveryModuleHoldsItsStoredState)
{
    DanteDevice* first = module("Qk-1");
    DanteDevice* second = module("Qk-2");
    qk5Array("Main", {first, second});
    storedSlot(3, "Synced", {{0x11, "id-Qk-1", 0, "", 0}, {0x22, "id-Qk-2", 0, "", 0}});
    open();
    PresetWidget* tile = dialog->tile(3);
    EXPECT_EQ(tile->syncIcon()->size(), QSize(15, 15));
    struct Case
    {
        quint32 first, second;
        bool shown;
    };
    // Every checksum has to match: 0x23 in place of 0x22 is enough to lose the icon, and so is a
    // module that reports 0. The last case repeats the first to show that the icon comes back.
    for (const Case& c : {Case{0x11, 0x22, true}, Case{0x11, 0x23, false}, Case{0, 0x22, false},
                          Case{0x11, 0x22, true}}) {
        specificsOf(first)->messaging()->governorCrc = c.first;
        specificsOf(second)->messaging()->governorCrc = c.second;
        // The checksums were changed directly, so the tile has to be told to compare again.
        tile->refresh();
        EXPECT_EQ(tile->isSynchronized(), c.shown) << c.first << " " << c.second;
        EXPECT_EQ(tile->syncIcon()->isVisible(), c.shown);
    }
    EXPECT_FALSE(dialog->tile(1)->isSynchronized());

    const QPalette palette = tile->frame()->palette();
    // Rebuilds the tile's style sheet character for character, tabs included, so any change to the
    // sheet's text has to be made here as well.
    const auto sheet = [](const QColor& border, const QColor& background, const QColor& text) {
        return QStringLiteral(".QWidget { \tborder-width: 1px;\tborder-style: solid;\tborder-color: %1;\tbackground: "
                              "%2;\tborder-radius: 2px;}\tQLabel {color:%3;}")
            .arg(border.name(), background.name(), text.name());
    };
    EXPECT_EQ(tile->frame()->styleSheet().toStdString(),
              sheet(palette.color(QPalette::Dark), palette.color(QPalette::Window), palette.color(QPalette::Text))
                  .toStdString());
    clickTile(3);
    const QColor highlight = palette.color(QPalette::Highlight);
    EXPECT_EQ(tile->frame()->styleSheet(), sheet(palette.color(QPalette::Dark), highlight,
                                                palette.color(QPalette::HighlightedText)));
    // The mouse over it lightens it.
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the new style can be read on the next line without running
    // the event loop.
    QApplication::sendEvent(tile, &enter);
    EXPECT_EQ(tile->frame()->styleSheet(), sheet(palette.color(QPalette::Dark), highlight.lighter(150),
                                                palette.color(QPalette::HighlightedText)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    // The sheet's text alone does not prove that the colour is painted, so two pixels are read
    // from the drawn frame, one at its left edge and one near its top right. The mouse has left by
    // then, so the plain highlight is expected.
    const QImage picture = tile->frame()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(4, picture.height() / 2).name(), highlight.name());
    EXPECT_EQ(picture.pixelColor(picture.width() - 30, 4).name(), highlight.name());
    saveShot(dialog.get(), QStringLiteral("preset-manager-synchronized"));
}

TEST_F(PresetManagerDialogTest, AFailedWriteIsShownInRed)
{
    storedSlot(6, "Before", {});
    open();
    clickTile(6);
    PresetInfo blocked(6);
    // A folder is put where the preset's file was, so opening that path for writing has to fail
    // whatever rights the user running the test has.
    ASSERT_TRUE(QFile::remove(blocked.xmlPath()));
    ASSERT_TRUE(QDir().mkpath(blocked.xmlPath()));
    // Renaming opens its dialog inside the click, so its answer is lined up first. The dialog
    // accepts the new name, and the failure comes when it is written.
    whenModal<QDialog>([](QDialog* rename) {
        rename->findChild<QLineEdit*>("nameEdit")->setText("After");
        rename->accept();
    });
    QTest::mouseClick(button("renameButton"), Qt::LeftButton);
    EXPECT_EQ(status(), "<font color='red'>The preset could not be written to the settings folder.</font>");
}

} // namespace
} // namespace zok
