/*
 * Checks how a meter bank lays out meters, finds them by channel and hands units, spans and
 * reductions on to them, and how the mute button answers presses. An ungrouped bank sets its
 * meters side by side; a grouped one starts a group per input, and outputs are then added to a
 * group. Size changes travel upwards: a meter tells its group, the group closes up and signals,
 * and the bank moves the groups behind it. Expected positions are sums of the meter widths, with 3
 * added for a group's own width.
 */
#include "network/NetworkMeterBank.h"

#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMeterGroup.h"
#include "network/NetworkMute.h"
#include "network/tests/NetworkSceneFixture.h"

#include <QSignalSpy>

namespace {

using namespace zok;
using namespace zok::testing;

// The default width in meterOf and the base of the expected positions, so changing it moves both
// together.
constexpr double meterWidth = 45;

// The meter comes back without parent or scene. Whoever calls this must add it to a bank or group
// that takes it, or own it.
NetworkLabelledMeter* meterOf(AudioChannelInfo channel, double width = meterWidth)
{
    auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, width, 160));
    meter->bar()->setChannel(channel);
    return meter;
}

class MeterBank : public SceneView
{
protected:
    NetworkMeterBank* addBank(bool grouped)
    {
        // The first argument is where the meters start vertically, as the positions at y = 20 in
        // the first test show. The scene owns the bank once it is added.
        auto* bank = new NetworkMeterBank(20, 160, grouped);
        scene.addItem(bank);
        return bank;
    }
};

TEST_F(MeterBank, MetersStandSideBySideAndTakeTheOfflineLook)
{
    NetworkMeterBank* bank = addBank(false);
    NetworkLabelledMeter* first = meterOf(AudioChannelInfo::input(0));
    NetworkLabelledMeter* second = meterOf(AudioChannelInfo::output(0), 30);
    bank->addMeter(first);
    // Leaves a gap that belongs to no meter: the second one starts at 45 + 2 = 47 and the bank is
    // 47 + 30 = 77 wide.
    bank->addWidth(2);
    bank->addMeter(second);
    EXPECT_EQ(first->pos(), QPointF(0, 20));
    EXPECT_EQ(second->pos(), QPointF(meterWidth + 2, 20));
    EXPECT_EQ(bank->rect().width(), meterWidth + 2 + 30);
    // No call has set the bank offline yet: it starts that way and passes the look to the meters
    // it takes in.
    EXPECT_TRUE(first->bar()->flags() & NetworkMeterFlag::Inactive);
    bank->setOffline(false);
    EXPECT_FALSE(second->bar()->flags() & NetworkMeterFlag::Inactive);
    EXPECT_EQ(pixel(first->bar()->mapRectToScene(first->bar()->barRect()).center()), QColor(64, 64, 64));
    bank->setOffline(true);
    EXPECT_EQ(pixel(first->bar()->mapRectToScene(first->bar()->barRect()).center()), QColor(0, 64, 0));

    // A channel is found by kind and index together.
    EXPECT_EQ(bank->findMeter(AudioChannelInfo::output(0)), second);
    EXPECT_EQ(bank->findMeter(AudioChannelInfo::input(0)), first);
    EXPECT_EQ(bank->findMeter(AudioChannelInfo::output(1)), nullptr);
    EXPECT_EQ(bank->meterForChannel(AudioChannelInfo::output(0).bits), second);
    // Counts in the order of adding, whatever the channel; a position below zero or past the end
    // gives a null pointer.
    EXPECT_EQ(bank->meterAt(1), second);
    EXPECT_EQ(bank->meterAt(2), nullptr);
    EXPECT_EQ(bank->meterAt(-1), nullptr);
}

TEST_F(MeterBank, AGroupedBankTakesOnlyInputsEachFoundingAGroup)
{
    NetworkMeterBank* bank = addBank(true);
    NetworkLabelledMeter* zoneA = meterOf(AudioChannelInfo::input(0));
    NetworkLabelledMeter* zoneB = meterOf(AudioChannelInfo::input(1));
    // The bank turns this meter down, so it never gets a parent that would delete it; the
    // unique_ptr does that.
    std::unique_ptr<NetworkLabelledMeter> output(meterOf(AudioChannelInfo::output(0)));
    bank->addMeter(zoneA);
    bank->addMeter(output.get());
    bank->addMeter(zoneB);
    // The refused output leaves no hole: zoneB is second although it was added third.
    EXPECT_EQ(bank->meters(), (std::vector<NetworkLabelledMeter*>{zoneA, zoneB}));
    ASSERT_EQ(bank->groups().size(), 2u);
    EXPECT_EQ(output->parentItem(), nullptr);
    NetworkMeterGroup* first = bank->groups()[0];
    // The group is a little wider than its meter: 45 + 3 = 48.
    EXPECT_EQ(first->rect().width(), meterWidth + 3);
    // Each group takes its bounding width, its edge included.
    EXPECT_EQ(bank->groups()[1]->x(), first->boundingRect().width());
}

TEST_F(MeterBank, OutputsJoinTheirZoneInChannelOrderAndMoveBetweenZones)
{
    NetworkMeterBank* bank = addBank(true);
    bank->addMeter(meterOf(AudioChannelInfo::input(0)));
    bank->addMeter(meterOf(AudioChannelInfo::input(1)));
    NetworkMeterGroup* zoneA = bank->groups()[0];
    NetworkMeterGroup* zoneB = bank->groups()[1];
    NetworkLabelledMeter* out2 = meterOf(AudioChannelInfo::output(1), 30);
    NetworkLabelledMeter* out1 = meterOf(AudioChannelInfo::output(0), 30);
    QSignalSpy resized(zoneA, &NetworkMeterGroup::sigResized);
    // Added in the wrong order on purpose. The group sorts by channel, so output 0 ends up before
    // output 1 and pushes it from 45 to 75. Each addition changes the width and gives one notice.
    zoneA->addMeter(out2);
    zoneA->addMeter(out1);
    EXPECT_EQ(resized.count(), 2);
    EXPECT_EQ(zoneA->meters()[1], out1);
    EXPECT_EQ(zoneA->meters()[2], out2);
    EXPECT_EQ(out1->pos().x(), meterWidth);
    EXPECT_EQ(out2->pos().x(), meterWidth + 30);

    const std::vector<NetworkLabelledMeter*> before = zoneA->meters();
    // Group 7 does not exist, and group 0 is where the meter already is; neither call may change
    // anything.
    bank->moveMeterToGroup(0, 7);
    bank->moveMeterToGroup(0, 0);
    EXPECT_EQ(zoneA->meters(), before);

    // The first number is the output's index, not a position in the group: position 0 in zoneA is
    // its input, yet output 0 is what moves.
    bank->moveMeterToGroup(0, 1);
    EXPECT_EQ(zoneB->meters().back(), out1);
    EXPECT_EQ(out1->parentItem(), zoneB);
    EXPECT_EQ(zoneA->meters().size(), 2u);
    // Input and output 1 remain: 45 + 30 + 3 = 78.
    EXPECT_EQ(zoneA->rect().width(), meterWidth + 30 + 3);
}

TEST_F(MeterBank, AHiddenMeterTakesNoRoom)
{
    NetworkMeterBank* bank = addBank(true);
    NetworkLabelledMeter* zone = meterOf(AudioChannelInfo::input(0));
    bank->addMeter(zone);
    bank->addMeter(meterOf(AudioChannelInfo::input(1)));
    NetworkMeterGroup* group = bank->groups()[0];
    NetworkLabelledMeter* out1 = meterOf(AudioChannelInfo::output(0), 30);
    NetworkLabelledMeter* out2 = meterOf(AudioChannelInfo::output(1), 20);
    group->addMeter(out1);
    group->addMeter(out2);
    // Settles the layout before the spies are attached, so that they count only what follows.
    bank->slotChildResized();
    QSignalSpy groupResized(group, &NetworkMeterGroup::sigResized);
    QSignalSpy bankResized(bank, &NetworkMeterBank::sigResized);

    out1->setVisible(false);
    // The slot is called by hand after the plain setVisible(). Output 1 then moves from 75 to 45,
    // and the width becomes 45 + 20 + 3 = 68.
    group->slotChildResized();
    EXPECT_EQ(out2->x(), meterWidth);
    EXPECT_EQ(group->rect().width(), meterWidth + 20 + 3);
    EXPECT_EQ(groupResized.count(), 1);
    // The bank closes up behind the narrower group; its width is that of the groups.
    EXPECT_EQ(bankResized.count(), 1);
    EXPECT_EQ(bank->groups()[1]->x(), group->boundingRect().width());
    EXPECT_EQ(bank->rect().width(), group->boundingRect().width() + bank->groups()[1]->boundingRect().width());

    // Nothing changed: no notice.
    group->slotChildResized();
    bank->slotChildResized();
    EXPECT_EQ(groupResized.count(), 1);
    EXPECT_EQ(bankResized.count(), 1);

    // A bridged meter that hides tells its group itself.
    zone->setBridgedMeters({out2});
    out2->bar()->setChannel(AudioChannelInfo::output(1));
    // No slot is called this time. Hiding the output reaches the group and then the bank by
    // signals, and the group shrinks to its input alone, 45 + 3 = 48.
    zone->setBridged(true);
    EXPECT_EQ(group->rect().width(), meterWidth + 3);
    EXPECT_EQ(groupResized.count(), 2);
    EXPECT_EQ(bankResized.count(), 2);
}

TEST_F(MeterBank, TheBankPassesUnitsSpansAndReductionsToItsMeters)
{
    NetworkMeterBank* bank = addBank(false);
    NetworkLabelledMeter* a = meterOf(AudioChannelInfo::input(0));
    NetworkLabelledMeter* b = meterOf(AudioChannelInfo::input(1));
    auto* out = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorOutput, QRectF(0, 0, 45, 160));
    out->bar()->setChannel(AudioChannelInfo::output(0));
    for (NetworkLabelledMeter* meter : {a, b, out})
        bank->addMeter(meter);
    a->setBridgedMeters({b});
    AudioMeterSettings dante;
    dante.unit = QStringLiteral("dbfs");
    dante.top = 0;
    dante.bottom = -60;
    a->addScale(dante);
    bank->selectScale(QStringLiteral("dbfs"));
    EXPECT_EQ(a->bar()->settings().bottom, -60);
    // The second meter was given no scale of that unit, so selecting it leaves its settings as
    // they were.
    EXPECT_EQ(b->bar()->settings().bottom, -15);

    // Mode 2 hides the first bridged neighbour, so the title takes in its letter.
    bank->bridge(AudioChannelInfo::input(0).bits, 2);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(a->title().text, "AB");
    // Only inputs have spans.
    bank->bridge(AudioChannelInfo::output(0).bits, 0);
    EXPECT_TRUE(out->isVisible());

    // The last argument is a position in the list; 2 is the output meter.
    NetworkMeterBank::setReductionAt(bank->meters(), 12, 2);
    EXPECT_DOUBLE_EQ(out->bar()->reduction(), 12);
    // Position 3 is one past the end and -1 lies before the start. Both are ignored, and the last
    // valid reading of 12 stays.
    NetworkMeterBank::setReductionAt(bank->meters(), 5, 3);
    NetworkMeterBank::setReductionAt(bank->meters(), 5, -1);
    EXPECT_DOUBLE_EQ(out->bar()->reduction(), 12);
}

using MuteButton = SceneView;

// A press changes nothing on the button itself. It sends the opposite of the present state, and
// setMute() alone changes what the button shows.
TEST_F(MuteButton, OnlyAPlainLeftPressAsksForTheOtherState)
{
    auto* mute = new NetworkMute(QRectF(0, 0, 25, 25));
    mute->setPos(100, 100);
    scene.addItem(mute);
    EXPECT_EQ(mute->rect().size(), QSizeF(25, 25));
    EXPECT_EQ(mute->toolTip(), "Mute");
    QSignalSpy clicks(mute, &NetworkMute::muteClicked);
    const QPointF centre = mute->mapToScene(mute->rect().center());
    const struct
    {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    } ignored[] = {
        {"right", Qt::RightButton, Qt::NoModifier},
        {"shift", Qt::LeftButton, Qt::ShiftModifier},
        {"control", Qt::LeftButton, Qt::ControlModifier},
    };
    for (const auto& press : ignored) {
        SCOPED_TRACE(press.name);
        click(centre, press.button, press.modifiers);
        EXPECT_EQ(clicks.count(), 0);
    }
    click(centre);
    ASSERT_EQ(clicks.count(), 1);
    // takeFirst() also empties the spy, so that the second press can again be checked against a
    // count of 1.
    EXPECT_TRUE(clicks.takeFirst().at(0).toBool());
    EXPECT_FALSE(mute->isMuted());

    // Muted it shows the red key and offers to unmute.
    const QColor offFace = pixel(centre + QPointF(-9, 0));
    mute->setMute(true);
    EXPECT_EQ(mute->toolTip(), "Unmute");
    const QColor onFace = pixel(centre + QPointF(-9, 0));
    // A margin of 80 over green asks for a clearly red face without tying the test to an exact
    // shade.
    EXPECT_GT(onFace.red(), onFace.green() + 80);
    EXPECT_NE(onFace, offFace);
    click(centre);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_FALSE(clicks.takeFirst().at(0).toBool());
}

} // namespace
