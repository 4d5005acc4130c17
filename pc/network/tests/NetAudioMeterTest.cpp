/*
 * Draws audio meters in a test scene and checks both the values they report and the pixels they
 * paint. A test adds a meter with the usual scale, sets levels, reductions or flags, and then
 * reads the bar's middle column or a single centre pixel from a fresh frame. Settings come before
 * levels, since a level is judged against the scale in force. The last tests check the colour box
 * of the labelled meter in the same way.
 */
#include "network/NetAudioMeter.h"

#include "core/WorkspaceSettings.h"
#include "gui/Theme.h"
#include "network/ColorBox.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterColours.h"
#include "network/tests/NetworkSceneFixture.h"
#include "testing/TestSupport.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace {

using namespace zok;
using namespace zok::testing;
using Flag = int;

// Takes the values from the top of the scale down, so swapping two arguments compiles but gives
// other zones or a scale without range.
AudioMeterSettings scale(float top, float red, float yellow, float bottom)
{
    return meterSettings(QStringLiteral("dbu"), top, red, yellow, bottom);
}

// The scale spans 60, which makes fractions easy to check: -30 is half way up, the yellow
// threshold -18 lies at 42/60 = 0.7 and the red one -6 at 54/60 = 0.9.
const AudioMeterSettings usual = scale(0, -6, -18, -60);

// The three colour tests leave room for shading but exclude one another. A blend such as (128,
// 255, 0), between green and yellow, passes none of them, so a transition is not taken for a zone.
bool isYellow(const QColor& c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

bool isGreen(const QColor& c)
{
    return c.green() > 200 && c.red() < 80 && c.blue() < 80;
}

// Counts its paints, as the view asks for them.
class CountingMeter : public NetAudioMeter
{
public:
    using NetAudioMeter::NetAudioMeter;
    // Overridden here because only the number of repaints tells whether a second, equal level was
    // ignored; the picture would look the same either way.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        NetAudioMeter::paint(painter, option, widget);
    }
    int paints = 0;
};

class NetAudioMeterView : public SceneView
{
protected:
    // The scene owns the meter once it is added. A test that adds several deletes each before the
    // next, as they all sit at the same place and a later one would cover the earlier; deleting an
    // item also takes it out of the scene.
    NetAudioMeter* addMeter(int flags, const QRectF& rect = QRectF(0, 0, 60, 240))
    {
        auto* meter = new NetAudioMeter(NetAudioMeter::vertical, flags, rect);
        meter->setPos(20, 20);
        scene.addItem(meter);
        meter->applySettings(usual);
        return meter;
    }

    // The pixels of the bar's middle column from its top to its bottom.
    std::vector<QColor> column(NetAudioMeter* meter, const QRectF& bar)
    {
        // One frame serves the whole column, drawn at the moment of the call, so levels and flags
        // have to be set before.
        const QImage image = frame();
        const QRectF inScene = meter->mapRectToScene(bar);
        std::vector<QColor> colours;
        // Rounding up at the top and stopping short of the bottom leaves out rows the bar covers
        // only in part: from 20.4 to 200.7 the rows 21 to 199 are read. The first entry is the top
        // of the bar.
        for (int y = int(std::ceil(inScene.top())); y < int(inScene.bottom()); ++y)
            colours.push_back(image.pixelColor(int(inScene.center().x()), y));
        return colours;
    }

    QColor centreOf(NetAudioMeter* meter, const QRectF& rect) { return pixel(meter->mapRectToScene(rect).center()); }
};

TEST_F(NetAudioMeterView, LevelsBelowTheBottomLeaveTheBarEmptyAndAboveTheTopFillIt)
{
    NetAudioMeter* meter = addMeter(NetworkMeterFlag::ScaleLeft);
    // The same grey the palette test below expects for an active meter under the light palette.
    const QColor background(64, 64, 64);

    meter->setLevel(-100);
    EXPECT_DOUBLE_EQ(meter->level(), -60);
    // An assertion that ends the test, so a wrong bar gives one failure instead of one for each
    // row.
    for (const QColor& colour : column(meter, meter->barRect()))
        ASSERT_EQ(colour, background);

    meter->setLevel(25);
    EXPECT_DOUBLE_EQ(meter->levelFraction(), 1.0);
    const std::vector<QColor> full = column(meter, meter->barRect());
    EXPECT_TRUE(isRed(full.front()));
    EXPECT_TRUE(isGreen(full.back()));
    for (const QColor& colour : full)
        ASSERT_NE(colour, background);

    // Half way up the scale, half the bar.
    meter->setLevel(-30);
    const std::vector<QColor> half = column(meter, meter->barRect());
    // Two rows are left on either side of the middle, so that rounding of the level's edge doesn't
    // decide the result.
    const std::size_t middle = half.size() / 2;
    EXPECT_EQ(half[middle - 2], background);
    EXPECT_TRUE(isGreen(half[middle + 2]));
}

TEST_F(NetAudioMeterView, TheSameLevelTwiceRepaintsOnce)
{
    auto* meter = new CountingMeter(NetAudioMeter::vertical, NetworkMeterFlag::ScaleLeft, QRectF(0, 0, 60, 240));
    scene.addItem(meter);
    meter->applySettings(usual);
    // Lets the paints caused by adding the meter and applying its settings finish first; otherwise
    // they would be counted with the one for the level.
    runEventLoopFor(50);
    const int before = meter->paints;
    meter->setLevel(-20);
    runEventLoopFor(50);
    EXPECT_EQ(meter->paints, before + 1);
    meter->setLevel(-20);
    runEventLoopFor(50);
    EXPECT_EQ(meter->paints, before + 1);
}

TEST_F(NetAudioMeterView, ThresholdsDecideWhichZonesTheGradientHas)
{
    const struct
    {
        const char* name;
        float red;
        float yellow;
        bool yellowZone;
        bool redZone;
    } cases[] = {
        {"three zones", -6, -18, true, true},
        {"equal thresholds", -12, -12, false, true},
        {"red at the top", 0, -18, true, false},
        {"red above the top", 6, -18, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetAudioMeter* meter = addMeter(NetworkMeterFlag::ScaleLeft);
        meter->applySettings(scale(0, c.red, c.yellow, -60));
        // Fills the bar to the top, so every zone the gradient has must show up in the column.
        // With both thresholds at -12 the yellow zone has no height, and with red at 0 or 6
        // nothing of the scale lies above it.
        meter->setLevel(0);
        bool yellow = false;
        bool red = false;
        for (const QColor& colour : column(meter, meter->barRect())) {
            yellow = yellow || isYellow(colour);
            red = red || isRed(colour);
        }
        EXPECT_EQ(yellow, c.yellowZone);
        EXPECT_EQ(red, c.redZone);
        delete meter;
    }
}

TEST_F(NetAudioMeterView, AnIndicatorLightsForAnyReductionButZero)
{
    NetAudioMeter* meter = addMeter(NetworkMeterFlag::Reduction | NetworkMeterFlag::Indicator);
    const QColor background(64, 64, 64);
    const struct
    {
        double value;
        // The values alternate between lit and unlit on one meter, so each step has to change the
        // picture; an indicator that kept its last state would fail. NaN counts as no reduction, a
        // negative value as one.
        bool lit;
    } cases[] = {{0.01, true}, {0.0, false}, {-3.0, true}, {std::numeric_limits<double>::quiet_NaN(), false},
                 {40.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        meter->setReduction(c.value);
        const QColor shown = centreOf(meter, meter->reductionRect());
        if (c.lit)
            EXPECT_TRUE(isYellow(shown)) << shown.name().toStdString();
        else
            EXPECT_EQ(shown, background);
    }
}

TEST_F(NetAudioMeterView, AReductionBarGrowsDownOverItsRange)
{
    NetAudioMeter* meter = addMeter(NetworkMeterFlag::Reduction | NetworkMeterFlag::ScaleLeft);
    // The fractions here fit a range of 0 to 20: 10/20 = 0.5, and inverted 1 - 15/20 = 0.25. The
    // bar hangs from the top, so a quarter of the way down is lit and three quarters down is not.
    meter->setReduction(10);
    EXPECT_DOUBLE_EQ(meter->reductionFraction(), 0.5);
    const std::vector<QColor> shown = column(meter, meter->reductionRect());
    EXPECT_TRUE(isYellow(shown[shown.size() / 4]));
    EXPECT_EQ(shown[shown.size() * 3 / 4], QColor(64, 64, 64));
    // Inverted, the same value leaves the other half.
    meter->setInverted(true);
    meter->setReduction(15);
    EXPECT_DOUBLE_EQ(meter->reductionFraction(), 0.25);
    // Without the flag the bar has no reduction.
    NetAudioMeter* plain = addMeter(NetworkMeterFlag::ScaleLeft);
    plain->setReduction(10);
    EXPECT_DOUBLE_EQ(plain->reduction(), 0.0);
}

TEST_F(NetAudioMeterView, StereoSplitsTheBarInTwoAndClearingItJoinsThem)
{
    NetAudioMeter* meter = addMeter(NetworkMeterFlag::ScaleLeft);
    const QRectF whole = meter->barRect();
    meter->setFlags(meter->flags() | NetworkMeterFlag::Stereo);
    // The rectangles are read after the layout has been run for the new flags, here and again when
    // the flag is cleared.
    meter->layoutBars();
    const double gap = dpiScale(1.5);
    // Each half gives up a full gap though only one lies between them. With a width of 30 and a
    // gap of 1.5, two bars of 13.5 and the gap take 28.5, leaving 1.5 over.
    EXPECT_DOUBLE_EQ(meter->barRect().width(), whole.width() / 2 - gap);
    EXPECT_DOUBLE_EQ(meter->secondBarRect().width(), whole.width() / 2 - gap);
    EXPECT_DOUBLE_EQ(meter->secondBarRect().left() - meter->barRect().right(), gap);
    EXPECT_EQ(meter->secondBarRect().top(), whole.top());
    EXPECT_EQ(meter->secondBarRect().height(), whole.height());

    // Each bar its own level against the same zones.
    meter->setLevel(0);
    meter->setSecondLevel(-60);
    EXPECT_TRUE(isRed(column(meter, meter->barRect()).front()));
    for (const QColor& colour : column(meter, meter->secondBarRect()))
        ASSERT_EQ(colour, QColor(64, 64, 64));
    meter->setSecondLevel(0);
    EXPECT_TRUE(isRed(column(meter, meter->secondBarRect()).front()));

    meter->setFlags(meter->flags() & ~NetworkMeterFlag::Stereo);
    meter->layoutBars();
    // Equal to the first rectangle, which shows that the layout starts from the whole bar and not
    // from the halved one.
    EXPECT_EQ(meter->barRect(), whole);
    EXPECT_TRUE(meter->secondBarRect().isEmpty());
}

TEST_F(NetAudioMeterView, ScaleLabelsNeverOverlap)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(7);
    const int halfCap = int(QFontMetricsF(font).capHeight() / 2);
    const struct
    {
        double height;
        bool everyTen;
    } cases[] = {{30, false}, {45, false}, {400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        NetAudioMeter* meter = addMeter(NetworkMeterFlag::ScaleLeft, QRectF(0, 0, 60, c.height));
        const auto& labels = meter->scaleLabels();
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().text, "-60");
        QStringList texts;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            texts << labels[i].text;
            if (i > 0) {
                // Labels run from the bottom up, so y falls as the index grows, and the foot of
                // each capital must not pass the head of the one below. With half a capital at 3
                // and the lower centre at 100, a centre at 94 passes and 95 fails.
                EXPECT_LE(labels[i].rect.center().y() + halfCap, labels[i - 1].rect.center().y() - halfCap);
            }
        }
        if (c.everyTen) {
            EXPECT_EQ(texts, QStringList({"-60", "-50", "-40", "-30", "-20", "-10", "0"}));
        } else {
            // Seven labels would be one for every ten units, so a short meter has to leave some
            // out.
            EXPECT_LT(texts.size(), 7);
        }
        delete meter;
    }
}

TEST_F(NetAudioMeterView, LevelsThatAreNoNumbersReadAsTheBottom)
{
    NetAudioMeter* meter = addMeter(NetworkMeterFlag::ScaleLeft | NetworkMeterFlag::Reduction);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        // A valid value goes in before each bad one, so a meter that merely ignored the bad one
        // would still read -10 and fail. Positive infinity also goes to the bottom, unlike 25
        // above, which is held at the top.
        meter->setLevel(-10);
        meter->setLevel(bad);
        EXPECT_DOUBLE_EQ(meter->level(), -60);
        EXPECT_DOUBLE_EQ(meter->levelFraction(), 0);
        meter->setReduction(5);
        meter->setReduction(bad);
        EXPECT_DOUBLE_EQ(meter->reduction(), 0);
    }
}

TEST_F(NetAudioMeterView, AScaleWithoutRangeShowsAnEmptyBar)
{
    NetAudioMeter* meter = addMeter(NetworkMeterFlag::ScaleLeft | NetworkMeterFlag::Reduction);
    // The first scale has no height, the second has its top below its bottom. In the second a
    // plain division would give (-15 - 0) / (-20 - 0) = 0.75 and fill most of the bar, so an
    // inverted range has to be caught as well as a zero one.
    for (const AudioMeterSettings& settings : {scale(-10, -10, -10, -10), scale(-20, -30, -40, 0)}) {
        AudioMeterSettings bad = settings;
        bad.reductionMaximum = bad.reductionMinimum;
        meter->applySettings(bad);
        meter->setLevel(-15);
        meter->setReduction(3);
        EXPECT_DOUBLE_EQ(meter->levelFraction(), 0);
        EXPECT_DOUBLE_EQ(meter->reductionFraction(), 0);
        EXPECT_TRUE(meter->scaleLabels().empty());
        for (const QColor& colour : column(meter, meter->barRect()))
            ASSERT_EQ(colour, QColor(64, 64, 64));
    }
}

TEST_F(NetAudioMeterView, BackgroundsFollowThePaletteAndTheDeviceState)
{
    const QColor window = darkPalette().color(QPalette::Window);
    const struct
    {
        const char* name;
        QPalette palette;
        QColor active;
        QColor inactive;
    } cases[] = {
        {"light", lightPalette(), QColor(64, 64, 64), QColor(0, 64, 0)},
        {"dark", darkPalette(), QColor(window.red() / 2, window.green() / 2, window.blue() / 2),
         QColor(window.red() / 2, window.green(), window.blue() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The colours are set before the meter is made. No level is given to it, so the centre of
        // its bar shows the background.
        useColours(c.palette);
        NetAudioMeter* meter = addMeter(NetworkMeterFlag::ScaleLeft);
        EXPECT_EQ(centreOf(meter, meter->barRect()), c.active);
        meter->setInactive(true);
        EXPECT_EQ(centreOf(meter, meter->barRect()), c.inactive);
        // Set back first, so that being disabled is the only cause of the inactive colour checked
        // next.
        meter->setInactive(false);
        meter->setEnabled(false);
        EXPECT_EQ(centreOf(meter, meter->barRect()), c.inactive);
        delete meter;
    }
}

TEST_F(NetAudioMeterView, ColourBoxesShowTheChannelColours)
{
    const QColor colours[] = {{255, 97, 0}, {100, 143, 255}, {220, 38, 127}, {164, 210, 23}};
    for (bool dark : {false, true}) {
        theme::darkTitleBar = dark;
        for (int index = 1; index <= 4; ++index) {
            SCOPED_TRACE(::testing::Message() << "dark " << dark << " index " << index);
            auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, 45, 200));
            scene.addItem(meter);
            meter->setStatus(index);
            const QColor expected = colours[index - 1];
            // Compared as 8-bit values, since QColor equality also looks at the colour model and
            // at finer components, which darkening can change without any visible difference.
            EXPECT_EQ(pixel(meter->mapRectToScene(meter->colorBox()->rect()).center()).rgb(),
                      (dark ? expected.darker(150) : expected).rgb());
            delete meter;
        }
    }
}

TEST_F(NetAudioMeterView, AColourIndexPastTheFourDrawsTwoStripes)
{
    auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, 45, 200));
    scene.addItem(meter);
    const auto stripes = [&] {
        const QRectF box = meter->mapRectToScene(meter->colorBox()->rect());
        // Read at each call, because the fill changes with the status and a stripe is whatever
        // differs from it.
        const QColor fill = meter->colorBox()->colour();
        const QImage image = frame();
        int runs = 0;
        bool inStripe = false;
        for (int x = int(box.left()); x < int(box.right()); ++x) {
            const bool stripe = image.pixelColor(x, int(box.center().y())) != fill;
            // Counts only the step from fill into a stripe, so a stripe several pixels wide adds
            // one: fill, stripe, stripe, fill, stripe gives 2.
            runs += stripe && !inStripe;
            inStripe = stripe;
        }
        return runs;
    };
    meter->setStatus(1);
    EXPECT_EQ(stripes(), 0);
    meter->setStatus(5);
    EXPECT_EQ(meter->colorBox()->colour(), QColor(255, 97, 0));
    EXPECT_EQ(stripes(), 2);
    // Beyond the table the box takes the view's background.
    meter->setStatus(0);
    EXPECT_EQ(meter->colorBox()->colour(), networkMeterColours().viewBackground);
}

} // namespace
