/*
 * Builds the value ranges and filter choice of a product's user equalizer and caches them for DMV
 * products. lookup answers from the cache when it can; otherwise fromParameterFile starts from
 * defaults and overlays the ranges that readRange finds in the product's parameter file. A missing
 * parameter leaves its built-in range in place.
 */
#include "model/SpeakerEqLimits.h"

#include "core/StrictNumbers.h"
#include "definitions/AcousticData.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"

#include <QHash>
#include <QString>
#include <mutex>

namespace zok {

namespace {

bool isSubwoofer(const ZokDefinitionFile& product)
{
    return product.acousticData && product.acousticData->type == AcousticType::Subwoofer;
}

// Stores the texts that convert, in order, and stops at the first that does not.
void readRange(const LoudspeakerParameterFile& file, const char* id, SpeakerEqLimits::Range& range)
{
    const LoudspeakerParameterFile::Parameter* parameter =
        file.findInSegment(QStringLiteral("user"), QLatin1String(id));
    if (!parameter)
        return;
    const QString* texts[3] = {&parameter->min, &parameter->max, &parameter->defaultValue};
    float* targets[3] = {&range.minimum, &range.maximum, &range.defaultValue};
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> value = strictFloat(*texts[i]);
        // Values stored so far stay: with a readable minimum and an unreadable maximum, the new
        // minimum stands beside the built-in maximum and default.
        if (!value)
            return;
        *targets[i] = *value;
    }
}

// Filled as DMV products are met and kept until the program ends; the array
// design fills its documents on a worker thread, hence the lock.
struct LimitsCache
{
    std::mutex lock;
    QHash<QString, SpeakerEqLimits> entries;
};

LimitsCache& cache()
{
    static LimitsCache instance;
    return instance;
}

} // namespace

SpeakerEqLimits SpeakerEqLimits::defaults(const ZokDefinitionFile& product)
{
    SpeakerEqLimits limits;
    const bool subwoofer = isSubwoofer(product);
    limits.withHighPass = !subwoofer;
    limits.withLowPass = subwoofer;
    return limits;
}

SpeakerEqLimits SpeakerEqLimits::fromParameterFile(const ZokDefinitionFile& product, int kind)
{
    SpeakerEqLimits limits = defaults(product);
    // Both kinds read the same five parameters; a product without network data, or any other kind,
    // keeps the built-in ranges.
    if (!product.networkData || (kind != ForSpeaker && kind != ForArray))
        return limits;
    const LoudspeakerParameterFile& file = product.networkData->loudspeakerParameters;
    readRange(file, "ePID_USER_SPEAKER_PEQ_BAND1_Q", limits.q);
    readRange(file, "ePID_USER_SPEAKER_PEQ_BAND1_GAIN", limits.peqGain);
    readRange(file, "ePID_USER_SPEAKER_PEQ_BAND1_FREQ", limits.peqFreq);
    readRange(file, "ePID_USER_SPEAKER_DELAY_TIME", limits.delay);
    readRange(file, "ePID_USER_SPEAKER_FADER", limits.gain);
    return limits;
}

bool SpeakerEqLimits::lookup(const ZokDefinitionFile& product, int kind, SpeakerEqLimits& limits)
{
    LimitsCache& shared = cache();
    // The lock is held through the reading and the insert as well, so two threads that meet a
    // product at once cannot both build its entry.
    const std::lock_guard<std::mutex> guard(shared.lock);
    const auto found = shared.entries.constFind(product.ident);
    if (found != shared.entries.constEnd()) {
        limits = found.value();
        return true;
    }
    // Only products that pass this test are inserted, so a cache hit above needs no check of the
    // prefix.
    if (!product.ident.startsWith(QLatin1String("DMV"), Qt::CaseInsensitive))
        return false;
    limits = fromParameterFile(product, kind);
    shared.entries.insert(product.ident, limits);
    return true;
}

} // namespace zok
