/*
 * Adjusts loaded parameter and acoustic data to the rules of the product lines, and answers which
 * line or model a definition belongs to. applyDmvParameterFileRules is the gate: it checks the
 * display name, changes the crossover default for subwoofers, then calls applyDmvLoadRules, which
 * numbers the crossover filters and, for format version 1, derives option groups. The functions
 * that classify a product go by its ident instead, and the QK5 test also needs acoustic data.
 */
#include "definitions/ProductLineRules.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ZokDefinitionFile.h"

#include <algorithm>
#include <set>

namespace zok {

namespace {

// The crossover filters learn their number in the device's "xover_type" enumeration.
void assignXoverIndices(const LoudspeakerParameterFile& parameters, AcousticData& acoustic)
{
    // Without this enumeration the filters keep whatever index they had.
    const auto type = parameters.enums.constFind(QStringLiteral("xover_type"));
    if (type == parameters.enums.constEnd())
        return;
    for (XoverFilter& filter : acoustic.xoverFilters) {
        for (auto value = type->values.constBegin(); value != type->values.constEnd(); ++value) {
            // Names match without regard to case and the first match ends the search. A filter
            // that matches nothing keeps its hasXoverIndex flag as it was, so that flag has to be
            // checked before the index is used.
            if (value.key().compare(filter.name, Qt::CaseInsensitive) == 0) {
                filter.xoverIndex = value.value();
                filter.hasXoverIndex = true;
                break;
            }
        }
    }
}

// Older files encode profile, box count and cardioid choices in the mode names and
// switch options.
void deriveOptionGroups(AcousticData& acoustic)
{
    // Collects the distinct throw ranges over all modes; ranges that throwRangeLess does not tell
    // apart are kept once.
    std::set<OptionRange, decltype(&throwRangeLess)> throwRanges(&throwRangeLess);
    for (OperatingMode& mode : acoustic.operatingModes) {
        // Comes before the throw lookup, so that the lookup sees the mode's groups as this call
        // leaves them.
        deriveDmvOptions(mode);
        if (const ModifierGroup* throws = mode.findModifier(QStringLiteral("throw"))) {
            for (const Modifier& option : throws->options)
                throwRanges.insert(option.range);
        }
    }
    // A single profile in a single mode leaves no choice, so it becomes the default with value
    // "0". The value also makes it show up in profileOptions, which skips options with an empty
    // one.
    if (acoustic.operatingModes.size() == 1) {
        ModifierGroup* profiles = acoustic.operatingModes.first().findModifier(QStringLiteral("profile"));
        if (profiles && profiles->options.size() == 1) {
            profiles->at(0).value = QStringLiteral("0");
            profiles->at(0).isDefault = true;
        }
    }
    // Keys are assigned only when the modes together have exactly four distinct ranges; with three
    // or five nothing is done. The count is known only after all modes were visited, hence the
    // second loop. The vector holds the ranges in the order of throwRangeLess.
    if (throwRanges.size() == 4) {
        const std::vector<OptionRange> ranges(throwRanges.begin(), throwRanges.end());
        for (OperatingMode& mode : acoustic.operatingModes)
            assignDmvThrowKeys(ranges, mode);
    }
}

// Compares with case, and is applied to the display name rather than the ident.
bool hasSeriesPrefix(const QString& text)
{
    return text.startsWith(QLatin1String("DMV")) || text.startsWith(QLatin1String("DMQ"))
        || text.startsWith(QLatin1String("DMW"));
}

} // namespace

bool isDmvProductLine(const ZokDefinitionFile& definition)
{
    const QString& ident = definition.ident;
    return ident.startsWith(QLatin1String("DMV"), Qt::CaseInsensitive) || ident.startsWith(QLatin1String("DMQ"))
        || ident.startsWith(QLatin1String("DMW"), Qt::CaseInsensitive);
}

bool isDmvLModel(const ZokDefinitionFile& definition)
{
    const QString& ident = definition.ident;
    return ident == QLatin1String("DMV340L") || ident == QLatin1String("DMV330L") || ident == QLatin1String("DMQ320L");
}

bool isDmvSubwoofer(const ZokDefinitionFile& definition)
{
    const QString& ident = definition.ident;
    return ident == QLatin1String("DMV61F") || ident == QLatin1String("DMV61") || ident == QLatin1String("DMV261")
        || ident.startsWith(QLatin1String("DMW"));
}

// A matching ident is not enough: a definition without acoustic data, or one that is not
// steerable, gives false.
bool isQk5Module(const ZokDefinitionFile& definition)
{
    return definition.ident.startsWith(QLatin1String("QK5")) && definition.acousticData
        && definition.acousticData->steerable;
}

// An ident the library does not find gives false.
bool isQk5ModuleIdent(const QString& ident)
{
    const ZokDefinitionFile* definition = DefinitionLibrary::instance()->findByIdent(ident);
    return definition && isQk5Module(*definition);
}

// The default is held twice, as text in the segment list and as a number in the indexed
// parameters, and both are changed. Only a default of "bypass" or "0" is replaced, so a file's
// other choice survives and a second call changes nothing.
void applyDmvSubwooferXover(LoudspeakerParameterFile& parameters)
{
    const auto segment = std::find_if(parameters.segments.begin(), parameters.segments.end(), [](const auto& s) {
        return s.name.compare(QLatin1String("device"), Qt::CaseInsensitive) == 0;
    });
    if (segment != parameters.segments.end()) {
        const auto parameter =
            std::find_if(segment->parameters.begin(), segment->parameters.end(), [](const auto& p) {
                return p.name.compare(QLatin1String("active_xover"), Qt::CaseInsensitive) == 0;
            });
        if (parameter != segment->parameters.end()
            && parameter->defaultValue.compare(QLatin1String("bypass"), Qt::CaseInsensitive) == 0)
            parameter->defaultValue = QStringLiteral("DMV");
    }
    // Handled on its own, even when the segment list has no matching entry.
    LoudspeakerParameterFile::Parameter* indexed =
        parameters.findIndexedParameter(QStringLiteral("device"), QStringLiteral("ePID_DEVICE_ACTIVE_XOVER"));
    if (indexed && indexed->defaultValue == QLatin1String("0"))
        indexed->defaultValue = QStringLiteral("2");
}

void NetworkData::applyDmvSubwooferXover()
{
    // The zok:: is needed because the member of the same name hides the free function inside the
    // class.
    zok::applyDmvSubwooferXover(loudspeakerParameters);
}

void applyDmvLoadRules(const LoudspeakerParameterFile& parameters, int fileFormatVersion, AcousticData& acoustic)
{
    assignXoverIndices(parameters, acoustic);
    // Later format versions skip this and keep their option groups as read.
    if (fileFormatVersion == 1)
        deriveOptionGroups(acoustic);
}

void applyDmvParameterFileRules(const QString& displayName, int fileFormatVersion,
                                LoudspeakerParameterFile& parameters, AcousticData* acoustic)
{
    // Without acoustic data or a series prefix both the parameters and the acoustic data stay
    // unchanged.
    if (!acoustic || !hasSeriesPrefix(displayName))
        return;
    if (acoustic->type == AcousticType::Subwoofer)
        applyDmvSubwooferXover(parameters);
    applyDmvLoadRules(parameters, fileFormatVersion, *acoustic);
}

} // namespace zok
