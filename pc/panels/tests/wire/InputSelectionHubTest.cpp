// The Tovra input dialog's Dante source boxes against a simulated Dante network in
// the test process: the amplifier's Dante interface with four receive channels, a
// source of another maker and one of the maker's own, found by the running Dante
// manager, whose subscriptions travel to the hub.
#include "model/AbstractNetworkDevice.h"
#include "panels/DanteSelector.h"
#include "panels/ProcessorInputDialogTovra.h"
#include "panels/tests/InputSelectionFixture.h"
#include "panels/tests/InputSelectionNetwork.h"
#include "testing/TestSupport.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::testing::paramId;
using zok::testing::runEventLoopUntil;

// The longest that each wait for the simulated network may take.
constexpr int hubInputWaitMs = 15000;
// The demo amplifier's source type of a Dante input.
constexpr int hubInputDanteType = 2;
// The hub commands below spell these names out again, so a change has to be made in both places.
const char* const hubInputAmp = "Amp-Dante";
const char* const hubInputMixer = "Mixer";

// Runs the real Dante manager against the simulated network and gives the amplifier's second input
// the Dante type. That input is index 1 in the parameter map and in rxChannels(), but row 2 in the
// dialog and channel 2 in the hub's lines.
class InputSelectionOnTheHub : public zok::testing::InputSelectionFixture
{
protected:
    void SetUp() override
    {
        InputSelectionFixture::SetUp();
        // A fatal failure inside start() leaves only that function; the wrapper makes SetUp() stop
        // as well. The network has to run before the manager connects, and the wait ensures that
        // the devices are listed before a dialog opens.
        ASSERT_NO_FATAL_FAILURE(network.start());
        dante->connectNetwork();
        ASSERT_TRUE(runEventLoopUntil([this] { return network.listedBy(dante); }, hubInputWaitMs));

        amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
        TovraChanMap* second = amplifier->paramMap()->input(1);
        ASSERT_TRUE(second->setParam(paramId(second, "PhysicalInputSourceType"), hubInputDanteType,
                                     ParamManagerI::FromProgram, true));
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(QStringLiteral("00:11:22:33:44:55"),
                                                                   QStringLiteral("Amp")));
    }

    void TearDown() override
    {
        // Undoes SetUp() backwards: the manager disconnects while the network still runs.
        // GoogleTest also calls this after a failed SetUp(), when the amplifier may still be null,
        // which reset() allows.
        amplifier.reset();
        dante->disconnectNetwork();
        network.stop();
        InputSelectionFixture::TearDown();
    }

    std::string hubCommand(const std::string& line) { return network.command(line); }

    // The hub's line of the amplifier's second receive channel: "2 02 <tx>@<device> <status>".
    QString secondSubscription()
    {
        const QStringList lines =
            QString::fromStdString(hubCommand("routing Amp-Dante subscriptions")).split(QLatin1Char('\n'));
        // Cutting the five characters of the prefix turns "2 02 Out2@Mixer ..." into "Out2@Mixer
        // ...". A cleared subscription begins with "@ ", both names being empty. If the line is
        // missing, the result is a null string, which does not pass for a cleared one.
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String("2 02 ")))
                return line.mid(5);
        return QString();
    }

    // The dialog on the amplifier, knowing its Dante interface by its identifier as an
    // amplifier reports it.
    std::unique_ptr<ProcessorInputDialogTovra> openDialog()
    {
        // The interface is named before the row is refreshed, so that the row can take it up. The
        // dialog holds a plain pointer to the amplifier, so callers must drop it before
        // TearDown().
        auto dialog = std::make_unique<ProcessorInputDialogTovra>(amplifier.get(), nullptr);
        dialog->setDanteDeviceName(network.ampMac());
        dialog->refreshRow(2);
        dialog->show();
        return dialog;
    }

    static QStringList listTexts(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Clicks the row of that text as a user would.
    static void clickRow(QListWidget* list, const QString& text)
    {
        // Exactly one match is required, as a second row of the same text would leave open which
        // one is clicked. The function returns void because the fatal assertions need it.
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // The rectangle is in viewport coordinates, so the row has to be scrolled into view before
        // it is computed, and the click goes to the viewport, not to the list.
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }

    // Opens the box's selector and clicks the source, then the channel.
    static void choose(DanteCxnWidget* box, const QString& source, const QString& channel)
    {
        box->showPopup();
        DanteSelector* selector = box->selector();
        ASSERT_TRUE(selector);
        // The clicks are aimed by position, so the window must be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(selector));
        // An empty source keeps the one on which the selector opened. A source that is already
        // current is not clicked again.
        if (!source.isEmpty() && (!selector->sourceList()->currentItem() ||
                                  selector->sourceList()->currentItem()->text() != source)) {
            ASSERT_NO_FATAL_FAILURE(clickRow(selector->sourceList(), source));
        }
        ASSERT_NO_FATAL_FAILURE(clickRow(selector->channelList(), channel));
        // Carries out the pending deletion now, without waiting for an event loop. The local
        // pointer must not be used from here on, so the box is asked instead.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box->selector()) << "closed by the choice";
    }

    zok::testing::InputSelectionNetwork network;
    std::unique_ptr<TovraProcessor> amplifier;
};

TEST_F(InputSelectionOnTheHub, ChoosingASourceSubscribesTheReceiveChannelAndDisconnectClearsIt)
{
    std::unique_ptr<ProcessorInputDialogTovra> dialog = openDialog();
    DanteCxnWidget* box = dialog->danteConnectionWidget(2);
    ASSERT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentText(), "None");
    EXPECT_FALSE(dialog->danteConnectionWidget(1)->isEnabled()) << "an analog input";

    // Opened the first time only to read the sources, then closed and deleted so that choose()
    // starts with a new selector.
    box->showPopup();
    ASSERT_TRUE(box->selector());
    EXPECT_EQ(listTexts(box->selector()->sourceList()), (QStringList{"None", "Mixer", "Stage"}))
        << "the amplifier's own module is no source";
    box->selector()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_NO_FATAL_FAILURE(choose(box, QStringLiteral("Mixer"), QStringLiteral("Out2")));
    EXPECT_EQ(box->currentText(), "Mixer => Out2");
    // The box shows the choice at once, while the hub learns of it later, hence the wait. The
    // space after the device name rules out a longer name that begins with "Mixer".
    ASSERT_TRUE(runEventLoopUntil([this] { return secondSubscription().startsWith("Out2@Mixer "); }, hubInputWaitMs))
        << secondSubscription().toStdString();
    // The subscription comes back to the manager's record, which the box reads again.
    ASSERT_TRUE(runEventLoopUntil(
        [this] {
            // The device is looked up anew in each round and may be absent, so no pointer is kept
            // across the event loop.
            const DanteDevice* amp = dante->getDevice(QLatin1String(hubInputAmp));
            return amp && amp->rxChannels()[1]->subscribedDevice == QLatin1String(hubInputMixer);
        },
        hubInputWaitMs));
    EXPECT_EQ(dante->getDevice(QLatin1String(hubInputAmp))->rxChannels()[1]->subscribedChannel, "Out2");
    // Reads the row again from the manager's record, which has to give the same text as the choice
    // did.
    dialog->refreshRow(2);
    EXPECT_EQ(box->currentText(), "Mixer => Out2");
    EXPECT_EQ(box->count(), 1) << "device notices add nothing to the box";

    // Opened again on the connection; "-- Disconnect --" clears it.
    box->showPopup();
    ASSERT_TRUE(box->selector());
    EXPECT_EQ(box->selector()->sourceList()->currentItem()->text(), "Mixer");
    EXPECT_EQ(box->selector()->channelList()->currentItem()->text(), "Out2");
    box->selector()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No source is passed: the selector opens on "Mixer", and the entry that disconnects stands in
    // the channel list.
    ASSERT_NO_FATAL_FAILURE(choose(box, QString(), QStringLiteral("-- Disconnect --")));
    EXPECT_EQ(box->currentText(), "None");
    EXPECT_TRUE(runEventLoopUntil([this] { return secondSubscription().startsWith("@ "); }, hubInputWaitMs))
        << secondSubscription().toStdString();
    // Searches the whole answer, so no other receive channel may be left on the mixer either.
    EXPECT_TRUE(hubCommand("routing Amp-Dante subscriptions").find("@Mixer") == std::string::npos);
}

TEST_F(InputSelectionOnTheHub, AChannelTheSourceNoLongerOffersUnsubscribes)
{
    std::unique_ptr<ProcessorInputDialogTovra> dialog = openDialog();
    DanteCxnWidget* box = dialog->danteConnectionWidget(2);
    // Starts from a live subscription, because an unsubscribed channel would satisfy the later
    // wait for "@ " from the beginning.
    ASSERT_NO_FATAL_FAILURE(choose(box, QStringLiteral("Stage"), QStringLiteral("Main")));
    ASSERT_TRUE(runEventLoopUntil([this] { return secondSubscription().startsWith("Main@Stage "); }, hubInputWaitMs))
        << secondSubscription().toStdString();

    // The mixer renames its channels while the selector, which keeps texts, is open.
    box->showPopup();
    DanteSelector* selector = box->selector();
    ASSERT_TRUE(selector);
    ASSERT_NO_FATAL_FAILURE(clickRow(selector->sourceList(), QStringLiteral("Mixer")));
    EXPECT_EQ(listTexts(selector->channelList()), (QStringList{"-- Disconnect --", "Out1", "Out2"}));
    // rfind() with position 0 tests whether the answer starts with "ok".
    ASSERT_EQ(hubCommand("module Mixer tx-channels 48000 Left Right").rfind("ok", 0), 0u);
    ASSERT_TRUE(runEventLoopUntil(
        [this] {
            // The stale row may be clicked only once the manager knows the new names; before that,
            // "Out1" would still count as offered. The list is checked for being empty before its
            // first entry is read.
            const DanteDevice* mixer = dante->getDevice(QLatin1String(hubInputMixer));
            return mixer && !mixer->txChannels().empty() && mixer->txChannels()[0]->displayName() == "Left";
        },
        hubInputWaitMs));
    // "Out1" is still in the open list but no longer at the mixer. Choosing it clears the
    // subscription to "Stage" and does not leave it in place.
    ASSERT_NO_FATAL_FAILURE(clickRow(selector->channelList(), QStringLiteral("Out1")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(runEventLoopUntil([this] { return secondSubscription().startsWith("@ "); }, hubInputWaitMs))
        << secondSubscription().toStdString();

    // A channel it offers now subscribes again.
    ASSERT_NO_FATAL_FAILURE(choose(box, QStringLiteral("Mixer"), QStringLiteral("Right")));
    EXPECT_TRUE(runEventLoopUntil([this] { return secondSubscription().startsWith("Right@Mixer "); }, hubInputWaitMs))
        << secondSubscription().toStdString();
}

} // namespace
