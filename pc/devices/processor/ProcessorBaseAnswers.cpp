#include "devices/processor/Processor.h"
#include "devices/processor/services/ParamAddress.h"

// What a processor answers whose family gives no other answer: the answers of a
// family without a parameter map.

namespace zok {

int Processor::sablinkCount() const
{
    return 0;
}

bool Processor::isHaverstrand() const
{
    return false;
}

bool Processor::isQuembra() const
{
    return false;
}

bool Processor::isTovra() const
{
    return false;
}

void Processor::setDeviceName(const QString&) {}

bool Processor::isAmplifier() const
{
    return false;
}

void Processor::reconnectDevice() {}

int Processor::channelCount() const
{
    return 4;
}

void Processor::selectChannel(AudioChannelInfo) {}

void Processor::goOffline() {}

void Processor::goOnline() {}

void Processor::updateDeviceBinding() {}

void Processor::setChannelParamBool(AudioChannelInfo, int, bool) {}

void Processor::toggleChannelParam(int, AudioChannelInfo) {}

void Processor::setChannelParamText(int, AudioChannelInfo, const QString&) {}

EQData* Processor::channelEQ(AudioChannelInfo)
{
    return nullptr;
}

void Processor::setFilterFrequency(AudioChannelInfo, int, float) {}

void Processor::setFilterGain(AudioChannelInfo, int, float) {}

void Processor::setFilterQ(AudioChannelInfo, int, float) {}

void Processor::setFilterEnabled(AudioChannelInfo, int, bool) {}

bool Processor::paramInfoByName(AudioChannelInfo, const QString&, ProcParamInfo*)
{
    return false;
}

bool Processor::channelParamInfo(AudioChannelInfo, int, ProcParamInfo*)
{
    return false;
}

bool Processor::filterParamInfo(AudioChannelInfo, int, int, ProcParamInfo*)
{
    return false;
}

bool Processor::channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out)
{
    constexpr int nameLabel = 1;
    constexpr int muteLabel = 2;
    if (!channel.namesChannel())
        return false;
    switch (kind) {
    case nameLabel:
        return false;
    case muteLabel:
        return filterParamInfo(channel, 0, MuteCode, out);
    default:
        return false;
    }
}

void Processor::addParamListener(int, ParamChangeListener*) {}

void Processor::removeParamListener(ParamChangeListener*) {}

void Processor::pullOnNextSync() {}

void Processor::exportSettings(const QString&) {}

} // namespace zok
