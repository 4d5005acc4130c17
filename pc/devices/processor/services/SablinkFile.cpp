#include "devices/processor/services/SablinkFile.h"

#include "core/WorkspaceSettings.h"

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <sstream>

Q_LOGGING_CATEGORY(sablinkLog, "sonoplexis.sablink")

namespace zok {

namespace {

using Archive = cereal::PortableBinaryInputArchive;

// The archive over bytes held in memory, which knows how many are left: every count
// of the stream is checked against them before anything is made for it.
class SablinkArchive : public Archive
{
public:
    SablinkArchive(std::istream& stream, std::uint64_t total) : Archive(stream), stream_(stream), total_(total) {}

    std::uint64_t bytesLeft() const
    {
        const std::streamoff at = stream_.tellg();
        return at < 0 || std::uint64_t(at) > total_ ? 0 : total_ - std::uint64_t(at);
    }

private:
    std::istream& stream_;
    std::uint64_t total_;
};

// The readers see the archive as cereal hands it on; it is always a SablinkArchive.
cereal::size_type readCount(Archive& ar, std::uint64_t leastBytesEach)
{
    cereal::size_type count = 0;
    ar(cereal::make_size_tag(count));
    if (count > static_cast<SablinkArchive&>(ar).bytesLeft() / leastBytesEach)
        throw cereal::Exception("A count reaches beyond the end of the data.");
    return count;
}

constexpr std::size_t textChunk = 4096;

std::string readText(Archive& ar)
{
    cereal::size_type size = readCount(ar, 1);
    std::string text;
    text.reserve(std::size_t(size));
    char chunk[textChunk];
    while (size > 0) {
        const std::size_t part = std::size_t(std::min<cereal::size_type>(size, textChunk));
        // A pointer value, not an array or a reference to one: the archive swaps
        // binary data in units of the pointed-to type.
        ar(cereal::binary_data(static_cast<char*>(chunk), part));
        text.append(chunk, part);
        size -= part;
    }
    return text;
}

// Any byte but 0 is true; read as a byte so that no other value lands in a bool.
bool readBool(Archive& ar)
{
    std::uint8_t byte = 0;
    ar(byte);
    return byte != 0;
}

template <typename Value, typename ReadOne>
std::vector<Value> readList(Archive& ar, ReadOne readOne, std::uint64_t leastBytesEach)
{
    const cereal::size_type count = readCount(ar, leastBytesEach);
    std::vector<Value> items;
    items.reserve(std::size_t(count));
    for (cereal::size_type i = 0; i < count; ++i)
        items.push_back(readOne());
    return items;
}

// A list of records, each read with its class version where it has one.
template <typename Record>
std::vector<Record> readRecords(Archive& ar)
{
    return readList<Record>(ar, [&] {
        Record record;
        ar(record);
        return record;
    }, 1);
}

std::vector<std::int32_t> readWords(Archive& ar)
{
    return readList<std::int32_t>(ar, [&] {
        std::int32_t word = 0;
        ar(word);
        return word;
    }, sizeof(std::int32_t));
}

template <typename Record, typename Pattern>
void readPattern(Archive& ar, Record& record, const Pattern& pattern)
{
    for (const char* kind = pattern; *kind; ++kind) {
        if (*kind == 'b') {
            record.flags.push_back(readBool(ar));
        } else {
            std::uint32_t word = 0;
            ar(word);
            record.words.push_back(word);
        }
    }
}

// Words (w) and flags (b) of the kept records, in stream order.
const char* const dynamicEqPattern = "wwbwwwwbwwwwwwwbwwwwwwwww";
const char* const compPattern = "wbwwwwwwb";

// The record types that group fields of a leg in the stream; each has a class
// version of its own.
struct CSnapshotHeaderDataTag
{
    std::int32_t* header;
};
struct CTenBandEQTag
{
    CSablinkLegTag* leg;
};
struct CIIRBiquadTag
{
    CSablinkLegTag* leg;
};
struct CExcursionLimCompTag
{
    CSablinkLegTag* leg;
};
struct CCompTmaxTag
{
    CSablinkLegTag* leg;
};
struct CCompXmaxTag
{
    CSablinkLegTag* leg;
};
struct CCompVxTag
{
    CSablinkLegTag* leg;
};
// The helper records' readers stay beside them, where cereal looks for them.
template <class A>
void load(A& ar, CSnapshotHeaderDataTag& h, std::uint32_t const)
{
    ar(h.header[0], h.header[1], h.header[2], h.header[3]);
}

template <class A>
void load(A& ar, CTenBandEQTag& eq, std::uint32_t const)
{
    ar(eq.leg->eqWord);
    eq.leg->eqFlag = readBool(ar);
    eq.leg->eqBands = readRecords<CEqBandTag>(ar);
}

template <class A>
void load(A& ar, CIIRBiquadTag& iir, std::uint32_t const)
{
    ar(iir.leg->biquadWord);
    iir.leg->biquads = readRecords<CSingleIIRBiquadTag>(ar);
}

template <class A>
void load(A& ar, CExcursionLimCompTag& group, std::uint32_t const)
{
    CSablinkLegTag& leg = *group.leg;
    ar(leg.comp);
    for (float& value : leg.excursion)
        ar(value);
    leg.excursionOn = readBool(ar);
}

template <class A>
void load(A& ar, CCompTmaxTag& group, std::uint32_t const)
{
    CSablinkLegTag& leg = *group.leg;
    ar(leg.tmaxThreshold, leg.tmaxAttack, leg.tmaxRelease);
    leg.tmaxOn = readBool(ar);
}

template <class A>
void load(A& ar, CCompXmaxTag& group, std::uint32_t const)
{
    CSablinkLegTag& leg = *group.leg;
    ar(leg.xmaxThreshold, leg.xmaxFreq, leg.xmaxMinFreq);
    leg.xmaxOn = readBool(ar);
}

template <class A>
void load(A& ar, CCompVxTag& group, std::uint32_t const)
{
    CSablinkLegTag& leg = *group.leg;
    ar(leg.vxOvershoot, leg.vxThresholdHigh, leg.vxOvershootHigh, leg.vxSplitFreq);
    leg.vxActivated = readBool(ar);
    ar(leg.vxThresholdVolts);
    leg.vxOn = readBool(ar);
}

} // namespace

// cereal finds these through the records' namespace; the version argument makes it
// read a class version before the first record of each type.
template <class A>
void load(A& ar, CGenericFilterTag& f, std::uint32_t const)
{
    ar(f.word);
    f.on = readBool(ar);
    f.hpfOn = readBool(ar);
    ar(f.hpfFreq, f.hpfFamily, f.hpfSlope);
    f.lpfOn = readBool(ar);
    ar(f.lpfFreq, f.lpfFamily, f.lpfSlope);
}

template <class A>
void load(A& ar, CSablinkboundedFilterTag& b, std::uint32_t const)
{
    ar(b.filters);
    ar(b.hpfBound, b.hpfFamilyA, b.hpfSlopeA, b.hpfFamilyB, b.hpfSlopeB);
    ar(b.lpfBound, b.lpfFamilyA, b.lpfSlopeA, b.lpfFamilyB, b.lpfSlopeB);
}

template <class A>
void load(A& ar, CEqBandTag& band, std::uint32_t const)
{
    band.enabled = readBool(ar);
    ar(band.frequency, band.q, band.gain, band.type);
}

template <class A>
void load(A& ar, CFIRTag& fir, std::uint32_t const)
{
    ar(fir.word1);
    fir.enable = readBool(ar);
    ar(fir.word2);
    fir.coefficients = readWords(ar);
    ar(fir.word3);
}

template <class A>
void load(A& ar, CSingleIIRBiquadTag& biquad, std::uint32_t const)
{
    biquad.coefficients = readWords(ar);
    ar(biquad.word);
    biquad.flag = readBool(ar);
}

template <class A>
void load(A& ar, CDynamicEQTag& eq, std::uint32_t const)
{
    readPattern(ar, eq, dynamicEqPattern);
}

template <class A>
void load(A& ar, CCompTag& comp, std::uint32_t const)
{
    readPattern(ar, comp, compPattern);
}

// A leg carries no class version of its own, only its groups do.
template <class A>
void load(A& ar, CSablinkLegTag& leg)
{
    ar(leg.slot);
    leg.name = readText(ar);
    ar(leg.crossover);
    CTenBandEQTag eq{&leg};
    ar(eq);
    ar(leg.fir);
    CIIRBiquadTag iir{&leg};
    ar(iir);
    ar(leg.delay);
    leg.hasListDist = readBool(ar);
    ar(leg.listDist, leg.gain);
    leg.polarityInverted = readBool(ar);
    ar(leg.dynamicEq1, leg.dynamicEq2);
    CExcursionLimCompTag excursion{&leg};
    CCompTmaxTag tmax{&leg};
    CCompXmaxTag xmax{&leg};
    CCompVxTag vx{&leg};
    ar(excursion, tmax, xmax, vx);
    leg.tail = readWords(ar);
    ar(leg.checkWord);
}

template <class A>
void load(A& ar, CSablinkArrayTag& array, std::uint32_t const)
{
    ar(array.word);
    array.text = readText(ar);
    array.sablinks = readRecords<CSablinkTag>(ar);
}

template <class A>
void load(A& ar, CSablinkTag& tag, std::uint32_t const)
{
    CSnapshotHeaderDataTag header{tag.header};
    ar(header);
    tag.name = readText(ar);
    ar(tag.words[0], tag.words[1], tag.words[2]);
    tag.text = readText(ar);
    tag.revision = readText(ar);
    ar(tag.makerFlag, tag.flag, tag.word);
    tag.notes = readText(ar);
    tag.list1 = readWords(ar);
    tag.focusLevel = readText(ar);
    tag.list2 = readWords(ar);
    tag.list3 = readWords(ar);
    ar(tag.boundedFilters);
    tag.list4 = readWords(ar);
    tag.legs = readRecords<CSablinkLegTag>(ar);
}

bool readSablinkTag(const std::string& bytes, CSablinkTag& tag)
{
    try {
        std::istringstream stream(bytes);
        SablinkArchive ar(stream, bytes.size());
        CSablinkArrayTag array;
        ar(array);
        if (array.sablinks.empty())
            return false;
        tag = std::move(array.sablinks.front());
        return true;
    } catch (const std::exception& error) {
        qCDebug(sablinkLog) << "An exception occurred loading a sablink file";
        qCDebug(sablinkLog).noquote() << "Except:" << error.what();
        return false;
    }
}

bool CSablink::ReadSablinkFromBinStruct(CSablink& record, const CSablinkTag& tag, const QString& name)
{
    record.tag = tag;
    for (const CSablinkLegTag& leg : tag.legs) {
        if (leg.checkWord != CSablinkLegTag::loadCheckWord) {
            qCDebug(sablinkLog) << "CSablink::ReadSablinkFromBinStruct - Invalid Sablink file.";
            return false;
        }
    }
    record.loaded = true;
    record.name = QString::fromStdString(tag.name);
    record.notes = QString::fromStdString(tag.notes);
    record.focusLevel = QString::fromStdString(tag.focusLevel);
    record.author = tag.makerFlag != 0 ? QStringLiteral("ZOK") : QStringLiteral("User");
    record.revision = tag.revision.empty() ? QString(QChar(0)) : QString::fromLatin1(tag.revision.data(), 1);
    record.legSetups.clear();
    for (std::size_t i = 0; i < tag.legs.size(); ++i) {
        const CSablinkLegTag& leg = tag.legs[i];
        if (leg.slot == CSablinkLegTag::emptySlot)
            continue;
        SablinkLegSetup setup;
        setup.index = int(i);
        setup.legName = QString::fromStdString(leg.name);
        setup.hasListDist = leg.hasListDist;
        setup.listDist = leg.listDist;
        setup.excursionOn = leg.excursionOn;
        if (leg.excursionOn) {
            setup.excursion1 = leg.excursion[0];
            setup.excursion2 = leg.excursion[1];
            setup.excursion3 = leg.excursion[2];
            setup.excursion4 = leg.excursion[3];
            setup.excursion5 = leg.excursion[4];
        }
        record.legSetups.push_back(setup);
    }
    record.flagSet = tag.flag != 0;
    record.dialogIndex = -1;
    record.path = name;
    record.id = name;
    return true;
}

bool readSablinkArchive(CSablink& record, const QString& path, const QString& id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxSablinkFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    CSablinkTag tag;
    if (!readSablinkTag(bytes.toStdString(), tag) || !CSablink::ReadSablinkFromBinStruct(record, tag, path))
        return false;
    record.id = id;
    return true;
}

std::unique_ptr<CSablink> loadSablinkFile(const QString& path, const QString& id)
{
    auto record = std::make_unique<CSablink>();
    record->nodeIndex = -1;
    if (!readSablinkArchive(*record, path, id))
        return nullptr;
    return record;
}

void computeLegHeadroom(SablinkLegSetup& setup, double ampGainMax, double ampVoltage)
{
    if (!setup.excursionOn)
        return;
    // The limits are taken against a gain that no amplifier reaches.
    constexpr double unreachedGain = 9999.0;
    const Headroom headroom = computeHeadroom(unreachedGain, ampGainMax, setup.excursion1, setup.excursion3,
                                              setup.excursion2, ampVoltage);
    setup.headroomGain = headroom.gain;
    setup.headroomLimit = headroom.limit;
}

Headroom computeHeadroom(double maxGain, double ampGain, double a, double b, double c, double voltage)
{
    // 0 dBu is 0.775 V.
    constexpr double dbuReference = 0.775;
    const double voltageLimit = 20.0 * std::log10(voltage / dbuReference) + c;
    const double excursionLimit = a + b;
    Headroom headroom;
    headroom.gain = maxGain - ampGain;
    headroom.limit = (excursionLimit < voltageLimit ? excursionLimit : voltageLimit) - maxGain;
    return headroom;
}

namespace {

// An id names a file below the Sablink folder; one that could name any other file is
// refused before anything is opened.
bool isSafeSablinkId(const QString& id)
{
    if (id.isEmpty() || id.contains(QChar(0)) || id.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(id))
        return false;
    const QStringList segments = id.split(QLatin1Char('/'));
    return !segments.contains(QStringLiteral(".."));
}

} // namespace

QString sablinkFilePath(const QString& id)
{
    if (!isSafeSablinkId(id))
        return QString();
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString()) + QStringLiteral("/sablinks/")
           + id;
}

bool sablinkFileExists(const QString& id)
{
    const QString path = sablinkFilePath(id);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace zok
