/*
 * Drives DanteSelector, a list of sources beside a list of their channels, and DanteCxnWidget, the
 * box that opens it, over devices that the test base adds to a map. A test adds the devices and
 * settings first and then builds the selector, which reads them as it opens. A choice travels from
 * the channel list through accepted to the box, which passes it on as danteConnectionChanged.
 * Selectors that close delete themselves later, so those tests deliver the pending deletions by
 * hand.
 */
#include "panels/DanteSelector.h"
#include "panels/tests/InputSelectionFixture.h"

#include <QListWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zok;
using namespace zok::processor_ui;

namespace {

QStringList danteSelectorTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

class DanteSelectorSources : public zok::testing::InputSelectionFixture
{
protected:
    void addNetwork()
    {
        // Devices go in out of order, so a sorted list cannot come from insertion order: Aaa-ZOK
        // is added last yet is expected ahead of Alpha-ZOK. NoTx has no channels, and "02|Out 2"
        // gives a channel a label that differs from its name.
        addDanteDevice(QStringLiteral("Zeta"), QStringLiteral("Other Audio"), {"01"});
        addDanteDevice(QStringLiteral("Alpha-ZOK"), QStringLiteral("ZOK"), {"01"});
        addDanteDevice(QStringLiteral("Beta"), QStringLiteral("Other Audio"), {"01", "02|Out 2", "03"});
        addDanteDevice(QStringLiteral("NoTx"), QStringLiteral("Other Audio"), {});
        addTovraModule(QStringLiteral("Tovra-Amp"));
        addDanteDevice(QStringLiteral("Aaa-ZOK"), QStringLiteral("ZOK"), {"01"});
    }
};

TEST_F(DanteSelectorSources, OtherMakersComeBeforeTheMakersOwnAndAmplifiersAndSilentDevicesAreLeftOut)
{
    addNetwork();
    DanteSelector selector(0, QString(), QString());
    EXPECT_EQ(danteSelectorTexts(selector.sourceList()),
              (QStringList{"None", "Beta", "Zeta", "Aaa-ZOK", "Alpha-ZOK"}));
    // Without a connection no source is current, not even "None", while the channel list still has
    // its disconnect row selected.
    EXPECT_EQ(selector.sourceList()->currentRow(), -1);
    EXPECT_EQ(danteSelectorTexts(selector.channelList()), QStringList{"-- Disconnect --"});
    EXPECT_EQ(selector.channelList()->currentRow(), 0);
}

TEST_F(DanteSelectorSources, TheDebugDeviceListShowsTheSimulatedMapInInternalMode)
{
    addNetwork();
    // The final true keeps this device apart from the ordinary ones: the selector built outside
    // internal mode still counts five rows.
    addDanteDevice(QStringLiteral("Simulated-1"), QStringLiteral("Other Audio"), {"01"}, 0, true);
    settings->setValue("debugDeviceList", true);
    {
        DanteSelector outside(0, QString(), QString());
        EXPECT_EQ(danteSelectorTexts(outside.sourceList()).size(), 5) << "not in internal mode";
    }
    // The second selector is built after this, with both settings on. It lists the simulated
    // device instead of the network, not in addition to it.
    settings->setValue("internal", true);
    DanteSelector selector(0, QString(), QString());
    EXPECT_EQ(danteSelectorTexts(selector.sourceList()), (QStringList{"None", "Simulated-1"}));
}

TEST_F(DanteSelectorSources, OpensOnTheConnectionAndMatchesChannelsByTheirFirstLabel)
{
    addNetwork();
    DanteSelector selector(3, QStringLiteral("Beta"), QStringLiteral("Out 2"));
    EXPECT_EQ(selector.sourceList()->currentItem()->text(), "Beta");
    EXPECT_EQ(danteSelectorTexts(selector.channelList()), (QStringList{"-- Disconnect --", "01", "Out 2", "03"}));
    // Row 0 is the disconnect entry, so "Out 2", the second channel of Beta, sits at row 2.
    EXPECT_EQ(selector.channelList()->currentRow(), 2);

    // The channel's own name is not what is shown, so it matches nothing.
    DanteSelector byName(3, QStringLiteral("Beta"), QStringLiteral("02"));
    EXPECT_EQ(byName.channelList()->currentRow(), 0);

    // Another source lists its channels with "-- Disconnect --" chosen.
    selector.sourceList()->setCurrentRow(2);
    // Row 2 is Zeta, after "None" and Beta. Its single channel replaces Beta's three, and the old
    // choice is not carried over.
    EXPECT_EQ(danteSelectorTexts(selector.channelList()), (QStringList{"-- Disconnect --", "01"}));
    EXPECT_EQ(selector.channelList()->currentRow(), 0);
}

TEST_F(DanteSelectorSources, ChoosingAnswersTheRowAndTheTextsAndCloses)
{
    addNetwork();
    struct Case
    {
        int channelRow;
        const char* source;
        const char* channel;
    };
    // Row 0 is "-- Disconnect --": two empty texts.
    for (const Case& c : {Case{3, "Beta", "03"}, Case{0, "", ""}}) {
        // Made with new because the selector deletes itself after closing; an object on the stack
        // would be destroyed twice.
        auto* selector = new DanteSelector(7, QStringLiteral("Beta"), QStringLiteral("Out 2"));
        QSignalSpy accepted(selector, &DanteSelector::accepted);
        QSignalSpy closing(selector, &DanteSelector::closing);
        QSignalSpy destroyed(selector, &QObject::destroyed);
        selector->show();
        // The selector opens on row 2, so both 3 and 0 are real changes. Setting the row that is
        // already current would emit nothing.
        selector->channelList()->setCurrentRow(c.channelRow);
        ASSERT_EQ(accepted.count(), 1) << c.channelRow;
        // The 7 given to the constructor comes back unchanged, telling the receiver which row the
        // answer is for.
        EXPECT_EQ(accepted.at(0).at(0).toInt(), 7);
        EXPECT_EQ(accepted.at(0).at(1).toString(), QLatin1String(c.source));
        EXPECT_EQ(accepted.at(0).at(2).toString(), QLatin1String(c.channel));
        EXPECT_EQ(closing.count(), 1);
        // Deferred deletions wait for an event loop, and none runs here, so they are asked for by
        // type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(destroyed.count(), 1);
    }
}

TEST_F(DanteSelectorSources, ADeviceThatLeavesWhileTheSelectorIsOpenLeavesItWorkingOnItsTexts)
{
    addNetwork();
    DanteDevice* beta = dante->getDevice(QStringLiteral("Beta"));
    auto* selector = new DanteSelector(1, QStringLiteral("Beta"), QStringLiteral("03"));
    QSignalSpy accepted(selector, &DanteSelector::accepted);
    // The slot is called directly afterwards because the row has not changed, and setCurrentRow on
    // the same row would stay silent.
    removeDanteDevice(beta);
    // Choosing the source again lists nothing of a device that is gone.
    selector->onSourceChanged(selector->sourceList()->currentRow());
    EXPECT_EQ(danteSelectorTexts(selector->channelList()), QStringList{"-- Disconnect --"});
    // Closing without a choice must not count as one, hence no accepted signal.
    selector->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(accepted.count(), 0);
}

TEST_F(DanteSelectorSources, TheConnectionBoxShowsThePairAndTellsOnlyChanges)
{
    addNetwork();
    DanteCxnWidget box;
    QSignalSpy changed(&box, &DanteCxnWidget::danteConnectionChanged);
    EXPECT_EQ(box.itemText(0), "None");

    box.onDanteChanged(0, QStringLiteral("Beta"), QStringLiteral("Out 2"));
    EXPECT_EQ(box.itemText(0), "Beta => Out 2");
    EXPECT_EQ(box.currentText(), "Beta => Out 2");
    ASSERT_EQ(changed.count(), 1);
    box.onDanteChanged(0, QStringLiteral("Beta"), QStringLiteral("Out 2"));
    EXPECT_EQ(changed.count(), 1);

    // Texts from the network are shown as they are, "%2" included.
    box.onDanteChanged(0, QStringLiteral("Dev %2"), QStringLiteral("%1"));
    // Chained arg() calls on "%1 => %2" would fail here: the first gives "Dev %2 => %2", and the
    // second then fills both places, giving "Dev %1 => %1".
    EXPECT_EQ(box.itemText(0), "Dev %2 => %1");

    // The pop-up opens on the pair shown; "-- Disconnect --" answers empty texts.
    box.onDanteChanged(0, QStringLiteral("Beta"), QStringLiteral("Out 2"));
    changed.clear();
    box.showPopup();
    ASSERT_TRUE(box.selector());
    EXPECT_EQ(box.selector()->sourceList()->currentItem()->text(), "Beta");
    EXPECT_EQ(box.selector()->channelList()->currentRow(), 2);
    box.selector()->channelList()->setCurrentRow(0);
    EXPECT_EQ(box.itemText(0), "None");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
    EXPECT_EQ(changed.at(0).at(1).toString(), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box.selector());

    // One empty text is no connection.
    box.onDanteChanged(0, QStringLiteral("Beta"), QString());
    // The box already shows "None", so this incomplete pair is no change and the signal count
    // stays at 1.
    EXPECT_EQ(box.itemText(0), "None");
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
