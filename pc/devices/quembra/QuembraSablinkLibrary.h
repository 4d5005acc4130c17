#pragma once

#include <QString>

#include <map>
#include <memory>

namespace zok {

class QuembraSpeakerPresets;
struct SpeakerPreset;

// One factory speaker setting an amplifier offers for its outputs.
struct QuembraSablinkRecord
{
    enum Origin { DeviceAndPresets = 0, DeviceOnly = 1, PresetsOnly = 2, FromProjectFile = 3 };

    QuembraSablinkRecord() = default;
    // Without source; a mode other than 2 or 4 is 1.
    QuembraSablinkRecord(const QString& name, int id, int revision, int mode);

    // "Name RevN", marked "*" unless it is the latest revision of its source speaker.
    QString displayText() const;

    const SpeakerPreset* source = nullptr;
    QString name;
    int id = 0;
    int revision = 0;
    int mode = 1;
    int origin = DeviceAndPresets;
};

// The Sablinks of an amplifier by speaker id.
class QuembraSablinkLibrary
{
public:
    virtual ~QuembraSablinkLibrary() = default;

    void clear() { records_.clear(); }
    // Keeps the record held under the id, if any.
    void addRecord(std::unique_ptr<QuembraSablinkRecord> record);
    // A revision of 0 means the speaker's latest; one outside its revisions is kept as 0.
    void addFromSpeaker(const SpeakerPreset* speaker, int revision, int origin);
    const QuembraSablinkRecord* find(int id) const;
    // One record per speaker id of the presets, from the speaker of the highest latest
    // revision across the categories.
    void rebuildFromPresets(const QuembraSpeakerPresets& presets);

    const std::map<int, std::unique_ptr<QuembraSablinkRecord>>& records() const { return records_; }

private:
    std::map<int, std::unique_ptr<QuembraSablinkRecord>> records_;
};

} // namespace zok
