// Files of the subwoofer line's sweeps as the loudspeaker sends them:
// "MicSweep.dat", the channel's reference file and "MicInput.dat", of any
// length and content, delivered in chunks whose sizes the input chooses
// (short, long, empty), through the sweeps' own readers.

#include "measurement/MicSweep.h"
#include "measurement/MicSweepExcitation.h"
#include "measurement/tests/MicSweepScriptLink.h"

#include <cstdint>
#include <cstdlib>

namespace {

using zok::sweeptest::DrupScriptLink;
using zok::sweeptest::DrupTestRecord;
using zok::sweeptest::DrupTestWorker;

// Chunks cut to or padded to the lengths the input gives, in turn.
class FuzzLink : public DrupScriptLink
{
public:
    bool sendRequest(DanteThreadItem* worker, const zok::MandolinMsg* message, int& status, int timeoutMs,
                     zok::MandolinMsg* reply) override
    {
        const bool answered = DrupScriptLink::sendRequest(worker, message, status, timeoutMs, reply);
        auto* record = dynamic_cast<DrupTestRecord*>(worker->replyUserData());
        if (record && !lengths.empty() && sentMessages.back().id == zok::MANDOLIN_ID_GET_FILE) {
            const int length = lengths[next++ % lengths.size()] * 16;
            record->file.chunk = record->file.chunk.leftJustified(length, '\x5a', true);
        }
        if (record && sentMessages.back().id == zok::MANDOLIN_ID_GET_INFO && lieAboutLength)
            record->file.length += quint32(lieAboutLength);
        return answered;
    }

    std::vector<int> lengths;
    std::size_t next = 0;
    int lieAboutLength = 0;
};

class FuzzDrup : public zok::CMicSweepDrup
{
public:
    using CMicSweepDrup::CMicSweepDrup;

protected:
    void pause(int) override {}
    QString logPath() const override { return QString(); }
};

class FuzzXfer : public zok::CMicSweepXfer
{
public:
    using CMicSweepXfer::CMicSweepXfer;

protected:
    void pause(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    FuzzLink link;
    for (int i = 0; i < 3; ++i)
        link.lengths.push_back(data[i] % 80);
    link.lieAboutLength = int(int8_t(data[3]));
    const QByteArray rest(reinterpret_cast<const char*>(data + 4), int(size - 4));
    const int third = rest.size() / 3;
    const QByteArray pass = rest.left(third);
    link.passFiles = {pass, pass, pass};
    link.referenceFile = rest.mid(third, third);
    link.referenceCrc = 1;

    DrupTestWorker worker;
    zok::CMeasurementParams drup;
    zok::CMeasurementParam channel;
    channel.channel = 1;
    drup.params.push_back(channel);
    drup.worker = &worker;
    FuzzDrup curves(&link);
    curves.doSweep(&drup);
    if (curves.references[0].curve.valid() && curves.references[0].curve.nChannel != 1)
        std::abort();

    // A recording of 64 samples after an offset that the file may or may not
    // reach; an excitation offset past the table ends the evaluation before
    // anything is exported.
    link.passFiles = {rest.mid(2 * third)};
    zok::CMeasurementParams xfer;
    channel.sampleCount = 64;
    channel.passCount = 1;
    channel.signalOffset = zok::MicSweepExcitationSamples;
    channel.startOffsetMs = -100.0 + double(data[0] % 8) * 0.25;
    xfer.params.push_back(channel);
    xfer.worker = &worker;
    FuzzXfer recorded(&link);
    recorded.doSweep(&xfer);
    return 0;
}
