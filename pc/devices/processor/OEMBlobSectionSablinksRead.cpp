#include "devices/processor/OEMBlobSectionSablinks.h"

#include "devices/processor/Sablink.h"
#include "devices/processor/services/OEMBlobLog.h"
#include "devices/processor/services/SablinkFile.h"

#include <QString>

namespace zok {

namespace {

using Section = OEMBlobSectionSablinksV1;

// Reads one item, or reports where it began and stops the section.
class SectionReader
{
public:
    explicit SectionReader(const OEMBytes& data) : data_(data) {}

    bool atEnd() const { return position_ >= std::int32_t(data_.size()); }

    template <typename Read, typename Value>
    bool take(Read read, Value& value, const char* message)
    {
        if (read(data_, position_, value))
            return true;
        OEMSecSablinks::failed(position_, message);
        return false;
    }

    bool byte(std::uint8_t& value, const char* message) { return take(readU8, value, message); }
    bool signedByte(std::int8_t& value, const char* message)
    {
        std::uint8_t stored = 0;
        if (!byte(stored, message))
            return false;
        value = std::int8_t(stored);
        return true;
    }
    bool text(std::string& value, const char* message) { return take(readString, value, message); }
    bool number(float& value, const char* message) { return take(readFloat, value, message); }
    bool signedShort(std::int16_t& value, const char* message)
    {
        std::uint16_t stored = 0;
        if (!take(readU16, stored, message))
            return false;
        value = std::int16_t(stored);
        return true;
    }

private:
    const OEMBytes& data_;
    // The format byte was checked by whoever chose this reader.
    std::int32_t position_ = 1;
};

bool readNames(SectionReader& reader, std::vector<std::string>& names)
{
    std::uint8_t count = 0;
    if (!reader.byte(count, "Could not read number of sablink names"))
        return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!reader.text(name, "Could not read sablink name"))
            return false;
        names.push_back(std::move(name));
    }
    return true;
}

bool readAmplifiers(SectionReader& reader, std::vector<Section::Amplifier>& amplifiers)
{
    std::uint8_t count = 0;
    if (!reader.byte(count, "Could not read number of sablink amplifiers"))
        return false;
    for (int i = 0; i < count; ++i) {
        Section::Amplifier amplifier;
        if (!reader.text(amplifier.name, "Could not read amplifier name")
            || !reader.number(amplifier.gain, "Could not read amplifier gain")
            || !reader.number(amplifier.voltage, "Could not read amplifier voltage")
            || !reader.number(amplifier.impedance, "Could not read amplifier impedance"))
            return false;
        amplifiers.push_back(std::move(amplifier));
    }
    return true;
}

bool readEntry(SectionReader& reader, Section::Entry& entry)
{
    std::uint8_t legCount = 0;
    if (!reader.signedShort(entry.nameIndex, "Reading sablink name index")
        || !reader.text(entry.version, "Reading sablink version")
        || !reader.signedByte(entry.inputChannel, "Reading sablink input channel")
        || !reader.byte(legCount, "Reading sablink number of legs"))
        return false;
    for (int i = 0; i < legCount; ++i) {
        Section::Leg leg;
        if (!reader.signedByte(leg.index, "Reading sablink leg sbk index")
            || !reader.signedByte(leg.outputChannel, "Reading sablink leg output channel")
            || !reader.byte(leg.amplifierIndex, "Reading sablink leg amplifier index"))
            return false;
        entry.legs.push_back(leg);
    }
    return true;
}

QString nameOf(const Section& section, std::int16_t index)
{
    const std::vector<QString>& factory = legacySablinkFileNames();
    if (index < 0) {
        const std::size_t position = std::size_t(-1 - index);
        return position < factory.size() ? factory[position] : QString();
    }
    const std::size_t position = std::size_t(index);
    return position < section.names.size() ? QString::fromStdString(section.names[position]) : QString();
}

// An amplifier read with an impedance of 0 has no power to show.
double powerOf(float voltage, float impedance)
{
    return impedance == 0.0f ? 0.0 : double(voltage * voltage / impedance);
}

AmplifierSpec amplifierOf(const Section& section, std::uint8_t index)
{
    // A leg without an amplifier entry is set up for the default amplifier.
    AmplifierSpec amp;
    if (index == Section::noAmplifier)
        return amp;
    const Section::Amplifier stored =
        index < section.amplifiers.size() ? section.amplifiers[index] : Section::Amplifier{};
    amp.name = QString::fromStdString(stored.name);
    amp.gain = double(stored.gain);
    amp.voltage = double(stored.voltage);
    amp.impedance = double(stored.impedance);
    amp.power = powerOf(stored.voltage, stored.impedance);
    return amp;
}

} // namespace

OEMBlobSectionSablinksV1 OEMBlobSectionSablinksV1::read(const OEMBytes& data)
{
    OEMBlobSectionSablinksV1 section;
    SectionReader reader(data);
    if (!readNames(reader, section.names) || !readAmplifiers(reader, section.amplifiers))
        return section;
    while (!reader.atEnd()) {
        Entry entry;
        if (!readEntry(reader, entry))
            return section;
        section.entries.push_back(std::move(entry));
    }
    section.valid = true;
    return section;
}

std::vector<std::unique_ptr<Sablink>> OEMBlobSectionSablinksV1::toSablinks() const
{
    std::vector<std::unique_ptr<Sablink>> nodes;
    nodes.reserve(entries.size());
    for (const Entry& entry : entries) {
        auto node = std::make_unique<Sablink>();
        node->id = nameOf(*this, entry.nameIndex);
        node->version = QString::fromStdString(entry.version);
        node->inputChannel = entry.inputChannel;
        for (const Leg& stored : entry.legs) {
            SablinkLeg leg;
            leg.index = stored.index;
            leg.outputChannel = stored.outputChannel;
            leg.ampGain = 0.0;
            leg.listDist = 0.0;
            leg.amp = amplifierOf(*this, stored.amplifierIndex);
            node->legs.push_back(std::move(leg));
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::unique_ptr<OEMBlobSectionSablinks> createSablinkSection(const OEMSection& section)
{
    if (section.type != OEMSection::sablinkType || section.data.empty()
        || section.data.front() != OEMBlobSectionSablinksV1::formatVersion)
        return nullptr;
    return std::make_unique<OEMBlobSectionSablinksV1>(OEMBlobSectionSablinksV1::read(section.data));
}

namespace OEMSecSablinks {

void failed(std::int32_t position, const char* message)
{
    qCDebug(oemBlobLog).noquote() << "OEMSecSablinks::failed read at" << position << ":" << message;
}

} // namespace OEMSecSablinks

} // namespace zok
