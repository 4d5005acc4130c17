/*
 * Works out which crossover a saved speaker element asks for and applies it to the device
 * parameters and the equalizer. readCrossover takes an index from crossoverIndexOf, corrects it
 * for the product and sends it as the crossover parameter. The index then decides which way the
 * values flow: for the variable crossover the equalizer band is the source and the frequency,
 * slope and response parameters follow it, while for the other two the setting from xoverFilterFor
 * is written to the band. The equalizer must already hold the file's bands when readCrossover
 * runs, because the variable case reads them.
 */
#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "definitions/ParameterNames.h"
#include "definitions/XoverFilters.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/Equalizer.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

namespace zok {

namespace {

// The crossover choices of a module: 0 "bypass", 1 "variable" (its filter is the
// one the user sets in the equalizer), 2 "dmv".
constexpr int bypassCrossover = 0;
constexpr int variableCrossover = 1;
constexpr int dmvCrossover = 2;
constexpr int lowPassKind = eq_data::LPF;
// The range a product's own low-pass crossover may be moved in.
constexpr float lowPassLowest = 20.0f;
constexpr float lowPassHighest = 250.0f;

const char* const crossoverNames = "xover_type";
const char* const crossoverParameterNames[] = {"ePID_XOVER_SPEAKER_XOVER_FREQ", "ePID_XOVER_SPEAKER_XOVER_SLOPE",
                                               "ePID_XOVER_SPEAKER_XOVER_RESPONSE"};
enum CrossoverParameterRole { FrequencyRole = 0, SlopeRole = 1, ResponseRole = 2, RoleCount = 3 };

struct ResolvedParameter
{
    bool found = false;
    int group = 0;
    int id = 0;
    Param value;
};

bool startsWithDigit(const QString& text)
{
    return !text.isEmpty() && text.at(0).isDigit();
}

// Looks up filter number 0 of the given kind and hands its key back through key, which the caller
// needs for the setFilter calls. Null means the equalizer has no such filter, and key is then of
// no use.
BandValues* crossoverBand(EQData& data, int kind, eq_data::FilterT& key)
{
    if (!data.findFilterKey(eq_data::FilterT(uint8_t(kind), 0, 0), 0, &key))
        return nullptr;
    return data.bandForFilter(key);
}

// A product's low-pass crossover stays between 20 Hz and 250 Hz.
void limitLowPassRange(Param& frequency)
{
    if (frequency.value().kind() != ParamValue::FloatTag)
        return;
    // Each bound moves only if the range stays the right way round. A range of 300 to 500 first
    // gets the minimum 20, since 500 is above 20, and only then passes the test for the maximum
    // 250.
    if (frequency.minimumAsFloat() != lowPassLowest && frequency.maximumAsFloat() > lowPassLowest)
        frequency.setMinimum(lowPassLowest);
    if (frequency.maximumAsFloat() != lowPassHighest && frequency.minimumAsFloat() < lowPassHighest)
        frequency.setMaximum(lowPassHighest);
}

} // namespace

int Speaker::crossoverIndexOf(const juce::XmlElement& element) const
{
    const QString text = fromJuceString(element.getStringAttribute("xover"));
    if (!text.isEmpty()) {
        // A number is taken as it stands and its range is checked later in readCrossover. Text
        // such as "2x" fails to convert and means bypass.
        if (startsWithDigit(text)) {
            bool ok = false;
            const int index = text.toInt(&ok, 10);
            return ok ? index : bypassCrossover;
        }
        const LoudspeakerParameterFile* definitions = loudspeakerParameters(definition());
        if (!definitions)
            return bypassCrossover;
        const auto type = definitions->enums.constFind(QLatin1String(crossoverNames));
        int index = bypassCrossover;
        if (type == definitions->enums.constEnd() || !enumTypeValueOf(*type, text, index))
            return bypassCrossover;
        return index;
    }
    // Without an xover attribute the equalizer element decides: a nonzero subtype in the "lpf" of
    // a subwoofer, or in the "hpf" of another speaker, means variable.
    const juce::XmlElement* equalizer = element.getChildByName("equalizer");
    const juce::XmlElement* band = equalizer ? equalizer->getChildByName(isSubwoofer() ? "lpf" : "hpf") : nullptr;
    const juce::XmlElement* subtype = band ? band->getChildByName("subtype") : nullptr;
    return subtype && readStrictInt(*subtype, "val", 0) != 0 ? variableCrossover : bypassCrossover;
}

void Speaker::readCrossover(const juce::XmlElement& element)
{
    int index = crossoverIndexOf(element);
    if (!parameters_)
        return;
    if (index < bypassCrossover || index > dmvCrossover)
        index = bypassCrossover;
    // A subwoofer does not stay on bypass. This follows the range check, so an index of 7 becomes
    // 0 and then 2 on a subwoofer, but stays 0 on other speakers.
    if (index == bypassCrossover && isSubwoofer())
        index = dmvCrossover;

    const ZokDefinitionFile* product = definition();
    int group = 0;
    int id = 0;
    if (speakerParameterId(product, CrossoverParameter, group, id))
        setSpeakerParameterById(group, id, intParameter(index));

    const LoudspeakerParameterFile* definitions = loudspeakerParameters(product);
    ResolvedParameter resolved[RoleCount];
    for (int role = 0; role < RoleCount; ++role) {
        ResolvedParameter& parameter = resolved[role];
        parameter.found = definitions
                       && parseParameterName(*definitions, QLatin1String(crossoverParameterNames[role]),
                                             parameter.group, parameter.id, parameter.value);
    }
    XoverFilterSetting setting;
    xoverFilterFor(product, index, setting);

    eq_data::FilterT key;
    BandValues* band = equalizer_ ? crossoverBand(*equalizer_, setting.kind, key) : nullptr;
    if (index == variableCrossover) {
        if (band) {
            equalizer_->setFilterEnabled(key, setting.enable);
            Param& frequency = resolved[FrequencyRole].value;
            float hz = band->freq.toFloat();
            if (frequency.value().kind() == ParamValue::FloatTag && hz != frequency.toFloat()) {
                // Equal bounds are taken as no range at all; clamping 80 Hz between 0 and 0 would
                // give 0.
                if (frequency.minimumAsFloat() != frequency.maximumAsFloat())
                    hz = qBound(frequency.minimumAsFloat(), hz, frequency.maximumAsFloat());
                if (hz != frequency.toFloat())
                    frequency.setFloat(hz);
            }
            bool enabled = false;
            int slope = 0;
            int response = 0;
            if (definitions && xoverTypeIndices(*definitions, band->subtype.toInt(), enabled, slope, response)) {
                resolved[SlopeRole].value.setInt(uint32_t(slope));
                resolved[ResponseRole].value.setInt(uint32_t(response));
            }
        }
        for (const ResolvedParameter& parameter : resolved)
            if (parameter.found)
                setSpeakerParameterById(parameter.group, parameter.id, parameter.value);
        return;
    }

    // Bypass and dmv send no values for frequency, slope and response; their entries are only
    // marked.
    for (const ResolvedParameter& parameter : resolved)
        if (parameter.found)
            markParameterEntry(parameter.group, parameter.id);
    if (!band)
        return;
    equalizer_->setFilterEnabled(key, setting.enable);
    if (setting.kind == lowPassKind)
        limitLowPassRange(band->freq);
    equalizer_->setFilterFreq(key, setting.frequency);
    equalizer_->setFilterSubtype(key, uint32_t(setting.shape));
}

} // namespace zok
