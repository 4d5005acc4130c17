#pragma once

#include "devices/processor/services/OEMBlob.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zok {

class Sablink;

// The record, in an OEM data blob, of the Sablinks loaded into a Tovra amplifier.
class OEMBlobSectionSablinks
{
public:
    virtual ~OEMBlobSectionSablinks() = default;

    virtual std::int32_t type() const = 0;
    virtual bool isEmpty() const = 0;
    // False, changing nothing, for a node the format cannot hold.
    virtual bool addSablink(const Sablink& node) = 0;
    // The section's data.
    virtual OEMBytes serialize() const = 0;
    virtual OEMSection toSection() const = 0;
    // New nodes without parent, one per entry.
    virtual std::vector<std::unique_ptr<Sablink>> toSablinks() const = 0;
};

// Format 1: each name stored once, the factory files' names only as their number in
// legacySablinkFileNames, and legs set up for the same amplifier sharing one entry.
class OEMBlobSectionSablinksV1 : public OEMBlobSectionSablinks
{
public:
    static constexpr std::uint8_t formatVersion = 1;
    // The amplifier index of a leg without an amplifier entry.
    static constexpr std::uint8_t noAmplifier = 255;
    // Counts are stored in one byte.
    static constexpr std::size_t mostItems = 255;

    struct Amplifier
    {
        std::string name;
        // The leg's "maxgain".
        float gain = 0.0f;
        float voltage = 0.0f;
        float impedance = 0.0f;
    };

    struct Leg
    {
        // Position in the Sablink's leg list.
        std::int8_t index = 0;
        // -1 for none.
        std::int8_t outputChannel = -1;
        std::uint8_t amplifierIndex = noAmplifier;
    };

    struct Entry
    {
        // From 0 a position in `names`; below 0 the factory name at -1 - nameIndex.
        std::int16_t nameIndex = 0;
        std::string version;
        std::int8_t inputChannel = 0;
        std::vector<Leg> legs;
    };

    OEMBlobSectionSablinksV1() = default;
    // From a type-1 section's data, its format byte included. `valid` only when the
    // data ends right after an entry or the amplifier list; what was read before a
    // failure stays.
    static OEMBlobSectionSablinksV1 read(const OEMBytes& data);

    std::int32_t type() const override { return OEMSection::sablinkType; }
    bool isEmpty() const override { return entries.empty(); }
    // Refuses a node with more legs than a count byte holds, or whose name would be
    // one more than the name list can hold.
    bool addSablink(const Sablink& node) override;
    OEMBytes serialize() const override;
    OEMSection toSection() const override;
    std::vector<std::unique_ptr<Sablink>> toSablinks() const override;

    // The name index of the UTF-8 name cut at its first NUL and at 255 bytes, adding
    // it to `names` when it is neither a factory name nor listed.
    std::int16_t internName(const std::string& name);

    bool valid = false;
    std::vector<std::string> names;
    std::vector<Amplifier> amplifiers;
    std::vector<Entry> entries;

private:
    std::optional<std::int16_t> knownName(const std::string& cut) const;
    std::uint8_t amplifierIndexOf(const Amplifier& amplifier);
};

// The section a type-1 section of format 1 holds, or null for any other section.
std::unique_ptr<OEMBlobSectionSablinks> createSablinkSection(const OEMSection& section);

// The blob written to an amplifier, without its version section: one Sablink section
// for the nodes that take an input or drive an output, or none when no node does.
// Not `valid`, and holding no section, when a node does not fit the format.
OEMBlob buildSablinkBlob(const std::vector<const Sablink*>& nodes);

namespace OEMSecSablinks {
// The debug line of a failed read of a Sablink section.
void failed(std::int32_t position, const char* message);
} // namespace OEMSecSablinks

} // namespace zok
