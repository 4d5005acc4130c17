#include "devices/processor/OEMBlobSectionSablinks.h"

#include "devices/processor/Sablink.h"
#include "devices/processor/services/OEMBlobLog.h"
#include "devices/processor/services/SablinkFile.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace zok {

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::string cutName(const std::string& name)
{
    return name.substr(0, std::min(name.find('\0'), oemLongestText));
}

std::string cutText(const std::string& text)
{
    return text.substr(0, oemLongestText);
}

const std::vector<std::string>& factoryNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const QString& name : legacySablinkFileNames())
            list.push_back(utf8(name));
        return list;
    }();
    return names;
}

bool sameAmplifier(const OEMBlobSectionSablinksV1::Amplifier& a, const OEMBlobSectionSablinksV1::Amplifier& b)
{
    return a.name == b.name && a.gain == b.gain && a.voltage == b.voltage && a.impedance == b.impedance;
}

bool takesPart(const Sablink& node)
{
    return node.inputChannel > 0 || std::any_of(node.legs.begin(), node.legs.end(), [](const SablinkLeg& leg) {
               return leg.outputChannel >= 0;
           });
}

} // namespace

std::optional<std::int16_t> OEMBlobSectionSablinksV1::knownName(const std::string& cut) const
{
    const std::vector<std::string>& factory = factoryNames();
    const auto builtIn = std::find(factory.begin(), factory.end(), cut);
    if (builtIn != factory.end())
        return std::int16_t(-1 - (builtIn - factory.begin()));
    const auto listed = std::find(names.begin(), names.end(), cut);
    if (listed != names.end())
        return std::int16_t(listed - names.begin());
    return std::nullopt;
}

std::int16_t OEMBlobSectionSablinksV1::internName(const std::string& name)
{
    const std::string cut = cutName(name);
    if (const std::optional<std::int16_t> known = knownName(cut))
        return *known;
    names.push_back(cut);
    return std::int16_t(names.size() - 1);
}

std::uint8_t OEMBlobSectionSablinksV1::amplifierIndexOf(const Amplifier& amplifier)
{
    const auto found = std::find_if(amplifiers.begin(), amplifiers.end(),
                                    [&](const Amplifier& known) { return sameAmplifier(known, amplifier); });
    if (found != amplifiers.end())
        return std::uint8_t(found - amplifiers.begin());
    // Index 255 means "none", so the list ends one short of a count byte's reach.
    if (amplifiers.size() >= mostItems)
        return noAmplifier;
    amplifiers.push_back(amplifier);
    return std::uint8_t(amplifiers.size() - 1);
}

bool OEMBlobSectionSablinksV1::addSablink(const Sablink& node)
{
    const std::string name = utf8(node.id);
    if (node.legs.size() > mostItems) {
        qCWarning(oemBlobLog).noquote() << "Sablink" << node.id << "has" << node.legs.size()
                                        << "legs, more than the OEM data blob holds";
        return false;
    }
    if (!knownName(cutName(name)) && names.size() >= mostItems) {
        qCWarning(oemBlobLog).noquote() << "Sablink" << node.id << "is one name too many for the OEM data blob";
        return false;
    }
    Entry entry;
    entry.nameIndex = internName(name);
    entry.version = cutText(utf8(node.version));
    entry.inputChannel = std::int8_t(std::uint8_t(node.inputChannel & 0xFF));
    for (const SablinkLeg& leg : node.legs) {
        Leg stored;
        stored.index = std::int8_t(std::uint8_t(leg.index & 0xFF));
        stored.outputChannel = std::int8_t(std::uint8_t(leg.outputChannel & 0xFF));
        if (leg.amp.name.isEmpty()) {
            stored.amplifierIndex = noAmplifier;
        } else {
            stored.amplifierIndex = amplifierIndexOf({cutText(utf8(leg.amp.name)), float(leg.amp.gain),
                                                      float(leg.amp.voltage), float(leg.amp.impedance)});
        }
        entry.legs.push_back(stored);
    }
    entries.push_back(std::move(entry));
    return true;
}

OEMBytes OEMBlobSectionSablinksV1::serialize() const
{
    OEMBytes bytes{formatVersion, std::uint8_t(names.size() & 0xFF)};
    for (const std::string& name : names)
        writeString(bytes, name);
    bytes.push_back(std::uint8_t(amplifiers.size() & 0xFF));
    for (const Amplifier& amplifier : amplifiers) {
        writeString(bytes, amplifier.name);
        writeFloat(bytes, amplifier.gain);
        writeFloat(bytes, amplifier.voltage);
        writeFloat(bytes, amplifier.impedance);
    }
    for (const Entry& entry : entries) {
        writeI16(bytes, entry.nameIndex);
        writeString(bytes, entry.version);
        writeI8(bytes, entry.inputChannel);
        bytes.push_back(std::uint8_t(entry.legs.size() & 0xFF));
        for (const Leg& leg : entry.legs) {
            writeI8(bytes, leg.index);
            writeI8(bytes, leg.outputChannel);
            bytes.push_back(leg.amplifierIndex);
        }
    }
    return bytes;
}

OEMSection OEMBlobSectionSablinksV1::toSection() const
{
    return {type(), serialize()};
}

OEMBlob buildSablinkBlob(const std::vector<const Sablink*>& nodes)
{
    OEMBlobSectionSablinksV1 section;
    OEMBlob blob;
    for (const Sablink* node : nodes) {
        if (node && takesPart(*node) && !section.addSablink(*node))
            return blob;
    }
    blob.valid = true;
    if (!section.isEmpty())
        blob.sections.push_back(section.toSection());
    return blob;
}

} // namespace zok
