#include "measurement/MicSweep.h"

#include "devices/dante/wire/MandolinHandlers.h"

namespace zok {

CMicSweep::CMicSweep(int kind, int sampleRate, MicSweepLink* specifics)
    : IMicSweep(kind, sampleRate, specifics)
{
}

bool CMicSweep::doSweep(CMicSweepParams* parameters)
{
    MicSweepLink* device = specifics();
    if (!parameters || !device)
        return false;
    const MandolinHandlers codec;
    for (const CMeasurementParam& parameter : *parameters) {
        uint32_t words[8] = {};
        MandolinMsg message{};
        message.payload = words;
        const quint8 sequence = device->nextSequence();
        const auto channel = uint32_t(parameter.channel);
        const auto level = float(parameter.level);
        const auto burst = uint32_t(parameter.burstLength);
        const auto first = uint32_t(parameter.firstStartValue);
        const auto second = uint32_t(parameter.secondStartValue);
        if (parameters->calibrate)
            codec.MandolinMsg_buildMicSweep1(&message, sequence, channel, level, burst, first, second);
        else
            codec.MandolinMsg_buildMicSweep4(&message, sequence, channel, level, burst, first, second);
        int status = 0;
        if (!device->sendRequest(parameters->worker, &message, status, StartWaitMs, nullptr) || status != 0)
            return false;
    }
    return true;
}

CMicSweepDrup::CMicSweepDrup(int kind, int sampleRate, MicSweepLink* specifics)
    : CMicSweep(kind, sampleRate, specifics)
{
}

CMicSweepXfer::CMicSweepXfer(int kind, int sampleRate, MicSweepLink* specifics)
    : CMicSweep(kind, sampleRate, specifics), fft(std::make_unique<CFFT>())
{
}

bool CMicSweepXfer::doSweep(CMicSweepParams* parameters)
{
    if (!parameters)
        return false;
    results.clear();
    for (const CMeasurementParam& parameter : *parameters)
        results[parameter.channel].assign(size_t(qMax(parameter.resultCount, 0)), CMeasurementDatum());
    return CMicSweep::doSweep(parameters);
}

} // namespace zok
