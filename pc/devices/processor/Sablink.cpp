/*
 * Keeps the link from one input channel to a list of output legs, each with its amplifier data,
 * and saves, loads, describes and compares it. Inputs count from 1 and are shown as letters, while
 * output channels count from 0 and are shown from 1. Loading replaces the legs and then registers
 * the amplifiers read with them in one call.
 */
#include "devices/processor/Sablink.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/SablinkLegOverrides.h"
#include "devices/processor/TovraParamMap.h"

#include <QStringList>

namespace zok {

namespace {

constexpr int firstInput = 1;
constexpr int lastInput = 4;

QString text(const juce::XmlElement& element, const char* name)
{
    return fromJuceString(element.getStringAttribute(name));
}

// False as well when there is no processor, no such output, no matching parameter or no readable
// value, so a description can be made without a device.
bool bridged(const TovraParamMap* processor, int outputChannel)
{
    const TovraChanMap* channel = processor ? processor->output(outputChannel) : nullptr;
    int id = 0;
    QVariant value;
    return channel && channel->findParamBySuffix(QStringLiteral("AmpBridge"), &id)
           && channel->getParam(id, &value, ParamManagerI::FromProgram) && value.toBool();
}

} // namespace

QString inputLetter(int input)
{
    if (input < firstInput || input > lastInput)
        return QStringLiteral("?");
    return QString(QChar('A' + input - firstInput));
}

// Reverses inputLetter for A to D, looking at the first character alone: "B" gives 2. Lower case,
// other characters and an empty string give 0, which inputLetter shows as "?".
int inputNumber(const QString& letter)
{
    if (letter.isEmpty() || letter[0] < QChar('A') || letter[0] > QChar('D'))
        return 0;
    return letter[0].unicode() - 'A' + firstInput;
}

Sablink::Sablink(node::BaseNode* parent) : ModelNode(parent) {}

Sablink::~Sablink()
{
    // The destructor body runs before any member is destroyed, so these objects go in this fixed
    // order, whatever the order of declaration, while the legs and other members still exist.
    boundedHpf.reset();
    lpfOverride.reset();
    clearOverrides();
    savedState.reset();
}

void Sablink::clearOverrides()
{
    overrides.clear();
}

std::unique_ptr<juce::XmlElement> Sablink::toXml() const
{
    auto element = elementWithNode("sablink");
    element->setAttribute("id", toJuceString(id));
    element->setAttribute("version", toJuceString(version));
    element->setAttribute("inputChannel", inputChannel);
    auto* legList = element->createNewChildElement("legs");
    // Adding a child walks the list to its end, putting one first does not: the legs
    // go in from the last, so that a long list is written in one pass.
    for (auto at = legs.rbegin(); at != legs.rend(); ++at) {
        const SablinkLeg& leg = *at;
        auto* legElement = new juce::XmlElement("leg");
        legList->prependChildElement(legElement);
        legElement->setAttribute("index", leg.index);
        legElement->setAttribute("outputChannel", leg.outputChannel);
        legElement->setAttribute("ampGain", numberText(leg.ampGain));
        legElement->setAttribute("listDist", numberText(leg.listDist));
        auto* amp = legElement->createNewChildElement("amp");
        amp->setAttribute("name", toJuceString(leg.amp.name));
        amp->setAttribute("maxgain", numberText(leg.amp.gain));
        amp->setAttribute("voltage", numberText(leg.amp.voltage));
        amp->setAttribute("impedance", numberText(leg.amp.impedance));
        amp->setAttribute("power", numberText(leg.amp.power));
    }
    return element;
}

bool Sablink::fromXml(const juce::XmlElement* element, const QString& fileVersion, LoadErrors& errors)
{
    // A missing element counts as success and leaves the object as it was.
    if (!element)
        return true;
    readNodeChild(*element, fileVersion, errors);
    id = text(*element, "id");
    version = text(*element, "version");
    inputChannel = readIntAttribute(*element, "inputChannel");
    legs.clear();
    // Positions and not pointers, because legs may reallocate as it grows and would leave earlier
    // pointers dangling.
    std::vector<std::size_t> withAmp;
    if (const juce::XmlElement* legList = element->getChildByName("legs")) {
        for (const juce::XmlElement* legElement : legList->getChildIterator()) {
            SablinkLeg leg;
            leg.listDist = readStrictNumber(*legElement, "listDist", 0.0);
            leg.ampGain = readStrictNumber(*legElement, "ampGain", 0.0);
            leg.outputChannel = readIntAttribute(*legElement, "outputChannel");
            leg.index = readIntAttribute(*legElement, "index");
            if (const juce::XmlElement* amp = legElement->getChildByName("amp")) {
                leg.amp.name = text(*amp, "name");
                leg.amp.gain = readStrictNumber(*amp, "maxgain", 30.0);
                leg.amp.voltage = readStrictNumber(*amp, "voltage", 80.0);
                leg.amp.power = readStrictNumber(*amp, "power", 1600.0);
                leg.amp.impedance = readStrictNumber(*amp, "impedance", 4.0);
                // Taken before the leg is appended, so the current size is the index this leg will
                // get. A leg without an "amp" child keeps its default amplifier and is not
                // registered.
                withAmp.push_back(legs.size());
            }
            legs.push_back(leg);
        }
    }
    // Registered together, in leg order: one at a time, a long list costs a walk per leg.
    std::vector<AmplifierSpec*> amps;
    // Addresses are taken here, after the last append, when the vector no longer moves its legs.
    for (std::size_t at : withAmp)
        amps.push_back(&legs[at].amp);
    registerAmplifiers(amps);
    return true;
}

QString Sablink::describe(const TovraParamMap* processor) const
{
    QStringList items;
    for (const SablinkLeg& leg : legs) {
        // A negative channel means no output. It is shown as 0, which cannot be mistaken for a
        // real output since those start at 1.
        if (leg.outputChannel < 0) {
            items << QStringLiteral("0");
            continue;
        }
        QString item = QString::number(leg.outputChannel + 1);
        // Flipping the lowest bit gives the other output of the pair, 0 with 1 and 2 with 3. Input
        // 2 with a bridged channel 2 and an unassigned leg reads "B → 3-4,0".
        if (bridged(processor, leg.outputChannel))
            item += QStringLiteral("-%1").arg((leg.outputChannel ^ 1) + 1);
        items << item;
    }
    return QStringLiteral("%1 %2 ").arg(inputLetter(inputChannel), QChar(0x2192)) + items.join(QLatin1Char(','));
}

bool Sablink::sameSetup(const Sablink& other) const
{
    // The equal leg count checked here is what lets the loop index both lists with one counter.
    // The legs' ampGain and listDist and the amplifier's power take no part in the comparison.
    if (id != other.id || version != other.version || inputChannel != other.inputChannel
        || legs.size() != other.legs.size())
        return false;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const SablinkLeg& a = legs[i];
        const SablinkLeg& b = other.legs[i];
        if (a.index != b.index || a.outputChannel != b.outputChannel || a.amp.name != b.amp.name)
            return false;
        // The names are already known to be equal, so testing one is enough. For unnamed
        // amplifiers the figures are ignored; for named ones they must match exactly, without
        // tolerance.
        if (!a.amp.name.isEmpty()
            && (a.amp.gain != b.amp.gain || a.amp.voltage != b.amp.voltage || a.amp.impedance != b.amp.impedance))
            return false;
    }
    return true;
}

} // namespace zok
