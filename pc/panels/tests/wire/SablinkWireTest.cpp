// The Sablink box's configuration run against a simulated Tarix amplifier on loopback
// that serves the Sablink demo amplifier's parameters.
#include "../../../devices/tarix/tests/online/OnlineTestSupport.h"

#include "devices/processor/Sablink.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixMethodCode.h"
#include "panels/SablinkConfigWidget.h"
#include "panels/SablinkDialog.h"
#include "panels/SablinkPickerDialog.h"
#include "panels/SablinkWidget.h"
#include "panels/tests/SablinkPanelsFixture.h"
#include "platform/win/IpHelper.h"
#include "testing/ModalWindows.h"
#include "testing/TestSupport.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using namespace zok::testing;
using tarix::MethodCode;

// Upper bound in milliseconds for waits on the device and the simulator; the timed pauses in the
// tests use their own shorter numbers.
constexpr int sablinkWireWaitMs = 10000;
// The amplifier's settings blob object and its method.
constexpr int settingsBlobObject = 5;
constexpr int settingsBlobMethod = 1;

// Each test gets its own simulator process, a connected device and a widget on the first output. A
// click in the widget opens the dialog, an accepted dialog changes the amplifier, and the change
// leaves through the attached device. The tests then read the simulator's message log, so they
// check what arrived and not what was meant to be sent.
class SablinkOnTheWire : public SablinkPanelsTest
{
protected:
    void SetUp() override
    {
        // The order matters here: the base fixture provides the amplifier, the neighbour table has
        // to be in place before discovery looks for the simulator, and the device has to be online
        // before the amplifier is attached to it.
        SablinkPanelsTest::SetUp();
        win::setNeighbourTable(&neighbours);
        sim = std::make_unique<SimTarixProcess>(QStringList{
            QStringLiteral("address=127.0.0.2;name=Amp1;modelname=KVQ7116;devname=Demo;firmware=1638;params=") +
            sablinkAmplifierPath()});
        OnlineDeviceManager::instance();
        // A fatal assertion inside a helper only leaves the helper, so the wrapper is what stops
        // the set-up when discovery fails.
        ASSERT_NO_FATAL_FAILURE(discoverAmps(*sim, {"Amp1"}));
        device = TarixManager::instance()->findDeviceByName(QStringLiteral("Amp1"));
        ASSERT_TRUE(device);
        device->connectDevice();
        ASSERT_TRUE(runEventLoopUntil([&] { return device->isOnline(); }, sablinkWireWaitMs));
        amplifier->attachOnlineDevice(device);
        ASSERT_FALSE(
            writeLibrarySablink(QStringLiteral("S1/ZQ3x1 SNGL.sbk2"), sampleWithLegs("Demo sub", {"Sub"})).isEmpty());
        widget = std::make_unique<SablinkWidgetTovra>(amplifier.get());
        widget->show();
        widget->setCurrentChannel(AudioChannelInfo::output(0));
        widget->updateSablinkInfo();
        // Traffic caused by attaching the device and showing the widget gets time to arrive before
        // a test takes its first count.
        runEventLoopFor(300);
    }

    // Takes things down from the user inwards: the widget holds a plain pointer to the amplifier,
    // and the amplifier is detached before its device disconnects.
    void TearDown() override
    {
        widget.reset();
        amplifier->attachOnlineDevice(nullptr);
        // GoogleTest runs this even after a fatal failure in SetUp, when the device may not have
        // been found yet.
        if (device)
            device->disconnectDevice();
        runEventLoopFor(50);
        sim.reset();
        // The table was handed over by address and is a member of this fixture, so the pointer is
        // withdrawn before the fixture dies.
        win::setNeighbourTable(nullptr);
        SablinkPanelsTest::TearDown();
    }

    // Counts from the simulator's whole log, so a test compares it with a count taken earlier.
    int blobWrites() const
    {
        return countAtSim(*sim, MethodCode::SetParam, settingsBlobObject, settingsBlobMethod);
    }

    // Counts parameter writes to any object, which makes it the stricter check when nothing at all
    // may be sent.
    int setParams() const
    {
        int count = 0;
        for (const WireMessage& message : messagesAtSim(*sim))
            count += message.code == MethodCode::SetParam;
        return count;
    }

    // Runs the box's configuration; the action edits the dialog, which is then closed
    // with OK.
    void configure(const std::function<void(SablinkDialog*)>& edit)
    {
        // The handler has to be registered before the click, because the click does not return
        // until the modal dialog has closed.
        whenModal<SablinkDialog>([edit](SablinkDialog* dialog) {
            edit(dialog);
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            buttons->button(QDialogButtonBox::Ok)->click();
            // A dialog that refuses OK is closed here, so the test goes on to fail at its
            // expectations and does not hang in the modal loop.
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(widget->btnConfigureSablink, Qt::LeftButton);
    }

    // Adds the library's Sablink fed by input A with its leg on output 1.
    static void addSubOnOutput1(SablinkDialog* dialog)
    {
        pickFirstLibrarySablink();
        dialog->addButton()->click();
        auto* page = qobject_cast<SablinkConfigWidget*>(dialog->pages()->currentWidget());
        // On failure this leaves only the helper; the calling handler still closes the dialog.
        ASSERT_TRUE(page);
        // The two lists number their entries differently: data 1 is input A, while data 0 is
        // output 1. An entry that is not found gives index -1, which clears the selection.
        page->inputCombo()->setCurrentIndex(page->inputCombo()->findData(1));
        page->outputCombo(0)->setCurrentIndex(page->outputCombo(0)->findData(0));
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    std::unique_ptr<SimTarixProcess> sim;
    // Found through the manager and not deleted here.
    TarixDevice* device = nullptr;
    std::unique_ptr<SablinkWidgetTovra> widget;
};

TEST_F(SablinkOnTheWire, AnAcceptedDialogAppliesTheSablinkAndSendsTheSettingsBlobOnce)
{
    QSignalSpy changed(widget.get(), &SablinkWidget::sablinkDataChanged);
    const int before = blobWrites();
    configure(addSubOnOutput1);
    ASSERT_EQ(amplifier->sablinks().size(), 1u);
    EXPECT_EQ(amplifier->sablinks().front()->id, "S1/ZQ3x1 SNGL.sbk2");
    EXPECT_TRUE(amplifier->paramMap()->output(0)->isSablinkLoaded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(widget->editSablinkName->text(), "ZQ3x1 SNGL");
    EXPECT_EQ(widget->editSablinkLegs->text(), QStringLiteral("A \u2192 1"));
    // The box's own rows were reloaded: output 1 now takes input A.
    auto* source = qobject_cast<QComboBox*>(widget->rowControls().front()->control);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->currentText(), "Input A");

    // The first wait ends as soon as one write arrives. The pause after it gives a second write
    // time to show up, so the exact count below proves that the blob went out once.
    ASSERT_TRUE(sim->waitFor([&] { return blobWrites() > before; }, sablinkWireWaitMs));
    runEventLoopFor(500);
    EXPECT_EQ(blobWrites(), before + 1);
    // Kept in a local so that both reverse iterators below belong to the same list.
    const QVector<WireMessage> messages = messagesAtSim(*sim);
    // Searches from the end, which finds the newest write if there are several.
    const auto blob = std::find_if(messages.rbegin(), messages.rend(), [](const WireMessage& message) {
        return message.object == settingsBlobObject && message.code == MethodCode::SetParam;
    });
    ASSERT_NE(blob, messages.rend());
    EXPECT_GT(blob->blob.size(), 2);
}

TEST_F(SablinkOnTheWire, RemovingEverySablinkReleasesItsChannelsAndStillSendsTheBlob)
{
    configure(addSubOnOutput1);
    ASSERT_EQ(amplifier->sablinks().size(), 1u);
    // The write from the first configuration has to be in before the new count is taken, or it
    // would be mistaken for the one the removal causes.
    ASSERT_TRUE(sim->waitFor([&] { return blobWrites() > 0; }, sablinkWireWaitMs));
    runEventLoopFor(300);
    const int before = blobWrites();
    configure([](SablinkDialog* dialog) {
        ASSERT_EQ(dialog->pages()->count(), 2) << "the placed Sablink has its page";
        dialog->handleTabCloseRequested(1);
        // An ordinary pass of the nested event loop may hold back deferred deletions. Sending them
        // here finishes the closed page before the caller clicks OK.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    EXPECT_TRUE(amplifier->sablinks().empty());
    EXPECT_FALSE(amplifier->paramMap()->output(0)->isSablinkLoaded());
    EXPECT_TRUE(widget->widgetSablinkName->isHidden());
    ASSERT_TRUE(sim->waitFor([&] { return blobWrites() > before; }, sablinkWireWaitMs));
    runEventLoopFor(500);
    EXPECT_EQ(blobWrites(), before + 1);
}

TEST_F(SablinkOnTheWire, CancelSendsNothing)
{
    QSignalSpy changed(widget.get(), &SablinkWidget::sablinkDataChanged);
    const int before = setParams();
    // Makes the same edit as the accepting test but ends in reject, so it cannot go through
    // configure, which clicks OK.
    whenModal<SablinkDialog>([](SablinkDialog* dialog) {
        addSubOnOutput1(dialog);
        dialog->reject();
    });
    QTest::mouseClick(widget->btnConfigureSablink, Qt::LeftButton);
    // A write that must not happen cannot be waited for, so the test allows a fixed time for one
    // to appear.
    runEventLoopFor(800);
    EXPECT_EQ(setParams(), before);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(amplifier->sablinks().empty());
    EXPECT_FALSE(amplifier->paramMap()->output(0)->isSablinkLoaded());
}

} // namespace
