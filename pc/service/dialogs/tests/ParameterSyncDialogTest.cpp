// The parameter sync dialog driven as a user would, over demo Losk modules in the
// Dante manager's live table. The modules' frames are read from the ConMon queue and,
// where a test wants it, refused as a loudspeaker would refuse them.
#include "service/dialogs/ParameterSyncDialog.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/tests/yub/YubTestSupport.h"
#include "devices/kestor/tests/KestorTestSupport.h"
#include "network/tests/manager/ParameterManagerFixture.h"
#include "resources/Resources.h"
#include "service/ParameterSyncWorker.h"
#include "shell/services/ProgressItemDelegate.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// Demo Losk specifics whose sync state and silent polls the test sets.
class ScriptedLosk : public YubProductClass<ScriptedLosk, DanteDeviceSpecificsLosk>
{
public:
    // The categories asked for are ignored: the scripted state is the answer whatever the dialog
    // wants compared.
    int syncState(const QSet<QString>&) override { return state; }
    int governorSilentCount() override { return silent; }
    DanteDeviceSpecificsYub::PrivateImpl* messaging() { return d.get(); }

    // The numbers follow the table in the first test: 0 is synchronized, 1 unsynchronized and 2
    // busy. A new module therefore starts out as one that needs an upload.
    int state = 1;
    int silent = 0;
};

class ParameterSyncDialogTest : public pmtest::ManagerFixture
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        ManagerFixture::SetUp();
        // The flag is stored with release order, so a thread that reads it with acquire order also
        // sees what was written before it.
        __atomic_store_n(&dante->worker()->context.running, 1u, __ATOMIC_RELEASE);
    }

    DanteDevice* addModule(const QString& name, int state)
    {
        DanteDevice* device = addDevice(name, ScriptedLosk());
        // The state is set on the specifics the device holds, not on the temporary handed to
        // addDevice. The array gets the module's name plus " array", which is the parent row the
        // tree is expected to show.
        specificsOf(device)->state = state;
        loskArray(device)->setName(name.toStdString() + " array");
        return device;
    }

    // The cast is unchecked, so it fits just the devices made by addModule. The Kestor module
    // further down has other specifics and must not go through here, nor through refuse, which
    // uses it.
    static ScriptedLosk* specificsOf(DanteDevice* device) { return static_cast<ScriptedLosk*>(device->specifics()); }

    // Runs the dialog; the script runs once it shows, and the dialog closes after it.
    bool run(ParameterSyncDialog& sync, const std::function<void()>& script)
    {
        // Queued before populate is entered, because populate does not return until the dialog
        // closes; the script runs from the event loop inside it. An ASSERT that fails in the
        // script leaves the script alone, so the two closing calls still run and the test cannot
        // hang on an open dialog.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(runEventLoopUntil([&] { return sync.dialog()->isVisible(); }, 5000));
            script();
            // The workers are stopped first so that no transfer is left under way when the dialog
            // is accepted.
            sync.cancelWorkers();
            sync.dialog()->accept();
        });
        return sync.populate();
    }

    static QPushButton* button(ParameterSyncDialog& sync, const QString& text)
    {
        // Buttons are found by their text because the dialog changes its set of buttons with its
        // state. Null means that no such button is offered now, which some tests check for.
        for (QAbstractButton* candidate : sync.dialog()->findChild<QDialogButtonBox*>("buttonBox")->buttons())
            if (candidate->text() == text)
                return qobject_cast<QPushButton*>(candidate);
        return nullptr;
    }

    static QStringList buttonTexts(ParameterSyncDialog& sync)
    {
        QStringList texts;
        for (QAbstractButton* candidate : sync.dialog()->findChild<QDialogButtonBox*>("buttonBox")->buttons())
            texts << candidate->text();
        // Sorted because a button box orders its buttons by the platform's style; the expected
        // lists are alphabetical for the same reason.
        texts.sort();
        return texts;
    }

    static QTreeWidgetItem* rowOf(ParameterSyncDialog& sync, const QString& name)
    {
        // The search is recursive since the modules' rows hang below the rows of their arrays.
        const QList<QTreeWidgetItem*> rows = sync.treeWidget()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return rows.isEmpty() ? nullptr : rows.front();
    }

    // Refuses every frame queued from now on until the condition holds.
    bool refuseUntil(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        // Frames queued before the call are passed over. The counter lives outside the polling
        // function, so each later frame is refused in one poll and not again in the next.
        size_t handled = yubtest::queuedFrames(*dante->worker()).size();
        return runEventLoopUntil(
            [&] {
                const std::vector<yubtest::SentFrame> frames = yubtest::queuedFrames(*dante->worker());
                for (; handled < frames.size(); ++handled)
                    for (DanteDevice* device : {first, second})
                        if (device)
                            refuse(device, frames[handled]);
                return done();
            },
            timeoutMs);
    }

    static void refuse(DanteDevice* device, const yubtest::SentFrame& frame)
    {
        yubtest::Message reply;
        // The reply repeats the sequence number and id of the request, which is how it can be
        // matched to it, and the Nack flag beside the reply flag makes it a refusal. It then
        // enters through receive as raw bytes, the way a frame from the network would.
        yubtest::buildWords(reply, frame.sequence, frame.id, {1}, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
        const yubtest::Bytes bytes = yubtest::frameOf(reply.message, DanteDeviceSpecificsYub::mandolinClientId());
        specificsOf(device)->messaging()->receive(bytes.data(), int(bytes.size()));
    }

    DanteDevice* first = nullptr;
    DanteDevice* second = nullptr;
};

TEST_F(ParameterSyncDialogTest, StateTextsNameTheDifferingCategories)
{
    struct Case
    {
        int state;
        int categories;
        bool kestor;
        const char* text;
    };
    // The categories are bits: 1 is Input, 2 EQ, 8 Dante Network and 16 DSP, so 8 | 16 reads
    // "Dante Network, DSP". Bit 4 depends on the line and reads "Other" for Kestor but "Velmaric"
    // otherwise. An unknown state such as 7 gives an empty text.
    const Case cases[] = {
        {0, 0, false, "Synchronized"},
        {1, 0, false, "Unsynchronized"},
        {1, 8 | 16, false, "Unsynchronized: Dante Network, DSP"},
        {1, 1 | 2 | 4, false, "Unsynchronized: Input, EQ, Velmaric"},
        {1, 1 | 2, true, "Unsynchronized: Input, EQ"},
        {1, 4 | 8, true, "Unsynchronized: Other, Dante Network"},
        {2, 0, true, "Busy"},
        {7, 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterSyncDialog::syncStateText(c.state, c.categories, c.kestor), QLatin1String(c.text))
            << c.text;
}

TEST_F(ParameterSyncDialogTest, RowsShowEachModulesStateAndFollowABusyOne)
{
    first = addModule("Losk-A", 2);
    second = addModule("Losk-B", 0);
    DanteDevice* silent = addModule("Losk-C", 0);
    // Its state says synchronized, yet the row must read Unresponsive: unanswered polls outweigh
    // the last known state.
    specificsOf(silent)->silent = 2;
    ParameterSyncDialog sync(nullptr, document.get());
    // Without this call the upload starts as soon as the dialog shows, as the tests on failed
    // uploads rely on.
    sync.setUploadAtOnce(false);
    run(sync, [&] {
        EXPECT_EQ(sync.dialog()->windowTitle(), "Parameter Sync");
        ASSERT_TRUE(rowOf(sync, "Losk-A"));
        EXPECT_EQ(rowOf(sync, "Losk-A")->text(1), "Losk");
        EXPECT_EQ(rowOf(sync, "Losk-A")->text(2), "Busy");
        EXPECT_EQ(rowOf(sync, "Losk-B")->text(2), "Synchronized");
        EXPECT_EQ(rowOf(sync, "Losk-C")->text(2), "Unresponsive");
        EXPECT_EQ(rowOf(sync, "Losk-A")->parent()->text(0), "Losk-A array");
        // Looked at again a little later.
        specificsOf(first)->state = 0;
        EXPECT_TRUE(runEventLoopUntil([&] { return rowOf(sync, "Losk-A")->text(2) == "Synchronized"; }, 5000));
    });
}

TEST_F(ParameterSyncDialogTest, StateFirstOffersUploadAndCheckAndAnAllSynchronizedCheckStartsNothing)
{
    first = addModule("Losk-A", 0);
    ParameterSyncDialog sync(nullptr, document.get());
    sync.setUploadAtOnce(false);
    run(sync, [&] {
        EXPECT_EQ(buttonTexts(sync), QStringList({"Check Status Details", "Close", "Upload"}));
        QTest::mouseClick(button(sync, "Check Status Details"), Qt::LeftButton);
        EXPECT_EQ(sync.workerCount(), 0);
        EXPECT_EQ(buttonTexts(sync), QStringList({"Check Status Details", "Close", "Upload"}));
        for (const char* text : {"Check Status Details", "Close", "Upload"})
            EXPECT_TRUE(button(sync, text)->isEnabled()) << text;
        // An empty queue shows that the module was not even asked, beyond there being no worker.
        EXPECT_TRUE(yubtest::queuedFrames(*dante->worker()).empty());
    });
}

TEST_F(ParameterSyncDialogTest, ACheckCanBeCancelledAndShowsItsProgressAsABar)
{
    first = addModule("Losk-A", 1);
    ParameterSyncDialog sync(nullptr, document.get());
    sync.setUploadAtOnce(false);
    run(sync, [&] {
        QTest::mouseClick(button(sync, "Check Status Details"), Qt::LeftButton);
        ASSERT_EQ(sync.workerCount(), 1);
        EXPECT_TRUE(sync.workerFor(first)->downloading);
        EXPECT_EQ(rowOf(sync, "Losk-A")->text(2), "Checking Status Details");
        QPushButton* cancel = button(sync, "Cancel Check");
        ASSERT_TRUE(cancel);
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_FALSE(button(sync, "Close")->isEnabled());
        EXPECT_FALSE(button(sync, "Upload")->isEnabled());

        // The signal is emitted by hand, so no transfer has to reach a certain point. 0.456
        // becomes "45": the percentage is cut off, not rounded to 46.
        emit sync.workerFor(first)->progress(0.456f);
        EXPECT_EQ(rowOf(sync, "Losk-A")->text(2), "45");
        EXPECT_TRUE(qobject_cast<ProgressItemDelegate*>(sync.treeWidget()->itemDelegateForColumn(2)));

        QTest::mouseClick(cancel, Qt::LeftButton);
        // Checked straight after the click, so the cancel has to remove the worker at once and not
        // when a reply or timeout comes in.
        EXPECT_EQ(sync.workerCount(), 0);
        EXPECT_TRUE(button(sync, "Check Status Details"));
        EXPECT_TRUE(button(sync, "Close")->isEnabled());
        EXPECT_TRUE(button(sync, "Upload")->isEnabled());
    });
}

TEST_F(ParameterSyncDialogTest, AFailedUploadIsShownInBoldRedAndRetriedAlone)
{
    first = addModule("Losk-A", 1);
    second = addModule("Losk-B", 1);
    ParameterSyncDialog sync(nullptr, document.get());
    const bool succeeded = run(sync, [&] {
        EXPECT_EQ(buttonTexts(sync), QStringList({"Close", "Retry"}));
        EXPECT_FALSE(button(sync, "Close")->isEnabled());
        EXPECT_FALSE(button(sync, "Retry")->isEnabled());
        ASSERT_TRUE(refuseUntil([&] { return sync.workerCount() == 0; }));
        QTreeWidgetItem* row = rowOf(sync, "Losk-A");
        EXPECT_EQ(row->text(2), "Error: Nack");
        EXPECT_EQ(row->font(2).weight(), 75);
        EXPECT_EQ(row->foreground(2).color(), QColor(Qt::red));
        EXPECT_TRUE(button(sync, "Retry")->isEnabled());
        EXPECT_TRUE(button(sync, "Close")->isEnabled());

        // Only the rows still in error go again.
        rowOf(sync, "Losk-B")->setText(2, "Synchronized");
        // Retry goes by the text shown in the rows. Losk-B has failed as well, but its overwritten
        // text is enough to keep it out, which leaves one worker for Losk-A.
        QTest::mouseClick(button(sync, "Retry"), Qt::LeftButton);
        EXPECT_EQ(sync.workerCount(), 1);
        EXPECT_TRUE(sync.workerFor(first));
        EXPECT_FALSE(button(sync, "Retry")->isEnabled());
        EXPECT_FALSE(button(sync, "Close")->isEnabled());
        ASSERT_TRUE(refuseUntil([&] { return sync.workerCount() == 0; }));
        EXPECT_EQ(rowOf(sync, "Losk-A")->text(2), "Error: Nack");
    });
    EXPECT_FALSE(succeeded);
}

// A Kestor-line module has no result texts of its own: a failed upload reads "Error",
// bold and red like the governor modules' failures.
TEST_F(ParameterSyncDialogTest, AFailedKestorModuleReadsError)
{
    ZokDefinitionFile product = testing::RiggingFixture::product(QStringLiteral("DMVTEST"), 20.0);
    makeSpeaker(product, false);
    product.hangModes.append(hangMode(QStringLiteral("hang"), false, 0));
    product.networkData = std::make_unique<NetworkData>();
    ASSERT_TRUE(product.networkData->loudspeakerParameters.read(kestortest::definitionXml()));
    install(product);
    first = addDevice(QStringLiteral("Kestor-A"),
                      DanteDeviceSpecificsKestor(kestortest::maker(), kestortest::firstModel(), 0));
    auto* array = new LineArray();
    document->addArray(array);
    array->setName("Kestor array");
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("DMVTEST"), -1, false, false));
    ASSERT_TRUE(bindingOf(array)->setDeviceFromTexts(first->id(), first->name()));

    ParameterSyncDialog sync(nullptr, document.get());
    const bool succeeded = run(sync, [&] {
        // The upload has started by itself. This test waits for the timeouts because refuse cannot
        // be used on a Kestor module, and the limit of three minutes leaves ample room above the
        // fifteen seconds that three tries take.
        ASSERT_EQ(sync.workerCount(), 1);
        // Three tries of five seconds each for the first message, which nothing answers.
        ASSERT_TRUE(runEventLoopUntil([&] { return sync.workerCount() == 0; }, 180000));
        QTreeWidgetItem* row = rowOf(sync, "Kestor-A");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(2), "Error");
        EXPECT_EQ(row->font(2).weight(), 75);
        EXPECT_EQ(row->foreground(2).color(), QColor(Qt::red));
    });
    EXPECT_FALSE(succeeded);
}

TEST_F(ParameterSyncDialogTest, AModuleThatNeverAnswersTimesOut)
{
    first = addModule("Losk-A", 1);
    ParameterSyncDialog sync(nullptr, document.get());
    const bool succeeded = run(sync, [&] {
        // Three tries of five seconds each for the first message.
        ASSERT_TRUE(runEventLoopUntil([&] { return sync.workerCount() == 0; }, 180000));
        QTreeWidgetItem* row = rowOf(sync, "Losk-A");
        EXPECT_EQ(row->text(2), "Error: Timeout");
        EXPECT_EQ(row->font(2).weight(), 75);
        EXPECT_EQ(row->foreground(2).color(), QColor(Qt::red));
    });
    EXPECT_FALSE(succeeded);
}

TEST_F(ParameterSyncDialogTest, AnOfflineInputSourceIsAskedAboutFirst)
{
    // The module of the first pass stays in the document, so the second pass has Losk-A and
    // Losk-B. That is why proceeding gives 2 workers while cancelling gives 0.
    for (const bool proceed : {false, true}) {
        first = addModule(proceed ? "Losk-B" : "Losk-A", 1);
        // The array added last is the one addModule has just made, so the source is set on this
        // pass's module.
        NetworkDanteDevice* binding = document->arrays().back()->getItems().front()->networkDevice();
        binding->setInputType("dante");
        binding->setDanteSource("00:1d:c1:00:00:77", "Gone");
        binding->setDanteChannel(1, "Out 1");
        ParameterSyncDialog sync(nullptr, document.get());
        sync.setUploadAtOnce(false);
        run(sync, [&] {
            QString asked;
            // Scheduled before the click, since the click is held up by the modal question until
            // this function has answered it.
            QTimer::singleShot(0, [&] {
                runEventLoopUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 5000);
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_TRUE(box);
                asked = box->windowTitle();
                box->done(proceed ? QMessageBox::Ok : QMessageBox::Cancel);
            });
            QTest::mouseClick(button(sync, "Upload"), Qt::LeftButton);
            EXPECT_EQ(asked, "Input Source(s) Offline");
            EXPECT_EQ(sync.workerCount(), proceed ? 2 : 0);
            if (proceed) {
                EXPECT_EQ(sync.workerFor(first)->sourceDeviceName, "Gone");
            }
        });
    }
}

TEST_F(ParameterSyncDialogTest, AModuleThatGoesMidTransferTakesItsWorkerAndRowsAlong)
{
    first = addModule("Losk-A", 1);
    second = addModule("Losk-B", 1);
    ParameterSyncDialog sync(nullptr, document.get());
    run(sync, [&] {
        ASSERT_EQ(sync.workerCount(), 2);
        // Waits for a first queued frame, so that the module really goes in the middle of its
        // transfer and not before it.
        ASSERT_TRUE(runEventLoopUntil([&] { return !yubtest::queuedFrames(*dante->worker()).empty(); }, 5000));
        // The module leaves the live table before it is deleted, so that no lookup can return a
        // dangling pointer. Setting first to null afterwards keeps refuseUntil away from it as
        // well.
        dante->worker()->liveTable.remove(first->name());
        delete first;
        first = nullptr;
        EXPECT_EQ(sync.workerCount(), 1);
        EXPECT_FALSE(rowOf(sync, "Losk-A"));
        EXPECT_TRUE(rowOf(sync, "Losk-B"));
    });
}

TEST_F(ParameterSyncDialogTest, ADesignWithoutReachableModulesStillShowsAnEmptyList)
{
    loskArray(nullptr);
    ParameterSyncDialog sync(nullptr, document.get());
    // The checks below sit in the script, so they would be passed over in silence if it did not
    // run. The flag proves that the dialog did show.
    bool shown = false;
    run(sync, [&] {
        shown = true;
        EXPECT_EQ(sync.treeWidget()->topLevelItemCount(), 0);
        EXPECT_EQ(sync.workerCount(), 0);
    });
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace zok
