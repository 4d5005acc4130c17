#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The factory DSP settings of a loudspeaker as the maker's tools write them: a
// ".sbk2" file, a cereal portable binary archive whose record types carry a class
// version before their first occurrence. The fields marked as kept are read only to
// stay in step with the stream.

namespace zok {

struct CGenericFilterTag
{
    std::int32_t word = 0;
    bool on = false;
    bool hpfOn = false;
    float hpfFreq = 0.0f;
    std::int32_t hpfFamily = 0;
    float hpfSlope = 0.0f;
    bool lpfOn = false;
    float lpfFreq = 0.0f;
    std::int32_t lpfFamily = 0;
    float lpfSlope = 0.0f;
};

struct CSablinkboundedFilterTag
{
    CGenericFilterTag filters;
    float hpfBound = 0.0f;
    std::int32_t hpfFamilyA = 0;
    float hpfSlopeA = 0.0f;
    std::int32_t hpfFamilyB = 0;
    float hpfSlopeB = 0.0f;
    float lpfBound = 0.0f;
    std::int32_t lpfFamilyA = 0;
    float lpfSlopeA = 0.0f;
    std::int32_t lpfFamilyB = 0;
    float lpfSlopeB = 0.0f;
};

struct CEqBandTag
{
    bool enabled = false;
    float frequency = 20.0f;
    float q = 1.0f;
    float gain = 0.0f;
    std::int32_t type = 0;
};

struct CFIRTag
{
    std::int32_t word1 = 0;
    bool enable = false;
    std::int32_t word2 = 0;
    std::vector<std::int32_t> coefficients;
    std::int32_t word3 = 0;
};

struct CSingleIIRBiquadTag
{
    std::vector<std::int32_t> coefficients;
    std::int32_t word = 0;
    bool flag = false;
};

// Kept, not applied: the two dynamic EQs and the compressor of a leg, as their words
// and flags in stream order.
struct CDynamicEQTag
{
    std::vector<std::uint32_t> words;
    std::vector<bool> flags;
};

struct CCompTag
{
    std::vector<std::uint32_t> words;
    std::vector<bool> flags;
};

struct CSablinkLegTag
{
    static constexpr std::int32_t emptySlot = -1;
    // The bytes of "LOAD" read as a little-endian word; every leg ends with it.
    static constexpr std::int32_t loadCheckWord = 0x44414F4C;

    std::int32_t slot = emptySlot;
    std::string name;
    CGenericFilterTag crossover;
    std::int32_t eqWord = 0;
    bool eqFlag = false;
    std::vector<CEqBandTag> eqBands;
    CFIRTag fir;
    std::int32_t biquadWord = 0;
    std::vector<CSingleIIRBiquadTag> biquads;
    float delay = 0.0f;
    bool hasListDist = false;
    float listDist = 0.0f;
    float gain = 0.0f;
    bool polarityInverted = false;
    CDynamicEQTag dynamicEq1;
    CDynamicEQTag dynamicEq2;
    CCompTag comp;
    float excursion[5] = {};
    bool excursionOn = false;
    float tmaxThreshold = 0.0f;
    float tmaxAttack = 0.0f;
    float tmaxRelease = 0.0f;
    bool tmaxOn = false;
    float xmaxThreshold = 0.0f;
    float xmaxFreq = 0.0f;
    float xmaxMinFreq = 0.0f;
    bool xmaxOn = false;
    float vxOvershoot = 0.0f;
    float vxThresholdHigh = 0.0f;
    float vxOvershootHigh = 0.0f;
    float vxSplitFreq = 0.0f;
    bool vxActivated = false;
    float vxThresholdVolts = 0.0f;
    bool vxOn = false;
    std::vector<std::int32_t> tail;
    std::int32_t checkWord = 0;
};

struct CSablinkTag
{
    std::int32_t header[4] = {};
    std::string name;
    std::int32_t words[3] = {};
    std::string text;
    // Its first character is the revision letter; the whole text is the file's
    // version as the data-file mirror compares it.
    std::string revision;
    std::int32_t makerFlag = 0;
    std::int32_t flag = 0;
    std::int32_t word = 0;
    std::string notes;
    std::vector<std::int32_t> list1;
    std::string focusLevel;
    std::vector<std::int32_t> list2;
    std::vector<std::int32_t> list3;
    CSablinkboundedFilterTag boundedFilters;
    std::vector<std::int32_t> list4;
    std::vector<CSablinkLegTag> legs;
};

// The top of the file: a list of Sablinks, of which only the first is used.
struct CSablinkArrayTag
{
    std::int32_t word = 0;
    std::string text;
    std::vector<CSablinkTag> sablinks;
};

// One configured leg of a loaded Sablink.
struct SablinkLegSetup
{
    int index = 0;
    QString legName;
    double ampGain = 0.0;
    QString ampName;
    double ampGainMax = 0.0;
    double ampVoltage = 80.0;
    double ampImpedance = 4.0;
    int outputChannel = -1;
    int outputChannel2 = -1;
    bool hasListDist = false;
    double listDist = 0.0;
    double headroomLimit = 0.0;
    double headroomGain = 0.0;
    bool excursionOn = false;
    double excursion2 = 0.0;
    double excursion4 = 0.0;
    double excursion5 = 0.0;
    double excursion3 = 0.0;
    double excursion1 = 0.0;
};

// The headroom of a leg whose excursion group is on, for the amplifier's gain and
// voltage; a leg without it keeps 0.
void computeLegHeadroom(SablinkLegSetup& setup, double ampGainMax, double ampVoltage);

struct Headroom
{
    double gain = 0.0;
    double limit = 0.0;
};
// The gain left above the amplifier's setting, and how far the limits (the smaller
// of a + b and the amplifier's voltage in dBu plus c) lie above the gain.
Headroom computeHeadroom(double maxGain, double ampGain, double a, double b, double c, double voltage);

// A Sablink read from its file.
class CSablink
{
public:
    // Fills the record from the tag; false, with the record unfit for use, when a
    // leg lacks its check word.
    static bool ReadSablinkFromBinStruct(CSablink& record, const CSablinkTag& tag, const QString& name);

    // The revision text as the file holds it.
    QString versionText() const { return QString::fromStdString(tag.revision); }

    CSablinkTag tag;
    QString name;
    QString notes;
    QString focusLevel;
    // "ZOK" for a file of the maker, "User" for any other.
    QString author;
    QString revision;
    std::vector<SablinkLegSetup> legSetups;
    bool loaded = false;
    bool flagSet = false;
    int dialogIndex = -1;
    QString id;
    QString path;
    QString inputLetter;
    int nodeIndex = -1;
};

// The largest ".sbk2" file read; the maker's files are a few kilobytes.
constexpr std::int64_t maxSablinkFileBytes = 16 * 1024 * 1024;

// The bytes of a ".sbk2" file read into the tag; false for bytes that end early, an
// empty Sablink list, or a stream that is no such archive.
bool readSablinkTag(const std::string& bytes, CSablinkTag& tag);
// Reads the file into the record and gives it the id; false when it cannot be
// opened or read.
bool readSablinkArchive(CSablink& record, const QString& path, const QString& id);
// A new record of the file, owned by the caller; null when it cannot be read.
std::unique_ptr<CSablink> loadSablinkFile(const QString& path, const QString& id);

// The per-user data folder's "/sablinks/" followed by the id. Empty for an id that
// would lead out of that folder: absolute, with a ".." segment, a backslash or a NUL.
QString sablinkFilePath(const QString& id);
// The id's path is a regular file.
bool sablinkFileExists(const QString& id);

// The ids of the factory files as the OEM data blob numbers them; the order is
// that numbering and never changes.
const std::vector<QString>& legacySablinkFileNames();

} // namespace zok
