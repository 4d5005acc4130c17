/*
 * Writes device parameters as child elements of a parent XML element, in the plain or the
 * structured form. The structured form takes two passes over the same iterator. The first feeds
 * the bound parameters to a builder, which gathers them into band and small named elements filed
 * under a parameter id. The second walks the parameters again and moves those elements out where
 * their id comes up, so the children follow parameter order. Both passes skip what
 * isWrittenToProject rejects, and each rewinds the iterator first.
 */
#include "assistant/services/CrossoverType.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ProcEnumI.h"
#include "devices/processor/services/ProcParamI.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace zok {

using eq_data::FilterT;

namespace {

// By the device's filter-type code; any other code counts as 0.
constexpr std::array<const char*, 9> deviceFilterTypeNames = {"peq",   "hsf",   "lsf",   "buhpf", "bulpf",
                                                              "lrhpf", "lrlpf", "behpf", "belpf"};

const char* deviceFilterTypeName(int code)
{
    // The range is checked while the code is still signed: converted first, a -1 would become a
    // huge index. Code 5 gives "lrhpf"; 9 and -1 both give "peq".
    return code >= 0 && code < int(deviceFilterTypeNames.size()) ? deviceFilterTypeNames[size_t(code)]
                                                                  : deviceFilterTypeNames[0];
}

// The band element names by filter kind 1 to 5.
const char* bandElementName(uint8_t kind)
{
    switch (kind) {
    case eq_data::PEQ:
        return "peq";
    case eq_data::LPF:
        return "lpf";
    case eq_data::HPF:
        return "hpf";
    case eq_data::LSF:
        return "lsf";
    case eq_data::HSF:
        return "hsf";
    default:
        return nullptr;
    }
}

// The "shelf_type" of a shelf ordinal; null for the ordinals that have none.
const char* shelfTypeName(uint32_t ordinal)
{
    // Ordinal 2 gives "ord1" and 4 gives "fir"; 7 and 8 hold null, the same answer as an ordinal
    // past the end.
    static constexpr std::array<const char*, 9> names = {"ord2", "ord2", "ord1", "ord1", "fir",
                                                         "var",  "var",  nullptr, nullptr};
    return ordinal < names.size() ? names[ordinal] : nullptr;
}

juce::String text(const QString& value)
{
    return juce::String(value.toUtf8().constData());
}

juce::String floatText(const QVariant& value)
{
    return numberText(value.toDouble());
}

int flag(const QVariant& value)
{
    return value.toBool() ? 1 : 0;
}

// The item of the enumeration the value's index names.
bool namedItem(const ProcParamI& parameter, ProcEnumI::Item* item)
{
    // On false the item is left untouched, so callers have to stop there. That covers a parameter
    // without an enumeration, a value that does not convert to an integer and an index outside the
    // list.
    const ProcEnumI* items = parameter.enumeration();
    if (!items)
        return false;
    bool isNumber = false;
    const int index = parameter.value().toInt(&isNumber);
    if (!isNumber || index < 0 || index >= items->count())
        return false;
    *item = items->item(index);
    return true;
}

// The value as text: an enumeration's label, anything else as it converts.
QString valueText(const ProcParamI& parameter)
{
    return parameter.enumeration() ? parameter.enumText() : parameter.value().toString();
}

std::unique_ptr<juce::XmlElement> valueElement(const char* tag, const juce::String& value)
{
    auto element = std::make_unique<juce::XmlElement>(tag);
    element->setAttribute("val", value);
    return element;
}

// Empty for a parameter that is not a Tovra one, so the name tests built on it, for hide switches
// and internal limiters, come out false for the other families.
QString tovraName(const ProcParamI& parameter)
{
    // The interface's own answer is const-free; the name is only read.
    const PParam* tovra = const_cast<ProcParamI&>(parameter).toPParam();
    return tovra ? tovra->name() : QString();
}

bool isQuembra(const ProcParamI& parameter)
{
    return const_cast<ProcParamI&>(parameter).toQuembraParameter() != nullptr;
}

bool isHaverstrand(const ProcParamI& parameter)
{
    return const_cast<ProcParamI&>(parameter).toHvParameter() != nullptr;
}

// The band elements made so far with the key of their first parameter.
struct Band
{
    FilterT key;
    // Not owned: the element belongs to the StructuredElements map. Moving its unique_ptr into the
    // map leaves the element at the same address, so the pointer stays good while the map holds
    // it.
    juce::XmlElement* element;
};

// Sorts parameters into elements, one add call per parameter in iterator order, then one finish
// call. Without finish the delay element would be lost, since it stays in the builder until its
// final id is known. The map handed in must outlive the builder.
class StructuredBuilder
{
public:
    explicit StructuredBuilder(StructuredElements& elements)
        : elements_(elements)
    {
    }

    void add(const ProcParamI& parameter)
    {
        const int id = parameter.id();
        const FilterT key = parameter.eqKey;
        // This may create the band, whatever the role of the parameter, so the first parameter
        // with a given band key fixes where the band stands among the children.
        juce::XmlElement* band = bandFor(key, id);
        // A Tovra value as the user sees it, which the readers take: the Q of a band coupled
        // to its gain is the device's width, and written as such it would move at every
        // save. The readers turn a Haverstrand switch held inverted themselves.
        const bool tovra = const_cast<ProcParamI&>(parameter).toPParam() != nullptr;
        const QVariant value = tovra ? parameter.displayValue() : parameter.value();
        switch (parameter.eqRole) {
        case GainCode:
            // Gain and enable serve both levels: within a band they become attributes of it,
            // otherwise elements of their own. Frequency, slope, Q and the filter roles have no
            // meaning without a band and are dropped there.
            if (band)
                band->setAttribute("gain", floatText(value));
            else
                map(id, valueElement("gain", floatText(value)));
            break;
        case MuteCode:
            map(id, valueElement("mute", juce::String(flag(value))));
            break;
        case PolarityCode: {
            // A Haverstrand polarity is read by its sign, so -1 is written as 1 and 1 as 0. Tested
            // as a boolean, both would count as inverted.
            const bool inverted = isHaverstrand(parameter) ? value.toInt() < 0 : value.toBool();
            map(id, valueElement("polarity", juce::String(inverted ? 1 : 0)));
            break;
        }
        case DelayCode:
            delay()->setAttribute("val", floatText(value));
            delayValueId_ = id;
            // The value takes the delay element over from an enable that came earlier. With the
            // enable at id 7 and the value at id 8, the pending id goes from 7 back to -1 and the
            // element is filed under 8.
            pendingDelayId_ = -1;
            break;
        case DelayEnableCode:
            // Tested before delay() is called, because that call creates the element and the test
            // could then never succeed. An enable that follows the value leaves the value's id in
            // charge.
            if (!delay_)
                pendingDelayId_ = id;
            delay()->setAttribute("enable", flag(value));
            break;
        case EnableCode:
            if (band)
                band->setAttribute("enable", flag(value));
            else
                map(id, valueElement("enable", juce::String(flag(value))));
            break;
        case BandEnableCode:
            if (band)
                band->setAttribute("enable", flag(value));
            break;
        case SensitivityCode:
            map(id, valueElement("sens", text(valueText(parameter))));
            break;
        case FrequencyCode:
            if (band)
                band->setAttribute("freq", floatText(value));
            break;
        case SlopeCode:
            if (band)
                band->setAttribute("slope", floatText(value));
            break;
        case QCode:
            if (band)
                band->setAttribute("q", floatText(value));
            break;
        case FilterTypeCode:
            if (band)
                writeType(parameter, *band);
            break;
        case FilterSubtypeCode:
            if (band)
                writeSubtype(parameter, *band);
            break;
        case FilterOrderCode:
            if (band)
                writeOrder(parameter, *band);
            break;
        default:
            break;
        }
    }

    // The delay element goes with its value, or with its enable when it has no value.
    void finish()
    {
        if (!delay_)
            return;
        if (delayValueId_ >= 0 && pendingDelayId_ < 0)
            map(delayValueId_, std::move(delay_));
        else if (pendingDelayId_ > 0)
            map(pendingDelayId_, std::move(delay_));
    }

private:
    juce::XmlElement* bandFor(FilterT key, int id)
    {
        // Kind and index alone identify a band. The shelf subtype is not compared, so the key of
        // the band's first parameter decides "shelf_type" for the whole band.
        for (const Band& band : bands_)
            if (band.key.kind() == key.kind() && band.key.index() == key.index())
                return band.element;
        const char* name = bandElementName(key.kind());
        if (!name)
            return nullptr;
        auto element = std::make_unique<juce::XmlElement>(name);
        // Bands are numbered from 0 per element name, in order of first appearance and not by the
        // key's own index: "peq" keys with index 3 and then 5 are written as 0 and 1, and a
        // following "hpf" starts at 0 again.
        element->setAttribute("index", counters_[name]++);
        if (key.kind() == eq_data::LSF || key.kind() == eq_data::HSF)
            if (const char* shelf = shelfTypeName(key.shelfSubtypeIndex()))
                element->setAttribute("shelf_type", shelf);
        // The raw pointer has to be recorded before the next line moves the element away and
        // leaves the unique_ptr null.
        bands_.push_back({key, element.get()});
        return map(id, std::move(element));
    }

    juce::XmlElement* delay()
    {
        if (!delay_)
            delay_ = std::make_unique<juce::XmlElement>("delay");
        return delay_.get();
    }

    juce::XmlElement* map(int id, std::unique_ptr<juce::XmlElement> element)
    {
        juce::XmlElement* held = element.get();
        // One id can hold several elements: a mute parameter whose key names a new band files the
        // band first and then its own "mute" element, and they are written in that order.
        elements_[id].push_back(std::move(element));
        return held;
    }

    void writeType(const ProcParamI& parameter, juce::XmlElement& band)
    {
        ProcEnumI::Item item;
        // A value that names no item leaves the band without a "type". Past this check a Quembra
        // "peq" band uses the index itself as the filter code, while the last branch uses the
        // value of the item found.
        if (!namedItem(parameter, &item))
            return;
        if (isQuembra(parameter) && band.hasTagName("peq"))
            band.setAttribute("type", deviceFilterTypeName(parameter.value().toInt()));
        else if (isHaverstrand(parameter))
            band.setAttribute("type", text(valueText(parameter)));
        else
            band.setAttribute("type", text(crossoverTypeName(item.value)));
    }

    void writeSubtype(const ProcParamI& parameter, juce::XmlElement& band)
    {
        // Pass filters write the crossover name of the item and nothing when there is none. Other
        // bands write the label or the plain value, so they need no enumeration.
        const bool pass = band.hasTagName("hpf") || band.hasTagName("lpf");
        if (!pass) {
            band.setAttribute("subtype", text(valueText(parameter)));
            return;
        }
        ProcEnumI::Item item;
        if (namedItem(parameter, &item))
            band.setAttribute("subtype", text(crossoverTypeName(item.value)));
    }

    void writeOrder(const ProcParamI& parameter, juce::XmlElement& band)
    {
        ProcEnumI::Item item;
        if (!isQuembra(parameter) || !namedItem(parameter, &item))
            return;
        // Depends on parameter order: the type must already have been written for the order to be
        // combined with it. With no "type" on the band yet, the order's item value is stored there
        // as a number.
        if (band.hasAttribute("type"))
            setFilterTypeAttributes(QString::fromUtf8(band.getStringAttribute("type").toRawUTF8()), band, item.value);
        else
            band.setAttribute("type", juce::String(item.value));
    }

    StructuredElements& elements_;
    std::vector<Band> bands_;
    std::map<std::string, int> counters_;
    std::unique_ptr<juce::XmlElement> delay_;
    int delayValueId_ = -1;
    int pendingDelayId_ = -1;
};

bool isInternalLimiter(const ProcParamI& parameter)
{
    const QString name = tovraName(parameter);
    return name.contains(QLatin1String("VxLimiterXmax"), Qt::CaseInsensitive)
           || name.contains(QLatin1String("VxLimiterVx"), Qt::CaseInsensitive);
}

// Shared by both structured writers; the flag affects just the parameters that are not bound, as
// bound ones are written from the map without a limiter test.
void writeStructured(juce::XmlElement& parent, ProcParamIteratorI& parameters, bool withInternalLimiters)
{
    StructuredElements elements;
    buildStructuredElements(parameters, elements);
    ChildElements children;
    // Building the elements has run the iterator to its end, so without this rewind nothing would
    // be written.
    parameters.toFront();
    while (parameters.hasNext()) {
        const ProcParamI* parameter = parameters.next();
        if (!parameter || !isWrittenToProject(*parameter))
            continue;
        if (parameter->eqBound) {
            const auto mapped = elements.find(parameter->id());
            // Usual for a parameter that joined an existing band: if id 10 opened a "peq" and id
            // 11 added to it, the band is written at 10 and nothing is found at 11.
            if (mapped == elements.end())
                continue;
            for (auto& element : mapped->second)
                children.push_back(std::move(element));
            // The moved-from pointers are null. Clearing them keeps a second parameter with the
            // same id from adding null children.
            mapped->second.clear();
        } else if (withInternalLimiters || !isInternalLimiter(*parameter)) {
            children.push_back(parameter->toXml());
        }
    }
    appendChildElements(parent, children);
}

} // namespace

bool isWrittenToProject(const ProcParamI& parameter)
{
    if (parameter.access() == ProcParamI::Readable || !parameter.isPersistent())
        return false;
    return !tovraName(parameter).endsWith(QLatin1String("Hide"), Qt::CaseInsensitive);
}

void writePlainParams(juce::XmlElement& parent, ProcParamIteratorI& parameters)
{
    ChildElements children;
    parameters.toFront();
    while (parameters.hasNext()) {
        const ProcParamI* parameter = parameters.next();
        if (parameter && isWrittenToProject(*parameter))
            children.push_back(parameter->toXml());
    }
    appendChildElements(parent, children);
}

// Adds to the map without clearing it, so a caller that wants the elements of this iterator alone
// passes an empty one.
void buildStructuredElements(ProcParamIteratorI& parameters, StructuredElements& elements)
{
    StructuredBuilder builder(elements);
    parameters.toFront();
    while (parameters.hasNext()) {
        const ProcParamI* parameter = parameters.next();
        if (parameter && parameter->eqBound && isWrittenToProject(*parameter))
            builder.add(*parameter);
    }
    builder.finish();
}

void writeStructuredParams(juce::XmlElement& parent, ProcParamIteratorI& parameters)
{
    writeStructured(parent, parameters, true);
}

void writeStructuredParamsPublic(juce::XmlElement& parent, ProcParamIteratorI& parameters)
{
    writeStructured(parent, parameters, isInternalMode());
}

} // namespace zok
