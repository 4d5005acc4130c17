#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

namespace zok {

// One loudspeaker preset an amplifier channel can apply.
struct HvPreset
{
    // Where the preset is held: the bits of source.
    static constexpr int fromPackage = 1;
    static constexpr int fromDevice = 2;
    static constexpr int sourceBits = fromPackage | fromDevice;

    QString name;
    QString presetId;
    int vendorId = 0;
    int version = 0;
    // The data text's Latin-1 bytes, sent to the amplifier unchanged.
    QByteArray data;
    int source = 0;
    // Decoded from the name by setName.
    QString baseName;
    QString mode;
    QString colour;
    QString band;
    QString flag;
    QString impedance;

    // Stores the name and splits it into the loudspeaker's name and the words after it
    // that say how a channel is to be used with it.
    void setName(const QString& name);
};

struct HvPresetCategory
{
    QString name;
    // Sorted by name.
    std::vector<HvPreset> presets;
};

// A tree of preset categories, as a definition package or an amplifier holds it: a
// gzip-compressed JSON file. Merges the package's and the amplifier's libraries into
// the one the panels show, and writes the request that applies a preset to a channel.
class HaverstrandPresetLibrary : public QObject
{
public:
    // A file that inflates to more is refused.
    static constexpr int maxInflatedBytes = 64 << 20;
    static constexpr int inflateChunkBytes = 128 << 10;

    HaverstrandPresetLibrary() = default;

    // Replaces the content with the library in gzipData; its presets get source & 3.
    // Data that does not inflate (or inflates beyond the bound) changes nothing; text
    // that is not JSON leaves the library empty.
    void load(const QByteArray& gzipData, int source);
    // Copies other's content; null empties the library.
    void assign(const HaverstrandPresetLibrary* other);
    // Adds other's categories and presets at their sorted places; a preset held by
    // both keeps one entry with the two sources.
    void merge(const HaverstrandPresetLibrary& other);
    // The JSON-RPC body that applies the preset to channel, or clears the channel for
    // an empty presetId; empty when no preset has the presetId.
    QByteArray presetMessage(const QString& presetId, int channel) const;

    const QString& name() const { return name_; }
    const QString& version() const { return version_; }
    const std::vector<HvPresetCategory>& categories() const { return categories_; }

private:
    void read(const QByteArray& json, int source);

    QString name_;
    QString version_;
    std::vector<HvPresetCategory> categories_;
};

} // namespace zok
