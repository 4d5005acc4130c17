/*
 * Carries a crossover choice from a product definition to an equalizer band, and translates
 * crossover type numbers to a device's enumeration values. xoverFilterFor fills a setting, which
 * applyXoverFilterSetting then writes to the band of the same filter kind. Separately,
 * xoverTypeIndices takes the slope and response texts of a type number from a fixed table and
 * looks them up in the parameter file. The position in that table is the type number less one, so
 * its order must not change.
 */
#include "definitions/XoverFilters.h"

#include "assistant/services/EQData.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/CrossoverTypeNumber.h"

#include <array>

namespace zok {

namespace {

constexpr int lowPassKind = 2;
constexpr int highPassKind = 3;

struct CrossoverTexts
{
    const char* slope;
    const char* response;
};

// By crossover type number 1 to 19.
constexpr std::array<CrossoverTexts, 19> crossoverTexts = {{
    {"slope_6", "butterworth"},     {"slope_12", "butterworth"},    {"slope_24", "butterworth"},
    {"slope_30", "butterworth"},    {"slope_36", "butterworth"},    {"slope_42", "butterworth"},
    {"slope_48", "butterworth"},    {"slope_12", "bessel"},         {"slope_24", "bessel"},
    {"slope_30", "bessel"},         {"slope_36", "bessel"},         {"slope_42", "bessel"},
    {"slope_48", "bessel"},         {"slope_12", "linkwitz_riley"}, {"slope_24", "linkwitz_riley"},
    {"slope_36", "linkwitz_riley"}, {"slope_48", "linkwitz_riley"}, {"slope_18", "bessel"},
    {"slope_18", "butterworth"},
}};

// Indexed by the crossover choice, so the order has to match the numbers 0 to 2.
const char* const xoverChoiceNames[] = {"bypass", "variable", "dmv"};

} // namespace

// False has two meanings here: either the default was written, or a matching filter had an
// unusable type and the caller's setting is untouched.
bool xoverFilterFor(const ZokDefinitionFile* definition, int xoverIndex, XoverFilterSetting& setting)
{
    const AcousticData* acoustic = definition ? definition->acousticData.get() : nullptr;
    // The range check also guards the access to xoverChoiceNames below.
    if (acoustic && xoverIndex >= 0 && xoverIndex <= 2) {
        for (const XoverFilter& filter : acoustic->xoverFilters) {
            // An explicit index decides alone: a filter named "variable" with index 2 matches
            // choice 2 and not choice 1. The name counts only without an index.
            const bool matches = filter.hasXoverIndex
                                     ? filter.xoverIndex == xoverIndex
                                     : filter.name.compare(QLatin1String(xoverChoiceNames[xoverIndex]),
                                                           Qt::CaseInsensitive) == 0;
            if (!matches)
                continue;
            // The kind is settled before anything else is written, so the return for another type
            // leaves the setting whole.
            if (filter.type.compare(QLatin1String("HPF"), Qt::CaseInsensitive) == 0)
                setting.kind = highPassKind;
            else if (filter.type.compare(QLatin1String("LPF"), Qt::CaseInsensitive) == 0)
                setting.kind = lowPassKind;
            else
                return false;
            setting.enable = filter.enable;
            setting.frequency = filter.freq;
            crossoverTypeNumber(filter.response, filter.slope, setting.shape);
            return true;
        }
    }
    setting.kind = acoustic && acoustic->type == AcousticType::Subwoofer ? lowPassKind : highPassKind;
    setting.enable = xoverIndex == 1;
    setting.frequency = 50.0f;
    // Type 3 is the third table entry, slope_24 with butterworth.
    setting.shape = 3;
    return false;
}

// Each of the three parts finds the band again by its key and is skipped when the band's value is
// not of the expected type, so a band may be set only in part.
bool applyXoverFilterSetting(const XoverFilterSetting& setting, EQData* data)
{
    if (!data)
        return false;
    eq_data::FilterT key;
    // Having no band of this kind is not an error; nothing is changed.
    if (!data->findFilterKey(eq_data::FilterT(uint8_t(setting.kind), 0, 0), 0, &key))
        return true;

    if (BandValues* band = data->bandForFilter(key); band && band->enabled.value().kind() == ParamValue::BoolTag) {
        band->enabled.setMinimum(false);
        band->enabled.setMaximum(true);
        // A default outside the range is refused by the Param itself.
        band->enabled.setDefault(setting.enable);
        data->setFilterEnabled(data->indexOfBand(band), setting.enable);
    }
    if (BandValues* band = data->bandForFilter(key); band && band->freq.value().kind() == ParamValue::FloatTag) {
        // The range is set before the default, since a default outside it is refused. A low-pass
        // frequency of 300 Hz is over the 250 Hz maximum, so the former default would stay.
        band->freq.setMinimum(20.0f);
        band->freq.setMaximum(setting.kind == lowPassKind ? 250.0f : 20000.0f);
        band->freq.setDefault(setting.frequency);
        data->setFilterFreq(data->indexOfBand(band), setting.frequency);
    }
    if (BandValues* band = data->bandForFilter(key); band && band->subtype.value().kind() == ParamValue::IntTag) {
        band->subtype.setMinimum(1u);
        band->subtype.setMaximum(19u);
        // A shape of 0, the value of a fresh setting, is below the minimum and must not become the
        // default.
        if (setting.shape >= band->subtype.minimumAsInt() && setting.shape <= band->subtype.maximum().toInt())
            band->subtype.setDefault(uint32_t(setting.shape));
        band->thruHack = true;
        band->thruActive = true;
        data->setFilterSubtype(data->indexOfBand(band), uint32_t(setting.shape));
    }
    return true;
}

// On false the indices keep the caller's values, but enabled is already true for a number other
// than 0. Type 15, for example, reads entry 14, slope_24 with linkwitz_riley, and both texts must
// be known to the file.
bool xoverTypeIndices(const LoudspeakerParameterFile& parameters, int typeNumber, bool& enabled, int& slopeIndex,
                      int& responseIndex)
{
    if (typeNumber == 0) {
        enabled = false;
        slopeIndex = 0;
        responseIndex = 0;
        return true;
    }
    enabled = true;
    if (typeNumber < 1 || typeNumber > int(crossoverTexts.size()))
        return false;
    // Looking up inserts missing types; the file itself stays as it is.
    QMap<QString, LoudspeakerParameterFile::EnumType> enums = parameters.enums;
    const CrossoverTexts& texts = crossoverTexts[std::size_t(typeNumber - 1)];
    int slope = -1;
    int response = -1;
    // The results go to locals first, so that finding a slope but no response does not leave half
    // an answer.
    if (!enumTypeValueOf(findEnumType(enums, QStringLiteral("slope")), QLatin1String(texts.slope), slope)
        || !enumTypeValueOf(findEnumType(enums, QStringLiteral("response")), QLatin1String(texts.response), response)
        || slope < 0 || response < 0)
        return false;
    slopeIndex = slope;
    responseIndex = response;
    return true;
}

// The reference points into the caller's map and is valid only while that entry exists.
LoudspeakerParameterFile::EnumType& findEnumType(QMap<QString, LoudspeakerParameterFile::EnumType>& enums,
                                                 const QString& enumName)
{
    return enums[enumName];
}

bool enumTypeValueOf(const LoudspeakerParameterFile::EnumType& type, const QString& valueName, int& number)
{
    const auto found = type.values.constFind(valueName);
    if (found == type.values.constEnd())
        return false;
    number = found.value();
    return true;
}

bool enumValueName(const LoudspeakerParameterFile& parameters, const QString& enumName, int number,
                   QString& valueName)
{
    const auto type = parameters.enums.constFind(enumName);
    if (type == parameters.enums.constEnd())
        return false;
    // Searches by value through a map sorted by name: if "a" and "b" both have number 3, the
    // answer is "a".
    for (auto value = type->values.constBegin(); value != type->values.constEnd(); ++value) {
        if (value.value() == number) {
            valueName = value.key();
            return true;
        }
    }
    return false;
}

} // namespace zok
