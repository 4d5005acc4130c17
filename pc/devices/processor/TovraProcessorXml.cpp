/*
 * Writes the processor to a project's XML and reads it back, dividing values between the channels
 * and the sablinks placed on them. toXml stores bounded filter frequencies, gain, delay and air
 * distances with the sablinks, and uses special writers for the channels involved. fromXml
 * prepares the map and the sablink list, asks about sablinks without a definition file, reads the
 * channel values and then lays the sablink values on top. Both directions have to agree on tags,
 * channel numbering and which leg counts as the first.
 */
#include "core/StrictNumbers.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraMapBuilders.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/TovraSablinkApplier.h"
#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ProcParamI.h"
#include "devices/processor/services/SablinkFile.h"
#include "gui/ThemedMessageBox.h"
#include "model/Model.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <set>

namespace zok {

namespace {

bool isMainBlock(const ProcParamI& parameter, int role)
{
    return parameter.eqBound && parameter.eqKey.kind() == eq_data::Gain && parameter.eqRole == role;
}

bool isOwnedBySablink(ProcParamI& parameter)
{
    const PParam* plain = parameter.toPParam();
    return plain && plain->sablink.flag;
}

// Goes from role to id to parameter and gives null when a step fails or the parameter is not a
// PParam. The two finders below do the same, so their results can go to setFloat untested.
PParam* mainParam(TovraChanMap& channel, int role)
{
    int id = 0;
    if (!channel.paramValueById(role, &id))
        return nullptr;
    ProcParamI* found = channel.param(id);
    return found ? found->toPParam() : nullptr;
}

PParam* passFrequency(TovraChanMap& channel, eq_data::FilterKind kind)
{
    int id = 0;
    if (!channel.roleParamIdByOrdinal(eq_data::FilterT(kind, 0, 0), ProcParamI::FrequencyRole, &id))
        return nullptr;
    ProcParamI* found = channel.param(id);
    return found ? found->toPParam() : nullptr;
}

PParam* namedParam(TovraChanMap& channel, const QString& suffix)
{
    int id = 0;
    if (!channel.findParamBySuffix(suffix, &id))
        return nullptr;
    ProcParamI* found = channel.param(id);
    return found ? found->toPParam() : nullptr;
}

// A delay at its minimum is stored as none.
double storedDelay(const PParam& delay)
{
    if (!delay.isFloat())
        return 0.0;
    const float value = delay.value().toFloat();
    const float minimum = delay.minimum().toFloat();
    // The negated test also catches a NaN, which compares false with everything. Minimum 0 and
    // value 2.5 passes on; minimum 0.5 and a value that clampedFloat takes back to 0.5 gives 0.
    if (!(value > minimum) || (minimum > 0.0f && delay.clampedFloat(value) == minimum))
        return 0.0;
    // With a negative minimum a value can pass the test above and still be below zero: minimum -1
    // and value -0.5 is stored as 0.
    return std::max(0.0, double(value));
}

void setFloat(TovraChanMap& channel, PParam* parameter, double value)
{
    if (parameter)
        channel.setParam(parameter->id(), float(value), ParamManagerI::FromProgram, false);
}

// Yes for "Ignore Sablinks", no for "Cancel" or without a user interface.
bool ignoreMissingSablinks(const QString& list, const QString& file)
{
    // Nobody to ask without windows: the file is not read half.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const std::unique_ptr<QMessageBox> box = initThemedMessageBox(
        QApplication::activeWindow(),
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    box->setWindowTitle(QStringLiteral("Missing Sablink Files"));
    box->setText(QStringLiteral("Sonoplexis cannot find the following sablink definitions:\n%0\n\nas specified in\n  "
                               "%1\n\nTry reinstalling Sonoplexis to install the missing Sablink files.")
                    .arg(list, file));
    box->setInformativeText(QStringLiteral("You can ignore the missing sablinks or cancel?\nIf you ignore, the missing "
                                          "sablink legs will be reset to defaults."));
    box->addButton(QStringLiteral("Ignore Sablinks"), QMessageBox::YesRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->exec();
    // Cancel is the only button with the reject role, so Escape counts as Cancel too.
    return box->clickedButton() != cancel;
}

} // namespace

std::unique_ptr<juce::XmlElement> TovraProcessor::toXml() const
{
    std::unique_ptr<juce::XmlElement> element = Processor::toXml();
    if (!element || !map)
        return element;
    {
        auto device = std::make_unique<juce::XmlElement>("device");
        std::unique_ptr<ProcParamIteratorI> parameters = map->createIterator();
        writeParamsXml(*device, *parameters);
        element->addChildElement(device.release());
    }
    auto* sablinks = element->createNewChildElement("sablinks");
    // Both collections are filled while the sablinks are written and used by the channel loops, so
    // the sablinks have to come first. The element pointers stay good after the release below,
    // which passes on ownership without copying.
    std::set<int> boundedInputs;
    std::map<int, juce::XmlElement*> legElements;
    for (const Sablink* sablink : sablinkList) {
        std::unique_ptr<juce::XmlElement> own = sablink->toXml();
        if (!own)
            continue;
        if (sablink->boundedHpf && sablink->inputChannel > 0)
            if (TovraChanMap* input = map->input(sablink->inputChannel - 1)) {
                if (const PParam* frequency = passFrequency(*input, eq_data::HPF))
                    own->createNewChildElement("bounded_hpf")->setAttribute("freq", frequency->value().toDouble());
                boundedInputs.insert(sablink->inputChannel - 1);
            }
        juce::XmlElement* legs = own->getChildByName("legs");
        bool first = true;
        for (size_t n = 0; n < sablink->legs.size(); ++n) {
            // Leg n is matched to child n of the legs element, so unplaced legs are skipped
            // without shifting the count: with legs on -1 and 4, output 4 gets the second child.
            // This relies on Sablink::toXml writing one child per leg, in order.
            const SablinkLeg& leg = sablink->legs[n];
            if (leg.outputChannel < 0)
                continue;
            TovraChanMap* output = map->output(leg.outputChannel);
            if (juce::XmlElement* legElement = legs ? legs->getChildElement(int(n)) : nullptr) {
                // If two legs name the same output, the later one replaces the earlier.
                legElements[leg.outputChannel] = legElement;
                if (leg.listDist > 0.0 && output && namedParam(*output, QStringLiteral("AirDistance")))
                    legElement->createNewChildElement("air_distance")->setAttribute("val", leg.listDist);
            }
            if (!first || !output)
                continue;
            // Low-pass, gain and delay are stored once per sablink, from the first leg whose
            // output exists. A leg without an output in the map does not use up the turn.
            first = false;
            if (const PParam* lowPass = passFrequency(*output, eq_data::LPF); lowPass && sablink->lpfOverride)
                own->createNewChildElement("bounded_lpf")->setAttribute("freq", lowPass->value().toDouble());
            if (const PParam* gain = mainParam(*output, ProcParamI::GainRole))
                own->createNewChildElement("delta_gain")->setAttribute("val", gain->value().toDouble());
            if (const PParam* delay = mainParam(*output, ProcParamI::DelayRole))
                own->createNewChildElement("delta_delay")->setAttribute("val", storedDelay(*delay));
        }
        sablinks->addChildElement(own.release());
    }
    for (int i = 0; i < map->inputCount(); ++i) {
        auto* input = element->createNewChildElement("input");
        input->setAttribute("number", i + 1);
        std::unique_ptr<ProcParamIteratorI> parameters = map->input(i)->createIterator();
        if (boundedInputs.count(i))
            writeSablinkInputParamsXml(*parameters, *input);
        else
            writeStructuredParams(*input, *parameters);
    }
    for (int i = 0; i < map->outputCount(); ++i) {
        auto* output = element->createNewChildElement("output");
        output->setAttribute("number", i + 1);
        std::unique_ptr<ProcParamIteratorI> parameters = map->output(i)->createIterator();
        const auto leg = legElements.find(i);
        if (leg != legElements.end())
            writeSablinkOutputParamsXml(*parameters, *output, *leg->second);
        else
            writeStructuredParamsPublic(*output, *parameters);
    }
    return element;
}

void TovraProcessor::writeSablinkInputParamsXml(ProcParamIteratorI& parameters, juce::XmlElement& element)
{
    StructuredElements built;
    // Building walks the same iterator, hence the toFront before the loop.
    buildStructuredElements(parameters, built);
    parameters.toFront();
    while (ProcParamI* parameter = parameters.next()) {
        if (!isWrittenToProject(*parameter))
            continue;
        if (!isOwnedBySablink(*parameter)) {
            element.addChildElement(parameter->toXml().release());
            continue;
        }
        // The bounded high-pass frequency is kept with the Sablink.
        if (parameter->eqBound && parameter->eqKey.kind() == eq_data::HPF)
            continue;
        const auto found = built.find(parameter->id());
        if (found == built.end())
            continue;
        // Ownership of the built elements passes to the channel element here; those not taken are
        // freed together with built.
        for (std::unique_ptr<juce::XmlElement>& child : found->second)
            if (child)
                element.addChildElement(child.release());
    }
}

void TovraProcessor::writeSablinkOutputParamsXml(ProcParamIteratorI& parameters, juce::XmlElement& element,
                                                 const juce::XmlElement&)
{
    parameters.toFront();
    while (ProcParamI* parameter = parameters.next()) {
        if (!isWrittenToProject(*parameter))
            continue;
        if (isOwnedBySablink(*parameter)) {
            // Of the sablink-owned values only the main mute is written with the output. toXml
            // keeps the first leg's gain and delay with the sablink, as delta_gain and
            // delta_delay.
            if (isMainBlock(*parameter, ProcParamI::MuteRole))
                element.createNewChildElement("mute")->setAttribute("val", parameter->value().toBool() ? 1 : 0);
            continue;
        }
        const QString name = parameter->name();
        // toXml keeps a positive air distance on the leg, so the channel does not repeat it. The
        // first test looks at the end of the name, the second anywhere in it, both ignoring case.
        if (name.endsWith(QStringLiteral("AirDistance"), Qt::CaseInsensitive)
            || name.contains(QStringLiteral("VXLimiter"), Qt::CaseInsensitive))
            continue;
        element.addChildElement(parameter->toXml().release());
    }
}

bool TovraProcessor::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    loading = true;
    // Clears the flag on every way out, early returns included. While it is set
    // handleSynchroOperations puts itself off, which matters because the question about missing
    // sablinks runs an event loop in which that timer can fire.
    struct LoadingEnds
    {
        bool& flag;
        ~LoadingEnds() { flag = false; }
    } loadingEnds{loading};
    if (!Processor::fromXml(element, version, errors))
        return false;
    // A map fits one model, so an existing one is kept only when it was built for the same product
    // name, letter case aside. The base class reads its part of the element before this test.
    if (!map || mapModelKey.compare(productName(), Qt::CaseInsensitive) != 0)
        makeParamMap();
    const bool defined = definition() != nullptr;

    const juce::XmlElement* sablinks = element->getChildByName("sablinks");
    std::vector<std::pair<Sablink*, const juce::XmlElement*>> installed;
    std::vector<std::unique_ptr<Sablink>> missing;
    // A project without a sablinks element leaves the present list alone, while an empty element
    // clears it.
    if (sablinks) {
        clearSablinks();
        for (const juce::XmlElement* child : sablinks->getChildWithTagNameIterator("sablink")) {
            auto sablink = std::make_unique<Sablink>();
            sablink->fromXml(child, version, errors);
            if (sablinkFileExists(sablink->id)) {
                // The raw pointer is taken before release hands the node to the list. Sablinks
                // without a file never enter the list; missing owns them until this call ends.
                installed.emplace_back(sablink.get(), child);
                addSablink(sablink.release());
            } else {
                missing.push_back(std::move(sablink));
            }
        }
    }
    std::set<int> skippedInputs;
    std::set<int> skippedOutputs;
    if (!missing.empty()) {
        QString list;
        for (const std::unique_ptr<Sablink>& sablink : missing) {
            const QString channels = sablink->describe(map.get());
            // The texts go in through one arg call, so a percent sign and digit inside an id are
            // not taken for a place marker.
            list = list.isEmpty() ? QStringLiteral("  %1    On Channels [%2]").arg(sablink->id, channels)
                                  : QStringLiteral("%1\n  %2    On Channels [%3]").arg(list, sablink->id, channels);
        }
        const QString file = WorkspaceSettings::instance()->value(QStringLiteral("currentFile")).toString();
        if (!ignoreMissingSablinks(list, file))
            return false;
        // Ignoring a sablink also skips the stored values of its input and of its legs' outputs.
        // Input 3 is index 2 in the map, while leg outputs already count from 0.
        for (const std::unique_ptr<Sablink>& sablink : missing) {
            if (sablink->inputChannel > 0)
                skippedInputs.insert(sablink->inputChannel - 1);
            for (const SablinkLeg& leg : sablink->legs)
                skippedOutputs.insert(leg.outputChannel);
        }
    }
    if (!map)
        return defined;

    readPlainParams(element->getChildByName("device"), *map);
    for (const juce::XmlElement* input : element->getChildWithTagNameIterator("input")) {
        const int index = channelIndexOf(*input);
        if (!skippedInputs.count(index))
            if (TovraChanMap* channel = map->input(index))
                readStructuredParams(input, *channel);
    }
    for (const juce::XmlElement* output : element->getChildWithTagNameIterator("output")) {
        const int index = channelIndexOf(*output);
        if (!skippedOutputs.count(index))
            if (TovraChanMap* channel = map->output(index))
                readStructuredParams(output, *channel);
    }

    if (sablinks) {
        // Runs after the channel values are read and before the values stored with each sablink,
        // which are therefore written last.
        TovraSablinkApplier(*this).applyAll();
        for (const auto& [sablink, own] : installed) {
            const int inputNumber = readStrictInt(*own, "inputChannel", 0);
            if (const juce::XmlElement* hpf = own->getChildByName("bounded_hpf"); hpf && inputNumber > 0)
                if (TovraChanMap* input = map->input(inputNumber - 1))
                    setFloat(*input, passFrequency(*input, eq_data::HPF), readStrictNumber(*hpf, "freq", 0.0));
            // A structured binding can be captured only from C++20 on; clang refuses it before.
            auto number = [element = own](const char* tag, const char* attribute) {
                const juce::XmlElement* child = element->getChildByName(tag);
                return child ? readStrictNumber(*child, attribute, 0.0) : 0.0;
            };
            // A missing tag reads as 0.0. For the low-pass that means not stored and leaves the
            // filter alone; gain and delay are set in any case, so without a delta_gain tag the
            // gain is set to 0.
            const double lowPass = number("bounded_lpf", "freq");
            const double gain = number("delta_gain", "val");
            const double delay = number("delta_delay", "val");
            const juce::XmlElement* legs = own->getChildByName("legs");
            if (!legs)
                continue;
            bool first = true;
            for (const juce::XmlElement* leg : legs->getChildWithTagNameIterator("leg")) {
                TovraChanMap* output = map->output(readStrictInt(*leg, "outputChannel", -1));
                if (!output)
                    continue;
                if (first) {
                    // The turn goes to the first leg whose output exists, the same rule as in
                    // toXml. With delta_gain -3.5 and legs on outputs 4 and 5, only output 4 is
                    // set to -3.5.
                    first = false;
                    if (lowPass != 0.0)
                        setFloat(*output, passFrequency(*output, eq_data::LPF), lowPass);
                    setFloat(*output, mainParam(*output, ProcParamI::DelayRole), delay);
                    setFloat(*output, mainParam(*output, ProcParamI::GainRole), gain);
                }
                // Unlike the three values above, the distance is read for each leg.
                if (const juce::XmlElement* distance = leg->getChildByName("air_distance"))
                    if (PParam* air = namedParam(*output, QStringLiteral("AirDistance")))
                        output->setParam(air->id(), readStrictNumber(*distance, "val", 0.0), ParamManagerI::FromProgram,
                                         false);
            }
        }
        storeSablinksInOEMBlob();
    }
    // Without a model there is no venue to take the air conditions from, so this step is left out.
    if (Model* model = findModel())
        updateAirConditions(model->venue());
    return defined;
}

} // namespace zok
