#include "devices/quembra/QuembraProcessor.h"

#include "core/StrictNumbers.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPathTable.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "model/AbstractNetworkDevice.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

// The body of a Quembra amplifier's "processor" element in the project file.

namespace zok {

namespace {

// A group with this many saved parameters or more holds them as child elements.
constexpr int childFormThreshold = 5;
constexpr int highestSpeakerCount = 99;

juce::String text(const QString& value)
{
    return juce::String(value.toUtf8().constData());
}

QString qtext(const juce::String& value)
{
    return QString::fromUtf8(value.toRawUTF8());
}

QChar letter(int channel)
{
    return QChar('A' + channel);
}

// The source block's parameter paths of one input channel, as the file names them.
struct SourceField
{
    const char* element;
    const char* attribute;
    const char* path;
    // Whether %1 is the channel letter rather than its digit.
    bool byLetter;
};

const SourceField sourceFields[] = {
    {"main", "chan", "ampli/routing_mtx/main_input_Ch%1", true},
    {"main", "gain", "ampli/%1/main_gain/gain", false},
    {"main", "polarity", "ampli/%1/main_gain/polarity", false},
    {"backup", "chan", "ampli/routing_mtx/backup_input_Ch%1", true},
    {"backup", "gain", "ampli/%1/bkp_gain/gain", false},
    {"backup", "polarity", "ampli/%1/bkp_gain/polarity", false},
    {"mode", "val", "ampli/%1/bkp_sett/mode", false},
    {"notch", "enable", "ampli/%1/bkp_sett/notch_en", false},
    {"notch", "freq", "ampli/%1/bkp_sett/pilot_freq", false},
    {"notch", "q", "ampli/%1/bkp_sett/pilot_q", false},
    {"gate", "threshold", "ampli/%1/bkp_sett/threshold", false},
    {"gate", "release", "ampli/%1/bkp_sett/trigger_time", false},
};

QString sourcePath(const SourceField& field, int channel)
{
    return QString::fromLatin1(field.path).arg(field.byLetter ? QString(letter(channel)) : QString::number(channel));
}

QString aesLinkPath(int link)
{
    return QStringLiteral("ampli/routing_mtx/aes_link_out_D%1").arg(link);
}

QString presetIndexPath(int channel, int section)
{
    return QStringLiteral("spkr/preset/%1/section#%2_preset_index").arg(channel).arg(section);
}

QString speakerCountPath(int channel)
{
    return QStringLiteral("spkr/devices/nr_of_speakers_Ch%1").arg(letter(channel));
}

QuembraParameter* channelMute(const QuembraChannelMap& channel)
{
    const auto found = channel.parametersById().find(QuembraParameter::MuteId);
    return found == channel.parametersById().end() ? nullptr : found->second;
}

bool writesSpeakerPreset(int mode, int channel)
{
    return mode == 1 || (mode == 2 && channel == 0) || channel == 2 || (mode == 4 && channel == 0);
}

} // namespace

void QuembraProcessor::writeParamsXml(juce::XmlElement& parent, ProcParamIteratorI& parameters) const
{
    std::map<QString, std::vector<const QuembraParameter*>> groups;
    parameters.toFront();
    while (parameters.hasNext()) {
        const auto* parameter = dynamic_cast<const QuembraParameter*>(parameters.next());
        if (parameter && parameter->isPersistent() && parameter->payload())
            groups[parameter->payload()->path()].push_back(parameter);
    }
    ChildElements children;
    for (const auto& [path, members] : groups) {
        auto group = std::make_unique<juce::XmlElement>(text(quembraXmlName(QString(path).replace(QLatin1Char('/'), QLatin1Char(':')))));
        if (int(members.size()) >= childFormThreshold) {
            for (const QuembraParameter* member : members)
                group->addChildElement(member->toXml(true).release());
        } else {
            for (const QuembraParameter* member : members)
                member->writeValue(*group, QString());
        }
        children.push_back(std::move(group));
    }
    appendChildElements(parent, children);
}

std::unique_ptr<juce::XmlElement> QuembraProcessor::sourceToXml(int channel) const
{
    auto source = std::make_unique<juce::XmlElement>("source");
    juce::XmlElement* main = source->createNewChildElement("main");
    juce::XmlElement* backup = source->createNewChildElement("backup");
    juce::XmlElement* mode = source->createNewChildElement("mode");
    juce::XmlElement* notch = mode->createNewChildElement("notch");
    juce::XmlElement* gate = mode->createNewChildElement("gate");
    const std::map<std::string, juce::XmlElement*> elements{
        {"main", main}, {"backup", backup}, {"mode", mode}, {"notch", notch}, {"gate", gate}};
    for (const SourceField& field : sourceFields) {
        const QuembraParameter* parameter = getParameter(sourcePath(field, channel));
        if (!parameter)
            continue;
        juce::XmlElement* element = elements.at(field.element);
        if (parameter->isFloat())
            parameter->writeValue(*element, QString::fromLatin1(field.attribute));
        else if (parameter->isBool())
            element->setAttribute(field.attribute, parameter->value().toBool() ? 1 : 0);
        else
            element->setAttribute(field.attribute, parameter->value().toInt());
    }
    return source;
}

void QuembraProcessor::sourceFromXml(const juce::XmlElement& input, int channel)
{
    const juce::XmlElement* source = nullptr;
    for (const juce::XmlElement* child : input.getChildWithTagNameIterator("source"))
        if (child->getNumChildElements() > 0) {
            source = child;
            break;
        }
    if (!source)
        return;
    const juce::XmlElement* mode = source->getChildByName("mode");
    const std::map<std::string, const juce::XmlElement*> elements{
        {"main", source->getChildByName("main")},
        {"backup", source->getChildByName("backup")},
        {"mode", mode},
        {"notch", mode ? mode->getChildByName("notch") : nullptr},
        {"gate", mode ? mode->getChildByName("gate") : nullptr}};
    for (const SourceField& field : sourceFields) {
        const juce::XmlElement* element = elements.at(field.element);
        QuembraParameter* parameter = element ? getParameter(sourcePath(field, channel)) : nullptr;
        if (!parameter)
            continue;
        const bool singlePrecision = std::string(field.attribute) == "gain";
        if (parameter->isFloat()) {
            parameter->setValue(singlePrecision ? QVariant(readStrictFloat(*element, field.attribute, 0.0f))
                                                : QVariant(readStrictNumber(*element, field.attribute, 0.0)));
        } else if (parameter->isBool()) {
            parameter->setValue(readFlagAttribute(*element, field.attribute, false));
        } else {
            parameter->setValue(readIntAttribute(*element, field.attribute));
        }
    }
}

std::unique_ptr<juce::XmlElement> QuembraProcessor::toXml() const
{
    if (!definition())
        return nullptr;
    auto element = Processor::toXml();
    if (!element || !map_)
        return element;
    auto device = std::make_unique<juce::XmlElement>("device");
    auto parameters = map_->createIterator();
    writeParamsXml(*device, *parameters);
    juce::XmlElement* links = new juce::XmlElement("aes_link");
    for (int link = 1; link <= 4; ++link) {
        const QuembraParameter* parameter = getParameter(aesLinkPath(link));
        links->setAttribute(text(QStringLiteral("D%1").arg(link)), parameter ? parameter->value().toInt() : 0);
    }
    device->addChildElement(links);
    element->addChildElement(device.release());

    for (QuembraChannelMap* channel : map_->inputChannels()) {
        const int index = channel->channelIndex();
        auto input = std::make_unique<juce::XmlElement>("input");
        if (auto node = channel->ModelNode::toXml())
            input->addChildElement(node.release());
        input->setAttribute("number", index + 1);
        auto members = channel->createIterator();
        writeStructuredParams(*input, *members);
        input->addChildElement(sourceToXml(index).release());
        const QuembraSablinkRecord* record = map_->channelSablink(AudioChannelInfo::input(index).bits);
        if (record && writesSpeakerPreset(record->mode, index)) {
            juce::XmlElement* preset = input->createNewChildElement("speaker_preset");
            preset->setAttribute("name", text(record->name));
            preset->setAttribute("rev", record->revision);
            preset->setAttribute("id", record->id);
            const QuembraParameter* count = getParameter(speakerCountPath(index));
            preset->setAttribute("count", count ? count->value().toInt() : 1);
            preset->setAttribute("mode", record->mode);
            QStringList options;
            const std::size_t sections = record->source ? record->source->sections.size() : 0;
            for (std::size_t section = 0; section < sections; ++section) {
                const QuembraParameter* option = getParameter(presetIndexPath(index, int(section)));
                options << QString::number(option ? option->value().toInt() : 0);
            }
            preset->setAttribute("opts", text(options.join(QLatin1Char(','))));
        }
        element->addChildElement(input.release());
    }
    for (QuembraChannelMap* channel : map_->outputChannels()) {
        auto output = std::make_unique<juce::XmlElement>("output");
        output->setAttribute("number", channel->channelIndex() + 1);
        // Outputs have no equalizer: their mute is all they keep.
        if (const QuembraParameter* mute = channelMute(*channel)) {
            output->setAttribute("mute", mute->value().toBool() ? 1 : 0);
        }
        element->addChildElement(output.release());
    }
    return element;
}

bool QuembraProcessor::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element || !element->hasTagName("processor"))
        return false;
    loading_ = true;
    const bool read = readBody(*element, version, errors);
    loading_ = false;
    return read;
}

bool QuembraProcessor::readBody(const juce::XmlElement& element, const QString& version, LoadErrors& errors)
{
    Processor::fromXml(&element, version, errors);
    setDeviceKind(QuembraKind);
    setDataMap(nullptr);
    const QString product = qtext(element.getStringAttribute("productid"));
    const ZokDefinitionFile* found = definition();
    if (product.compare(QLatin1String(QuembraDevice::productModelName), Qt::CaseInsensitive) != 0 || !found
        || !found->networkData || !found->networkData->quembraParameters)
        return false;
    auto* map = new ProcParamMapKVQ7126(found->networkData->quembraParameters, this);
    map->resetSablinkLibrary();
    setDataMap(map);

    if (const juce::XmlElement* device = element.getChildByName("device")) {
        // A copy, so the file's own element keeps what it holds.
        juce::XmlElement plain(*device);
        if (const juce::XmlElement* links = plain.getChildByName("aes_link")) {
            for (int link = 1; link <= 4; ++link)
                if (QuembraParameter* parameter = getParameter(aesLinkPath(link)))
                    parameter->setValue(readIntAttribute(*links, QStringLiteral("D%1").arg(link).toLatin1().constData()));
        }
        while (juce::XmlElement* links = plain.getChildByName("aes_link"))
            plain.removeChildElement(links, true);
        readPlainParams(&plain, *map_);
    }

    std::vector<QuembraSpeakerEntry> speakers;
    std::vector<QuembraChannelPresets> presets;
    for (const juce::XmlElement* input : element.getChildWithTagNameIterator("input")) {
        const int index = channelIndexOf(*input);
        const auto& inputs = map_->inputChannels();
        const auto channel = std::find_if(inputs.begin(), inputs.end(),
                                          [index](const QuembraChannelMap* c) { return c->channelIndex() == index; });
        if (index >= 0 && channel != inputs.end()) {
            (*channel)->fromXml(input, version, errors);
            readStructuredParams(input, **channel);
            sourceFromXml(*input, index);
        }
        if (const juce::XmlElement* preset = input->getChildByName("speaker_preset"))
            readSpeakerPreset(*preset, index, speakers, presets);
    }
    if (!speakers.empty())
        map_->setSpeakerDevices(speakers);
    if (!presets.empty())
        map_->selectPresetsForChannels(presets);

    for (const juce::XmlElement* output : element.getChildWithTagNameIterator("output")) {
        const int index = channelIndexOf(*output);
        for (QuembraChannelMap* channel : map_->outputChannels()) {
            if (index < 0 || channel->channelIndex() != index)
                continue;
            if (output->hasAttribute("mute"))
                if (QuembraParameter* mute = channelMute(*channel))
                    mute->setValue(readFlagAttribute(*output, "mute"));
            readStructuredParams(output, *channel);
        }
    }
    return true;
}

void QuembraProcessor::readSpeakerPreset(const juce::XmlElement& preset, int channel,
                                         std::vector<QuembraSpeakerEntry>& speakers,
                                         std::vector<QuembraChannelPresets>& presets)
{
    const QString name = qtext(preset.getStringAttribute("name"));
    const int revision = readIntAttribute(preset, "rev");
    const int id = readIntAttribute(preset, "id");
    const int count = preset.hasAttribute("count")
                          ? qBound(1, readIntAttribute(preset, "count"), highestSpeakerCount)
                          : 1;
    const int mode = preset.hasAttribute("mode") ? readIntAttribute(preset, "mode") : 1;
    const QuembraSablinkRecord* record = map_->sablinkLibrary().find(id);
    if (!record || !record->source || !record->source->revisions.contains(quint16(qBound(0, revision, 0xFFFF)))) {
        record = nullptr;
        if (channel >= 0 && channel < QuembraDataMap::channelCount) {
            for (int covered = channel; covered < qMin(channel + qMax(mode, 1), int(QuembraDataMap::channelCount));
                 ++covered)
                map_->clearChannelSablink(AudioChannelInfo::input(covered).bits);
            auto fresh = std::make_unique<QuembraSablinkRecord>(name, id, revision, mode);
            fresh->origin = QuembraSablinkRecord::FromProjectFile;
            map_->setChannelSablink(channel, std::move(fresh));
            record = map_->channelSablinkOverride(channel);
        }
    }
    if (!record)
        return;
    speakers.push_back({record, channel, count});
    const QStringList options = qtext(preset.getStringAttribute("opts")).split(QLatin1Char(','));
    QuembraChannelPresets values{channel, {}};
    const std::size_t sections = record->source ? record->source->sections.size() : 0;
    for (std::size_t section = 0; section < sections; ++section)
        values.values.push_back(int(section) < options.size() ? options[int(section)].toInt() : 0);
    presets.push_back(values);
}

} // namespace zok
