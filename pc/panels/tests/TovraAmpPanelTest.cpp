/*
 * Checks the amplifier panel of Tovra processors, meaning its bridge and load type rows, and the
 * per-output row data beneath it. Most tests build a processor of a named product, put a panel
 * over it, change state through the channel maps, select an output and compare the visible rows
 * with parameter ids. Outputs pair up as 1 with 2 and 3 with 4, and the second of a pair works on
 * the first one's bridge parameter. The last two tests use the row data without the amplifier
 * panel, for source lists and for data whose processor is gone.
 */
#include "panels/AmpWidgetTovra.h"

#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/OnlineDeviceRecord.h"
#include "panels/ProcWidgetDataTovra.h"
#include "panels/tests/EQPanelFixture.h"
#include "panels/tests/RowPanelFixture.h"
#include "panels/tests/TovraPanelsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::testing::BoxAnswerer;
using zok::testing::paramId;
using zok::testing::shownRows;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class TovraAmpPanel : public zok::testing::TovraPanelProducts
{
};

// Selects the output as a side effect, and it stays selected for the checks that follow. The
// result is null if there is no current data or it is of another type.
ProcWidgetDataTovra* dataOf(ProcWidget& panel, int output)
{
    panel.setCurrentChannel(AudioChannelInfo::output(output));
    return dynamic_cast<ProcWidgetDataTovra*>(panel.currentData());
}

QStringList rowLabels(ProcWidgetData* data)
{
    QStringList labels;
    for (const ProcRow& row : data->rows())
        labels << row.label;
    return labels;
}

// Takes the first row whose label matches exactly, and answers -1 when the output has no such row.
int rowId(ProcWidgetData* data, const QString& label)
{
    for (const ProcRow& row : data->rows())
        if (row.label == label)
            return row.id;
    return -1;
}

TEST_F(TovraAmpPanel, EachOutputPairSharesOneBridgeAndEachOutputHasItsLoadType)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    TovraParamMap* map = amplifier.paramMap();
    ASSERT_TRUE(map && map->outputCount() == 4);
    AmpWidgetTovra panel(&amplifier);
    panel.show();
    EXPECT_EQ(panel.lblTitle->text(), QStringLiteral("Amp"));
    EXPECT_TRUE(panel.lblTitle->font().bold());
    // One check box serves both pairs, while each of the four outputs has a load type combo of its
    // own.
    EXPECT_EQ(panel.ampControls->findChildren<QCheckBox*>().size(), 1);
    EXPECT_EQ(panel.ampControls->findChildren<QComboBox*>().size(), 4);

    const int bridge1 = paramId(map->output(0), "AmpBridge");
    const int bridge3 = paramId(map->output(2), "AmpBridge");
    // Indexed by output: outputs 1 and 2 both expect output 1's parameter, outputs 3 and 4 that of
    // output 3.
    const int expectedBridge[] = {bridge1, bridge1, bridge3, bridge3};
    for (int i = 0; i < 4; ++i) {
        ProcWidgetDataTovra* data = dataOf(panel, i);
        ASSERT_TRUE(data);
        // The data counts channels from 1, the map from 0.
        EXPECT_EQ(data->channelNumber(), i + 1);
        EXPECT_EQ(data->group(), static_cast<ParamManagerI*>(map->output(i)));
        EXPECT_EQ(rowId(data, "Bridge"), expectedBridge[i]) << "output " << i + 1;
        EXPECT_EQ(rowId(data, "Load Type"), paramId(map->output(i), "DriverLoadType"));
        EXPECT_EQ(shownRows(panel), QStringList({"Bridge", "Load Type"}));
    }
    // Position 3 stands for output 4, which relies on the combos being created in output order.
    auto* loadType = panel.ampControls->findChildren<QComboBox*>().at(3);
    EXPECT_EQ(zok::testing::comboTexts(loadType), QStringList({"Low Z", "70 V", "100 V"}));

    // A device value outside the items leaves the selection where it was.
    map->output(3)->setParam(paramId(map->output(3), "DriverLoadType"), 1u, ParamManagerI::FromProgram, false);
    // The stored value 1 is the second item, "70 V".
    panel.setCurrentChannel(AudioChannelInfo::output(3));
    EXPECT_EQ(loadType->currentText(), QStringLiteral("70 V"));
    // Hands the data a value directly, as a report from the device would. No item stands for 57,
    // so the combo has to keep "70 V" and not go blank.
    dataOf(panel, 3)->valueChanged(paramId(map->output(3), "DriverLoadType"), 57);
    EXPECT_EQ(loadType->currentText(), QStringLiteral("70 V"));
}

TEST_F(TovraAmpPanel, NamesAreSuffixMatchedAndAPairWithoutLeaderBridgeHasNoRow)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7120"));
    TovraParamMap* map = amplifier.paramMap();
    ASSERT_TRUE(map && map->outputCount() == 5);
    AmpWidgetTovra panel(&amplifier);
    // The bridge after the load type ends the walk: the second load type gets no row.
    EXPECT_EQ(rowLabels(dataOf(panel, 0)), QStringList({"Load Type", "Bridge"}));
    // "ampbridge" matches; its row is output 1's bridge. Its load type has no
    // enumeration of the model and gets an empty combo.
    ProcWidgetDataTovra* second = dataOf(panel, 1);
    EXPECT_EQ(rowLabels(second), QStringList({"Bridge", "Load Type"}));
    // Output 2 has a bridge parameter of its own, but the row carries the id of output 1's, so
    // ticking it on either output writes the same parameter.
    EXPECT_EQ(rowId(second, "Bridge"), paramId(map->output(0), "AmpBridge"));
    EXPECT_EQ(qobject_cast<QComboBox*>(second->rows().back().control->control)->count(), 0);
    // "AmpBridgeX" is no bridge, so output 4's own bridge has no leader to follow.
    EXPECT_EQ(rowLabels(dataOf(panel, 2)), QStringList({"Load Type"}));
    // Output 4 would need the bridge of output 3, the first of its pair. As that one has none, its
    // row is left out and not replaced by its own parameter.
    EXPECT_TRUE(rowLabels(dataOf(panel, 3)).isEmpty());
    // Output 5 opens a pair that has no second output, so it is its own leader and keeps its
    // bridge.
    EXPECT_EQ(rowLabels(dataOf(panel, 4)), QStringList({"Bridge"}));

    const OnlineDeviceRecord* record = OnlineDeviceManager::instance()->getDevice(QStringLiteral("KVQ7120"));
    ASSERT_TRUE(record);
    PParam* typed = map->output(0)->param(paramId(map->output(0), "DriverLoadType"))->toPParam();
    // The lookup gives the enumeration that the device record defines for the parameter. It
    // answers null both for a parameter without such an entry and for a null record.
    ProcEnumI* found = findDefinitionEntry(record, *typed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), QStringLiteral("Load Types"));
    EXPECT_EQ(findDefinitionEntry(record, *map->output(1)->param(rowId(second, "Load Type"))->toPParam()), nullptr);
    EXPECT_EQ(findDefinitionEntry(nullptr, *typed), nullptr);

    // A panel without a processor still builds its title, only without rows.
    AmpWidgetTovra empty(nullptr);
    EXPECT_TRUE(empty.rowControls().isEmpty());
    EXPECT_EQ(empty.lblTitle->text(), QStringLiteral("Amp"));
}

TEST_F(TovraAmpPanel, TheBridgeRowsOfAPairHideWhileItsEvenOutputHasASablink)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    TovraParamMap* map = amplifier.paramMap();
    AmpWidgetTovra panel(&amplifier);
    panel.show();
    // Selects the output before looking, since the visible rows are those of the current channel.
    // Each call thus leaves another output selected.
    const auto bridgeShown = [&](int output) {
        panel.setCurrentChannel(AudioChannelInfo::output(output));
        return shownRows(panel).contains("Bridge");
    };
    // Index 1 is output 2, the even one of the first pair. Its Sablink hides the row on both
    // outputs of that pair and leaves outputs 3 and 4 alone.
    map->output(1)->announceSablinkLoaded(true);
    EXPECT_FALSE(bridgeShown(0));
    EXPECT_FALSE(bridgeShown(1));
    EXPECT_TRUE(bridgeShown(2));
    map->output(1)->announceSablinkLoaded(false);
    EXPECT_TRUE(bridgeShown(0));
    EXPECT_TRUE(bridgeShown(1));
    // A Sablink on the odd output alone changes nothing.
    map->output(2)->announceSablinkLoaded(true);
    EXPECT_TRUE(bridgeShown(2));
    EXPECT_TRUE(bridgeShown(3));

    // The last output of an odd count has no partner and always shows its row.
    TovraProcessor edge(nullptr, QStringLiteral("KVQ7120"));
    AmpWidgetTovra edgePanel(&edge);
    edgePanel.show();
    for (int i = 0; i < edge.paramMap()->outputCount(); ++i)
        edge.paramMap()->output(i)->announceSablinkLoaded(true);
    // Output 5 has been marked as loaded like the others, so its row is visible because it lacks a
    // partner and not because it lacks a Sablink.
    edgePanel.setCurrentChannel(AudioChannelInfo::output(4));
    EXPECT_EQ(shownRows(edgePanel), QStringList({"Bridge"}));
}

TEST_F(TovraAmpPanel, TickingBridgeAsksBothWaysAndWritesOnlyOnYes)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    TovraParamMap* map = amplifier.paramMap();
    const int bridge1 = paramId(map->output(0), "AmpBridge");
    AmpWidgetTovra panel(&amplifier);
    panel.show();
    // Output 2 is selected while the parameter under test is output 1's, so the clicks also prove
    // that the second output writes to its leader.
    panel.setCurrentChannel(AudioChannelInfo::output(1));
    auto* box = panel.ampControls->findChild<QCheckBox*>();
    ASSERT_TRUE(box && box->isVisible());
    const auto bridgeValue = [&] {
        QVariant value;
        map->getParamAnywhere(bridge1, &value, ParamManagerI::FromProgram);
        return value.toBool();
    };
    // The steps build on each other, so their order matters. The bridge starts off; No keeps it
    // off, Yes turns it on, No keeps it on, and Yes turns it off again.
    const struct
    {
        QMessageBox::StandardButton answer;
        bool after;
    } steps[] = {
        {QMessageBox::No, false}, {QMessageBox::Yes, true}, {QMessageBox::No, true}, {QMessageBox::Yes, false}};
    for (const auto& step : steps) {
        // Has to exist before the click that raises the question. A new one for each step lets the
        // count of shown boxes be 1 every time.
        BoxAnswerer answerer(step.answer);
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(answerer.shown, 1);
        EXPECT_EQ(answerer.title, QStringLiteral("Confirm Change"));
        EXPECT_EQ(bridgeValue(), step.after);
        // A click toggles the check box at once, so after No the panel has to set it back to match
        // the parameter.
        EXPECT_EQ(box->isChecked(), step.after);
    }
}

// A panel that shows one row of the Tovra data: the combo of a parameter.
class SourcesPanel : public ProcWidget
{
public:
    SourcesPanel(TovraProcessor* processor, TovraChanMap* output, int number, int id)
    {
        auto* layout = new QVBoxLayout(this);
        auto* rows = new QWidget;
        new QVBoxLayout(rows);
        layout->addWidget(rows);
        auto* data = new ProcWidgetDataTovra(processor, number);
        data->setGroup(output);
        // The data gets its group before it is appended and given a row, so the combo is built
        // with the output's parameters already within reach.
        appendData(data);
        PParam* parameter = output->param(id)->toPParam();
        addComboRow(data, "Source", parameter, parameter->enumeration(), rows, rowList);
        // Selects by position among the appended data, not by channel number: the only entry is at
        // 0 even when number is 4.
        setCurrentChannel(AudioChannelInfo::output(0));
    }
    // Needs the row added in the constructor; the list must not be empty.
    QComboBox* combo() const { return qobject_cast<QComboBox*>(rowList.front()->control); }
};

TEST_F(TovraAmpPanel, ASourcesListHidesTheInputsThatSablinkOutputsUse)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    TovraParamMap* map = amplifier.paramMap();
    const auto source = [&](int output) { return paramId(map->output(output), "SourceSelectSource"); };
    const auto setSource = [&](int output, uint32_t input) {
        map->output(output)->setParam(source(output), input, ParamManagerI::FromProgram, false);
    };
    // Collects the texts of the items hidden in the popup. If the popup is no list view, the loop
    // ends at once and the result is empty.
    const auto hiddenItems = [&](SourcesPanel& panel) {
        QStringList hidden;
        auto* list = qobject_cast<QListView*>(panel.combo()->view());
        for (int i = 0; list && i < panel.combo()->count(); ++i)
            if (list->isRowHidden(i))
                hidden << panel.combo()->itemText(i);
        return hidden;
    };

    // Outputs 1 and 4 take Input B and output 2 takes Input C; output 3 keeps source 0, which is
    // "None".
    setSource(0, 2);
    setSource(1, 3);
    setSource(3, 2);
    SourcesPanel none(&amplifier, map->output(3), 4, source(3));
    EXPECT_TRUE(hiddenItems(none).isEmpty()) << "no output has a Sablink";

    map->output(0)->announceSablinkLoaded(true);
    map->output(2)->announceSablinkLoaded(true); // its source is 0: nothing to hide
    // A new panel is built after the Sablinks are announced. Only Input B is hidden: output 2 uses
    // Input C but has no Sablink, so that item stays.
    SourcesPanel panel(&amplifier, map->output(3), 4, source(3));
    panel.show();
    EXPECT_EQ(hiddenItems(panel), QStringList({"Input B"}));
    EXPECT_EQ(panel.combo()->currentText(), QStringLiteral("Input B")) << "the current item stays shown";
}

TEST_F(TovraAmpPanel, DataWithoutGroupOrWithAGoneMapAnswersNothing)
{
    auto amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
    TovraChanMap* output = amplifier->paramMap()->output(0);
    // The id is taken now because output dangles once the processor is destroyed further down; the
    // number stays usable.
    const int bridge = paramId(output, "AmpBridge");
    {
        ProcWidgetDataTovra lone(amplifier.get(), 1);
        QVariant value;
        EXPECT_FALSE(lone.paramValue(bridge, value));
        EXPECT_EQ(lone.param(bridge), nullptr);
        // Without a group there is no map to write to, so this must do nothing. The bridge is read
        // through the output itself below to confirm it.
        lone.setParamValue(bridge, true);
        EXPECT_EQ(lone.owner(), amplifier.get());
    }
    QVariant value;
    output->getParam(bridge, &value, ParamManagerI::FromProgram);
    EXPECT_FALSE(value.toBool()) << "nothing written";

    // Data that outlives its processor and maps leaves nothing behind.
    auto bound = std::make_unique<ProcWidgetDataTovra>(amplifier.get(), 1);
    bound->setGroup(output);
    // The subscription ties the map to the data, so both destruction steps below have a link to
    // undo.
    output->requestSubscription(bridge, bound.get(), false);
    ASSERT_TRUE(bound->paramValue(bridge, value));
    // The processor goes first and takes its maps along. The data must notice, drop both pointers
    // and refuse reads, and its own later destruction must not reach for the vanished map.
    amplifier.reset();
    EXPECT_EQ(bound->group(), nullptr);
    EXPECT_EQ(bound->owner(), nullptr);
    EXPECT_FALSE(bound->paramValue(bridge, value));
    bound.reset();
}

} // namespace
