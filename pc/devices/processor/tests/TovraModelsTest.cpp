/*
 * Exercises the concrete processor and amplifier models: the link from an output's bridge switch
 * to its load type's range, channel selection, the device state lists, cloning and undo.
 * Parameters are written through the map of the output that owns them, and the tests then look at
 * what the model did in response. Ids come from the demo product in the fixture, where the
 * outputs' ids start at 18 and each output takes four.
 */
#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/tests/ScriptedOnlineDevice.h"
#include "devices/processor/tests/TovraMapFixture.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "model/Model.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

namespace amp = tovraAmp;
using Mode = OnDevState::ParmVec::Mode;

// What a panel hears of the load type's ranges.
struct Reloads : HeardValues
{
    // Kept apart from the inherited lists, so a test can count reloads without value, flag and
    // range notices mixed in.
    void reloaded(int what) override { reloads.append(what); }
    QVector<int> reloads;
};

void setBridge(TovraProcessor& amplifier, int output, bool on)
{
    // A failed assertion here leaves just this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(amplifier.paramMap()->output(output)->setParam(amp::output(output).bridge(), on,
                                                                 ParamManagerI::FromProgram, false));
}

TEST_F(TovraProcessors, EvenOutputsLinkTheirBridgeToTheirLoadTypesRange)
{
    AmplifierKVQ7120 amplifier(nullptr);
    const std::vector<AmpBridgeLink>& links = amplifier.ampBridgeLinks();
    ASSERT_EQ(links.size(), 2u);
    for (size_t i = 0; i < links.size(); ++i) {
        // Link i belongs to output 2 * i: for i = 1 that is output 2, whose ids start at 18 + 4 *
        // 2 = 26, so its bridge is 28 and its load type 29.
        const int output = int(2 * i);
        EXPECT_EQ(links[i].ampBridgeId, amp::output(output).bridge());
        EXPECT_EQ(links[i].driverLoadTypeId, amp::output(output).loadType());
        EXPECT_TRUE(links[i].active);
        EXPECT_EQ(links[i].channel, AudioChannelInfo::output(output));
    }

    Reloads panel;
    amplifier.addParamListener(amp::output(0).loadType(), &panel);
    // Taken by reference once, so the later enumIndex() reads follow the live parameter. The index
    // tells the range in use: 0 unbridged, 1 bridged.
    PParam& loadType = *amplifier.paramMap()->output(0)->param(amp::output(0).loadType())->toPParam();
    setBridge(amplifier, 0, true);
    EXPECT_EQ(loadType.enumIndex(), 1);
    EXPECT_EQ(panel.reloads, QVector<int>{amp::output(0).loadType()});
    setBridge(amplifier, 0, false);
    EXPECT_EQ(loadType.enumIndex(), 0);
    // Two in total, one for switching the bridge on and one for switching it off.
    EXPECT_EQ(panel.reloads.size(), 2);

    // Odd outputs are not linked; other parameters move no range.
    setBridge(amplifier, 1, true);
    EXPECT_EQ(amplifier.paramMap()->output(1)->param(amp::output(1).loadType())->toPParam()->enumIndex(), 0);
    ASSERT_TRUE(amplifier.paramMap()->output(0)->setParam(amp::output(0).mute(), true, ParamManagerI::FromProgram,
                                                          false));
    EXPECT_EQ(loadType.enumIndex(), 0);
    EXPECT_EQ(panel.reloads.size(), 2);
    // The panel is declared after the amplifier and so is destroyed before it; without this call
    // the amplifier would still hold its address.
    amplifier.removeParamListener(&panel);
}

TEST_F(TovraProcessors, TheModelsAmplifyAndSelectTheirChannels)
{
    EXPECT_TRUE(AmplifierKVQ7116(nullptr).isAmplifier());
    EXPECT_TRUE(AmplifierKVQ7120(nullptr).isAmplifier());
    EXPECT_TRUE(AmplifierKVQ7220(nullptr).isAmplifier());
    // Even without a definition saying so.
    EXPECT_TRUE(AmplifierKVQ7116(nullptr, QStringLiteral("KV72")).isAmplifier());
    EXPECT_FALSE(ProcessorKV72(nullptr).isAmplifier());
}

TEST_F(TovraProcessors, BindingSelectsTheFirstInputWhenNothingIsSelected)
{
    // Declared before both models so that it outlives them, as they are still attached when the
    // test ends.
    ScriptedOnlineDevice device;
    ProcessorKV72 processor(nullptr);
    // An index of -1 stands for no selection.
    EXPECT_EQ(processor.selectedChannel().index(), -1);
    processor.attachOnlineDevice(&device);
    EXPECT_EQ(processor.selectedChannel(), AudioChannelInfo::input(0));
    processor.selectChannel(AudioChannelInfo::output(3));
    // Selecting the same channel again must keep it selected and not toggle it off.
    processor.selectChannel(AudioChannelInfo::output(3));
    EXPECT_EQ(processor.selectedChannel(), AudioChannelInfo::output(3));
    processor.detachOnlineDevice();
    processor.attachOnlineDevice(&device);
    EXPECT_EQ(processor.selectedChannel(), AudioChannelInfo::output(3));

    AmplifierKVQ7220 amplifier(nullptr);
    // An amplifier has its first input selected before a device is attached, unlike the processor
    // above.
    EXPECT_EQ(amplifier.selectedChannel(), AudioChannelInfo::input(0));
    amplifier.selectChannel(AudioChannelInfo::output(2));
    amplifier.attachOnlineDevice(&device);
    EXPECT_EQ(amplifier.selectedChannel(), AudioChannelInfo::output(2));
}

TEST_F(TovraProcessors, TheStateListsHoldTheParametersThatTravelTogether)
{
    AmplifierKVQ7120 amplifier(nullptr);
    OnlineDeviceState* state = amplifier.deviceState();
    ASSERT_NE(state, nullptr);
    const auto listed = [](const OnDevState::ParmVec& values) {
        // Pairs of id and mode in list order, so the comparison below also fails when the order
        // changes.
        QVector<QPair<int, int>> entries;
        for (const auto& entry : values.entries)
            entries.append({entry.id, entry.mode});
        return entries;
    };
    // The ids are 0, 2 and 3; standby, id 1, is not part of the list.
    EXPECT_EQ(listed(state->deviceValues()), (QVector<QPair<int, int>>{{amp::deviceName, Mode::Ordinary},
                                                                       {amp::airTemperature, Mode::ProcessorOwned},
                                                                       {amp::airHumidity, Mode::ProcessorOwned}}));
    ASSERT_EQ(state->inputValues().size(), size_t(amp::inputCount));
    ASSERT_EQ(state->outputValues().size(), size_t(amp::outputCount));
    // The first output's bridge travels, the second's does not.
    const auto has = [&](const OnDevState::ParmVec& values, int id) {
        return std::any_of(values.entries.begin(), values.entries.end(),
                           [id](const auto& entry) { return entry.id == id; });
    };
    EXPECT_TRUE(has(state->outputValues()[0], amp::output(0).bridge()));
    EXPECT_FALSE(has(state->outputValues()[1], amp::output(1).bridge()));
    EXPECT_TRUE(has(state->outputValues()[1], amp::output(1).loadType()));
    EXPECT_TRUE(has(state->inputValues()[1], amp::input(1).bandName()));

    // A model without a table leaves the lists as they are.
    prepareDeviceStateLists(QStringLiteral("KVQ9999"), state);
    // A null state has to be tolerated as well. After both calls the lists still hold 3 device
    // entries and 4 outputs.
    prepareDeviceStateLists(QStringLiteral("KVQ7120"), nullptr);
    EXPECT_EQ(state->deviceValues().entries.size(), 3u);
    EXPECT_EQ(state->outputValues().size(), size_t(amp::outputCount));
}

TEST_F(TovraProcessors, AModelsCloneIsOfItsModelWithEverythingTheNetworkViewKept)
{
    AmplifierKVQ7120 amplifier(nullptr);
    amplifier.setViewMetadata(networkPositionKey, QPointF(3, 4));
    amplifier.selectChannel(AudioChannelInfo::output(1));
    std::unique_ptr<Processor> copy(amplifier.clone());
    auto* model = dynamic_cast<AmplifierKVQ7120*>(copy.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->selectedChannel(), AudioChannelInfo::output(1));
    EXPECT_EQ(model->viewMetadata(networkPositionKey), QVariant(QPointF(3, 4)));
    // The clone starts without a device state, although the same model has one when it is
    // constructed directly.
    EXPECT_EQ(model->deviceState(), nullptr);
    EXPECT_EQ(model->ampBridgeLinks().size(), 2u);

    ProcessorKV72 processor(nullptr);
    processor.selectChannel(AudioChannelInfo::input(1));
    std::unique_ptr<Processor> processorCopy(processor.clone());
    auto* kv72 = dynamic_cast<ProcessorKV72*>(processorCopy.get());
    ASSERT_NE(kv72, nullptr);
    EXPECT_EQ(kv72->selectedChannel(), AudioChannelInfo::input(1));
}

TEST_F(TovraProcessors, AnAmplifierRestoredByUndoStillBridgesItsLoadType)
{
    Model model;
    auto* amplifier = new AmplifierKVQ7120(nullptr);
    model.addProcessor(amplifier);
    SplCalcThreadManager spl;
    spl.setModel(&model);
    UndoRedoManager undo;
    undo.setDocument(&model, &spl);
    amplifier->setDeviceName(QStringLiteral("Rack"));
    undo.redo();
    undo.undo();

    // Looked up again instead of reusing the amplifier pointer, since undo may have put another
    // object into the model. The cast shows that it is still of the model's own class, and the
    // bridge below that its link works.
    auto* restored = dynamic_cast<AmplifierKVQ7120*>(model.processors().processors().at(0));
    ASSERT_NE(restored, nullptr);
    setBridge(*restored, 2, true);
    EXPECT_EQ(restored->paramMap()->output(2)->param(amp::output(2).loadType())->toPParam()->enumIndex(), 1);

    // Both managers let go of the model while it still exists, the undo manager first because it
    // was also given spl.
    undo.setDocument(nullptr, nullptr);
    spl.setModel(nullptr);
}

} // namespace
} // namespace zok::testing
