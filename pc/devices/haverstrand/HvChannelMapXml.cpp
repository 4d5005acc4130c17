/*
 * Writes a channel's saved values to XML and reads them back, with the equalizer's values in a
 * nested "eq" element. Writing cuts the channel prefix off each parameter name and hands the
 * dotted rest to HvNameTree; reading walks the elements, rebuilds the full dotted name and looks
 * it up in the data map. The parameters must therefore be in the data map before a load, since a
 * name that finds nothing is passed over.
 */
#include "core/StrictNumbers.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/HvNameTree.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/services/ProcParamI.h"

#include <juce_core/juce_core.h>

// The channels' values in the project file, and their equalizers'.

namespace zok {

namespace {

QString qtext(const juce::String& text)
{
    return QString::fromUtf8(text.toRawUTF8());
}

const char* channelTag(const HvChannelMap& map)
{
    // Input is what remains, so a map that overrides none of the three flags is also written as
    // "input".
    if (map.isZone())
        return "zone";
    if (map.isOutput())
        return "output";
    return "input";
}

constexpr const char* generatorName = "IN-400.%1";

} // namespace

QString HvChannelMap::channelText() const
{
    if (channel_.kind() == HvChannelInfo::Input && channel_.bank() == HvChannelInfo::Generator)
        return channel_.categoryName();
    return QStringLiteral("%1%2").arg(channel_.categoryName()).arg(channel_.index() + 1);
}

std::unique_ptr<juce::XmlElement> HvChannelMap::toXml() const
{
    auto element = elementWithNode(channelTag(*this));
    element->setAttribute("chan", juce::String::fromUTF8(channelText().toUtf8().constData()));
    HvNameTree names;
    for (const auto& [id, parameter] : byId_) {
        // Parameters bound to the equalizer are left to its "eq" element; without an equalizer
        // they stay among the channel's own values.
        if (!parameter->definition()->save || (equalizer_ && parameter->eqBound))
            continue;
        const QString name = parameter->name();
        // Only the first dot ends the prefix: "IN-400.A.B" is filed as "A.B", and a name without a
        // dot is kept whole.
        const int dot = name.indexOf(QLatin1Char('.'));
        names.insert(dot >= 0 ? name.mid(dot + 1) : name, parameter);
    }
    names.writeInto(*element);
    if (equalizer_)
        element->addChildElement(equalizer_->toXml().release());
    return element;
}

bool HvChannelMap::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    // The "node" child is consumed here, which is why readValues steps over it.
    readNodeChild(*element, version, errors);
    readValues(*element, channel_.toString(), version, errors);
    return true;
}

HvParameter* HvChannelMap::storedParameter(const QString& name) const
{
    if (!dataMap_)
        return nullptr;
    if (HvParameter* parameter = dataMap_->getParameter(name))
        return parameter;
    // Only the generator gets a second try, with everything up to the first dot replaced: "X.A.B"
    // is then looked up as "IN-400.A.B".
    const bool generator = channel_.kind() == HvChannelInfo::Input && channel_.bank() == HvChannelInfo::Generator;
    const int dot = name.indexOf(QLatin1Char('.'));
    if (!generator || dot < 0)
        return nullptr;
    return dataMap_->getParameter(QString::fromLatin1(generatorName).arg(name.mid(dot + 1)));
}

void HvChannelMap::readValues(const juce::XmlElement& element, const QString& prefix, const QString& version,
                              LoadErrors& errors)
{
    // The channel's own id is no value.
    const bool channelElement = prefix == channel_.toString();
    for (int i = 0; i < element.getNumAttributes(); ++i) {
        const QString attribute = HvNameTree::parameterName(qtext(element.getAttributeName(i)));
        if (channelElement && attribute == QLatin1String("chan"))
            continue;
        HvParameter* parameter = storedParameter(prefix + QLatin1Char('.') + attribute);
        // An unknown attribute is skipped without an entry in errors.
        if (!parameter)
            continue;
        const juce::String value = element.getAttributeValue(i);
        switch (parameter->definition()->type) {
        // Numbers that do not parse strictly leave the parameter at its present value.
        case HvPDFParameter::FloatType:
            if (const std::optional<float> number = strictFloat(value))
                parameter->setValue(*number);
            break;
        case HvPDFParameter::IntegerType:
            if (const std::optional<int> number = strictInt(value))
                parameter->setValue(*number);
            break;
        case HvPDFParameter::BooleanType:
            // Unlike the numbers, a switch is set whatever the text: "1" and "TRUE" give true, "0"
            // and "yes" give false.
            parameter->setValue(strictInt(value).value_or(0) != 0 || value.equalsIgnoreCase("true"));
            break;
        default:
            parameter->setValue(qtext(value));
            break;
        }
    }
    for (const juce::XmlElement* child : element.getChildIterator()) {
        if (child->hasTagName("node"))
            continue;
        if (child->hasTagName("eq")) {
            if (equalizer_)
                equalizer_->fromXml(child, version, errors);
            continue;
        }
        const QString tag = HvNameTree::parameterName(qtext(child->getTagName()));
        // An element with "value" stands for a single parameter, so its other attributes and its
        // children are not read.
        if (child->hasAttribute("value")) {
            if (HvParameter* parameter = storedParameter(prefix + QLatin1Char('.') + tag))
                parameter->setFromText(qtext(child->getStringAttribute("value")));
            continue;
        }
        // The tag extends the prefix: under "P", an attribute B of element A is looked up as
        // "P.A.B".
        readValues(*child, prefix.isEmpty() ? tag : prefix + QLatin1Char('.') + tag, version, errors);
    }
}

std::unique_ptr<juce::XmlElement> HvEqualizerData::toXml() const
{
    auto element = elementWithNode("eq");
    // createIterator is not const but only copies the parameter pointers, so the cast modifies
    // nothing here.
    auto parameters = const_cast<HvEqualizerData*>(this)->createIterator();
    writePlainParams(*element, *parameters);
    return element;
}

bool HvEqualizerData::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    return readStructuredParams(element, *this);
}

} // namespace zok
