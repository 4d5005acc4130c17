/*
 * Fills the acoustic part of a definition from its XML element and answers which meter refresh
 * rate suits a firmware version. AcousticData::read goes through the child elements in document
 * order and hands nested ones to the read methods of the smaller types. Single values keep what
 * they held when their element is absent, while lists grow with each matching element, so reading
 * twice into one object adds up. Copies are deep, including the optional array assistant limits.
 */
#include "definitions/AcousticData.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionElements.h"

namespace zok {

using namespace definition_elements;

namespace {

// The match is exact and case-sensitive; any other text, also an empty one, gives None.
AcousticType acousticTypeOf(const QString& text)
{
    if (text == QLatin1String("subwoofer"))
        return AcousticType::Subwoofer;
    if (text == QLatin1String("processor"))
        return AcousticType::Processor;
    if (text == QLatin1String("amplifier"))
        return AcousticType::Amplifier;
    return AcousticType::None;
}

} // namespace

bool ArrayAssistantLimits::read(const QDomElement& element)
{
    // Children may come in any order. A missing one leaves its field as it was, a repeated one
    // overwrites it, and unknown tags are ignored.
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "rough_modifier"))
            rough_modifier = textNumber(child);
        else if (hasTag(child, "power_per_box"))
            power_per_box = textNumber(child);
        else if (hasTag(child, "power_expectation_modifier"))
            power_expectation_modifier = textNumber(child);
        else if (hasTag(child, "spl_requirement_modifier"))
            spl_requirement_modifier = textNumber(child);
        else if (hasTag(child, "max_mains"))
            max_mains = textInteger(child);
        else if (hasTag(child, "max_fills"))
            max_fills = textInteger(child);
    });
    return true;
}

bool XoverFilter::read(const QDomElement& element)
{
    // Unlike the limits above, each field is assigned here even when its attribute is absent, so
    // nothing from an earlier read survives.
    name = attribute(element, "name");
    type = attribute(element, "type");
    slope = attribute(element, "slope");
    response = attribute(element, "response");
    enable = booleanAttribute(element, "enable", false);
    hpfoutenable = booleanAttribute(element, "hpfoutenable", false);
    override_fir_disable = booleanAttribute(element, "override_fir_disable", false);
    freq = float(numberAttribute(element, "freq", 0.0));
    return true;
}

// Written out because a unique_ptr cannot be copied. A new member has to be added here and in the
// assignment below, or copies silently lose it.
AcousticData::AcousticData(const AcousticData& other)
    : positive_horizontal(other.positive_horizontal), positive_vertical(other.positive_vertical),
      negative_horizontal(other.negative_horizontal), negative_vertical(other.negative_vertical),
      steerable(other.steerable), element_processing(other.element_processing), spl_1m(other.spl_1m),
      type(other.type), meterRefresh(other.meterRefresh), operatingModes(other.operatingModes),
      xoverFilters(other.xoverFilters),
      arrayAssistantLimits(other.arrayAssistantLimits
                               ? std::make_unique<ArrayAssistantLimits>(*other.arrayAssistantLimits)
                               : nullptr)
{
}

AcousticData& AcousticData::operator=(const AcousticData& other)
{
    if (this != &other) {
        // The copying that can fail is done first on a local. The target then takes over its
        // containers by swapping, and the old ones are destroyed together with the local.
        AcousticData copy(other);
        positive_horizontal = copy.positive_horizontal;
        positive_vertical = copy.positive_vertical;
        negative_horizontal = copy.negative_horizontal;
        negative_vertical = copy.negative_vertical;
        steerable = copy.steerable;
        element_processing = copy.element_processing;
        spl_1m = copy.spl_1m;
        type = copy.type;
        meterRefresh.swap(copy.meterRefresh);
        operatingModes.swap(copy.operatingModes);
        xoverFilters.swap(copy.xoverFilters);
        arrayAssistantLimits.swap(copy.arrayAssistantLimits);
    }
    return *this;
}

AcousticData::~AcousticData() = default;

bool AcousticData::read(const QDomElement& element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (hasTag(child, "spl_1m")) {
            spl_1m = textNumber(child);
        } else if (hasTag(child, "steerable")) {
            steerable = textFlag(child);
        } else if (hasTag(child, "element_processing")) {
            element_processing = booleanAttribute(child, "enabled", true);
        } else if (hasTag(child, "type")) {
            type = acousticTypeOf(text(child));
        } else if (hasTag(child, "meter_refresh")) {
            forEachChild(child, [this](const QDomElement& refresh) {
                if (hasTag(refresh, "refresh"))
                    meterRefresh.append({attribute(refresh, "firmware"), integerAttribute(refresh, "rate", 500)});
            });
        } else if (hasTag(child, "normal_coverage")) {
            forEachChild(child, [this](const QDomElement& limit) {
                if (hasTag(limit, "positive_horizontal"))
                    positive_horizontal = textNumber(limit);
                else if (hasTag(limit, "positive_vertical"))
                    positive_vertical = textNumber(limit);
                else if (hasTag(limit, "negative_horizontal"))
                    negative_horizontal = textNumber(limit);
                else if (hasTag(limit, "negative_vertical"))
                    negative_vertical = textNumber(limit);
            });
        } else if (hasTag(child, "operating_modes")) {
            // A plain loop, because a return inside a forEachChild lambda would leave the lambda
            // and not this method.
            for (QDomElement modeElement = child.firstChildElement(); !modeElement.isNull();
                 modeElement = modeElement.nextSiblingElement()) {
                if (!hasTag(modeElement, "operating_mode"))
                    continue;
                OperatingMode mode;
                // A mode that cannot be read ends the whole read, even one that would be hidden;
                // what was read before it stays in the object.
                if (!mode.read(modeElement))
                    return false;
                // Modes whose names begin with "_" are for the maker's own staff.
                if (!mode.name.startsWith(QLatin1Char('_')) || isInternalMode())
                    operatingModes.append(mode);
            }
        } else if (hasTag(child, "array_assistant")) {
            // Starts from a fresh object, so a second element replaces the first completely
            // instead of mixing with it. Without the element the pointer is not touched.
            auto limits = std::make_unique<ArrayAssistantLimits>();
            limits->read(child);
            arrayAssistantLimits = std::move(limits);
        } else if (hasTag(child, "xover")) {
            appendEachChild(child, "filter", xoverFilters);
        }
    }
    return true;
}

// Picks the entry with the highest firmware not newer than the given one; compareVersions is
// positive when its second argument is newer. With "" at 250, "1.0" at 100 and "2.0" at 50,
// version 1.5 gets 100 and version 0.9 gets 250. If nothing fits, the rate is 500.
qint32 AcousticData::meterRefreshRate(const QString& firmwareVersion) const
{
    qint32 rate = 500;
    QString best;
    for (const MeterRefreshEntry& entry : meterRefresh) {
        // An entry without firmware is the fallback and does not displace a match found before it.
        if (entry.firmware.isEmpty()) {
            if (best.isEmpty())
                rate = entry.rate;
            continue;
        }
        const int order = compareVersions(entry.firmware, firmwareVersion);
        if (order == 0)
            return entry.rate;
        if (order > 0 && (best.isEmpty() || compareVersions(best, entry.firmware) > 0)) {
            rate = entry.rate;
            best = entry.firmware;
        }
    }
    return rate;
}

} // namespace zok
