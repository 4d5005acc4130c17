/*
 * Writes a speaker's settings to an XML element and reads them back. toXml stores the mode and the
 * switch option as attributes, other settings as "modifier" children, and adds the DMV values and
 * the equalizer. fromXml works in a fixed order: node data, DMV-L values, operating mode, switch
 * option, child elements and last the crossover. A refused mode or option does not stop the load;
 * the first one is selected in its place and an entry goes to errors.
 */
#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "definitions/OperatingMode.h"
#include "definitions/ParameterNames.h"
#include "definitions/ProductLineRules.h"
#include "definitions/XoverFilters.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/Equalizer.h"
#include "model/LoadErrors.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

namespace zok {

namespace {

const char* const airLossCompensation = "ePID_AIRLOSS_EQ_ENABLE";
const char* const crossoverEnum = "xover_type";

// Empty or missing is true; "0" and "false" in any case are false.
bool readSpeakerFlag(const juce::XmlElement& element, const char* name)
{
    const QString text = fromJuceString(element.getStringAttribute(name));
    if (text.isEmpty())
        return true;
    return text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString textAttribute(const juce::XmlElement& element, const char* name)
{
    return fromJuceString(element.getStringAttribute(name));
}

// Any type whose value is not 0 (or true) counts as on.
bool isOn(const Param& param)
{
    return param.value().kind() == ParamValue::BoolTag ? param.toBool() : param.toFloat() != 0.0f;
}

} // namespace

std::unique_ptr<juce::XmlElement> Speaker::toXml() const
{
    auto element = elementWithNode("speaker");
    element->setAttribute("opmode", toJuceString(operatingMode_));
    element->setAttribute("modifier", toJuceString(settingText(switchType)));
    for (const Setting& setting : settings_) {
        // The switch option is already in the attribute above. The throw is left out, and fromXml
        // passes over it too when an element carries one.
        if (setting.first == switchType || setting.first == throwType)
            continue;
        auto* child = element->createNewChildElement("modifier");
        child->setAttribute("type", toJuceString(setting.first));
        child->setAttribute("name", toJuceString(setting.second));
    }
    const ZokDefinitionFile* product = definition();
    if (parameters_ && product && isDmvProductLine(*product)) {
        Param crossover;
        if (speakerParameter(CrossoverParameter, crossover)) {
            const int index = crossover.toInt();
            QString text;
            const LoudspeakerParameterFile* definitions = loudspeakerParameters(product);
            // The name is preferred and the number stands in when the definitions give none;
            // crossoverIndexOf accepts both forms.
            if (!definitions || !enumValueName(*definitions, QLatin1String(crossoverEnum), index, text)
                || text.isEmpty())
                text = QString::number(index);
            element->setAttribute("xover", toJuceString(text));
        }
        if (isDmvLModel(*product)) {
            element->setAttribute("arrayLengthOptEnb", isThrowEnabled() ? 1 : 0);
            const QVariant distance = parameters_->localValue(SpeakerParameters::airLossDistanceName);
            // An unset distance is not written as 0, and fromXml sets one only if the attribute
            // exists, so "unset" survives a save and load.
            if (distance.isValid())
                element->setAttribute("airLossDistance", numberText(distance.toFloat()));
            Param compensation;
            // A parameter set that lacks this entry counts as compensation on, just as
            // readSpeakerFlag treats a missing attribute.
            const bool on = !speakerParameterByName(QLatin1String(airLossCompensation), compensation)
                         || isOn(compensation);
            element->setAttribute("airLossCompEnb", on ? 1 : 0);
        }
    }
    // addChildElement takes ownership of the raw pointer, hence the release.
    if (equalizer_)
        element->addChildElement(equalizer_->toXml().release());
    return element;
}

bool Speaker::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    const ZokDefinitionFile* product = definition();
    if (parameters_ && product && isDmvLModel(*product)) {
        parameters_->setLocalValue(SpeakerParameters::throwEnabledName, readSpeakerFlag(*element, "arrayLengthOptEnb"));
        setSpeakerParameterByName(QLatin1String(airLossCompensation),
                                  boolParameter(readSpeakerFlag(*element, "airLossCompEnb")));
        if (element->hasAttribute("airLossDistance"))
            parameters_->setLocalValue(SpeakerParameters::airLossDistanceName,
                                       readStrictFloat(*element, "airLossDistance", 0.0f));
    }

    const QString mode = textAttribute(*element, "opmode");
    // The mode comes before the options because these are looked up among the modifiers of the
    // current mode. The name recorded in errors is the one the element asked for, not the one
    // selected.
    if (!setOperatingMode(mode, false)) {
        selectFirstOperatingMode();
        errors.add(LoadErrors::SpeakerModeReset, mode);
    }
    const QString switchOption = textAttribute(*element, "modifier");
    const OperatingMode* current = operatingModeDefinition();
    const bool offersSwitch = current && current->findModifier(switchType)
                           && !current->findModifier(switchType)->options.isEmpty();
    // A mode without switch options is written with an empty "modifier"; that is
    // nothing refused.
    if (!(switchOption.isEmpty() && current && !offersSwitch) && !applySetting(switchType, switchOption, false)) {
        selectOptionByIndex(switchType, 0);
        errors.add(LoadErrors::SpeakerSwitchReset, switchOption);
    }

    for (const auto* child : element->getChildIterator()) {
        if (child->hasTagName("equalizer")) {
            // A failed equalizer ends the load with false. The mode and options read before it
            // stay applied, and the crossover is not read.
            if (!equalizer_ || !equalizer_->fromXml(child, version, errors))
                return false;
        } else if (child->hasTagName("modifier")) {
            // Only the type is lower-cased for the comparisons below; the name goes to
            // applySetting as written.
            const QString type = textAttribute(*child, "type").toLower();
            const QString name = textAttribute(*child, "name");
            // A cardioid option is read back only for a subwoofer, though toXml writes one for any
            // speaker that has the setting.
            if (type == throwType || (type == cardioidType && !isSubwoofer()))
                continue;
            if (!applySetting(type, name, false)) {
                selectOptionByIndex(type, 0);
                errors.add(LoadErrors::SpeakerSwitchReset, type + QLatin1Char('=') + name);
            }
        }
    }
    // This comes last because a variable crossover takes its frequency and subtype from the
    // equalizer bands read in the loop. Run earlier, it would send the values the bands had before
    // the load.
    if (product && isDmvProductLine(*product))
        readCrossover(*element);
    return true;
}

} // namespace zok
