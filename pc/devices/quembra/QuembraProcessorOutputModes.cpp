#include "devices/quembra/QuembraProcessor.h"

#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "panels/services/AudioMeterBankI.h"

// How a meter bank shows the amplifier's output mode: which input meters are joined,
// and what each output meter is called and coloured.

namespace zok {

namespace {

constexpr int layoutCount = 5;
constexpr int channels = QuembraDataMap::channelCount;

// Per layout, the input that feeds each of the outputs A-D.
constexpr int feedingInput[layoutCount][channels] = {
    {0, 1, 2, 3},
    {0, 0, 2, 3},
    {0, 1, 2, 2},
    {0, 0, 2, 2},
    {0, 0, 0, 0},
};

uint32_t inputKey(int index)
{
    return AudioChannelInfo::input(index).bits;
}

uint32_t outputKey(int index)
{
    return AudioChannelInfo::output(index).bits;
}

// The mode comes from the device: 4 joins all four outputs, any other value joins A
// with B by its bit 0 and C with D by its bit 1, whatever else it holds.
int layoutOfMode(int mode)
{
    return mode == QuembraDataMap::JoinedAll ? QuembraDataMap::JoinedAll : mode & QuembraDataMap::JoinedPairs;
}

} // namespace

std::array<QString, 4> QuembraProcessor::outputLabels(int spanA, int spanC)
{
    if (spanA == 4)
        return {QStringLiteral("A LF Out"), QStringLiteral("B MF Out"), QStringLiteral("C LF Out"),
                QStringLiteral("D HF Out")};
    const bool splitFirst = ((spanA - 1) & 1) != 0;
    const bool splitSecond = ((spanC - 1) & 1) != 0;
    return {splitFirst ? QStringLiteral("AB LF Out") : QStringLiteral("A Out"),
            splitFirst ? QStringLiteral("AB HF Out") : QStringLiteral("B Out"),
            splitSecond ? QStringLiteral("CD LF Out") : QStringLiteral("C Out"),
            splitSecond ? QStringLiteral("CD HF Out") : QStringLiteral("D Out")};
}

void QuembraProcessor::setRoutingMode(AudioMeterBankI* bank, int mode) const
{
    if (!bank)
        return;
    const int layout = layoutOfMode(mode);
    const int spanA = layout == QuembraDataMap::JoinedAll ? 4 : (layout & QuembraDataMap::JoinedAB) + 1;
    const int spanC = layout == QuembraDataMap::JoinedAll ? 0 : (layout & QuembraDataMap::JoinedCD) ? 2 : 1;
    bank->bridge(inputKey(2), spanC);
    bank->bridge(inputKey(0), spanA);
    const std::array<QString, 4> labels = outputLabels(spanA, spanC);
    for (int output = 0; output < channels; ++output) {
        const AudioLabelledMeterI* input = bank->meterForChannel(inputKey(feedingInput[layout][output]));
        const int colour = input ? input->status() : AudioLabelledMeterI::defaultColour;
        if (AudioLabelledMeterI* meter = bank->meterForChannel(outputKey(output))) {
            meter->setName(labels[std::size_t(output)]);
            meter->setStatus(colour);
        }
    }
}

void QuembraProcessor::applyOutputMode(AudioMeterBankI* bank, int channel, int value) const
{
    const QuembraParameter* modeParameter = getParameter(QLatin1String(QuembraDataMap::outputModePath));
    const int mode = modeParameter ? modeParameter->value().toInt() : QuembraDataMap::SeparateOutputs;
    if (!bank || channel < 0 || channel >= channels)
        return;
    const int layout = layoutOfMode(mode);
    // The channel's own meter takes its colour, the inputs it joins lose theirs; an
    // input fed by another one keeps what it has.
    for (int index = channel; index < channels && feedingInput[layout][index] == channel; ++index)
        if (AudioLabelledMeterI* meter = bank->meterForChannel(inputKey(index)))
            meter->setStatus(index == channel && value != 0 ? channel + 1 : AudioLabelledMeterI::defaultColour);
    setRoutingMode(bank, mode);
}

} // namespace zok
