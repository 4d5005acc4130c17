/*
 * Measures a channel's transfer function by having the DSP play a stretch of a known excitation
 * and reading back what the microphone recorded. For each parameter doSweep runs the passes
 * through measurePass, which leaves samples in a datum or leaves it without values on failure.
 * evaluate then divides each recording's spectrum by the excitation's, averages the quotients and
 * derives the impulse response. The stored results live in one vector that doSweep sizes anew at
 * its start, so evaluate depends on running after that. Intermediate results are exported as text
 * along the way.
 */
#include "measurement/MicSweep.h"

#include "core/SpectrumFunctions.h"
#include "measurement/MicSweepExcitation.h"
#include "service/services/DanteThreadItem.h"
#include "service/services/ReplyMsgUserData.h"
#include "service/services/ScopedReplyRecord.h"

#include <QDebug>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace zok {

namespace {

enum XferState { XferFinished = 1 };

const char recordingFileName[] = "MicInput.dat";

using XferMessage = IMicSweep::Message;

// The start message carries the level in an integer field, so the float's bit pattern is passed on
// and not its rounded value.
quint32 xferFloatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A quotient that is 0 where either part is 0 or not finite.
double xferQuotient(double numerator, double denominator)
{
    // One infinite or NaN bin would spread over all samples of the inverse transform, so such a
    // bin counts as no signal.
    if (numerator == 0.0 || denominator == 0.0 || !std::isfinite(numerator) || !std::isfinite(denominator))
        return 0.0;
    return numerator / denominator;
}

// Copies the values, so the caller may reuse its buffer afterwards, as analysePass does with its
// spectra.
CMeasurementDatum xferDatum(int key, int domain, int kind, int channel, const double* values, unsigned count)
{
    CMeasurementDatum datum(kind, channel);
    datum.key = key;
    datum.domain = domain;
    datum.resize(count);
    if (count > 0)
        std::copy(values, values + count, datum.values.get());
    return datum;
}

} // namespace

double micSweepExcitation(int i)
{
    if (i < 0 || i >= MicSweepExcitationSamples)
        return 0.0;
    // A sample of 1 is 0.000030517578125 before rounding and 0.000030518 after it.
    return std::round(double(micSweepExcitationSamples[i]) / 32768.0 * 1e9) / 1e9;
}

CMicSweepXfer::CMicSweepXfer(MicSweepLink* specifics)
    : IMicSweep(RecordedKind, specifics),
      window(std::make_unique<CWindowHann>()),
      fft(std::make_unique<CFFT>()),
      results(std::make_unique<std::vector<CMeasurementData>>())
{
}

quint32 CMicSweepXfer::recordingOffset(double startOffsetMs)
{
    // Rounds the start to a whole sample, then counts 4 bytes for each. At 48000 samples a second,
    // 10 ms would be 480 samples, or 1920 bytes past RecordingStartBytes.
    const double bytes = RecordingStartBytes + 4.0 * std::trunc(double(SampleRate) * startOffsetMs / 1000.0 + 0.5);
    // Nothing comes before the file's start, nor past what a file can hold.
    if (!(bytes >= 0.0))
        return 0;
    // The cap keeps the conversion from double defined, and leaves readRecording room to add its
    // byte count without overflowing 32 bits.
    return bytes > double(std::numeric_limits<qint32>::max()) ? quint32(std::numeric_limits<qint32>::max())
                                                              : quint32(bytes);
}

int CMicSweepXfer::sweepTimeMs(int sampleCount)
{
    // The product is formed in 64 bits because a count above 2147483 times 1000 no longer fits an
    // int. Fractions of a millisecond are dropped.
    return int(qint64(sampleCount) * 1000 / SampleRate);
}

bool CMicSweepXfer::doSweep(CMeasurementParams* parameters)
{
    if (!parameters || !parameters->worker || parameters->params.empty() || !window || !fft || !results)
        return false;
    DanteThreadItem* worker = parameters->worker;
    const bool calibrate = parameters->calibrate;
    // Declared before the registration so that it is destroyed after it.
    const std::unique_ptr<ReplyMsgUserData> record = specifics() ? specifics()->newReplyRecord() : nullptr;
    std::optional<ReplyRecordRegistration> registration;
    if (record)
        registration.emplace(worker, record.get());
    // One entry more than there are outputs lets channel numbers from 1 index the vector directly.
    // Entry 0 always exists and takes channels outside the range; a negative driver count is
    // treated as 0.
    const int outputs = specifics() ? std::max(specifics()->driverCount(AllDrivers), 0) : 0;
    results->assign(std::size_t(outputs) + 1, CMeasurementData());

    std::size_t passedChannels = 0;
    for (const CMeasurementParam& parameter : parameters->params) {
        // A skipped parameter still counts in params.size(), so the sweep as a whole returns
        // false. Levels above 0 dB are refused before anything is sent.
        if (parameter.passCount <= 0 || parameter.sampleCount <= 0 || parameter.levelDb > 0.0)
            continue;
        std::vector<CMeasurementDatum> recorded(std::size_t(parameter.passCount),
                                                CMeasurementDatum(CMeasurementDatum::RecordedKind, parameter.channel));
        int progress = 0;
        // A failed pass ends the channel's passes; the remaining datums have no values, which
        // evaluate turns into a failed verdict.
        for (CMeasurementDatum& pass : recorded) {
            if (!measurePass(worker, calibrate, parameter, progress, pass))
                break;
        }
        // With the worker cancelled, the parameters that follow pass through here too, since
        // measurePass returns at once. No verdict is reported for them, and the loop runs on to
        // the stop command.
        if (worker->isCancelled())
            continue;
        const bool passed = evaluate(calibrate, parameter, recorded);
        reportVerdict(worker, parameter.channel, passed);
        passedChannels += passed;
    }

    // Sent after failures and cancels as well; the reply does not affect the result.
    XferMessage stop;
    buildDspCommand(&stop.message, nextSequence(), calibrate, DspStop);
    int error = 0;
    request(worker, stop.message, true, StopWaitMs, error);
    return passedChannels == parameters->params.size();
}

// Returns true once the DSP has finished, even when readRecording kept no values. The passes that
// follow still run, but evaluate then rejects the channel.
bool CMicSweepXfer::measurePass(DanteThreadItem* worker, bool calibrate, const CMeasurementParam& parameter,
                                int& progress, CMeasurementDatum& recorded)
{
    if (worker->isCancelled())
        return false;
    const int channel = parameter.channel;
    reportStep(worker, channel, progress);
    XferMessage start;
    // The length is sent in units of 16 samples: 48000 becomes 3000, and a remainder below 16 is
    // dropped.
    buildSweepStart(calibrate, &start.message, nextSequence(), quint32(channel),
                    xferFloatBits(float(parameter.levelDb)), quint32(parameter.sampleCount) >> 4,
                    quint32(parameter.signalOffset));
    if (!startDspPass(worker, start.message)) {
        qDebug().noquote() << "CMicSweepXfer::doSweep() : **FAILED** \tMANDOLIN_CUSTOM_MICSWEEP_DSP_START";
        return false;
    }
    if (!worker->isCancelled())
        reportStep(worker, channel, progress);
    // Polling is paced by the length of the sweep: one of 1000 ms passes 1000 and 100 to
    // pollDspPass.
    const int sweepMs = sweepTimeMs(parameter.sampleCount);
    const int state = pollDspPass(worker, calibrate, sweepMs, int(sweepMs * 0.1));
    if (worker->isCancelled())
        return false;
    reportStep(worker, channel, progress);
    if (state != XferFinished)
        return false;
    readRecording(worker, parameter, progress, recorded);
    return true;
}

void CMicSweepXfer::readRecording(DanteThreadItem* worker, const CMeasurementParam& parameter, int& progress,
                                  CMeasurementDatum& recorded)
{
    // More samples than the excitation has cannot be analysed, nor asked of
    // the loudspeaker in one word's count of bytes.
    if (parameter.sampleCount > MicSweepExcitationSamples)
        return;
    const quint32 offset = recordingOffset(parameter.startOffsetMs);
    // At most 4 * 48000 = 192000 after the check above, so offset + bytes stays within 32 bits.
    const quint32 bytes = 4u * quint32(parameter.sampleCount);
    const MicSweepFileReply file = openDspFile(worker, recordingFileName, ExchangeWaitMs);
    // The file must reach to the last sample wanted. A length of 0 fails here in any case, since a
    // sample count above 0 makes bytes at least 4.
    if (quint64(file.length) < quint64(offset) + bytes) {
        qDebug().noquote() << "CMicSweepXfer::doSweep() : Invalid file! ch: " << parameter.channel << " size: " << file.length
                 << " file id: " << file.fileId;
        // The loudspeaker keeps a file open until it is closed.
        if (file.fileId != -1)
            closeDspFile(worker, file.fileId);
        return;
    }
    if (worker->isCancelled()) {
        closeDspFile(worker, file.fileId);
        return;
    }
    reportStep(worker, parameter.channel, progress);
    QByteArray samples(int(bytes), '\0');
    std::size_t copied = 0;
    // position counts from the file's start, while the buffer begins at offset; hence the
    // subtraction in the copy.
    for (quint32 position = offset; position < offset + bytes;) {
        const quint32 chunk = std::min(offset + bytes - position, quint32(ChunkBytes));
        QByteArray received;
        if (!readDspChunk(worker, file, position, chunk, received))
            break;
        copied += micsweepfile::copyChunk(samples.data(), std::size_t(samples.size()), position - offset, chunk,
                                          received.constData(), std::size_t(received.size()));
        // Moves on by the chunk asked for, so a short reply leaves a gap that the count of copied
        // bytes reveals.
        position += chunk;
    }
    // Closed before the completeness check, so an incomplete recording does not leave the file
    // open.
    closeDspFile(worker, file.fileId);
    // A recording with gaps would be analysed as silence there: the pass
    // keeps no values instead.
    if (copied != bytes)
        return;
    // The datum is touched only from here on, after all reads have succeeded; having values is
    // therefore the sign of a complete pass.
    recorded.key = CMeasurementDatum::SignalKey;
    recorded.domain = CMeasurementDatum::TimeDomain;
    recorded.resize(unsigned(parameter.sampleCount));
    // The gain applies to amplitude, hence the division by 20: 20 dB multiplies the samples by 10.
    const double gain = parameter.gainDb != 0.0 ? std::pow(10.0, parameter.gainDb / 20.0) : 1.0;
    for (unsigned i = 0; i < recorded.count; ++i) {
        // The samples are little-endian 32-bit floats. The word is put in host order first and
        // then copied bit by bit into a float.
        const quint32 word = qFromLittleEndian<quint32>(samples.constData() + 4 * i);
        float value = 0.0f;
        std::memcpy(&value, &word, sizeof value);
        recorded.values[i] = parameter.gainDb != 0.0 ? double(value) * gain : double(value);
    }
}

bool CMicSweepXfer::evaluate(bool calibrate, const CMeasurementParam& parameter,
                             const std::vector<CMeasurementDatum>& recorded)
{
    // One pass without values fails the channel; the average is not formed from the others.
    for (const CMeasurementDatum& pass : recorded) {
        if (!pass.hasValues())
            return false;
    }
    const int count = parameter.sampleCount;
    // The stretch played must lie inside the table, since micSweepExcitation gives 0 beyond it and
    // the analysis would divide by a signal that was not played. With 48000 samples the offset can
    // only be 0.
    if (parameter.signalOffset < 0 || parameter.signalOffset + count > MicSweepExcitationSamples)
        return false;
    CMeasurementDatum excitation(CMeasurementDatum::ExcitationKind, -1);
    excitation.resize(unsigned(count));
    for (int i = 0; i < count; ++i)
        excitation.values[i] = micSweepExcitation(parameter.signalOffset + i);

    const QString product = specifics() ? specifics()->productName() : QString();
    std::vector<CMeasurementData> passes(recorded.size());
    for (std::size_t p = 0; p < recorded.size(); ++p) {
        // The return value is not looked at here: a pass that failed before its real and imaginary
        // parts were added makes averagePasses refuse the set.
        analysePass(recorded[p], excitation, &passes[p], true);
        passes[p].exportText(QStringLiteral("%1-ch%2-%3").arg(product).arg(parameter.channel).arg(p + 1));
    }
    CMeasurementData average;
    if (!averagePasses(passes.data(), int(passes.size()), &average))
        return false;
    // Channels outside the vector share entry 0, so the lookup cannot run past its end.
    const auto entry = [this](int channel) -> CMeasurementData& {
        return channel >= 0 && std::size_t(channel) < results->size() ? (*results)[std::size_t(channel)]
                                                                       : results->front();
    };
    CMeasurementData& stored = entry(parameter.channel);
    stored = average;
    const bool verdict = compareToStored(&average, &stored);
    if (calibrate && verdict) {
        const CMeasurementData copy = stored;
        entry(stored.channel) = copy;
    }
    return verdict;
}

// Estimates the response from excitation to recording and adds the results to the output step by
// step, so a failure on the way leaves it partly filled. The check by compatible comes first
// because the excitation is read with the recording's count.
bool CMicSweepXfer::analysePass(const CMeasurementDatum& recorded, const CMeasurementDatum& excitation,
                                CMeasurementData* output, bool windowed)
{
    if (!fft || !output || !recorded.hasValues() || !excitation.hasValues() || !recorded.compatible(excitation))
        return false;
    const unsigned n = recorded.count;
    output->sampleRate = SampleRate;
    output->sampleCount = n;
    output->channel = recorded.channel;
    output->add(recorded);
    // Works on copies because the window changes its input in place, and the recording has to stay
    // as it was measured.
    std::vector<double> measured(recorded.values.get(), recorded.values.get() + n);
    std::vector<double> played(excitation.values.get(), excitation.values.get() + n);
    if (windowed && (!window || !window->apply(measured.data(), n) || !window->apply(played.data(), n)))
        return false;
    // A real signal of n samples has n / 2 + 1 distinct bins, 24001 for 48000; the others mirror
    // them.
    const unsigned bins = n / 2 + 1;
    std::vector<double> mRe(bins), mIm(bins), xRe(bins), xIm(bins), hRe(bins), hIm(bins);
    if (!fft->ForwardReal(measured.data(), mRe.data(), mIm.data(), int(n), false)
        || !fft->ForwardReal(played.data(), xRe.data(), xIm.data(), int(n), false))
        return false;
    // Complex division M / X, written as M times the conjugate of X over the power of X. For X = 1
    // + i and M = 2i the power is 2 and both parts come to 2 / 2, so H = 1 + i. Bins without
    // excitation give 0.
    for (unsigned k = 0; k < bins; ++k) {
        const double power = xRe[k] * xRe[k] + xIm[k] * xIm[k];
        hRe[k] = xferQuotient(xRe[k] * mRe[k] + xIm[k] * mIm[k], power);
        hIm[k] = xferQuotient(xRe[k] * mIm[k] - mRe[k] * xIm[k], power);
    }
    const int channel = recorded.channel;
    output->add(xferDatum(CMeasurementDatum::RealKey, CMeasurementDatum::FrequencyDomain, CMeasurementDatum::OtherKind,
                          channel, hRe.data(), bins));
    output->add(xferDatum(CMeasurementDatum::ImaginaryKey, CMeasurementDatum::FrequencyDomain,
                          CMeasurementDatum::OtherKind, channel, hIm.data(), bins));
    std::vector<double> impulse(n);
    if (!fft->InverseReal(hRe.data(), hIm.data(), impulse.data(), int(n), true))
        return false;
    CMeasurementDatum response = xferDatum(CMeasurementDatum::SignalKey, CMeasurementDatum::TimeDomain,
                                           CMeasurementDatum::ImpulseKind, channel, impulse.data(), n);
    // The position of the largest absolute value, in milliseconds, marks when the main sound
    // arrives.
    response.value = samplesToMs(absMaxIndex(impulse.data(), n));
    output->add(response);
    // Converts the recording's own spectrum in place, not the quotient. It must stay below the
    // division, which still needs the real and imaginary parts.
    toDbAndPhase(mRe.data(), mIm.data(), bins);
    output->add(xferDatum(CMeasurementDatum::MagnitudeKey, CMeasurementDatum::FrequencyDomain,
                          CMeasurementDatum::MagnitudeSpectrumKind, channel, mRe.data(), bins));
    return true;
}

// Averages real and imaginary parts rather than magnitudes, so phase counts and parts that differ
// from pass to pass tend to cancel. The impulse response is computed afresh from the averaged
// spectrum.
bool CMicSweepXfer::averagePasses(const CMeasurementData* passes, int count, CMeasurementData* output)
{
    if (!fft || !output || !passes || count <= 0)
        return false;
    // Clears what an earlier use left, so that old datums do not mix with the new ones.
    output->datums.clear();
    const CMeasurementDatum* firstRe = passes[0].datum(CMeasurementDatum::RealKey);
    if (!firstRe || !firstRe->hasValues())
        return false;
    const unsigned bins = firstRe->count;
    // All passes are checked before the averaging, which then dereferences their datums without
    // further tests.
    for (int k = 0; k < count; ++k) {
        const CMeasurementDatum* re = passes[k].datum(CMeasurementDatum::RealKey);
        const CMeasurementDatum* im = passes[k].datum(CMeasurementDatum::ImaginaryKey);
        if (!re || !im || !re->hasValues() || !im->hasValues() || re->count != bins || im->count != bins)
            return false;
    }
    // The length comes from the pass because the bins do not determine it: 4 and 5 samples both
    // give 3 bins.
    const unsigned n = passes[0].sampleCount;
    if (n / 2 + 1 != bins)
        return false;
    CMeasurementDatum re = *firstRe;
    CMeasurementDatum im = *passes[0].datum(CMeasurementDatum::ImaginaryKey);
    // Fixed weights by the count, as the loudspeaker's tools average.
    const double keep = double(count - 1) / double(count);
    // With three passes the weights come to 4/9, 2/9 and 3/9, so values of 9, 0 and 0 average to
    // 4. A single pass skips the loop and stays unchanged.
    for (int k = 1; k < count; ++k) {
        const CMeasurementDatum& passRe = *passes[k].datum(CMeasurementDatum::RealKey);
        const CMeasurementDatum& passIm = *passes[k].datum(CMeasurementDatum::ImaginaryKey);
        for (unsigned i = 0; i < bins; ++i) {
            re.values[i] = re.values[i] * keep + passRe.values[i] / count;
            im.values[i] = im.values[i] * keep + passIm.values[i] / count;
        }
    }
    output->sampleRate = passes[0].sampleRate;
    output->sampleCount = n;
    output->channel = passes[0].channel;
    output->add(re);
    output->add(im);
    std::vector<double> impulse(n);
    const bool inverted = fft->InverseReal(re.values.get(), im.values.get(), impulse.data(), int(n), true);
    if (inverted) {
        CMeasurementDatum response = xferDatum(CMeasurementDatum::SignalKey, CMeasurementDatum::TimeDomain,
                                               CMeasurementDatum::ImpulseKind, output->channel, impulse.data(), n);
        response.value = samplesToMs(absMaxIndex(impulse.data(), n));
        output->add(response);
    }
    // The export also takes place when the inverse transform failed; it then holds the spectrum
    // without an impulse response.
    const QString product = specifics() ? specifics()->productName() : QString();
    output->exportText(QStringLiteral("%1-ch%2-avg").arg(product).arg(output->channel));
    return inverted;
}

// Uses the stored impulse response in the place of the excitation, so the quotient describes how
// the measured one differs from it; two equal responses give a quotient of 1 wherever there is
// signal.
bool CMicSweepXfer::compareToStored(const CMeasurementData* measured, const CMeasurementData* stored)
{
    if (!measured || !stored)
        return false;
    const CMeasurementDatum* mine = measured->impulse();
    const CMeasurementDatum* theirs = stored->impulse();
    if (!mine || !theirs || !mine->hasValues() || !mine->compatible(*theirs))
        return false;
    CMeasurementData relative;
    // Left without a window because a Hann window fades out both ends, and an impulse response can
    // have its peak close to the start.
    if (!analysePass(*mine, *theirs, &relative, false))
        return false;
    const QString product = specifics() ? specifics()->productName() : QString();
    relative.exportText(QStringLiteral("%1-ch%2-compare").arg(product).arg(measured->channel));
    return true;
}

} // namespace zok
