#include "assistant/services/CrossoverType.h"
#include "core/StrictNumbers.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/services/ProcEnumI.h"
#include "devices/processor/services/ProcParamI.h"
#include "devices/processor/services/ProcParametersI.h"

#include <juce_core/juce_core.h>

namespace zok {

using eq_data::FilterT;

namespace {

// The largest band index a filter key holds; a larger one would wrap onto another band.
constexpr int highestBandIndex = 0x3FFF;

// The Quembra filter-type codes a "peq" band's "type" gives, and what the pass
// filter families add to them.
constexpr int quembraHighShelf = 1;
constexpr int quembraLowShelf = 2;
constexpr int quembraHighPass = 3;
constexpr int quembraLowPass = 4;
constexpr int linkwitzRileyStep = 2;
constexpr int besselStep = 4;

QString qtext(const juce::String& text)
{
    return QString::fromUtf8(text.toRawUTF8());
}

QString attributeText(const juce::XmlElement& element, const char* name)
{
    return qtext(element.getStringAttribute(name));
}

bool readBool(const juce::XmlElement& element, const char* name, bool fallback)
{
    return readFlagAttribute(element, name, fallback);
}

// The band of the key when the map has one; the key then names the map's own band.
bool bandKey(ProcParametersI& map, uint8_t kind, uint8_t subtype, int index, FilterT* key)
{
    if (index < 0 || index > highestBandIndex)
        return false;
    *key = FilterT(kind, subtype, uint32_t(index));
    return map.resolveFilterOrdinal(key);
}

void setCode(ProcParametersI& map, FilterT key, int code, const QVariant& value)
{
    int id = 0;
    if (map.roleParamId(key, code, &id))
        map.setParamValue(id, value);
}

// A switch of the map; a Haverstrand switch held inverted takes the other value.
void setSwitch(ProcParametersI& map, FilterT key, int code, bool value)
{
    int id = 0;
    if (!map.roleParamId(key, code, &id))
        return;
    ProcParamI* parameter = nullptr;
    if (map.parametersFamily() == ProcessorFamily::Haverstrand && map.eqParam(key, code, &parameter)
        && parameter->isInvertedSwitch())
        value = !value;
    map.setParamValue(id, value);
}

void readQuembraPeqType(ProcParametersI& map, FilterT key, const juce::XmlElement& band)
{
    int typeId = 0;
    const QString type = attributeText(band, "type");
    if (map.roleParamId(key, FilterTypeCode, &typeId) && !type.isEmpty()) {
        int code = 0;
        if (type == QLatin1String("hsf"))
            code = quembraHighShelf;
        else if (type == QLatin1String("lsf"))
            code = quembraLowShelf;
        else if (type == QLatin1String("hpf"))
            code = quembraHighPass;
        else if (type == QLatin1String("lpf"))
            code = quembraLowPass;
        if (code == quembraHighPass || code == quembraLowPass) {
            const int subtype = crossoverTypeFromName(attributeText(band, "subtype"));
            QString family;
            crossoverShortCode(subtype, &family, nullptr);
            PassFamily rows = PassFamily::Butterworth;
            if (family == QLatin1String("lr")) {
                code += linkwitzRileyStep;
                rows = PassFamily::LinkwitzRiley;
            } else if (family == QLatin1String("be")) {
                code += besselStep;
                rows = PassFamily::Bessel;
            }
            const int order = passOrderForSubtype(rows, subtype);
            if (order >= 0)
                setCode(map, key, FilterOrderCode, order);
        }
        map.setParamValue(typeId, code);
    }
    const int order = readStrictInt(band, "ord", -1);
    if (order == 1 || order == 2)
        setCode(map, key, FilterOrderCode, order - 1);
}

void readPeq(ProcParametersI& map, const juce::XmlElement& band)
{
    FilterT key;
    if (!bandKey(map, eq_data::PEQ, 0, readStrictInt(band, "index", 0), &key))
        return;
    setCode(map, key, FrequencyCode, readStrictFloat(band, "freq", 0.0f));
    setCode(map, key, GainCode, readStrictFloat(band, "gain", 0.0f));
    setCode(map, key, QCode, readStrictFloat(band, "q", 0.0f));
    setSwitch(map, key, EnableCode, readBool(band, "enable", false));
    switch (map.parametersFamily()) {
    case ProcessorFamily::Quembra:
        readQuembraPeqType(map, key, band);
        break;
    case ProcessorFamily::Haverstrand: {
        ProcParamI* type = nullptr;
        if (!map.eqParam(key, FilterTypeCode, &type))
            break;
        const QString text = attributeText(band, "type");
        int index = -1;
        if (const ProcEnumI* items = type->enumeration()) {
            for (int i = 0; i < items->count() && index < 0; ++i)
                if (items->item(i).label == text)
                    index = i;
            if (index >= 0)
                map.setParamValue(type->id(), index);
        } else {
            map.setParamValue(type->id(), text);
        }
        break;
    }
    case ProcessorFamily::Tovra:
        break;
    }
}

void readPass(ProcParametersI& map, const juce::XmlElement& band, bool highPass)
{
    const uint8_t kind = highPass ? eq_data::HPF : eq_data::LPF;
    FilterT key;
    if (!bandKey(map, kind, 0, readStrictInt(band, "index", 0), &key))
        return;
    if (band.hasAttribute("freq"))
        setCode(map, key, FrequencyCode, readStrictFloat(band, "freq", 0.0f));
    if (band.hasAttribute("subtype")) {
        ProcParamI* subtype = nullptr;
        int index = -1;
        if (map.eqParam(key, FilterSubtypeCode, &subtype) && subtype->enumeration()
            && subtype->enumeration()->indexOfValue(crossoverTypeFromName(attributeText(band, "subtype")), index))
            map.setParamValue(subtype->id(), index);
    }
    if (band.hasAttribute("enable"))
        setCode(map, key, EnableCode, readBool(band, "enable", false));
}

// The shelf ordinal of a "shelf_type"; an "lsf" that says "fir", which no writer
// writes, is a first-order low shelf.
uint32_t shelfOrdinal(const QString& shelfType, bool high)
{
    if (shelfType == QLatin1String("fir") && high)
        return 4;
    if (shelfType == QLatin1String("var"))
        return high ? 5 : 6;
    if (shelfType == QLatin1String("ord2"))
        return high ? 1 : 0;
    return high ? 3 : 2;
}

void readShelf(ProcParametersI& map, const juce::XmlElement& band, bool high)
{
    const int index = readStrictInt(band, "index", 0);
    FilterT probe;
    if (!bandKey(map, eq_data::PEQ, 0, index, &probe))
        return;
    uint8_t kind = 0;
    uint8_t subtype = 0;
    FilterT::shelfKey(shelfOrdinal(attributeText(band, "shelf_type"), high), &kind, &subtype);
    const FilterT key(kind, subtype, uint32_t(index));
    setCode(map, key, FrequencyCode, readStrictFloat(band, "freq", 0.0f));
    setCode(map, key, SlopeCode, readStrictFloat(band, band.hasAttribute("q") ? "q" : "slope", 0.0f));
    setCode(map, key, EnableCode, readStrictNumber(band, "enable", 0.0) != 0.0);
    setCode(map, key, GainCode, readStrictFloat(band, "gain", 0.0f));
}

bool isInternalLimiterTag(const QString& tag)
{
    return tag.startsWith(QLatin1String("VxLimiterXmax")) || tag.startsWith(QLatin1String("VxLimiterVx"));
}

// A channel's delay and polarity. A delay element without "enable" leaves the
// delay's switch to its own element; "val" other than 0 is an inverted polarity,
// held as true by a switch and as -1 by a number.
void readHaverstrandChannelValue(ProcParametersI& map, const juce::XmlElement& element, bool delay)
{
    const FilterT channel;
    if (delay) {
        setCode(map, channel, DelayCode, readStrictFloat(element, "val", 0.0f));
        if (element.hasAttribute("enable"))
            setSwitch(map, channel, DelayEnableCode, readBool(element, "enable", true));
        return;
    }
    ProcParamI* polarity = nullptr;
    if (!map.eqParam(channel, PolarityCode, &polarity))
        return;
    const bool inverted = readStrictNumber(element, "val", 0.0) != 0.0;
    map.setParamValue(polarity->id(), polarity->isBool() ? QVariant(inverted) : QVariant(inverted ? -1 : 1));
}

// The channel's own small elements as the structured writer names them, when no
// parameter carries that name: the channel band's parameter of the role.
bool readChannelRoleValue(ProcParametersI& map, const QString& lower, const juce::XmlElement& element)
{
    const FilterT channel;
    if (lower == QLatin1String("gain"))
        setCode(map, channel, GainCode, readStrictFloat(element, "val", 0.0f));
    else if (lower == QLatin1String("mute"))
        setSwitch(map, channel, MuteCode, readBool(element, "val", false));
    else if (lower == QLatin1String("polarity"))
        setSwitch(map, channel, PolarityCode, readBool(element, "val", false));
    else if (lower == QLatin1String("enable"))
        setSwitch(map, channel, EnableCode, readBool(element, "val", false));
    else if (lower == QLatin1String("delay")) {
        setCode(map, channel, DelayCode, readStrictFloat(element, "val", 0.0f));
        if (element.hasAttribute("enable"))
            setSwitch(map, channel, DelayEnableCode, readBool(element, "enable", true));
    } else
        return false;
    return true;
}

// A named element of the structured form: its "val" by the parameter's type.
void readNamedValue(ProcParametersI& map, ProcParamI& parameter, const juce::XmlElement& element)
{
    const int id = parameter.id();
    if (parameter.isBool()) {
        // A parameter's own element holds its value as stored, a switch held inverted too.
        map.setParamValue(id, readBool(element, "val", false));
    } else if (parameter.isFloat()) {
        map.setParamValue(id, readStrictFloat(element, "val", 0.0f));
    } else if (parameter.isEnum()) {
        QVariant value(0);
        const ProcEnumI* items = parameter.enumeration();
        if (!items || !items->valueOfLabel(attributeText(element, "val"), value))
            value = 0;
        map.setParamValue(id, value);
    } else if (parameter.isInt()) {
        map.setParamValue(id, readStrictInt(element, "val", 0));
    } else if (parameter.isString()) {
        map.setParamValue(id, attributeText(element, "val"));
    }
}

} // namespace

void setParamFromAttribute(const juce::XmlElement& element, const char* attribute, ProcParamI& parameter,
                           ProcParametersI& parameters)
{
    const int id = parameter.id();
    if (parameter.isBool()) {
        parameters.setParamValue(id, readBool(element, attribute, false));
    } else if (parameter.isFloat()) {
        parameters.setParamValue(id, readStrictFloat(element, attribute, 0.0f));
    } else if (parameter.isEnum()) {
        QVariant value;
        const ProcEnumI* items = parameter.enumeration();
        if (items && items->valueOfLabel(attributeText(element, attribute), value))
            parameters.setParamValue(id, value);
    } else if (parameter.isInt()) {
        parameters.setParamValue(id, readStrictInt(element, attribute, 0));
    } else if (parameter.isString()) {
        parameters.setParamValue(id, attributeText(element, attribute));
    }
}

void readPlainParam(const QString& name, const juce::XmlElement& element, ProcParametersI& parameters)
{
    ProcParamI* parameter = nullptr;
    if (parameters.paramByName(name, &parameter)) {
        setParamFromAttribute(element, "val", *parameter, parameters);
        return;
    }
    for (int i = 0; i < element.getNumAttributes(); ++i) {
        const juce::String attribute = element.getAttributeName(i);
        if (parameters.paramByName(name + QLatin1Char(':') + qtext(attribute), &parameter))
            setParamFromAttribute(element, attribute.toRawUTF8(), *parameter, parameters);
    }
}

bool readPlainParams(const juce::XmlElement* element, ProcParametersI& parameters)
{
    if (!element)
        return false;
    for (const juce::XmlElement* child : element->getChildIterator()) {
        QString name = qtext(child->getTagName());
        if (child->getNumChildElements() == 0) {
            readPlainParam(name, *child, parameters);
            continue;
        }
        name.replace(QLatin1Char(':'), QLatin1Char('/'));
        for (const juce::XmlElement* value : child->getChildWithTagNameIterator("value")) {
            const QString path = name + QLatin1Char('/') + attributeText(*value, "name");
            ProcParamI* parameter = nullptr;
            if (parameters.paramByName(path, &parameter)) {
                setParamFromAttribute(*value, "val", *parameter, parameters);
                continue;
            }
            for (int i = 0; i < value->getNumAttributes(); ++i) {
                const juce::String attribute = value->getAttributeName(i);
                if (parameters.paramByName(path + QLatin1Char(':') + qtext(attribute), &parameter))
                    setParamFromAttribute(*value, attribute.toRawUTF8(), *parameter, parameters);
            }
        }
    }
    return true;
}

int channelIndexOf(const juce::XmlElement& element)
{
    const int number = readStrictInt(element, "number", 0);
    return number > 0 ? number - 1 : -1;
}

bool readStructuredParams(const juce::XmlElement* element, ProcParametersI& parameters)
{
    if (!element)
        return true;
    const bool haverstrand = parameters.parametersFamily() == ProcessorFamily::Haverstrand;
    for (const juce::XmlElement* child : element->getChildIterator()) {
        const QString tag = qtext(child->getTagName());
        const QString lower = tag.toLower();
        if (lower == QLatin1String("peq")) {
            readPeq(parameters, *child);
        } else if (lower == QLatin1String("hpf") || lower == QLatin1String("lpf")) {
            readPass(parameters, *child, lower == QLatin1String("hpf"));
        } else if (lower == QLatin1String("lsf") || lower == QLatin1String("hsf")) {
            readShelf(parameters, *child, lower == QLatin1String("hsf"));
        } else if (isInternalLimiterTag(tag) && !isInternalMode()) {
            continue;
        } else if (haverstrand && (lower == QLatin1String("delay") || lower == QLatin1String("polarity"))) {
            readHaverstrandChannelValue(parameters, *child, lower == QLatin1String("delay"));
        } else {
            ProcParamI* parameter = nullptr;
            if (parameters.paramByName(tag, &parameter))
                readNamedValue(parameters, *parameter, *child);
            else
                readChannelRoleValue(parameters, lower, *child);
        }
    }
    return true;
}

} // namespace zok
