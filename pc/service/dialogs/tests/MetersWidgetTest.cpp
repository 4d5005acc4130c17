// The module meters as a user sees them: meter items painted into a picture
// over the widget's ground, the dB labels beside the input, and the meters a
// Mirt-line module's product lays out, with the input scale following the
// module's input.
#include "service/dialogs/MetersWidget.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "model/tests/CoverageProducts.h"
#include "service/dialogs/MeterWidgetItem.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace zok;

// Meters are checked in two ways: as pixels of single items and as the grid a whole MetersWidget
// lays out. For pixels, picture() renders an item over this ground colour, composed() and onBar()
// work out the blended colour to expect, and near() compares the two. For the grid, MirtMeters
// registers a product and gives the device its specifics before a test builds the widget. Values
// then go in by meter id as raw float bits, and the tests read them back from the items.
const QColor widgetGround(82, 82, 82);

// A colour drawn at opacity 0.7 over another, by default the widget's ground.
QColor composed(const QColor& colour, const QColor& under = widgetGround)
{
    // For example, the bar's ground (0, 16, 0) over the widget's 82 gives 0.7 * 16 + 0.3 * 82 =
    // 35.8, so green is 36, while red and blue are 24.6, so 25.
    const auto mix = [](int c, int ground) { return int(std::lround(0.7 * c + 0.3 * ground)); };
    return QColor(mix(colour.red(), under.red()), mix(colour.green(), under.green()),
                  mix(colour.blue(), under.blue()));
}

// A bar's colours lie over its own ground, itself drawn over the widget's.
QColor onBar(const QColor& colour)
{
    // The layers count from the bottom up: widget ground, bar ground, then the colour. Full green
    // over the bar's green of 36 gives 178.5 + 10.8, so 189.
    return composed(colour, composed(QColor(0, 16, 0)));
}

::testing::AssertionResult near(const QImage& image, int x, int y, const QColor& want)
{
    // Two steps of tolerance per channel absorb rounding, since the expected colour is rounded at
    // each blend and the painter may round differently.
    const QColor have = image.pixelColor(x, y);
    if (std::abs(have.red() - want.red()) <= 2 && std::abs(have.green() - want.green()) <= 2 &&
        std::abs(have.blue() - want.blue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << have.name().toStdString() << ", not "
                                         << want.name().toStdString();
}

// DrawChildren without DrawWindowBackground keeps Qt from painting its own window background, so
// the filled ground stays visible beneath the translucent colours. The image has the widget's
// size, so pixel coordinates are widget coordinates.
QImage picture(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(widgetGround);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The name is only a filler. A level that is to be fed by a product's meter needs that meter's
// name instead, as MirtMeters sets it.
MeterLevel level(const char* ref, float max, float clip, float limit, float min)
{
    MeterLevel result;
    result.name = QStringLiteral("level");
    result.ref = QLatin1String(ref);
    result.max = max;
    result.clip = clip;
    result.limit = limit;
    result.min = min;
    result.defaultLevel = min;
    return result;
}

// Copies the float's bit pattern, because meterValue takes a 32-bit word. A numeric conversion
// would lose the fraction and could not carry a negative level such as -12.5.
quint32 bits(float value)
{
    quint32 word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// Paints itself as a meter does and counts its paints.
class CountedMeter : public MeterWidgetItem
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        MeterWidgetItem::paintEvent(event);
    }
};

// Of the 205 rows, 0 to 4 belong to the clip lamp and the bar starts at row 5. That leaves 200
// rows for the 40 dB between 0 and -40, or 5 rows per dB.
TEST(MeterWidgetItem, PaintsItsGroundItsGradientItsClipLampAndItsMutedColours)
{
    MeterWidgetItem item;
    item.resize(20, 205);
    item.addScale(MeterScale(level("dbfs", 0, -3, -10, -40), 1, true));
    item.setMeterId(1);

    // Far below the scale's minimum of -40, so nothing of the bar is filled.
    item.setValue(1, -200.0f);
    QImage image = picture(item);
    EXPECT_TRUE(near(image, 10, 150, composed(QColor(0, 16, 0)))) << "an empty bar shows its ground";
    EXPECT_TRUE(near(image, 10, 2, widgetGround)) << "no clip lamp";

    // Above the maximum, so the level is held at 0. This fills the bar and, being past the clip
    // point of -3, lights the lamp.
    item.setValue(1, 10.0f);
    image = picture(item);
    EXPECT_FLOAT_EQ(item.levelValue(), 0.0f);
    EXPECT_TRUE(near(image, 10, 200, onBar(Qt::green)));
    EXPECT_TRUE(near(image, 10, 8, onBar(Qt::red)));
    // The lamp has no bar ground beneath it, hence composed() here and onBar() from row 5 down.
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(near(image, 10, row, composed(Qt::red))) << "clip lamp row " << row;
    EXPECT_TRUE(near(image, 10, 5, onBar(Qt::red))) << "the bar's top";

    // Muting swaps the colours only: green turns grey and red turns white, with the level
    // unchanged.
    item.setMuted(true);
    image = picture(item);
    EXPECT_TRUE(near(image, 10, 200, onBar(QColor(127, 127, 127))));
    EXPECT_TRUE(near(image, 10, 8, onBar(Qt::white)));

    // Half of a 40 dB gain reduction hangs from the top of its own bar.
    MeterWidgetItem reducing;
    // Twice the width makes room for two bars side by side: x = 15 falls in the level bar and x =
    // 34 in the reduction bar.
    reducing.resize(40, 205);
    reducing.addScale(MeterScale(level("dbfs", 0, -3, -10, -40), 1, true));
    reducing.setMeterId(1);
    reducing.setGainReduction(2, 0.0f, 40.0f, 0.0f);
    // 20 of 40 dB fills the upper half, so row 10 is coloured and row 190 still shows the ground.
    reducing.setValue(2, 20.0f);
    image = picture(reducing);
    EXPECT_TRUE(near(image, 34, 10, onBar(QColor(255, 128, 64))));
    EXPECT_TRUE(near(image, 34, 190, composed(QColor(0, 16, 0))));
    EXPECT_TRUE(near(image, 15, 150, composed(QColor(0, 16, 0)))) << "the level bar beside it is empty";
}

TEST(MeterWidgetItem, RepaintsOnlyWhenAValueChangesWhatItShows)
{
    CountedMeter item;
    item.resize(20, 200);
    item.addScale(MeterScale(level("dbfs", 0, -3, -10, -40), 1, true));
    item.setMeterId(1);
    item.show();
    // A widget that is not exposed gets no paint events, and the counts below would stay at zero.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Step
    {
        float value;
        bool repaints;
        // The steps build on each other, as each starts from the level the last one left. NaN
        // shows as the bottom, and a second NaN must not repaint although NaN never equals itself,
        // so what counts is the level shown and not the raw value. Likewise 5 after infinity is
        // still 0.
        float shows;
    } steps[] = {{-10, true, -10}, {-10, false, -10}, {nan, true, -40}, {nan, false, -40},
                 {inf, true, 0},   {5, false, 0},     {-inf, true, -40}, {-100, false, -40}};
    for (const Step& step : steps) {
        // Paints still pending from the step before must be delivered before the counter is
        // cleared, or they would count for this step.
        QApplication::processEvents();
        item.paints = 0;
        item.setValue(1, step.value);
        // The item does not own id 7. If it took the value, the level would go to 0 and the check
        // on what it shows would fail.
        item.setValue(7, 3.0f);
        QApplication::processEvents();
        EXPECT_EQ(item.paints > 0, step.repaints) << step.value;
        EXPECT_FLOAT_EQ(item.levelValue(), step.shows) << step.value;
    }
}

// The top is labelled even when it is no multiple of five; the next label is then the nearest
// multiple below it, so 24 is followed by 20 and not by 19.
TEST(ScaleWidgetItem, LabelsStepDownFromTheTopInFives)
{
    struct Case
    {
        float top;
        std::vector<float> labels;
    } cases[] = {{24, {24, 20, 15, 10, 5, 0, -5, -10, -15, -20, -25, -30, -35, -40}},
                 {0, {0, -5, -10, -15, -20, -25, -30, -35, -40}}};
    for (const Case& c : cases) {
        ScaleWidgetItem scale;
        scale.setRange(c.top, -40.0f);
        std::vector<float> shown;
        for (const auto& label : scale.labels(4000))
            shown.push_back(label.first);
        EXPECT_EQ(shown, c.labels) << c.top;
    }
    ScaleWidgetItem odd;
    // Taking 5 from infinity leaves infinity, so stepping down would never reach the bottom. A
    // range of no height is the other odd case and also keeps two labels.
    odd.setRange(std::numeric_limits<float>::infinity(), -40.0f);
    EXPECT_EQ(odd.labels(400).size(), 2u) << "an endless scale draws its two ends only";
    odd.setRange(0.0f, 0.0f);
    EXPECT_EQ(odd.labels(400).size(), 2u);
}

// A Mirt-line module (2 low and 6 mid drivers) whose product meters its input in
// dBFS and dBu and eight outputs, each with a gain reduction.
class MirtMeters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZokDefinitionFile product = zok::testing::CoverageProducts::box(QStringLiteral("MIRT"), {}, false, 0.8,
                                                          {zok::testing::CoverageProducts::hangMode("hang")});
        product.networkData = std::make_unique<NetworkData>();
        // The meter ids come from this text. Segment, channel with its instance number, and meter
        // name combine in capitals, so output 3 with postdsp becomes
        // eMID_SNAPSHOT_OUTPUT3_POSTDSP.
        ASSERT_TRUE(product.networkData->loudspeakerParameters.read(QStringLiteral(
            "<LoudspeakerDefinitions><Device type='speaker'><Segment name='SNAPSHOT'>"
            "<Channel name='input' instances='1'><Meter name='predsp' format='float'/></Channel>"
            "<Channel name='output' instances='8'><Meter name='postdsp' format='float'/>"
            "<Meter name='comp_gainreduce' format='float'/></Channel>"
            "<Channel name='xover' instances='1'><Meter name='postdsp' format='float'/></Channel>"
            "</Segment></Device></LoudspeakerDefinitions>")));
        OperatingMode mode;
        MeterDefinition input;
        input.ident = QStringLiteral("input");
        input.levels = {level("dbfs", 0, -1, -12, -60), level("dbu", 24, 20, 10, -36)};
        // Both levels carry the same meter name, so one input reading can be shown on either
        // scale.
        for (MeterLevel& entry : input.levels)
            entry.name = QStringLiteral("predsp");
        mode.meters.inputs = {input};
        MeterDefinition output;
        // The range 1 to 8 matches the eight output instances above and the module's 2 + 6
        // drivers.
        output.output_range.first = 1;
        output.output_range.last = 8;
        output.levels = {level("dbfs", 0, -1, -12, -60), level("dbfs", 20, 20, 20, 0)};
        output.levels[0].name = QStringLiteral("postdsp");
        output.levels[1].name = QStringLiteral("comp_gainreduce");
        mode.meters.outputs = {output};
        // The braces copy the mode, so its meters have to be complete by now.
        product.acousticData->operatingModes = {mode};
        DefinitionLibrary::instance()->addDefinition(product);
        device.setSpecifics(&prototype);
        // Read back from the library instead of being written out as numbers, so the tests keep
        // working if the positions shift.
        for (const auto& meter : DefinitionLibrary::instance()
                                     ->sharedByIdent(QStringLiteral("MIRT"))
                                     ->networkData->loudspeakerParameters.allMeters())
            ids[meter.id] = meter.position;
    }

    // An unknown name gives -1, which a test must rule out before it converts the id to unsigned.
    int idOf(const QString& name) const { return ids.value(name, -1); }

    // Declared before the device and therefore destroyed after it, so the device never outlives
    // the prototype it was given.
    DanteDeviceSpecificsMIRT prototype;
    DanteDevice device{QStringLiteral("mirt-1"), QStringLiteral("mirt-1"), QStringLiteral("0011223344556677")};
    QHash<QString, int> ids;
};

// An empty cell, a cell without a widget and a cell with another kind of widget all give an empty
// string.
QString labelAt(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// Row 0 holds the meters, row 1 the numbers and row 2 the band names. Columns are scale 0, input
// 1, LF 2 to 3 and MF 4 to 9, ten in all, and the numbering restarts with each band.
TEST_F(MirtMeters, GroupsTheOutputsByBandUnderNumberedLabels)
{
    MetersWidget widget(nullptr, &device, nullptr);
    auto* grid = qobject_cast<QGridLayout*>(widget.layout());
    ASSERT_TRUE(grid);
    // Scale, input, then LF 1..2 and MF 1..6.
    EXPECT_TRUE(dynamic_cast<ScaleWidgetItem*>(grid->itemAtPosition(0, 0)->widget()));
    EXPECT_EQ(labelAt(grid, 2, 1), QLatin1String("<b>Input</b>"));
    EXPECT_EQ(labelAt(grid, 2, 2), QLatin1String("<b>LF</b>"));
    EXPECT_EQ(labelAt(grid, 2, 4), QLatin1String("<b>MF</b>"));
    const QStringList numbers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(labelAt(grid, 1, 2 + i), numbers[i]) << i;
    EXPECT_EQ(grid->columnCount(), 10) << "no HF group and no crossover meter";

    // Outputs 1 and 2 are the LF drivers, so output 3 is the first MF meter and stands in column
    // 4.
    const int level3 = idOf(QStringLiteral("eMID_SNAPSHOT_OUTPUT3_POSTDSP"));
    const int reduction3 = idOf(QStringLiteral("eMID_SNAPSHOT_OUTPUT3_COMP_GAINREDUCE"));
    ASSERT_GT(level3, 0);
    ASSERT_TRUE(widget.meterItem(level3));
    EXPECT_EQ(widget.meterItem(level3), widget.meterItem(reduction3)) << "listed under both ids";
    EXPECT_EQ(widget.meterItem(level3), grid->itemAtPosition(0, 4)->widget());

    // Both ids lead to the same item, so the id has to decide whether a value moves the level or
    // the gain reduction. The unknown id 9999 must change neither.
    widget.meterValue(quint32(level3), bits(-12.5f));
    widget.meterValue(quint32(reduction3), bits(6.0f));
    widget.meterValue(9999, bits(1.0f));
    EXPECT_FLOAT_EQ(widget.meterItem(level3)->levelValue(), -12.5f);
    EXPECT_FLOAT_EQ(widget.meterItem(level3)->gainReductionValue(), 6.0f);

    widget.onMuteChanged(true);
    EXPECT_TRUE(widget.meterItem(level3)->isMuted());
    EXPECT_TRUE(widget.inputMeterItem()->isMuted());
}

// The scale beside the meter and the input meter's own scale must switch together, as a level read
// against the wrong one would mislead. Both lambdas therefore check the two widgets.
TEST_F(MirtMeters, TheInputScaleFollowsTheModulesInput)
{
    MetersWidget widget(nullptr, &device, nullptr);
    ScaleWidgetItem* scale = widget.scaleWidgetItem();
    MeterWidgetItem* input = widget.inputMeterItem();
    ASSERT_TRUE(scale && input);
    EXPECT_TRUE(widget.inputWatcher()) << "the input is watched through its source";
    const auto showsDbu = [&] { return scale->topValue() == 24.0f && input->scaleTop() == 24.0f; };
    const auto showsDbfs = [&] {
        return scale->topValue() == 0.0f && scale->bottomValue() == -60.0f && input->scaleTop() == 0.0f;
    };
    // dBu shows first although the product lists its dBFS level ahead of it.
    EXPECT_TRUE(showsDbu()) << "the dBu scale shows first";
    // All steps act on one widget, and from the second on each expects the opposite scale to the
    // one before, so a call that does nothing is noticed. In the last three, mode 3 gives dBFS
    // even with 1000 as second argument, while in mode 1 that argument decides: 1000 gives dBu and
    // 3000 dBFS.
    struct Step
    {
        std::function<void()> act;
        bool dbfs;
        const char* what;
    } steps[] = {
        {[&] { widget.handleInputTypeChange(1); }, false, "type 1 is analog"},
        {[&] { widget.handleInputTypeChange(2); }, true, "type 2"},
        {[&] { widget.handleInputTypeChange(1); }, false, "back to analog"},
        {[&] { widget.handleInputTypeChange(-1); }, true, "a failed read"},
        {[&] { widget.applyInputTypeText(QStringLiteral("Analog")); }, false, "\"Analog\""},
        {[&] { widget.applyInputTypeText(QStringLiteral("dante")); }, true, "\"dante\""},
        {[&] { widget.applyInputTypeText(QStringLiteral("auto")); }, false, "\"auto\" outside the Kestor line"},
        {[&] { widget.inputChanged(3, 1000, false); }, true, "Kestor mode 3"},
        {[&] { widget.inputChanged(1, 1000, false); }, false, "Kestor automatic on analog"},
        {[&] { widget.inputChanged(1, 3000, false); }, true, "Kestor automatic on Dante"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_TRUE(step.dbfs ? showsDbfs() : showsDbu()) << step.what;
        // Units mode 1 goes with dBFS and 0 with dBu.
        EXPECT_EQ(scale->unitsModeValue(), step.dbfs ? 1 : 0) << step.what;
    }
}

// This device is given no specifics and its name has no product here. The widget still gets a
// layout, only an empty one.
TEST_F(MirtMeters, AModuleWithoutItsProductShowsNoMeters)
{
    DanteDevice unknown(QStringLiteral("other"), QStringLiteral("other"), QStringLiteral("8899"));
    MetersWidget bare(nullptr, &unknown, nullptr);
    EXPECT_EQ(bare.layout()->count(), 0);
    EXPECT_FALSE(bare.scaleWidgetItem());
    // Nothing is checked after these calls; they must simply get by without a scale, an input
    // meter or any listed id.
    bare.handleInputTypeChange(2);
    bare.meterValue(1, bits(0.0f));
}

} // namespace
