/*
 * Checks two Tovra panels against the demo products: the limiter panel, whose rows depend on a
 * setting, the product and the chosen mode, and the signal routing panel, whose diagram is painted
 * from the inputs' parameters. A test builds a processor from a product ident, constructs a panel
 * on it and selects a channel. It then writes parameters or clicks, and reads rows, values or
 * pixels back. The panels take a plain pointer to the processor, so they are locals that go before
 * it. Size and pixels are read only after a grab, because painting is what resizes the diagram.
 */
#include "panels/LimiterWidgetTovra.h"

#include "core/WorkspaceSettings.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"
#include "panels/ProcWidgetDataTovra.h"
#include "panels/SignalRoutingLabel.h"
#include "panels/SignalRoutingWidget.h"
#include "panels/tests/TovraPanelsFixture.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::testing::paramId;
using zok::testing::shownRows;

class TovraLimiter : public zok::testing::TovraPanelProducts
{
protected:
    // Both tests write this before they construct the panel, so the value holds whenever the panel
    // reads it.
    void setInternal(bool on) { WorkspaceSettings::instance()->settings->setValue("internal", on); }
};

// Rows of different limiter modes share texts such as "Threshold", so the label alone does not
// identify a row and the hidden ones are passed over. Gives null when no such row shows or when
// its control is another kind of widget. isVisibleTo() asks only about the levels below the panel,
// so it also works while the panel itself is hidden.
OffThresholdDoubleSpinBox* spinBoxOf(const ProcWidget& panel, const QString& label)
{
    for (const ProcRowControl* control : panel.rowControls())
        if (control->label && control->label->text() == label && control->container->isVisibleTo(&panel))
            return qobject_cast<OffThresholdDoubleSpinBox*>(control->control);
    return nullptr;
}

TEST_F(TovraLimiter, WithoutInternalModeOnlyTheTmaxRowsAndTheAmplifierGainShow)
{
    setInternal(false);
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    LimiterWidgetTovra panel(&processor);
    panel.show();
    EXPECT_EQ(panel.lblTitle->text(), QStringLiteral("Limiter"));
    EXPECT_EQ(panel.tmaxButton(), nullptr);
    EXPECT_TRUE(panel.findChildren<QPushButton*>().isEmpty()) << "no mode bar";
    panel.setCurrentChannel(AudioChannelInfo::output(0));
    // In the parameters' order: the amplifier's object comes before the limiter's.
    EXPECT_EQ(shownRows(panel), QStringList({"Amplifier Gain", "Threshold", "Attack", "Release"}));
    // Each row is looked up by its label, so the order here need not follow the panel's.
    const struct
    {
        const char* label;
        ParameterUnit unit;
        int decimals;
    } rows[] = {{"Threshold", VoltsUnit, 1}, {"Attack", SecondsUnit, 2}, {"Release", FactorUnit, 1},
                {"Amplifier Gain", DecibelUnit, 1}};
    for (const auto& row : rows) {
        OffThresholdDoubleSpinBox* box = spinBoxOf(panel, row.label);
        // Fatal, because the checks below dereference the box; the label in the message tells
        // which row was missing.
        ASSERT_TRUE(box) << row.label;
        EXPECT_EQ(box->unitSuffix, unitLabel(row.unit)) << row.label;
        EXPECT_EQ(box->precision, row.decimals) << row.label;
    }

    // The Tmax threshold is off above 140 V; a device value beyond the range is clamped.
    OffThresholdDoubleSpinBox* threshold = spinBoxOf(panel, "Threshold");
    EXPECT_EQ(threshold->highText, QStringLiteral("OFF"));
    EXPECT_DOUBLE_EQ(threshold->highThreshold, 140.0);
    TovraChanMap* output = processor.paramMap()->output(0);
    // 145 lies above the 140 threshold but inside the range that ends at 150, so it reads as OFF
    // without being clamped. The box is read straight after setParam(), so the panel has to follow
    // within the call.
    output->setParam(paramId(output, "VxLimiterTmaxThreshold"), 145.0f, ParamManagerI::FromDevice, false);
    EXPECT_EQ(threshold->text(), QStringLiteral("OFF"));
    output->setParam(paramId(output, "VxLimiterTmaxThreshold"), 90.0f, ParamManagerI::FromDevice, false);
    EXPECT_DOUBLE_EQ(threshold->value(), 90.0);
    // Handed to the panel's data object directly and not through the parameter map, so the limit
    // of 150 is the panel's own work. The value is compared because the text could not tell 150
    // from 145: both lie above 140. The cast is unchecked and needs a selected channel, since a
    // detached panel has no data.
    static_cast<ProcWidgetDataTovra*>(panel.currentData())
        ->valueChanged(paramId(output, "VxLimiterTmaxThreshold"), 1.0e6);
    EXPECT_DOUBLE_EQ(threshold->value(), 150.0) << "clamped into the row's range";

    // An amplifier protects its drivers: no amplifier gain.
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    // This product is loaded from the same parameter file as the KV72 and differs in its type, so
    // the missing gain row comes from the type and not from a missing parameter.
    LimiterWidgetTovra protectedPanel(&amplifier);
    protectedPanel.show();
    protectedPanel.setCurrentChannel(AudioChannelInfo::output(0));
    EXPECT_EQ(shownRows(protectedPanel), QStringList({"Threshold", "Attack", "Release"}));

    TovraProcessor edge(nullptr, QStringLiteral("KVQ7120"));
    LimiterWidgetTovra bare(&edge);
    // rowControls() also holds hidden rows, so an empty list means that none were created. The
    // panel needs neither show() nor a channel for this.
    EXPECT_TRUE(bare.rowControls().isEmpty()) << "outputs without limiter parameters";
}

TEST_F(TovraLimiter, InInternalModeTheButtonsPickTheRowsOfOneLimiter)
{
    setInternal(true);
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    LimiterWidgetTovra panel(&processor);
    panel.show();
    ASSERT_TRUE(panel.tmaxButton() && panel.xmaxButton() && panel.vxButton());
    // Tmax is the starting mode, before any channel is selected.
    EXPECT_TRUE(panel.tmaxButton()->isChecked());
    panel.setCurrentChannel(AudioChannelInfo::output(0));
    EXPECT_EQ(shownRows(panel), QStringList({"Threshold", "Attack", "Release"})) << "no amplifier gain in a mode";

    QTest::mouseClick(panel.xmaxButton(), Qt::LeftButton);
    EXPECT_EQ(panel.mode(), 'x');
    EXPECT_EQ(shownRows(panel), QStringList({"Threshold", "Frequency", "Min Frequency"}));
    QTest::mouseClick(panel.vxButton(), Qt::LeftButton);
    const QStringList vxRows = {"Threshold",       "Overshoot", "Threshold High", "Overshoot High",
                                "Split Frequency", "Activated", "Threshold Volts"};
    // Choosing the mode shows all seven rows, although "Activated" is still off at this point: the
    // first click below turns it on.
    EXPECT_EQ(shownRows(panel), vxRows);
    EXPECT_TRUE(panel.vxButton()->isChecked());
    EXPECT_FALSE(panel.xmaxButton()->isChecked());

    // The high band follows "Activated".
    QCheckBox* activated = panel.limiterControls->findChild<QCheckBox*>();
    ASSERT_TRUE(activated && activated->isVisible());
    // Switching on keeps the seven rows. Switching off with the second click removes the three of
    // the high band, "Threshold High", "Overshoot High" and "Split Frequency", and leaves four.
    QTest::mouseClick(activated, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(activated->isChecked());
    EXPECT_EQ(shownRows(panel), vxRows);
    QTest::mouseClick(activated, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shownRows(panel), QStringList({"Threshold", "Overshoot", "Activated", "Threshold Volts"}));
    TovraChanMap* output = processor.paramMap()->output(0);
    QVariant stored;
    // Read back from the map, so the click is known to have reached the parameter of output 0 and
    // not just the view.
    output->getParam(paramId(output, "VxLimiterVxActivated"), &stored, ParamManagerI::FromProgram);
    EXPECT_FALSE(stored.toBool());

    // The mode survives another output, whose rows show by mode alone.
    panel.setCurrentChannel(AudioChannelInfo::output(2));
    EXPECT_EQ(panel.mode(), 'v');
    EXPECT_TRUE(panel.vxButton()->isChecked());
    EXPECT_EQ(shownRows(panel), vxRows);
    // Called without a click, with the button as the argument. Null is accepted too and leaves the
    // panel in Tmax mode.
    panel.updateButtonGroup(panel.tmaxButton());
    EXPECT_EQ(shownRows(panel), QStringList({"Threshold", "Attack", "Release"}));
    panel.updateButtonGroup(nullptr);
    EXPECT_EQ(panel.mode(), 't');
    // The height hint is taken after the last mode change, so the picture fits the three Tmax
    // rows.
    panel.resize(220, panel.sizeHint().height());
    saveShot(&panel, QStringLiteral("tovra-limiter-internal"));
}

// Holds one KVQ7116 for the routing tests, which set up the inputs through its parameter map
// before or while a panel shows them.
class TovraRouting : public zok::testing::TovraPanelProducts
{
protected:
    void SetUp() override
    {
        // The base goes first: it loads the definitions under which the processor's ident is
        // found.
        TovraPanelProducts::SetUp();
        amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
        map = amplifier->paramMap();
        ASSERT_TRUE(map && map->inputCount() == 4);
    }
    void TearDown() override
    {
        // The processor goes before the base unloads the definitions and deletes the device
        // managers. The map pointer must not be used after this.
        amplifier.reset();
        TovraPanelProducts::TearDown();
    }

    // Routing and source type by their items' positions.
    void route(int input, uint32_t routing)
    {
        map->input(input)->setParam(paramId(map->input(input), "PhysicalInputRouting"), routing,
                                    ParamManagerI::FromProgram, false);
    }
    void sourceType(int input, uint32_t type)
    {
        map->input(input)->setParam(paramId(map->input(input), "PhysicalInputSourceType"), type,
                                    ParamManagerI::FromProgram, false);
    }

    std::unique_ptr<TovraProcessor> amplifier;
    TovraParamMap* map = nullptr;
};

// Positions of the demo's routing items "1", "2", "13", "1234" and "Off".
constexpr uint32_t routeOne = 0;
// The text "13" has two digits, so it gives two diagram lines, for inputs 1 and 3.
constexpr uint32_t routeOneThree = 2;
constexpr uint32_t routeAll = 3;
constexpr uint32_t routeOff = 4;
constexpr uint32_t typeAes = 1;
constexpr uint32_t typeDante = 2;

// Whether any pixel of the column between the rows has the colour.
bool columnHas(const QImage& image, int x, int top, int bottom, QColor colour)
{
    // Both ends are included, and the match is exact, so a blended edge pixel does not count.
    for (int y = top; y <= bottom; ++y)
        if (image.pixelColor(x, y) == colour)
            return true;
    return false;
}

int darkPixelsLeftOf(const QImage& image, int right, QColor background)
{
    // Counts each pixel that differs from the background, however faintly, in the columns 0 to
    // right - 1.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < right; ++x)
            count += image.pixelColor(x, y) != background;
    return count;
}

TEST_F(TovraRouting, TheDiagramDrawsTheSourcesOfTheRoutingDigits)
{
    // The routing digits count from 1 and the map's inputs from 0, so "13" reads the types of
    // inputs 0 and 2.
    sourceType(0, typeDante);
    sourceType(2, typeAes);
    route(0, routeOneThree);
    SignalRoutingWidgetTovra panel(amplifier.get());
    panel.resize(260, 200);
    panel.show();
    panel.setChannel(int(AudioChannelInfo::input(0).bits));
    SignalRoutingLabelTovra* diagram = panel.routingDiagram();
    ASSERT_TRUE(diagram);
    EXPECT_EQ(diagram->lines, std::vector<QString>({"Dante - 1", "AES3 - 3"}));
    EXPECT_EQ(panel.channelLabel->text(), QStringLiteral("DSP Channel A"));
    EXPECT_EQ(shownRows(panel), QStringList({"Source Routing"}));

    // The first paint grows the diagram to its lines.
    diagram->grab();
    // Lets the resize caused by the first paint take effect, so that the second grab and the width
    // and height below belong to the final size.
    QApplication::processEvents();
    const QImage twoLines = diagram->grab().toImage();
    const QFontMetrics metrics(diagram->font());
    // The bus is expected four dash widths left of the channel name at the right edge, and y0 is
    // the middle of the first line's capitals. With a font height of 16 and a cap height of 10, y0
    // is 16 - 5 = 11. These sums have to stay in step with the diagram's painting.
    const int d = metrics.horizontalAdvance(QLatin1Char('-'));
    const int bus = diagram->width() - metrics.horizontalAdvance("DSP A") - 4 * d;
    const int y0 = metrics.height() - metrics.capHeight() / 2;
    const QColor ink = diagram->palette().color(QPalette::WindowText);
    // The search starts two pixels below y0, so ink at the height of the first line is not taken
    // for the bus.
    EXPECT_TRUE(columnHas(twoLines, bus, y0 + 2, y0 + metrics.height(), ink)) << "the bus joins the two lines";
    const int grown = diagram->height();
    // Room for the second line: its middle at y0 + height, half a capital below it and two pixels
    // more. With the numbers above that is 11 + 16 + 2 + 5 = 34.
    EXPECT_GE(grown, y0 + metrics.height() + 2 + metrics.capHeight() / 2);
    saveShot(&panel, QStringLiteral("tovra-signal-routing"));

    // The diagram follows the routing; a text without the digits draws no sources.
    route(0, routeOff);
    EXPECT_TRUE(diagram->lines.empty());
    const QImage none = diagram->grab().toImage();
    // The bottom left corner serves as the background sample, so nothing may be painted there.
    const QColor background = none.pixelColor(0, none.height() - 1);
    EXPECT_EQ(darkPixelsLeftOf(none, bus - 1, background), 0) << "only the name and the arrow";
    EXPECT_FALSE(columnHas(none, bus, y0 + 2, y0 + metrics.height(), ink));

    route(0, routeAll);
    EXPECT_EQ(diagram->lines.size(), 4u);
    // The lines change with the parameter, but the height only in painting, hence a grab before
    // each reading of it.
    diagram->grab();
    const int tallest = diagram->height();
    EXPECT_GT(tallest, grown);
    route(0, routeOne);
    diagram->grab();
    EXPECT_EQ(diagram->height(), tallest) << "never shrinks";

    // An input without routing parameter keeps what was shown.
    diagram->inputs[1].first = -1;
    panel.setChannel(int(AudioChannelInfo::input(1).bits));
    EXPECT_EQ(diagram->lines, std::vector<QString>({"Dante - 1"}));
    EXPECT_EQ(panel.channelLabel->text(), QStringLiteral("DSP Channel B"));
}

TEST_F(TovraRouting, ChoosingASourceRoutingWritesTheChannelsParameter)
{
    SignalRoutingWidgetTovra panel(amplifier.get());
    panel.show();
    panel.setChannel(int(AudioChannelInfo::input(2).bits));
    // value(2) gives null when there are fewer boxes, and the visibility check confirms that this
    // box is the one shown for input 2.
    auto* combo = panel.channelControls->findChildren<QComboBox*>().value(2);
    ASSERT_TRUE(combo && combo->isVisible());
    EXPECT_EQ(combo->count(), 5);
    combo->setFocus();
    // Two steps down lead from position 0 to position 2, the item "13", which then draws two
    // lines.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QVariant value;
    map->input(2)->getParam(paramId(map->input(2), "PhysicalInputRouting"), &value, ParamManagerI::FromProgram);
    EXPECT_EQ(value.toInt(), int(routeOneThree));
    EXPECT_EQ(panel.routingDiagram()->lines.size(), 2u);

    // An output key leaves the panel detached and the label as it was.
    panel.setChannel(int(AudioChannelInfo::output(0).bits));
    EXPECT_EQ(panel.currentData(), nullptr);
    EXPECT_EQ(panel.channelLabel->text(), QStringLiteral("DSP Channel C"));
}

TEST_F(TovraRouting, WithoutProcessorThePanelShowsItsFormAndStillAsksForTheInputDialog)
{
    SignalRoutingWidgetTovra panel(nullptr);
    panel.show();
    // Labels are collected before buttons, so "Configure" comes last in the expected list wherever
    // it stands in the form.
    QStringList texts;
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    for (QPushButton* button : panel.findChildren<QPushButton*>())
        if (button->isVisible())
            texts << button->text();
    EXPECT_EQ(texts, QStringList({"Signal Routing", "Inputs", "Channel", "Configure"}));
    EXPECT_EQ(panel.routingDiagram(), nullptr);
    QSignalSpy requested(&panel, &SignalRoutingWidgetTovra::inputDialogRequested);
    QTest::mouseClick(panel.buttonConfigure, Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
    // Nothing is expected afterwards: the call just has to get by without a processor.
    panel.setChannel(int(AudioChannelInfo::input(0).bits));
}

} // namespace
