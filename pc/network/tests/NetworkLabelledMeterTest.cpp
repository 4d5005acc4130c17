/*
 * Checks how a labelled meter composes its title, hides itself or its bridged neighbours, picks a
 * unit scale and passes on mute clicks. Tests put heap-made meters into the fixture's scene, which
 * then owns them, drive them by direct calls or a click at a scene position, and read back
 * visibility, title text, settings, signal counts or painted pixels. BridgedMeters builds the row
 * of neighbours for the title and bridging tests; the other tests make one meter each.
 * Table-driven cases either clear the scene after each round or, for the input type, build on the
 * state the case before left.
 */
#include "network/NetworkLabelledMeter.h"

#include "network/NetAudioMeter.h"
#include "network/NetworkChannelLink.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMute.h"
#include "network/tests/NetworkSceneFixture.h"
#include "panels/services/AudioMeterSettings.h"

#include <QPainter>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

using namespace zok;
using namespace zok::testing;

AudioMeterSettings settingsOf(const QString& unit, float top, float bottom)
{
    // Both middle thresholds hang on the top: a top of 24 with a bottom of -40 passes 24, 21, 14,
    // -40, so a bottom less than 10 below the top would put them out of order.
    return meterSettings(unit, top, top - 3, top - 10, bottom);
}

// A meter of the channel with, in channel order, meters of the following ones bridged
// into it; those flagged hidden are hidden.
class BridgedMeters
{
public:
    // One neighbour is made per entry of hidden, so an empty list gives a meter with nothing
    // bridged. Neighbours take the channel's kind and the indexes after it: input 2 with three
    // entries brings inputs 3, 4 and 5.
    BridgedMeters(QGraphicsScene& scene, AudioChannelInfo channel, const std::vector<bool>& hidden, int flags = 0)
    {
        meter = make(scene, channel, flags);
        std::vector<NetworkLabelledMeter*> list;
        for (std::size_t i = 0; i < hidden.size(); ++i) {
            NetworkLabelledMeter* other =
                make(scene, AudioChannelInfo(channel.kind(), int16_t(channel.index() + 1 + int(i))), flags);
            // Visibility is set before the list is handed over, so the meter gets its neighbours
            // in their final state and the title can be read without a further call.
            other->setVisible(!hidden[i]);
            list.push_back(other);
        }
        meter->setBridgedMeters(list);
        bridged = list;
    }

    // Shown state of the meter, then of each bridged one.
    std::vector<bool> shown() const
    {
        // The order matches the expectation tables: entry 0 is the meter itself, entry i + 1 is
        // bridged[i].
        std::vector<bool> states{meter->isVisible()};
        for (const NetworkLabelledMeter* other : bridged)
            states.push_back(other->isVisible());
        return states;
    }

    // Both members are plain pointers to items the scene owns. After scene.clear() they dangle, so
    // neither they nor shown() may be used past that call.
    NetworkLabelledMeter* meter = nullptr;
    std::vector<NetworkLabelledMeter*> bridged;

private:
    static NetworkLabelledMeter* make(QGraphicsScene& scene, AudioChannelInfo channel, int flags)
    {
        // The title flag is added for every meter here, since the tests compare title().text; the
        // channel is set before the item enters the scene.
        auto* made = new NetworkLabelledMeter(nullptr, flags | NetworkMeterFlag::Title, QRectF(0, 0, 45, 200));
        made->bar()->setChannel(channel);
        scene.addItem(made);
        return made;
    }
};

using LabelledMeter = SceneView;

// The title collects hidden neighbours from the nearest one on and stops at the first visible one.
// With input 2 and {true, false, true}, D is hidden and joins, E is visible and ends the run, so F
// stays out although it is hidden: "CD". Inputs are joined as letters, outputs as numbers with a
// plus sign, and a channel name follows after a blank, as in "4 Sub".
TEST_F(LabelledMeter, LabelsNameTheChannelAndTheHiddenBridgedOnes)
{
    const struct
    {
        AudioChannelInfo channel;
        std::vector<bool> hidden;
        QString name;
        QString title;
    } cases[] = {
        {AudioChannelInfo::input(2), {}, {}, "C"},
        {AudioChannelInfo::input(2), {true, true}, {}, "CDE"},
        {AudioChannelInfo::input(2), {true, false, true}, {}, "CD"},
        {AudioChannelInfo::output(0), {true}, {}, "1+2"},
        {AudioChannelInfo::output(0), {true, true}, {}, "1+2+3"},
        {AudioChannelInfo::output(3), {false}, QStringLiteral("Sub"), "4 Sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        BridgedMeters meters(scene, c.channel, c.hidden);
        meters.meter->setChannelName(c.name);
        meters.meter->setHasPrefix(true);
        EXPECT_EQ(meters.meter->title().text, c.title);
        // Deletes this round's meters, so it has to stay the last step of the loop; the next round
        // builds its own.
        scene.clear();
    }
    // Without its prefix a meter shows its channel name alone.
    BridgedMeters named(scene, AudioChannelInfo::input(0), {});
    named.meter->setChannelName(QStringLiteral("Zone A"));
    named.meter->setHasPrefix(false);
    EXPECT_EQ(named.meter->title().text, "Zone A");
}

// Mode 0 hides the meter itself, mode 2 its first neighbour and mode 4 all three, while modes 1
// and 3 leave the four visible. The title follows from what is hidden: mode 2 hides B and reads
// "AB", mode 4 reads "ABCD".
TEST_F(LabelledMeter, BridgeModesHideTheMeterOrItsFollowers)
{
    const struct
    {
        int mode;
        std::vector<bool> shown;
        QString title;
    } cases[] = {
        {0, {false, true, true, true}, "A"},
        {1, {true, true, true, true}, "A"},
        {2, {true, false, true, true}, "AB"},
        {3, {true, true, true, true}, "A"},
        {4, {true, false, false, false}, "ABCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        BridgedMeters meters(scene, AudioChannelInfo::input(0), {false, false, false});
        // From a mode that hid all three, so that each mode must show again what it keeps.
        meters.meter->setBridgeMode(4);
        meters.meter->setBridgeMode(c.mode);
        EXPECT_EQ(meters.shown(), c.shown);
        EXPECT_EQ(meters.meter->title().text, c.title);
        scene.clear();
    }
}

TEST_F(LabelledMeter, BridgingHidesTheMeterOfTheHigherChannel)
{
    BridgedMeters meters(scene, AudioChannelInfo::output(0), {false});
    NetworkLabelledMeter* partner = meters.bridged.front();
    QSignalSpy partnerResized(partner, &NetworkLabelledMeter::sigResized);
    QSignalSpy meterResized(meters.meter, &NetworkLabelledMeter::sigResized);
    // Outputs 0 and 1 face each other here, so it is the partner, output 1, that gives way. The
    // notice comes from the meter whose visibility changes, and just once per change: one on
    // hiding, a second on showing again, none from the meter that stayed.
    meters.meter->setBridged(true);
    EXPECT_EQ(meters.shown(), (std::vector<bool>{true, false}));
    EXPECT_EQ(partnerResized.count(), 1);
    // Hidden already: no second notice.
    meters.meter->setBridged(true);
    EXPECT_EQ(partnerResized.count(), 1);
    meters.meter->setBridged(false);
    EXPECT_EQ(meters.shown(), (std::vector<bool>{true, true}));
    EXPECT_EQ(partnerResized.count(), 2);
    EXPECT_EQ(meterResized.count(), 0);

    // Asked from the meter of the higher channel, that meter hides itself.
    BridgedMeters reversed(scene, AudioChannelInfo::output(3), {});
    // Now the caller is output 3 and its neighbour output 0, so the rule by channel number points
    // back at the caller.
    reversed.meter->setBridgedMeters({meters.meter});
    reversed.meter->setBridged(true);
    EXPECT_FALSE(reversed.meter->isVisible());
    EXPECT_TRUE(meters.meter->isVisible());
}

TEST_F(LabelledMeter, AChannelLinkOfTenOrMoreTakesTheSmallerFont)
{
    auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, 45, 200));
    scene.addItem(meter);
    meter->setChannelLink(3);
    NetworkChannelLink* link = meter->channelLink();
    ASSERT_TRUE(link);
    // The link stands above the mute button, fully opaque, as the two would overlap.
    EXPECT_DOUBLE_EQ(link->fillOpacity(), 1.0);
    // Half a unit of slack lets the link's lower edge touch the button without failing on
    // rounding.
    EXPECT_LE(link->y() + link->rect().height(), meter->muteButton()->y() + 0.5);

    // The link drawn beside the same box drawn by hand in each point size.
    const auto drawn = [&](int number, int pointSize) {
        // Two extra pixels, together with the shift by one below, leave room for the outline,
        // which a pen draws partly outside the rectangle.
        const QSize size = link->rect().size().toSize() + QSize(2, 2);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(1, 1);
        if (pointSize == 0) {
            link->setNumber(number);
            link->paint(&painter, nullptr, nullptr);
        } else {
            QFont font = painter.font();
            font.setPointSize(pointSize);
            painter.setFont(font);
            // Only the fill takes the link's opacity; it is set back to 1 before the outline and
            // number, which are drawn last so that the fill does not cover them.
            painter.setOpacity(link->fillOpacity());
            painter.fillRect(link->rect(), Qt::red);
            painter.setOpacity(1.0);
            painter.setPen(Qt::black);
            painter.drawRect(link->rect());
            painter.drawText(link->rect(), Qt::AlignCenter, QString::number(number));
        }
        return image;
    };
    EXPECT_EQ(drawn(12, 0), drawn(12, 8));
    // Shows that the comparison can tell the sizes apart; without it, a number missing from both
    // images would pass the line above.
    EXPECT_NE(drawn(12, 0), drawn(12, 9));
    EXPECT_EQ(drawn(9, 0), drawn(9, 9));

    // Number 0 takes the link away. The lambda above still holds the old pointer, so it must not
    // be called from here on.
    meter->setChannelLink(0);
    EXPECT_EQ(meter->channelLink(), nullptr);
}

TEST_F(LabelledMeter, InputTypeNamesSwitchTheUnitAndOthersChangeNothing)
{
    auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, 45, 200));
    scene.addItem(meter);
    meter->addScale(settingsOf(QStringLiteral("dbu"), 24, -40));
    meter->addScale(settingsOf(QStringLiteral("dbfs"), 0, -60));
    // The steps run on one meter, and their order carries the test. Names match whatever their
    // case. An unknown name must leave the mode as it was, so "Analogue" comes after "dante" and
    // has to stay at 1; if it counted as analog, it would give 0.
    const struct
    {
        const char* name;
        int mode;
        const char* unit;
    } steps[] = {
        {"Dante", 1, "dbfs"}, {"DANTE", 1, "dbfs"}, {"analog", 0, "dbu"}, {"", 0, "dbu"},
        {"dante", 1, "dbfs"}, {"Analogue", 1, "dbfs"}, {"Analog", 0, "dbu"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        meter->setInputTypeName(QLatin1String(step.name));
        EXPECT_EQ(meter->inputUnitMode(), step.mode);
        EXPECT_EQ(meter->bar()->settings().unit, step.unit);
    }
    // A Kestor module tells its mode and routing: Dante only when it plays Dante.
    const struct
    {
        int mode;
        int routing;
        int unitMode;
    } kestor[] = {{3, 1000, 1}, {2, 3000, 0}, {1, 3000, 1}, {1, 1000, 0}};
    for (const auto& c : kestor) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.routing);
        meter->inputChanged(c.mode, c.routing, false);
        EXPECT_EQ(meter->inputUnitMode(), c.unitMode);
    }
    // Without specifics, input type 1 is the analog one.
    meter->handleInputTypeChange(2);
    EXPECT_EQ(meter->inputUnitMode(), 1);
    meter->handleInputTypeChange(1);
    EXPECT_EQ(meter->inputUnitMode(), 0);
}

TEST_F(LabelledMeter, ACopyOfSettingsAndTheMeterKeepTheReductionRange)
{
    // The offset and both reduction limits are set by hand, since settingsOf does not take them.
    AudioMeterSettings given = settingsOf(QStringLiteral("dbu"), 24, -40);
    given.offset = 2;
    given.reductionMinimum = 1;
    given.reductionMaximum = 21;
    const AudioMeterSettings copy(given);
    EXPECT_EQ(copy.label, given.label);
    EXPECT_EQ(copy.unit, given.unit);
    EXPECT_EQ(copy.top, given.top);
    EXPECT_EQ(copy.redThreshold, given.redThreshold);
    EXPECT_EQ(copy.yellowThreshold, given.yellowThreshold);
    EXPECT_EQ(copy.bottom, given.bottom);
    EXPECT_EQ(copy.rest, given.rest);
    EXPECT_EQ(copy.offset, given.offset);
    EXPECT_EQ(copy.reductionMinimum, 1);
    EXPECT_EQ(copy.reductionMaximum, 21);

    // An output meter's reduction bar spans the range its settings give.
    auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorOutput, QRectF(0, 0, 45, 200));
    scene.addItem(meter);
    const AudioMeterSettings* kept = meter->addScale(given);
    EXPECT_EQ(kept->reductionMaximum, 21);
    // Going to the other unit mode and back must not lose the reduction range of the scale that
    // was added.
    meter->setInputUnitMode(1);
    meter->setInputUnitMode(0);
    meter->setReduction(11);
    // The fraction is measured from the minimum, not from zero: (11 - 1) / (21 - 1) = 0.5. The
    // offset of 2 does not enter.
    EXPECT_DOUBLE_EQ(meter->bar()->reductionFraction(), 0.5);
}

TEST_F(LabelledMeter, TheMuteButtonSendsTheMeterParameter)
{
    auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, 45, 200));
    // Moved off the origin, so that the click lands only if the button's position is mapped
    // through its parents to the scene.
    meter->setPos(40, 40);
    scene.addItem(meter);
    meter->muteParameterId = 17;
    QSignalSpy clicks(meter, &NetworkLabelledMeter::muteClicked);
    NetworkMute* mute = meter->muteButton();
    ASSERT_TRUE(mute);
    click(mute->mapToScene(mute->rect().center()));
    ASSERT_EQ(clicks.count(), 1);
    // The signal carries the meter's own parameter id first, then the state asked for: true, as
    // the button was not muted.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 17);
    EXPECT_TRUE(clicks.at(0).at(1).toBool());
    EXPECT_TRUE(meter->bar()->mutedLook());
    // The owner decides: the button keeps its state until told.
    EXPECT_FALSE(mute->isMuted());
    meter->setMute(true);
    EXPECT_TRUE(mute->isMuted());
    EXPECT_EQ(mute->toolTip(), "Unmute");
}

} // namespace
