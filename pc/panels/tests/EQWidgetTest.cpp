/*
 * Exercises EQWidget through a panel whose channels keep their values in memory. Most tests share
 * a channel with eight bands, open it with show, then act through the buttons, the selector or the
 * shared row controls and look at the recorded writes. Rows of different bands use the same pooled
 * widgets, so what a widget shows and where its edits go depends on the band that refreshed it
 * last. Values arriving from a device are imitated with showParamValue, and changes of the
 * equalizer state with EQData or the panel's setters.
 */
#include "panels/EQWidget.h"

#include "definitions/QuembraPDFParam.h"
#include "devices/processor/services/tests/LabelledItems.h"
#include "devices/quembra/QuembraParameter.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"
#include "panels/tests/EQPanelFixture.h"
#include "panels/tests/RowPanelFixture.h"
#include "testing/MessageCapture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using eq_data::FilterT;
using zok::testing::BoxAnswerer;
using zok::testing::LabelledItems;
using zok::testing::StoreChannel;
using zok::testing::StoreFilter;
using zok::testing::StorePanel;
using zok::testing::boolParam;
using zok::testing::comboData;
using zok::testing::floatParam;
using zok::testing::spinBox;

FilterT peq(int band)
{
    return FilterT(eq_data::PEQ, 0, uint32_t(band));
}

// Works on its own copy, so it can wrap a temporary and leaves the caller's parameter as it was.
PParam withRole(PParam parameter, int role)
{
    parameter.eqRole = role;
    return parameter;
}

// A panel with one input whose equalizer has eight PEQ bands, each a filter with a
// frequency, gain and Q row (ids 100 + 10 b + 0..2).
class EQPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        channel = panel.addChannel(&data);
        for (int band = 0; band < 8; ++band) {
            auto* filter = new StoreFilter(EQWidget::filterName(0, 0, band), peq(band), &channel->store);
            channel->addFilter(filter);
            for (int row = 0; row < 3; ++row) {
                // Band 3, row 1 gets id 100 + 30 + 1 = 131. The default is row + 1, so the three
                // rows of a band start from 1, 2 and 3.
                const int id = 100 + 10 * band + row;
                params.push_back(floatParam(QStringLiteral("p%1").arg(id), id, float(row + 1), -100.0f, 100.0f));
            }
        }
        // A second pass, because the rows are given addresses of elements in params. Adding them
        // while the vector still grows could move the elements and leave earlier addresses
        // dangling. For the same reason nothing may be appended to params after this point.
        for (int band = 0; band < 8; ++band) {
            EQFilterW* filter = channel->filterAt(band);
            for (int row = 0; row < 3; ++row) {
                // The same order as the filling loop: band 3, row 1 is element 3 * 3 + 1 = 10.
                PParam& parameter = params[size_t(3 * band + row)];
                EQWidget::addFloatRows(filter, QStringLiteral("Row %1").arg(row), &parameter, DecibelUnit, 2,
                                       panel.filterPool, panel.widgetFilters);
            }
        }
    }

    // Declared before the panel and so destroyed after it, since the channel keeps a pointer to
    // this equalizer.
    EQData data{8, false};
    StorePanel panel;
    StoreChannel* channel = nullptr;
    std::vector<PParam> params;
};

TEST_F(EQPanel, TheFilterSelectorListsTheVisibleFiltersInIndexOrder)
{
    for (int band : {1, 3, 4, 6, 7})
        data.setPEQHidden(band, true);
    panel.show(AudioChannelInfo::input(0));
    // The combo carries filter indexes as item data. With 1, 3, 4, 6 and 7 hidden, its three
    // positions stand for filters 0, 2 and 5.
    EXPECT_EQ(comboData(panel.comboSelectFilter), QList<int>({0, 2, 5}));
    EXPECT_FALSE(channel->filterAt(3)->visible);

    // A filter shown again has to return to its place by index, between 2 and 5, and not to the
    // end of the list.
    panel.setEQFilterHidden(peq(3), false);
    EXPECT_EQ(comboData(panel.comboSelectFilter), QList<int>({0, 2, 3, 5}));
    EXPECT_TRUE(channel->filterAt(3)->visible);
    panel.setEQFilterHidden(peq(5), true);
    EXPECT_EQ(comboData(panel.comboSelectFilter), QList<int>({0, 2, 3}));
    panel.setEQFilterHidden(peq(7), false);
    EXPECT_EQ(comboData(panel.comboSelectFilter), QList<int>({0, 2, 3, 7}));
    EXPECT_TRUE(panel.btnSelectFilterRight->isEnabled());

    // The equalizer's own notice reaches the selector while the channel is open.
    data.setPEQHidden(2, true);
    EXPECT_EQ(comboData(panel.comboSelectFilter), QList<int>({0, 3, 7}));

    for (int band : {0, 3})
        panel.setEQFilterHidden(peq(band), true);
    // Only filter 7 is left here. One filter gives the arrows nowhere to go, but its rows are
    // still needed, so the area stays until that last filter is hidden too.
    EXPECT_FALSE(panel.btnSelectFilterLeft->isEnabled());
    EXPECT_FALSE(panel.btnSelectFilterRight->isEnabled());
    // isHidden is used rather than isVisible because the panel is never shown as a window: show
    // here opens a channel, and isVisible would be false for every child.
    EXPECT_FALSE(panel.widgetFiltersArea->isHidden());
    panel.setEQFilterHidden(peq(7), true);
    EXPECT_TRUE(panel.widgetFiltersArea->isHidden());
}

TEST_F(EQPanel, TheArrowsWalkTheSelectorRound)
{
    for (int band : {1, 3, 4, 6, 7})
        data.setPEQHidden(band, true);
    panel.show(AudioChannelInfo::input(0));
    ASSERT_EQ(panel.comboSelectFilter->currentIndex(), 0);

    QTest::mouseClick(panel.btnSelectFilterLeft, Qt::LeftButton);
    // Combo positions and filter indexes differ: going left from position 0 wraps to position 2,
    // which holds filter 5.
    EXPECT_EQ(panel.comboSelectFilter->currentIndex(), 2);
    EXPECT_EQ(channel->currentFilterIndex(), 5);
    QTest::mouseClick(panel.btnSelectFilterRight, Qt::LeftButton);
    EXPECT_EQ(panel.comboSelectFilter->currentIndex(), 0);
    EXPECT_EQ(channel->currentFilterIndex(), 0);
    QTest::mouseClick(panel.btnSelectFilterRight, Qt::LeftButton);
    EXPECT_EQ(channel->currentFilterIndex(), 2);

    for (int band : {0, 5})
        panel.setEQFilterHidden(peq(band), true);
    // Filter 2 alone remains. Stepping round a list of one must end where it began.
    ASSERT_EQ(panel.comboSelectFilter->count(), 1);
    // A disabled arrow hears no click; the slot itself must not move either.
    QMetaObject::invokeMethod(panel.btnSelectFilterRight, "clicked", Q_ARG(bool, false));
    EXPECT_EQ(panel.comboSelectFilter->currentIndex(), 0);
    EXPECT_EQ(channel->currentFilterIndex(), 2);
}

TEST(EQWidgetNames, FilterNamesByTypeShelfAndIndex)
{
    struct Case
    {
        int uiType;
        int shelf;
        int index;
        const char* name;
    };
    // The index adds a suffix: a number from 1 for PEQ, a letter from A for the other named types,
    // and nothing when it is -1. The shelf value changes the name only for type 3 in these cases,
    // and the unknown type 5 gives an empty name.
    const Case cases[] = {
        {0, 0, 0, "PEQ 1"},       {0, 0, -1, "PEQ"},         {1, 0, -1, "Low Pass"},
        {1, 0, 0, "Low Pass A"},  {1, 0, 1, "Low Pass B"},   {2, 0, 2, "High Pass C"},
        {3, 4, -1, "FIR High Shelf"}, {3, 0, -1, "Low Shelf"}, {3, 8, -1, "Low Shelf"},
        {3, 1, -1, "High Shelf"}, {3, 3, 0, "High Shelf A"}, {5, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EQWidget::filterName(c.uiType, c.shelf, c.index), QString::fromLatin1(c.name))
            << c.uiType << " " << c.shelf << " " << c.index;
}

TEST_F(EQPanel, FlattenAsksAndWritesTheDefaultsOfEveryVisibleFilter)
{
    // Filter 1 gets a combo and a check row as well, filter 0 a combo of the same
    // items, so that the shared combo lists them while filter 0 is on display.
    LabelledItems items({"a", "b", "c"});
    PParam type0 = withRole(PParam(QStringLiteral("type0"), 900, 2u, 0u, 2u), 20);
    PParam type1 = withRole(PParam(QStringLiteral("type1"), 901, 2u, 0u, 2u), 20);
    // The default record is set to 1 while the constructor was given 2, so the expected 901 = 1
    // proves that flatten reads the record and not the starting value.
    type1.setRecord(PParam::DefaultRecord, PParam::ParamValue::integer(1));
    PParam enable1 = withRole(boolParam(QStringLiteral("enable1"), 902, false), 16);
    // Likewise the switch starts as false but defaults to true, so flattening has to write true.
    enable1.setRecord(PParam::DefaultRecord, PParam::ParamValue::boolean(true));
    // This row belongs to the channel and not to a filter. Id 903 is missing from the expected
    // writes because flatten must leave such rows alone.
    PParam channelGain = floatParam(QStringLiteral("gain"), 903, -6.0f, -20.0f, 20.0f);
    EQWidget::addEnumRows(channel->filterAt(0), "Type", &type0, EQEnumSource(&items), panel.filterPool,
                          panel.widgetFilters);
    EQWidget::addEnumRows(channel->filterAt(1), "Type", &type1, EQEnumSource(&items), panel.filterPool,
                          panel.widgetFilters);
    EQWidget::addBoolRows(channel->filterAt(1), "Enable", &enable1, false, 0, panel.filterPool, panel.widgetFilters);
    EQWidget::addFloatRows(channel, "Gain", &channelGain, DecibelUnit, 2, panel.channelPool, panel.widgetControls);
    // Bands 2 to 7 are hidden, so none of their ids from 120 upwards may be written.
    for (int band = 2; band < 8; ++band)
        data.setPEQHidden(band, true);
    panel.show(AudioChannelInfo::input(0));
    panel.setCurrentFilter(0);
    // Drops whatever opening the channel and selecting the filter wrote, so that only flatten is
    // counted.
    channel->store.writes.clear();

    {
        // The answerer has to exist before the click, because the message box blocks inside it
        // until something answers.
        BoxAnswerer answer(QMessageBox::Cancel);
        QTest::mouseClick(panel.btnFlattenChannelEQ, Qt::LeftButton);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(answer.title, QStringLiteral("Flatten EQ"));
        EXPECT_EQ(answer.text, QStringLiteral("EQ settings for Input A will be reset."));
    }
    EXPECT_TRUE(channel->store.writes.empty());

    {
        BoxAnswerer answer(QMessageBox::Ok);
        QTest::mouseClick(panel.btnFlattenChannelEQ, Qt::LeftButton);
        EXPECT_EQ(answer.shown, 1);
    }
    // Collecting by id makes the comparison independent of write order, but it would also swallow
    // duplicates. The size check at the end catches those: nine ids, nine writes.
    std::map<int, QVariant> written;
    for (const auto& write : channel->store.writes)
        written[write.first] = write.second;
    // Filter 1 is not on display, yet its rows 110 to 112 and its combo and check row are reset as
    // well, each to its own default and not to what the shared widgets show.
    const std::map<int, QVariant> expected = {
        {100, 1.0f}, {101, 2.0f}, {102, 3.0f}, {110, 1.0f}, {111, 2.0f}, {112, 3.0f},
        {900, 2},    {901, 1},    {902, true},
    };
    EXPECT_EQ(written, expected);
    EXPECT_EQ(channel->store.writes.size(), expected.size());
}

TEST_F(EQPanel, FlattenNamesAnOutputByItsNumber)
{
    // output(1) needs a second channel to open. The number counts from zero, so the question names
    // it "Output 2", while inputs go by letter.
    StoreChannel* output = panel.addChannel(&data);
    Q_UNUSED(output)
    panel.show(AudioChannelInfo::output(1));
    BoxAnswerer answer(QMessageBox::Cancel);
    QTest::mouseClick(panel.btnFlattenChannelEQ, Qt::LeftButton);
    EXPECT_EQ(answer.text, QStringLiteral("EQ settings for Output 2 will be reset."));
}

TEST_F(EQPanel, ConfigureButtonsShowsEnableAndDisableWithAShortFlatten)
{
    QSignalSpy enables(&panel, &EQWidget::enableAllEQ);
    panel.configureButtons(true, true);
    // Again isHidden, which tells the button's own state even though the panel is not on screen.
    EXPECT_FALSE(panel.btnEnableAllEQ->isHidden());
    EXPECT_FALSE(panel.btnDisableAllEQ->isHidden());
    EXPECT_EQ(panel.btnFlattenChannelEQ->text(), QStringLiteral("Flatten"));
    EXPECT_EQ(panel.btnEnableAllEQ->text(), QStringLiteral("Enable"));
    EXPECT_EQ(panel.btnDisableAllEQ->text(), QStringLiteral("Disable"));
    panel.btnEnableAllEQ->click();
    panel.btnDisableAllEQ->click();
    // Both buttons feed one signal, and its argument tells them apart: true from the first click,
    // false from the second.
    ASSERT_EQ(enables.count(), 2);
    EXPECT_EQ(enables.at(0).at(0), QVariant(true));
    EXPECT_EQ(enables.at(1).at(0), QVariant(false));

    // The long text has to come back too, so the panel can be configured repeatedly in either
    // direction.
    panel.configureButtons(false, false);
    EXPECT_TRUE(panel.btnEnableAllEQ->isHidden());
    EXPECT_TRUE(panel.btnDisableAllEQ->isHidden());
    EXPECT_EQ(panel.btnFlattenChannelEQ->text(), QStringLiteral("Flatten Channel EQ"));
}

TEST_F(EQPanel, FiltersShareTheirSpinBoxesAndTheLastRefreshOwnsThem)
{
    // Eight bands with three rows each make 24 rows, yet only three controls exist. Each row
    // position has one control that the bands take over in turn.
    ASSERT_EQ(panel.filterPool.size(), 3);
    EXPECT_EQ(channel->filterAt(0)->rows[1].control, channel->filterAt(1)->rows[1].control);
    panel.show(AudioChannelInfo::input(0));
    EXPECT_EQ(panel.filterPool[0]->owner, channel->filterAt(0));
    // Opening selects and shows the band, and still one edit makes one write.
    spinBox(panel.filterPool[0])->setValue(9.0);
    ASSERT_EQ(channel->store.writes.size(), 1u);
    EXPECT_EQ(channel->store.writes[0].first, 100);

    // A row hidden by its band vanishes at once and stays hidden on the next load.
    EQRow& hiddenRow = channel->filterAt(0)->rows[2];
    // Hiding goes through the row and not the widget. The widget is shared, so the row must
    // remember the state and apply it again at each refresh.
    hiddenRow.setVisible(false);
    EXPECT_TRUE(panel.filterPool[2]->rowWidget->isHidden());
    channel->filterAt(0)->refreshRows();
    EXPECT_TRUE(panel.filterPool[2]->rowWidget->isHidden());
    hiddenRow.setVisible(true);
    EXPECT_FALSE(panel.filterPool[2]->rowWidget->isHidden());

    panel.setCurrentFilter(1);
    // Switching bands hands over all three controls. An edit then goes to the new owner's id, here
    // 111 for band 1, row 1, instead of 101.
    for (EQRowControl* control : panel.filterPool)
        EXPECT_EQ(control->owner, channel->filterAt(1));
    channel->store.writes.clear();
    spinBox(panel.filterPool[1])->setValue(7.5);
    ASSERT_EQ(channel->store.writes.size(), 1u);
    EXPECT_EQ(channel->store.writes[0].first, 111);
    EXPECT_FLOAT_EQ(channel->store.writes[0].second.toFloat(), 7.5f);

    // A device value of the band not on display leaves the boxes alone.
    channel->filterAt(0)->showParamValue(101, 55.0);
    // Id 101 drives the same spin box as 111 but belongs to band 0, which no longer owns it, so 55
    // must not appear.
    EXPECT_DOUBLE_EQ(spinBox(panel.filterPool[1])->value(), 7.5);
    channel->filterAt(1)->showParamValue(111, 500.0);
    // The device sent 500. The spin box holds it to the row's upper limit of 100.
    EXPECT_DOUBLE_EQ(spinBox(panel.filterPool[1])->value(), 100.0);
}

TEST_F(EQPanel, SetCurrentFilterOutsideTheFiltersChangesNothing)
{
    panel.show(AudioChannelInfo::input(0));
    panel.setCurrentFilter(2);
    // The valid filters are 0 to 7, so 8 is the first index past the end. The call answers with
    // the filter that is still current.
    EXPECT_EQ(panel.setCurrentFilter(8), 2);
    EXPECT_EQ(panel.setCurrentFilter(-1), 2);
    EXPECT_EQ(channel->currentFilterIndex(), 2);
    // The channel refuses bad indexes itself and does not rely on the panel's check.
    channel->setCurrentFilter(8);
    channel->setCurrentFilter(-1);
    EXPECT_EQ(channel->currentFilterIndex(), 2);
    EXPECT_EQ(panel.comboSelectFilter->currentData().toInt(), 2);
}

TEST_F(EQPanel, ABandSwitchFollowsOnlyTheEqualizerSwitch)
{
    PParam enable = withRole(boolParam(QStringLiteral("enable"), 950, true), EQRow::EnableAttribute);
    EQWidget::addBoolRows(channel->filterAt(0), "Enable", &enable, false, 0, panel.filterPool, panel.widgetFilters);
    panel.show(AudioChannelInfo::input(0));
    // The check row was added last, so it is at the back, while rows[1] is still the second float
    // row.
    EQRowControl* check = channel->filterAt(0)->rows.back().control;
    EQRowControl* gain = channel->filterAt(0)->rows[1].control;
    ASSERT_TRUE(check->control->isEnabled());

    panel.setEQFilterEnabled(peq(0), false);
    // With its band off the check box stays usable, otherwise the band could not be switched on
    // again from the panel. The band's other rows are disabled.
    EXPECT_TRUE(check->control->isEnabled());
    EXPECT_FALSE(gain->control->isEnabled());
    panel.setEQEnabled(false);
    EXPECT_FALSE(check->control->isEnabled());
    EXPECT_FALSE(panel.btnFlattenChannelEQ->isEnabled());
    // The band is switched on while the equalizer is still off. That state has to be kept until
    // the equalizer returns, when both controls become usable.
    panel.setEQFilterEnabled(peq(0), true);
    panel.setEQEnabled(true);
    EXPECT_TRUE(check->control->isEnabled());
    EXPECT_TRUE(gain->control->isEnabled());
}

TEST_F(EQPanel, DisablingAnotherChannelLeavesTheShownOnesControls)
{
    EQData otherData(8, false);
    StoreChannel* other = panel.addChannel(&otherData);
    auto* filter = new StoreFilter("PEQ 1", peq(0), &other->store);
    // These rows reuse the parameters of band 0 and the same pooled controls, but the filter
    // writes to the other channel's store. Equal ids therefore do not mix the two channels.
    other->addFilter(filter);
    for (int row = 0; row < 3; ++row)
        EQWidget::addFloatRows(filter, "Row", &params[size_t(row)], DecibelUnit, 2, panel.filterPool,
                               panel.widgetFilters);
    panel.show(AudioChannelInfo::input(0));
    panel.show(AudioChannelInfo::input(1));
    ASSERT_EQ(panel.filterPool[0]->owner, filter);

    // The first channel is no longer current but its filters point at the same pooled controls.
    // Disabling it must not reach widgets that the second channel now owns.
    panel.setEQEnabled(channel, false);
    for (EQRowControl* control : panel.filterPool)
        EXPECT_TRUE(control->control->isEnabled());
    // The closed channel's own equalizer no longer reaches the panel.
    data.setEnabled(false);
    EXPECT_TRUE(panel.btnFlattenChannelEQ->isEnabled());
}

TEST_F(EQPanel, AReversedConvertedRangeIsSwappedOnFilterRowsOnly)
{
    PParam width = floatParam(QStringLiteral("width"), 960, 1.0f, 0.1f, 3.0f);
    EQWidget::addFloatRows(channel->filterAt(0), "Width", &width, OctavesUnit, 2, panel.filterPool,
                           panel.widgetFilters);
    EQWidget::addFloatRows(channel, "Width", &width, OctavesUnit, 2, panel.channelPool, panel.widgetControls);
    // The display unit is set before the channel opens, since the ranges are converted when the
    // rows are loaded.
    channel->filterAt(0)->rows.back().displayUnit = QUnit;
    channel->rows.back().displayUnit = QUnit;
    panel.show(AudioChannelInfo::input(0));

    // Q falls as the bandwidth in octaves grows, so the largest width gives the smallest Q and the
    // converted limits arrive in reverse order. The assertion makes sure the case really is
    // reversed.
    const double lowQ = convertUnit(OctavesUnit, QUnit, 3.0);
    const double highQ = convertUnit(OctavesUnit, QUnit, 0.1);
    ASSERT_LT(lowQ, highQ);
    auto* filterBox = spinBox(channel->filterAt(0)->rows.back().control);
    EXPECT_NEAR(filterBox->minimum(), lowQ, 1e-3);
    EXPECT_NEAR(filterBox->maximum(), highQ, 1e-3);
    // Unswapped, the channel's bounds meet at the converted maximum.
    auto* channelBox = spinBox(channel->rows.back().control);
    // Qt lowers a spin box's minimum when a maximum below it is set, which leaves both bounds at
    // the converted upper limit.
    EXPECT_NEAR(channelBox->minimum(), lowQ, 1e-3);
    EXPECT_NEAR(channelBox->maximum(), lowQ, 1e-3);
}

TEST(EQWidgetRows, AQuembraFrequencyDefaultsByItsBand)
{
    QuembraPDFParam definition;
    definition.type = QuembraPDFParam::Float;
    definition.len = 1;
    definition.lowerLimit.asFloat = 20.0f;
    definition.lowerGiven = true;
    definition.upperLimit.asFloat = 20000.0f;
    definition.upperGiven = true;
    StorePanel panel;
    zok::testing::ValueStore store;
    StoreFilter filter("PEQ 1", peq(0), &store);
    for (int band : {0, 16}) {
        QuembraParameter frequency(&definition, nullptr);
        // Role and key must be set before the row is added, because the default is worked out
        // then. Both rows go to the same filter, so the difference comes from the parameter's own
        // key.
        frequency.eqRole = ProcParamI::FrequencyRole;
        frequency.eqKey = peq(band);
        EQWidget::addFloatRows(&filter, "Frequency", &frequency, HertzUnit, 1, panel.filterPool,
                               panel.widgetFilters);
    }
    ASSERT_EQ(filter.rows.size(), 2u);
    // The expected numbers fit 17 equal ratio steps from 20 to 20000: band 0 gives 20 *
    // 1000^(1/17) = 30.026, and band 16 reaches 20 * 1000^(17/17) = 20000.
    EXPECT_NEAR(filter.rows[0].defaultValue, 30.026f, 1e-3f);
    EXPECT_NEAR(filter.rows[1].defaultValue, 20000.0f, 0.05f);
    // A Tovra frequency keeps its own default.
    PParam tovra = withRole(floatParam("f", 1, 1000.0f, 20.0f, 20000.0f), ProcParamI::FrequencyRole);
    EQWidget::addFloatRows(&filter, "Frequency", &tovra, HertzUnit, 1, panel.filterPool, panel.widgetFilters);
    EXPECT_FLOAT_EQ(filter.rows[2].defaultValue, 1000.0f);
}

TEST_F(EQPanel, ADependentRangeAppliesOnlyForTheListedValues)
{
    LabelledItems items({"a", "b", "c"});
    PParam type = withRole(PParam(QStringLiteral("type"), 970, 0u, 0u, 2u), 20);
    EQFilterW* filter = channel->filterAt(0);
    EQWidget::addEnumRows(filter, "Type", &type, EQEnumSource(&items), panel.filterPool, panel.widgetFilters);
    // A reference into the filter's rows, so no further row may be added to this filter while it
    // is in use.
    EQRow& typeRow = filter->rows.back();
    // Id 101 is the row at index 1. While the type has a listed value, here only 2, that row is
    // limited to -5 to 5; with other values it keeps its own -100 to 100.
    typeRow.dependentId = 101;
    typeRow.altMinimum = -5.0f;
    typeRow.altMaximum = 5.0f;
    typeRow.altRangeValues = {2};
    panel.show(AudioChannelInfo::input(0));
    auto* gainBox = spinBox(filter->rows[1].control);
    auto* combo = qobject_cast<QComboBox*>(typeRow.control->control);

    filter->showParamValue(970, 2);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(gainBox->minimum(), -5.0);
    EXPECT_DOUBLE_EQ(gainBox->maximum(), 5.0);
    filter->showParamValue(970, 1);
    EXPECT_DOUBLE_EQ(gainBox->minimum(), -100.0);
    EXPECT_DOUBLE_EQ(gainBox->maximum(), 100.0);
    // A value without item leaves the selection and takes the own range.
    filter->showParamValue(970, 9);
    // A value that arrives while the channel is open and matches no item leaves position 1
    // selected. On loading, as the next test shows, an unknown value selects the first item
    // instead.
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(EQPanel, AComboValueWithoutItemSelectsTheFirst)
{
    LabelledItems items({"a", "b", "c"});
    PParam type = withRole(PParam(QStringLiteral("type"), 980, 0u, 0u, 2u), 20);
    EQWidget::addEnumRows(channel->filterAt(0), "Type", &type, EQEnumSource(&items), panel.filterPool,
                          panel.widgetFilters);
    // Stored before the channel opens, so that loading the rows reads it; 42 matches none of the
    // three items.
    channel->store.values[980] = 42;
    panel.show(AudioChannelInfo::input(0));
    auto* combo = qobject_cast<QComboBox*>(channel->filterAt(0)->rows.back().control->control);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);

    // A channel's combo takes the value as a position; one it lacks selects the first.
    PParam mode = withRole(PParam(QStringLiteral("mode"), 981, 0u, 0u, 2u), 20);
    EQWidget::addEnumRows(channel, "Mode", &mode, EQEnumSource(&items), panel.channelPool, panel.widgetControls);
    auto* modes = qobject_cast<QComboBox*>(channel->rows.back().control->control);
    // The test fills this combo itself, as a channel row treats the value as a position and needs
    // items to point at: 2 selects "c".
    modes->addItems({"a", "b", "c"});
    channel->store.values[981] = 2;
    panel.show(AudioChannelInfo::input(0));
    EXPECT_EQ(modes->currentIndex(), 2);
    channel->showParamValue(981, 7);
    EXPECT_EQ(modes->currentIndex(), 0);
    // QComboBox would take -1 as no selection at all, so the channel has to turn it into the first
    // item.
    channel->showParamValue(981, -1);
    EXPECT_EQ(modes->currentIndex(), 0);
}

TEST(EQChannelBase, ConnectAllOnlyLogs)
{
    EQData data(1, false);
    StoreChannel channel(&data);
    zok::testing::MessageCapture capture;
    // StoreChannel does not override connectAll, so the base version runs. The capture is already
    // in place, and comparing the whole list also rules out further messages.
    channel.connectAll();
    EXPECT_EQ(capture.lines, QStringList({"EQSignal:: connect all is diabled"}));
}

} // namespace
