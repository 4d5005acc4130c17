/*
 * Checks that the equalizer panels turn a channel map's parameters into labelled rows and named
 * filters, and that edits, device values, range notices, unit switches and Sablink states reach
 * the right controls. The row tests fill maps by hand and lay a HandPanel over them; the processor
 * tests load a product file, let a TovraProcessor build the maps and look at its panels and
 * dialog. A panel is opened on a channel before a test reads the controls of its rows. The metric
 * setting is shared by the whole process, so a test that changes it has to put it back.
 */
#include "panels/EQWidgetTovra.h"

#include "assistant/EqualizerView.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "devices/processor/tests/TovraTestProduct.h"
#include "devices/processor/services/tests/LabelledItems.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "panels/EQTovraControls.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"
#include "panels/tests/EQPanelFixture.h"
#include "panels/tests/RowPanelFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using eq_data::FilterT;
using zok::testing::boolParam;
using zok::testing::comboTexts;
using zok::testing::floatParam;
using zok::testing::spinBox;

// The labels come in row order, so comparing the list with an expected one checks names, order and
// the absence of extra rows in one step.
QStringList labels(const EQControls* controls)
{
    QStringList list;
    for (const EQRow& row : controls->rows)
        list << row.label;
    return list;
}

QStringList filterNames(const EQChannel* channel)
{
    QStringList names;
    for (const EQFilterW* filter : channel->filterList())
        names << filter->name;
    return names;
}

// Gives the first row with this label, or null. The pointer leads into the controls' own row list,
// so it is good only while that list is left as it is. Several tests dereference the result at
// once and so depend on the label being present.
const EQRow* rowLabelled(const EQControls* controls, const QString& label)
{
    for (const EQRow& row : controls->rows) {
        if (row.label == label)
            return &row;
    }
    return nullptr;
}

// A parameter of the channel's equalizer.
PParam bound(PParam parameter, FilterT key, int role)
{
    // The parameter came in by value, so these marks go on a copy and the caller's parameter stays
    // unbound. The key names the filter or channel, the role tells which of its rows the parameter
    // feeds.
    parameter.eqKey = key;
    parameter.eqRole = role;
    parameter.eqBound = true;
    return parameter;
}

// Writes to the settings singleton, which outlives the test. Panels that already exist are brought
// in line by applyUnitSystem(), which the unit tests call after this.
void setMetric(bool metric)
{
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), metric);
}

// The panels over channel maps a test fills by hand.
class HandPanel : public EQWidgetTovra
{
public:
    // The panel works on the maps it is handed and the caller keeps owning them. The tests declare
    // each map before its panel, so the panel is destroyed first.
    HandPanel(const std::vector<TovraChanMap*>& maps, bool outputs) : EQWidgetTovra(nullptr)
    {
        // The channels are built before the controls are connected, and both happen here because
        // the base class gets only a parent and knows nothing of the maps.
        buildChannels(maps, outputs);
        connectControls();
    }
    // Takes a channel and hides the show() without arguments that widgets have. The old channel is
    // closed before the current one changes, and the filter is chosen in the combo before the new
    // channel opens. Channels count from 0 here, so input(0) is the first map.
    void show(AudioChannelInfo key)
    {
        closeChannel();
        setCurrentChannel(key);
        selectComboFilter();
        openChannel();
    }
};

// An input or output map with channel gain, polarity and delay, PEQ band 2, two
// low-pass filters and a parameter outside the equalizer.
class TovraEQRows : public ::testing::Test
{
protected:
    // Set before and after each test: a test may leave metric off, and the expected metres must
    // not depend on which test ran earlier.
    void SetUp() override { setMetric(true); }
    void TearDown() override { setMetric(true); }

    // Ids 1 to 4 belong to the channel, 10 to 12 to the PEQ band, 20 to 23 to the two low-passes
    // and 30 to the unbound trim. The tests address parameters by these ids. The off side goes to
    // the delay and to both low-pass frequencies, so one argument varies all three.
    std::unique_ptr<TovraChanMap> makeMap(bool output, int offSide)
    {
        const int kind = output ? TovraChanMap::OutputChannelKind : TovraChanMap::InputChannelKind;
        auto map = std::make_unique<TovraChanMap>(nullptr, 3, kind);
        const FilterT channelKey(eq_data::Gain, 0, 0);
        map->insertParam(bound(floatParam("Gain", 1, -3.0f, -60.0f, 12.0f), channelKey, ProcParamI::GainRole));
        map->insertParam(bound(boolParam("Polarity", 2, false), channelKey, ProcParamI::PolarityRole));
        PParam delay = bound(floatParam("Delay", 3, 10.0f, 0.0f, 100.0f), channelKey, ProcParamI::DelayRole);
        delay.setOffMode(offSide);
        // The off record is the threshold the rows take over: 0.01 ms here comes back as the delay
        // row's lowThreshold.
        delay.setRecord(PParam::OffRecord, PParam::ParamValue::real(0.01f));
        map->insertParam(delay);
        // Mute is bound to the channel like the gain, yet the expected channel rows do not list
        // it. It is here to show that a bound role does not by itself produce a row.
        map->insertParam(bound(floatParam("Mute", 4, 0.0f, 0.0f, 1.0f), channelKey, ProcParamI::MuteRole));
        const FilterT band2(eq_data::PEQ, 0, 2);
        map->insertParam(bound(floatParam("PEQ Gain", 10, 1.5f, -15.0f, 15.0f), band2, ProcParamI::GainRole));
        map->insertParam(bound(floatParam("PEQ Freq", 11, 1000.0f, 20.0f, 20000.0f), band2, ProcParamI::FrequencyRole));
        map->insertParam(bound(floatParam("PEQ Width", 12, 2.0f, 0.1f, 10.0f), band2, ProcParamI::WidthRole));
        EQData& eq = *map->eqData();
        for (int k = 0; k < 2; ++k) {
            BandValues* pass = eq.addFilterBand(1u, 0u);
            // The band becomes a low-pass before filterType() is read below, so that the
            // parameters are bound to the key the band ends up with.
            pass->makeLowPass();
            // The ids step by two for each band: 20 and 21 for the first, 22 and 23 for the
            // second.
            PParam frequency =
                bound(floatParam("LPF Freq", 20 + 2 * k, 18000.0f, 20.0f, 20000.0f), pass->filterType(),
                      ProcParamI::FrequencyRole);
            frequency.setOffMode(offSide);
            frequency.setRecord(PParam::OffRecord, PParam::ParamValue::real(19000.0f));
            map->insertParam(frequency);
            PParam type = bound(PParam("LPF Type", 21 + 2 * k, 1u, 0u, 2u), pass->filterType(), ProcParamI::TypeRole);
            // The map receives the address of the fixture's item list. As a fixture member the
            // list outlives the maps, which are locals of the test body.
            type.addEnumeration(&shapes);
            map->insertParam(type);
        }
        // Not passed through bound(), so it has no equalizer key and must not turn up in any row.
        map->insertParam(floatParam("AES Trim", 30, 0.0f, -20.0f, 20.0f));
        return map;
    }

    zok::testing::LabelledItems shapes{{"Butterworth 12", "Butterworth 24", "Linkwitz-Riley 24"}};
};

// Follows one input map through building and opening. Names, units and off texts are there once
// the panel is built; combo contents and control values are read after show().
TEST_F(TovraEQRows, AnInputGetsItsChannelRowsAndNamedFilters)
{
    auto map = makeMap(false, PParam::OffBelow);
    HandPanel panel({map.get()}, false);
    ASSERT_EQ(panel.channelList().size(), 1);
    EQChannel* channel = panel.channelList().at(0);
    EXPECT_EQ(labels(channel), QStringList({"Gain", "Invert Polarity", "Delay", "Delay Dist"}));
    // The band index counts from 0 and the name from 1, so band 2 is PEQ 3. Two filters of the
    // same kind are told apart by a letter.
    EXPECT_EQ(filterNames(channel), QStringList({"PEQ 3", "Low Pass A", "Low Pass B"}));
    EXPECT_EQ(labels(channel->filterAt(0)), QStringList({"Gain", "Frequency", "Q"}));
    EXPECT_EQ(labels(channel->filterAt(1)), QStringList({"Frequency", "Type"}));

    const EQRow* gain = rowLabelled(channel, "Gain");
    EXPECT_EQ(gain->parameterUnit, DecibelUnit);
    EXPECT_EQ(gain->decimals, 2);
    const EQRow* delay = rowLabelled(channel, "Delay");
    EXPECT_EQ(delay->parameterUnit, MillisecondsUnit);
    EXPECT_EQ(delay->lowText, QStringLiteral("0.00"));
    EXPECT_FLOAT_EQ(delay->lowThreshold, 0.01f);
    const EQRow* distance = rowLabelled(channel, "Delay Dist");
    // The distance row has the delay's id: one parameter feeds two rows, one showing it in
    // milliseconds and one converting it to metres.
    EXPECT_EQ(distance->id, 3);
    EXPECT_EQ(distance->parameterUnit, MillisecondsUnit);
    EXPECT_EQ(distance->displayUnit, MetresUnit);
    // The input's low-pass is off above its threshold, whatever its off side says.
    const EQRow* lowPass = rowLabelled(channel->filterAt(1), "Frequency");
    EXPECT_EQ(lowPass->highText, QStringLiteral("OUT"));
    EXPECT_FLOAT_EQ(lowPass->highThreshold, 19000.0f);
    EXPECT_TRUE(lowPass->lowText.isEmpty());

    panel.show(AudioChannelInfo::input(0));
    EXPECT_EQ(comboTexts(panel.comboSelectFilter), QStringList({"PEQ 3", "Low Pass A", "Low Pass B"}));
    EXPECT_DOUBLE_EQ(spinBox(gain->control)->value(), -3.0);
    // Selects the first low-pass before its Type control is read, since the panel opened on the
    // PEQ band.
    panel.setCurrentFilter(1);
    auto* type = qobject_cast<QComboBox*>(rowLabelled(channel->filterAt(1), "Type")->control->control);
    EXPECT_EQ(comboTexts(type), QStringList({"Butterworth 12", "Butterworth 24", "Linkwitz-Riley 24"}));
    // The type parameter was created with value 1 in a range of 0 to 2, which is the second item,
    // Butterworth 24.
    EXPECT_EQ(type->currentIndex(), 1);
}

// With the off side above, the delay row gets no low text although it still has an off record. The
// second half uses a map with one low-pass and one high-pass, so neither name needs a letter.
TEST_F(TovraEQRows, OneLowPassKeepsItsPlainNameAndTheDelayOffSideTwoGetsNoText)
{
    auto map = makeMap(false, PParam::OffAbove);
    HandPanel panel({map.get()}, false);
    EQChannel* channel = panel.channelList().at(0);
    EXPECT_TRUE(rowLabelled(channel, "Delay")->lowText.isEmpty());

    auto single = std::make_unique<TovraChanMap>(nullptr, 1);
    BandValues* pass = single->eqData()->addFilterBand(1u, 0u);
    pass->makeLowPass();
    single->insertParam(
        bound(floatParam("LPF Freq", 5, 1000.0f, 20.0f, 20000.0f), pass->filterType(), ProcParamI::FrequencyRole));
    BandValues* high = single->eqData()->addFilterBand(2u, 0u);
    high->makeHighPass();
    PParam highFrequency =
        bound(floatParam("HPF Freq", 6, 30.0f, 10.0f, 1000.0f), high->filterType(), ProcParamI::FrequencyRole);
    // The high-pass gets an off record but no off mode, and still shows OUT at its low end: on
    // this input the kind of filter decides the side.
    highFrequency.setRecord(PParam::OffRecord, PParam::ParamValue::real(20.0f));
    single->insertParam(highFrequency);
    HandPanel lone({single.get()}, false);
    EXPECT_EQ(filterNames(lone.channelList().at(0)), QStringList({"Low Pass", "High Pass"}));
    const EQRow* highPass = rowLabelled(lone.channelList().at(0)->filterAt(1), "Frequency");
    EXPECT_EQ(highPass->lowText, QStringLiteral("OUT"));
    EXPECT_FLOAT_EQ(highPass->lowThreshold, 20.0f);
}

// On an output the off mode decides which end reads OUT, and mode 0 marks neither. An input with
// the same low-pass is marked at the high end even with OffBelow.
TEST_F(TovraEQRows, AnOutputMarksItsPassFiltersByTheOffSide)
{
    struct Case
    {
        int offSide;
        const char* lowText;
        const char* highText;
    };
    for (const Case& c : {Case{PParam::OffAbove, "", "OUT"}, Case{PParam::OffBelow, "OUT", ""}, Case{0, "", ""}}) {
        auto map = makeMap(true, c.offSide);
        HandPanel panel({map.get()}, true);
        const EQRow* frequency = rowLabelled(panel.channelList().at(0)->filterAt(1), "Frequency");
        // The mode is streamed into the message so that a failure tells which of the three cases
        // it came from.
        EXPECT_EQ(frequency->lowText, QString::fromLatin1(c.lowText)) << c.offSide;
        EXPECT_EQ(frequency->highText, QString::fromLatin1(c.highText)) << c.offSide;
    }
}

TEST_F(TovraEQRows, TheDistanceIsInFeetWhenMetricWasOffBeforeBuilding)
{
    // Has to come before the panel is built, because the display unit is chosen while the rows are
    // made and nothing calls applyUnitSystem() here.
    setMetric(false);
    auto map = makeMap(false, PParam::OffBelow);
    HandPanel panel({map.get()}, false);
    EXPECT_EQ(rowLabelled(panel.channelList().at(0), "Delay Dist")->displayUnit, FeetUnit);
}

TEST_F(TovraEQRows, ShelvesGetTheirFourRows)
{
    auto map = std::make_unique<TovraChanMap>(nullptr, 1);
    BandValues* shelf = map->eqData()->addShelfBand(0);
    // The key is taken from the band itself, so all four parameters attach to the shelf just
    // added. As the only shelf it is named without a letter.
    const FilterT key = shelf->filterType();
    map->insertParam(bound(floatParam("Shelf Gain", 1, 0.0f, -15.0f, 15.0f), key, ProcParamI::GainRole));
    map->insertParam(bound(floatParam("Shelf Freq", 2, 100.0f, 20.0f, 20000.0f), key, ProcParamI::FrequencyRole));
    map->insertParam(bound(floatParam("Shelf Slope", 3, 1.0f, 0.1f, 10.0f), key, ProcParamI::SlopeRole));
    map->insertParam(bound(boolParam("Shelf Enable", 4, true), key, ProcParamI::EnableRole));
    HandPanel panel({map.get()}, false);
    EQFilterW* filter = panel.channelList().at(0)->filterAt(0);
    EXPECT_EQ(filter->name, QStringLiteral("Low Shelf"));
    EXPECT_EQ(labels(filter), QStringList({"Gain", "Frequency", "Slope", "Enable"}));
}

// Runs values both ways between the map and the open controls: a spin box edit must arrive in the
// map, and a device value must arrive in the spin box without rebuilding the row.
TEST_F(TovraEQRows, EditsAndDeviceValuesGoThroughTheChannelMap)
{
    auto map = makeMap(false, PParam::OffBelow);
    HandPanel panel({map.get()}, false);
    panel.show(AudioChannelInfo::input(0));
    EQChannel* channel = panel.channelList().at(0);
    auto* peqGain = spinBox(rowLabelled(channel->filterAt(0), "Gain")->control);
    peqGain->setValue(-3.0);
    QVariant value;
    // Reads parameter 10, the PEQ gain, back from the map rather than from the control, which
    // proves that the edit was passed on.
    ASSERT_TRUE(map->getParam(10, &value, ParamManagerI::FromProgram));
    EXPECT_FLOAT_EQ(value.toFloat(), -3.0f);

    // Device values land clamped in the controls the channel owns.
    map->setParam(10, 40.0f, ParamManagerI::FromDevice, false);
    // The device sent 40 but the gain ranges from -15 to 15, so the control stops at 15.
    EXPECT_DOUBLE_EQ(peqGain->value(), 15.0);
    map->setParam(1, -6.0f, ParamManagerI::FromDevice, false);
    EXPECT_DOUBLE_EQ(spinBox(rowLabelled(channel, "Gain")->control)->value(), -6.0);

    // A range notice of another type is ignored.
    auto* filter = dynamic_cast<ParamChangeListener*>(channel->filterAt(0));
    // Two ints for a float parameter: the maximum must stay at 15.
    filter->rangeChanged(10, QVariant(-2), QVariant(2));
    EXPECT_DOUBLE_EQ(peqGain->maximum(), 15.0);
    // One matching bound is not enough. QVariant(2.0) holds a double, so this pair is dropped as
    // well, and only the pair of floats below brings the maximum down to 2.
    filter->rangeChanged(10, QVariant(-2.0f), QVariant(2.0));
    EXPECT_DOUBLE_EQ(peqGain->maximum(), 15.0);
    filter->rangeChanged(10, QVariant(-2.0f), QVariant(2.0f));
    EXPECT_DOUBLE_EQ(peqGain->maximum(), 2.0);

    // An enumeration value without item selects the first.
    panel.setCurrentFilter(1);
    // The list has three items, so 7 matches none. Going to another filter and back makes the
    // panel fill the type control again from the stored value.
    map->setParam(21, 7u, ParamManagerI::FromDevice, true);
    panel.setCurrentFilter(2);
    panel.setCurrentFilter(1);
    auto* type = qobject_cast<QComboBox*>(rowLabelled(channel->filterAt(1), "Type")->control->control);
    // A combo box reports -1 when nothing is selected, so this asks that some item is.
    EXPECT_GE(type->currentIndex(), 0);
}

// Loading relabels gain and delay as deltas and hides polarity, distance and the flatten button;
// unloading undoes all of it. The second map checks that the effect stays with its own channel.
TEST_F(TovraEQRows, ASablinkOnAnOutputRelabelsAndHidesItsRows)
{
    auto first = makeMap(true, PParam::OffAbove);
    auto second = makeMap(true, PParam::OffAbove);
    HandPanel panel({first.get(), second.get()}, true);
    panel.show(AudioChannelInfo::output(0));
    EQChannel* channel = panel.channelList().at(0);
    const EQRow* gain = rowLabelled(channel, "Gain");
    const EQRow* polarity = rowLabelled(channel, "Invert Polarity");
    const EQRow* distance = rowLabelled(channel, "Delay Dist");
    ASSERT_TRUE(gain && polarity && distance);
    EXPECT_EQ(gain->control->label->text(), QStringLiteral("Gain"));

    first->announceSablinkLoaded(true);
    EXPECT_TRUE(channel->isSablinkLoaded());
    EXPECT_FALSE(panel.channelList().at(1)->isSablinkLoaded());
    EXPECT_EQ(gain->control->label->text(), QStringLiteral("Delta Gain"));
    // The row is still found as "Delay": only the text of the visible label changes, while the
    // row's own label stays and can serve as a lookup key.
    EXPECT_EQ(rowLabelled(channel, "Delay")->control->label->text(), QStringLiteral("Delta Delay"));
    // isHidden() reads the widget's own flag, so the check does not depend on the parents being on
    // screen, as isVisible() would.
    EXPECT_TRUE(polarity->control->rowWidget->isHidden());
    EXPECT_TRUE(distance->control->rowWidget->isHidden());
    EXPECT_TRUE(panel.btnFlattenChannelEQ->isHidden());

    first->announceSablinkLoaded(false);
    EXPECT_EQ(gain->control->label->text(), QStringLiteral("Gain"));
    EXPECT_FALSE(polarity->control->rowWidget->isHidden());
    EXPECT_FALSE(distance->control->rowWidget->isHidden());
    EXPECT_FALSE(panel.btnFlattenChannelEQ->isHidden());

    // The other output's Sablink leaves the one on display alone.
    second->announceSablinkLoaded(true);
    // The channel in the background records its state, while the labels and the button go by the
    // channel on display.
    EXPECT_TRUE(panel.channelList().at(1)->isSablinkLoaded());
    EXPECT_EQ(gain->control->label->text(), QStringLiteral("Gain"));
    EXPECT_FALSE(panel.btnFlattenChannelEQ->isHidden());
}

TEST_F(TovraEQRows, TheUnitSwitchTurnsDistancesToFeetAndLeavesFilterRows)
{
    auto map = makeMap(false, PParam::OffBelow);
    HandPanel panel({map.get()}, false);
    panel.show(AudioChannelInfo::input(0));
    EQChannel* channel = panel.channelList().at(0);
    auto* distance = spinBox(rowLabelled(channel, "Delay Dist")->control);
    // The delay is 10 ms, shown as the way sound travels in that time: 3.46 m means about 346 m/s.
    EXPECT_EQ(distance->text(), QStringLiteral("3.46") + unitLabel(MetresUnit));

    setMetric(false);
    panel.applyUnitSystem();
    // 3.46 / 0.3048 would give 11.35, so the feet are not worked out from the rounded metre text.
    EXPECT_EQ(distance->text(), QStringLiteral("11.36") + unitLabel(FeetUnit));
    EXPECT_EQ(rowLabelled(channel->filterAt(0), "Frequency")->displayUnit, HertzUnit);
    EXPECT_EQ(rowLabelled(channel, "Delay")->displayUnit, MillisecondsUnit);
    setMetric(true);
    panel.applyUnitSystem();
    EXPECT_EQ(distance->text(), QStringLiteral("3.46") + unitLabel(MetresUnit));
}

// Stands outside the TovraEQRows fixture, so nothing resets the metric setting for it and it
// switches back itself at the end. Rows are read by index: 0 is the temperature and 1 the length,
// in the order they were added.
TEST(EQUnitSwitch, TemperaturesSwitchScaleAndKilometresStay)
{
    EQData data(1, false);
    zok::testing::StorePanel panel;
    zok::testing::StoreChannel* channel = panel.addChannel(&data);
    PParam temperature = floatParam("t", 1, 20.0f, -40.0f, 120.0f);
    PParam length = floatParam("l", 2, 1.0f, 0.0f, 100.0f);
    EQWidget::addFloatRows(channel, "Temperature", &temperature, CelsiusUnit, 1, panel.channelPool,
                           panel.widgetControls);
    EQWidget::addFloatRows(channel, "Length", &length, KilometresUnit, 1, panel.channelPool, panel.widgetControls);
    panel.show(AudioChannelInfo::input(0));

    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), false);
    panel.applyUnitSystem();
    EXPECT_EQ(channel->rows[0].displayUnit, FahrenheitUnit);
    EXPECT_EQ(channel->rows[1].displayUnit, KilometresUnit);
    // 20 degrees Celsius are 20 * 9 / 5 + 32 = 68 Fahrenheit. The length keeps both its unit and
    // its value of 1.
    EXPECT_DOUBLE_EQ(spinBox(channel->rows[0].control)->value(), 68.0);
    EXPECT_DOUBLE_EQ(spinBox(channel->rows[1].control)->value(), 1.0);
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), true);
    panel.applyUnitSystem();
    EXPECT_EQ(channel->rows[0].displayUnit, CelsiusUnit);
}

// The demo amplifier with PEQ bands, a high-pass and shelves on its inputs and a
// low-pass on its outputs, as the KV72 processor builds its maps from it.
class TovraEQProcessor : public zok::testing::TovraProcessors
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the library is emptied, and the new definition is
        // added last so that unloading cannot remove it. A failed ASSERT in here keeps the test
        // body from running.
        TovraProcessors::SetUp();
        DefinitionLibrary::instance()->unload();
        QFile file(zok::testing::tovraProductPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ZokDefinitionFile definition;
        // The tests create their TovraProcessor with this same name.
        definition.ident = QStringLiteral("KV72");
        definition.acousticData = std::make_unique<AcousticData>();
        definition.acousticData->type = AcousticType::Processor;
        definition.networkData = std::make_unique<NetworkData>();
        definition.networkData->setDeviceType(NetworkDeviceType::Tarix);
        definition.networkData->param_file = QStringLiteral("Roded");
        ASSERT_TRUE(definition.networkData->tarixParameters.load(QString::fromUtf8(file.readAll())));
        DefinitionLibrary::instance()->addDefinition(definition);
    }
};

TEST_F(TovraEQProcessor, ThePanelsFollowTheProcessorsChannelMaps)
{
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    ASSERT_NE(processor.paramMap(), nullptr);
    EQWidgetInputTovra inputs(&processor, nullptr);
    EQWidgetOutputTovra outputs(&processor, nullptr);
    EXPECT_EQ(inputs.lblTitle->text(), QStringLiteral("EQ Filters"));
    EXPECT_EQ(inputs.lblCtrl->text(), QStringLiteral("Input"));
    EXPECT_EQ(outputs.lblTitle->text(), QStringLiteral("EQ/Xover Filters"));
    EXPECT_EQ(outputs.lblCtrl->text(), QStringLiteral("Output"));
    ASSERT_EQ(inputs.channelList().size(), 2);
    ASSERT_EQ(outputs.channelList().size(), 2);

    EQChannel* input = inputs.channelList().at(0);
    EXPECT_EQ(labels(input), QStringList({"Gain", "Invert Polarity", "Delay", "Delay Dist"}));
    // Three shelves share a kind and get the letters A to C, while the single high-pass goes
    // without.
    EXPECT_EQ(filterNames(input),
              QStringList({"PEQ 1", "PEQ 2", "Low Shelf A", "Low Shelf B", "Low Shelf C", "High Pass"}));
    EXPECT_EQ(filterNames(outputs.channelList().at(0)), QStringList({"Low Pass"}));
    const EQRow* lowPass = rowLabelled(outputs.channelList().at(0)->filterAt(0), "Frequency");
    EXPECT_EQ(lowPass->highText, QStringLiteral("OUT"));
    EXPECT_FLOAT_EQ(lowPass->highThreshold, 19000.0f);

    // Without a processor the panel must still construct and simply has no channels.
    EQWidgetInputTovra empty(nullptr, nullptr);
    EXPECT_TRUE(empty.channelList().isEmpty());
}

// Takes the dialog through selecting an output, selecting an input, coupling combo and curve,
// typing a gain and moving a handle. The steps build on each other, since each starts from the
// selection the last one left.
TEST_F(TovraEQProcessor, TheDialogShowsTheSelectedChannelsEqualizerBesideItsCurve)
{
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    ProcessorDialog dialog(nullptr, &processor);
    // The dialog has to be shown, as isVisible() below is true only when all parents are visible
    // too.
    dialog.show();
    auto* outputs = dialog.outputEqualizer();
    auto* inputs = dialog.inputEqualizer();
    ASSERT_TRUE(outputs && inputs && dialog.equalizerView());
    // Counts three parents from the panel up to the named widget, so adding or removing a
    // container in between breaks this check.
    EXPECT_EQ(outputs->parentWidget()->parentWidget()->parentWidget(), dialog.findChild<QWidget*>("scrollControls1"));
    EXPECT_EQ(inputs->parentWidget()->parentWidget()->parentWidget(), dialog.findChild<QWidget*>("scrollControls2"));
    EXPECT_EQ(outputs->btnFlattenChannelEQ->text(), QStringLiteral("Flatten Channel EQ"));

    dialog.selectChannel(AudioChannelInfo::output(1));
    EXPECT_TRUE(outputs->isVisible());
    EXPECT_FALSE(inputs->isVisible());
    EXPECT_EQ(outputs->lblTitle->text(), QStringLiteral("EQ/Xover Filters"));
    // The dialog counts channels from 1 and the processor from 0, so output(1) here is the
    // processor's output(0).
    EXPECT_EQ(dialog.equalizerView()->eqData(), processor.channelEQ(AudioChannelInfo::output(0)));
    EXPECT_EQ(comboTexts(outputs->comboSelectFilter), QStringList({"Low Pass"}));

    dialog.selectChannel(AudioChannelInfo::input(1));
    ASSERT_TRUE(inputs->isVisible());
    EXPECT_FALSE(outputs->isVisible());
    EQData* data = processor.channelEQ(AudioChannelInfo::input(0));
    EXPECT_EQ(dialog.equalizerView()->eqData(), data);
    EXPECT_EQ(inputs->channel(), inputs->channelList().at(0));

    // The combo and the curve select each other's band.
    inputs->comboSelectFilter->setCurrentIndex(1);
    inputs->comboSelectFilter->setCurrentIndex(0);
    EXPECT_EQ(inputs->comboSelectFilter->currentText(), QStringLiteral("PEQ 1"));
    // The curve selects by band index in the equalizer data, which need not equal the position in
    // the combo, so the index is looked up through the filter's key.
    const int peq1 = data->indexOfBand(data->bandForFilter(FilterT(eq_data::PEQ, 0, 0)));
    EXPECT_EQ(dialog.equalizerView()->selectedFilter(), peq1);
    // Filter 3 is the fourth name in the combo, after two PEQ bands and Low Shelf A.
    const int shelf = data->indexOfBand(data->bandForFilter(inputs->channel()->filterAt(3)->key));
    dialog.equalizerView()->setSelectedFilter(shelf);
    EXPECT_EQ(inputs->comboSelectFilter->currentText(), QStringLiteral("Low Shelf B"));

    // Typing a gain writes the band's parameter and moves the curve.
    inputs->comboSelectFilter->setCurrentIndex(0);
    auto* gain = spinBox(rowLabelled(inputs->channel()->filterAt(0), "Gain")->control);
    // Selecting the text makes the typed keys replace the old value, and Return commits the entry.
    gain->selectAll();
    QTest::keyClicks(gain, "-3.0");
    QTest::keyClick(gain, Qt::Key_Return);
    EXPECT_FLOAT_EQ(data->peqGain(0), -3.0f);

    // The curve's handles write the selected channel's bands.
    dialog.filterGainChanged(peq1, 4.0f);
    EXPECT_DOUBLE_EQ(gain->value(), 4.0);
}

} // namespace
