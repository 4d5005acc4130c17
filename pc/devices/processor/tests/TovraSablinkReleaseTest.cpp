/*
 * Drives a TovraSablinkApplier against a processor and checks what it does to the Sablink nodes
 * and to the channels they use. Records turn into nodes and nodes back into records; a list of
 * records is then compared with the nodes to find what has to be dropped, moved or released.
 * SablinkNodes lets each test place its own nodes, while PlacedCabinet starts from one applied
 * record with two legs. Output numbers count from 0, with -1 for no output, whereas a node's input
 * counts from 1, so inputChannel 1 is input A and in(0).
 */
#include "assistant/services/EQData.h"
#include "devices/processor/services/tests/SablinkFileWriter.h"
#include "devices/processor/tests/SablinkApplierFixture.h"
#include "devices/processor/tests/TovraMapFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace zok::testing::sablinkRelease {
namespace {

using eq_data::FilterT;

const QString cabinetId = QStringLiteral("Demo/cabinet.sbk2");

class SablinkNodes : public SablinkApplying
{
protected:
    // The cabinet's file in the Sablink folder: two legs with their excursion groups on.
    void writeCabinet()
    {
        // Leg 0 keeps the sample's default gain, which the applyAll check further down reads back
        // as -3.5 on output 0. Leg 1 gets -6 so that the two outputs can be told apart.
        SampleSablink sample;
        sample.legs = {SampleLeg{}, SampleLeg{}};
        sample.legs[0].excursionOn = true;
        sample.legs[1].name = "HF";
        sample.legs[1].gain = -6.0f;
        sample.legs[1].excursionOn = true;
        const QString path = sablinkFilePath(cabinetId);
        // The id contains a folder, so that folder has to exist before the file can be written. A
        // failed ASSERT leaves just this helper, and the calling test runs on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(writeSablinkFile(path, sablinkBytes(sample)));
    }

    // A node of the cabinet on outputs 0 and 1, fed by input A.
    Sablink* placeCabinet(const QString& id = cabinetId)
    {
        auto* node = new Sablink();
        node->id = id;
        node->inputChannel = 1;
        for (int i = 0; i < 2; ++i) {
            SablinkLeg leg;
            leg.index = i;
            leg.outputChannel = i;
            // The values agree with each other: 100 squared over 8 is 1250, the relation that
            // nodeFromRecord is also expected to follow.
            leg.amp = {QStringLiteral("Rack"), 32.0, 100.0, 1250.0, 8.0};
            // Differs from the 32 among the amp's values, so a record that reports 20 must have
            // taken it from the leg.
            leg.ampGain = 20.0;
            leg.listDist = 12.0;
            node->legs.push_back(leg);
        }
        processor->addSablinkNode(node);
        return node;
    }
};

// nodeFromRecord makes a node for a record without a match and updates the existing one when
// nodeIndex names it. The listener counts notices, because an update that changes nothing has to
// stay silent.
TEST_F(SablinkNodes, ANodeTakesTheRecordWithOneQuietNoticePerChange)
{
    CSablink record = sablinkRecord({fileLeg("LF"), fileLeg("HF")}, {0, 1});
    Sablink* node = applier().nodeFromRecord(record);
    ASSERT_EQ(processor->sablinkCount(), 1);
    EXPECT_EQ(node->parent(), processor.get());
    EXPECT_EQ(node->inputChannel, 1);
    EXPECT_EQ(node->version, "B");
    ASSERT_EQ(node->legs.size(), 2u);
    // The record gives a voltage and a load, and the power follows from them: 100 * 100 / 8 =
    // 1250.
    EXPECT_DOUBLE_EQ(node->legs[1].amp.power, 100.0 * 100.0 / 8.0);
    EXPECT_EQ(node->legs[1].outputChannel, 1);

    HeardNotices heard;
    node->addListener(&heard);
    // Points the record at the node just made, so the next call must return the same pointer and
    // add no second node.
    record.nodeIndex = 0;
    EXPECT_EQ(applier().nodeFromRecord(record), node);
    EXPECT_TRUE(heard.flags.empty());
    // The one change in this round: the power becomes 80 * 80 / 8 = 800, and exactly one
    // PlainChange is heard.
    record.legSetups[1].ampVoltage = 80.0;
    applier().nodeFromRecord(record);
    EXPECT_EQ(heard.flags, std::vector<int>{node::BaseNode::Notice::PlainChange});
    EXPECT_DOUBLE_EQ(node->legs[1].amp.power, 800.0);
    EXPECT_EQ(processor->sablinkCount(), 1);
    // The listener is a local while the node belongs to the longer-lived processor, so it has to
    // be taken off before it goes out of scope.
    node->removeListener(&heard);
}

// Three nodes go in and one record comes out, since a record needs the node's file and that can be
// read here for the cabinet alone. The nodes without a record still stay in the processor.
TEST_F(SablinkNodes, ARecordFromANodeHasNoHeadroomAndAMissingFileNoRecord)
{
    writeCabinet();
    placeCabinet();
    placeCabinet(QStringLiteral("Demo/missing.sbk2"));
    // This id steps out of the Sablink folder with "..", and it yields no record either.
    placeCabinet(QStringLiteral("../outside.sbk2"));
    const std::vector<CSablink> records = applier().recordsFromNodes();
    ASSERT_EQ(records.size(), 1u);
    const CSablink& record = records[0];
    EXPECT_EQ(record.nodeIndex, 0);
    EXPECT_EQ(record.id, cabinetId);
    EXPECT_EQ(record.inputLetter, "A");
    ASSERT_EQ(record.legSetups.size(), 2u);
    // Both legs have excursionOn set in the file, yet the setups must report it off with a
    // headroom gain of zero. The amp values come from the node, not from the file.
    for (const SablinkLegSetup& setup : record.legSetups) {
        EXPECT_FALSE(setup.excursionOn);
        EXPECT_EQ(setup.headroomGain, 0.0);
        EXPECT_EQ(setup.ampName, "Rack");
        EXPECT_DOUBLE_EQ(setup.ampGain, 20.0);
        EXPECT_TRUE(setup.hasListDist);
    }
    EXPECT_EQ(record.legSetups[1].legName, "HF");
    EXPECT_EQ(record.legSetups[1].outputChannel2, 1);

    // All three nodes name outputs 0 and 1, but the values that arrive are the cabinet's: gains
    // from its file and the distance of 12 from its leg. The count of 3 shows that the other two
    // nodes were not removed.
    applier().applyAll();
    EXPECT_FLOAT_EQ(keyed(processor->out(0), ProcParamI::BaseGainRole).value().toFloat(), -3.5f);
    EXPECT_FLOAT_EQ(keyed(processor->out(1), ProcParamI::BaseGainRole).value().toFloat(), -6.0f);
    EXPECT_FLOAT_EQ(floatOf(processor->out(1), "OutputInfoAirDistance"), 12.0f);
    EXPECT_FALSE(flagOf(processor->out(1), "OutputInfoAirDistanceHide"));
    EXPECT_EQ(processor->sablinkCount(), 3);
}

// Node 0 uses input 1 and outputs 0 and 1; node 1 uses input 2 and output 2. The single record
// keeps node 1, on input B and outputs 3 and 1, so node 0 is dropped.
TEST_F(SablinkNodes, DiffingFindsTheDroppedNodesAndTheChannelsNoLongerUsed)
{
    placeCabinet();
    placeCabinet()->inputChannel = 2;
    processor->nodes[1]->legs[0].outputChannel = 2;
    // A leg without an output; -1 must not turn up among the released outputs.
    processor->nodes[1]->legs[1].outputChannel = -1;

    std::vector<CSablink> records = {sablinkRecord({fileLeg("LF"), fileLeg("HF")}, {3, 1}, QStringLiteral("B"))};
    records[0].nodeIndex = 1;
    const TovraSablinkApplier::ChannelDiff diff = applier().diffChannels(records);
    EXPECT_EQ(diff.removedNodes, std::vector<int>{0});
    // Outputs 0, 1 and 2 were in use and the record wants 3 and 1. Output 1 passes from the
    // dropped node to the kept one, so it is not released.
    EXPECT_EQ(diff.releasedOutputs, (std::vector<int>{0, 2}));
    // Counted from 1 like a node's inputChannel, unlike the outputs above.
    EXPECT_EQ(diff.releasedInputs, std::vector<int>{1});

    HeardNotices heard;
    processor->addListener(&heard);
    records.push_back(records[0]);
    records[1].nodeIndex = 0;
    // Index 5 names no node and is ignored. Removing node 0 shifts the other node down, so the
    // records must follow: index 1 becomes 0, and the record of the removed node gets -1.
    // Listeners hear one notice for the whole call.
    applier().removeNodes(records, {5, 0});
    EXPECT_EQ(processor->sablinkCount(), 1);
    EXPECT_EQ(processor->nodes[0]->inputChannel, 2);
    EXPECT_EQ(records[0].nodeIndex, 0);
    EXPECT_EQ(records[1].nodeIndex, -1);
    EXPECT_EQ(heard.flags, std::vector<int>{node::BaseNode::Notice::PlainChange});
    processor->removeListener(&heard);
}

// Starts each test with one node in place, its legs on outputs 0 and 1 and its input on in(0),
// together with the records that a test edits and hands to reconfigure.
class PlacedCabinet : public SablinkApplying
{
protected:
    void SetUp() override
    {
        SablinkApplying::SetUp();
        CSablink record = sablinkRecord({fileLeg("LowFrequency", 0.0f, 1.0f), fileLeg("HF", -6.0f, 2.0f)}, {0, 1});
        // One band, on leg 0 alone. The panel test relies on it: band 0 has to stay enabled while
        // hidden, and band 4, which the record lacks, has to be switched off.
        record.tag.legs[0].eqBands = {CEqBandTag{true, 250.0f, 2.0f, -3.0f, 2}};
        record.tag.legs[0].tmaxOn = true;
        // The bounds leave room for the values a later test sets, 150 against the high pass bound
        // of 80 and 3000 against the low pass bound of 5000.
        CSablinkboundedFilterTag& bounds = record.tag.boundedFilters;
        bounds.filters = {0, true, true, 0.0f, 0, 0.0f, true, 4000.0f, 0, 0.0f};
        bounds.hpfBound = 80.0f;
        bounds.hpfSlopeA = bounds.hpfSlopeB = 24.0f;
        bounds.lpfBound = 5000.0f;
        bounds.lpfSlopeA = bounds.lpfSlopeB = 12.0f;
        applier().apply(record);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use nodes[0]
        // without a check.
        ASSERT_EQ(processor->sablinkCount(), 1);
        // No file is installed here: the panel's records are the ones applied.
        records = {record};
        // Ties the record to the node just made; reconfigure then treats it as that node moved or
        // kept, not as a new one.
        records[0].nodeIndex = 0;
    }

    std::vector<CSablink> records;
};

// An empty list means that no node is kept, so the outputs and the input must return to their
// state without a Sablink: values reset, controls shown and enabled, range overrides gone.
TEST_F(PlacedCabinet, DroppingTheOnlySablinkReleasesEverythingItUsed)
{
    // The spies are set up after the cabinet was applied, so they count just the signals of the
    // release, one for each channel.
    QSignalSpy released(&processor->out(1), &TovraChanMap::updateSablinkLoaded);
    QSignalSpy inputReleased(&processor->in(0), &TovraChanMap::updateSablinkLoaded);
    PParam& gain = namedForChange(processor->out(1), "GainGain");
    // Starts with both flags true, so the release has something to clear on this parameter.
    gain.sablink = {true, -6.0f, true, -20.0f, 0.0f};
    HeardValues heard;
    gain.addListener(&heard);
    std::vector<CSablink> none;
    applier().reconfigure(none);
    EXPECT_EQ(processor->sablinkCount(), 0);
    EXPECT_FALSE(gain.sablink.flag);
    EXPECT_FALSE(gain.sablink.rangeOverride);
    EXPECT_EQ(gain.sablink.level, 0.0f);
    // With the override gone the parameter has another range, and its listeners have to be told.
    EXPECT_TRUE(heard.ranges.contains(gain.id()));
    gain.removeListener(&heard);

    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        const TovraChanMap& out = processor->out(channel);
        EXPECT_FALSE(out.isSablinkLoaded());
        EXPECT_TRUE(named(out, "OutputInfoBandName").stringValue().isEmpty());
        EXPECT_FALSE(flagOf(out, "GainGainHide"));
        EXPECT_FALSE(flagOf(out, "SourceSelectSourceHide"));
        int source = 0;
        // Fills in the index used by at() below; the ASSERT stops the test before a wrong index
        // could be read.
        ASSERT_TRUE(out.paramByKey(ProcParamI::InputSourceSelector, &source));
        EXPECT_TRUE(out.params().at(source).isEnabled());
        // Source 0 is no input: a released output is disconnected, not left playing input A
        // without its processing.
        EXPECT_EQ(out.params().at(source).value().toUInt(), 0u);
        EXPECT_FLOAT_EQ(keyed(out, ProcParamI::BaseGainRole).value().toFloat(), 0.0f);
        EXPECT_FALSE(flagOf(out, "FIREnable"));
        EXPECT_EQ(named(out, "FIRData").bytes(), named(out, "FIRData").defaultValue().toByteArray());
        EXPECT_FALSE(named(out, "LowPassFilterFrequency").sablink.rangeOverride);
        EXPECT_TRUE(named(out, "HighPassFilterType").isEnabled());
        const EQData& eq = *processor->out(channel).eqData();
        EXPECT_TRUE(eq.isPolarityEnabled());
        EXPECT_FALSE(eq.isPolarityHidden());
        EXPECT_FALSE(eq.isPEQHidden(0));
    }
    EXPECT_FALSE(flagOf(processor->out(0), "AmpAmplifierGainHide"));
    ASSERT_EQ(released.count(), 1);
    EXPECT_FALSE(released.at(0).at(0).toBool());
    ASSERT_EQ(inputReleased.count(), 1);
    EXPECT_FALSE(processor->in(0).isSablinkLoaded());
    EXPECT_FALSE(flagOf(processor->in(0), "HighPassFilterFrequencyHide"));

    // Nothing holds the user's gain any more: each output goes its own way.
    setNamed(processor->out(0), "GainGain", -30.0f);
    EXPECT_FLOAT_EQ(floatOf(processor->out(1), "GainGain"), 0.0f);
}

// The same node goes from outputs 0 and 1 to 2 and 3. The old pair must be released and the new
// pair loaded, without a second node being made.
TEST_F(PlacedCabinet, MovingTheSablinkReleasesOnlyTheOutputsItLeft)
{
    records[0].legSetups[0].outputChannel = 2;
    records[0].legSetups[1].outputChannel = 3;
    records[0].legSetups[1].legName = QStringLiteral("Tweeter");
    setNamed(processor->out(3), "OutputInfoBandName", QStringLiteral("Horn"));
    applier().reconfigure(records);

    ASSERT_EQ(processor->sablinkCount(), 1);
    EXPECT_EQ(processor->nodes[0]->legs[0].outputChannel, 2);
    for (int channel : {0, 1})
        EXPECT_FALSE(processor->out(channel).isSablinkLoaded()) << channel;
    for (int channel : {2, 3})
        EXPECT_TRUE(processor->out(channel).isSablinkLoaded()) << channel;
    // The band name of the new channel wins; an empty one keeps the leg's own.
    EXPECT_EQ(named(processor->out(3), "OutputInfoBandName").stringValue(), "Horn");
    // The leg's name is LowFrequency, and the band name holds its first nine characters.
    EXPECT_EQ(named(processor->out(2), "OutputInfoBandName").stringValue(), "LowFreque");
    EXPECT_TRUE(processor->nodes[0]->boundedHpf);
    EXPECT_EQ(processor->nodes[0]->overrides.size(), 2u);
    // No captured state stays on the node once the move is done.
    EXPECT_FALSE(processor->nodes[0]->savedState);
}

// Output 3 has no leg but listens to input 1, which the Sablink uses, so its source goes to 0.
// Output 2 listens to input 2, which is free, and keeps it; output 0 is a leg and stays on input
// 1.
TEST_F(PlacedCabinet, AnOutputLeftOnAnInputASablinkUsesIsCutOff)
{
    setNamed(processor->out(3), "SourceSelectSource", 1u);
    setNamed(processor->out(2), "SourceSelectSource", 2u);
    applier().reconfigure(records);
    EXPECT_EQ(named(processor->out(3), "SourceSelectSource").value().toUInt(), 0u);
    EXPECT_EQ(named(processor->out(2), "SourceSelectSource").value().toUInt(), 2u);
    EXPECT_EQ(named(processor->out(0), "SourceSelectSource").value().toUInt(), 1u);
}

// captureState reads the user's values from the channels into the node, and a reconfigure with
// unchanged records has to leave them as they were.
TEST_F(PlacedCabinet, TheUsersGainAndDelaySurviveAndADelayAtItsLeastIsNone)
{
    // Set on output 1 alone, yet expected on both outputs at the end, since the legs share one
    // gain.
    setNamed(processor->out(1), "GainGain", -10.0f);
    setNamed(processor->in(0), "HighPassFilterFrequency", 150.0f);
    setNamed(processor->out(0), "LowPassFilterFrequency", 3000.0f);
    TovraSablinkApplier tool = applier();
    tool.captureState(*processor->nodes[0]);
    const SablinkSavedState& state = *processor->nodes[0]->savedState;
    EXPECT_EQ(state.value(SablinkSavedState::SharedGain), -10.0f);
    // The least delay counts as no delay and is saved as 0. Anything above it is saved as it
    // stands: 4 stays 4, with no 0.5 taken off.
    EXPECT_EQ(state.value(SablinkSavedState::SharedDelay), 0.0f) << "the delay is at its least, 0.5";
    EXPECT_EQ(state.value(SablinkSavedState::InputHighPass), 150.0f);
    EXPECT_EQ(state.value(SablinkSavedState::OutputLowPass), 3000.0f);

    setNamed(processor->out(0), "DelayDelay", 4.0f);
    tool.captureState(*processor->nodes[0]);
    EXPECT_EQ(processor->nodes[0]->savedState->value(SablinkSavedState::SharedDelay), 4.0f);

    applier().reconfigure(records);
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        EXPECT_FLOAT_EQ(floatOf(processor->out(channel), "GainGain"), -10.0f);
        EXPECT_FLOAT_EQ(floatOf(processor->out(channel), "DelayDelay"), 4.0f);
        EXPECT_FLOAT_EQ(floatOf(processor->out(channel), "LowPassFilterFrequency"), 3000.0f);
    }
    EXPECT_FLOAT_EQ(floatOf(processor->in(0), "HighPassFilterFrequency"), 150.0f);
}

// Undoes the hiding by hand, as a rebuilt panel would, then expects restoreLegUi and
// restoreInputFilterUi to bring it back from the node alone.
TEST_F(PlacedCabinet, ARebuiltPanelHidesAgainWhatTheSablinkHid)
{
    for (int channel : {0, 1}) {
        EQData& eq = *processor->out(channel).eqData();
        // The PEQ bands and the filter bands share one numbering, so a single loop reaches both.
        for (int band = 0; band < eq.peqBandCount() + eq.filterBandCount(); ++band)
            eq.setFilterHidden(band, false);
        eq.setFilterEnabled(4, true);
        eq.setPolarityHidden(false);
        namedForChange(processor->out(channel), "VxLimiterTmaxAttack").setHidden(false);
    }
    EQData& input = *processor->in(0).eqData();
    input.setFilterHidden(filterKey(processor->in(0), eq_data::HPF), false);

    TovraSablinkApplier tool = applier();
    // Each leg restores its own output; the input belongs to the node as a whole and is restored
    // once, after the loop.
    for (const SablinkLeg& leg : processor->nodes[0]->legs)
        tool.restoreLegUi(leg);
    tool.restoreInputFilterUi(*processor->nodes[0]);

    const EQData& eq = *processor->out(0).eqData();
    EXPECT_TRUE(eq.isPEQHidden(0));
    EXPECT_TRUE(eq.isPEQEnabled(0)) << "the file's own band stays on";
    EXPECT_TRUE(eq.isPEQHidden(4));
    EXPECT_FALSE(eq.isPEQEnabled(4));
    EXPECT_TRUE(eq.isPolarityHidden());
    EXPECT_TRUE(eq.bandForFilter(filterKey(processor->out(0), eq_data::LSF))->hidden.toBool());
    // The bounded filters are the user's to move, within their bounds.
    EXPECT_FALSE(eq.bandForFilter(filterKey(processor->out(0), eq_data::LPF))->hidden.toBool());
    // The frequency may be moved, but the type stays locked.
    EXPECT_FALSE(named(processor->out(0), "LowPassFilterType").isEnabled());
    EXPECT_TRUE(named(processor->out(0), "VxLimiterTmaxAttack").isHidden());
    EXPECT_TRUE(input.bandForFilter(filterKey(processor->in(0), eq_data::HPF))->hidden.toBool());
    EXPECT_TRUE(flagOf(processor->in(0), "HighPassFilterTypeHide"));

    // A released channel is left alone.
    std::vector<CSablink> none;
    applier().reconfigure(none);
    SablinkLeg released;
    released.outputChannel = -1;
    tool.restoreLegUi(released);
    // Names input 1 but has no bounded filters, so restoring it must not hide that input's high
    // pass.
    Sablink bare;
    bare.inputChannel = 1;
    tool.restoreInputFilterUi(bare);
    EXPECT_FALSE(processor->out(0).eqData()->isPEQHidden(0));
    EXPECT_FALSE(processor->in(0).eqData()->bandForFilter(filterKey(processor->in(0), eq_data::HPF))->hidden.toBool());
}

} // namespace
} // namespace zok::testing::sablinkRelease
