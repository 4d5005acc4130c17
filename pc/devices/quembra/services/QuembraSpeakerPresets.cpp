/*
 * Looks up speaker presets by id and revision, and keeps a separate table of speaker records
 * sorted by last revision. The preset lookups walk the categories in the order they were read and
 * return the first match, so file order decides between presets that overlap. The pointers they
 * return are owned by the categories and live no longer than those entries.
 */
#include "devices/quembra/services/QuembraSpeakerPresets.h"

namespace zok {

namespace {

// The speaker ids under which the partner's amplifiers report speakers of the main
// maker, and the names by which those speakers are known.
constexpr int crossMakerFirstId = 3000;
constexpr int crossMakerLastId = 3999;
const char* const crossMakerNamePrefixes[] = {"RQ470", "RQ970"};

} // namespace

int SpeakerPreset::latestRevision() const
{
    return revisions.ranges().empty() ? 0 : revisions.ranges().back().high;
}

void SpeakerPresetCategory::insert(std::unique_ptr<SpeakerPreset> preset)
{
    const int id = preset->id;
    speakers[id].push_back(std::move(preset));
}

const SpeakerPreset* QuembraSpeakerPresets::findOverlapping(const SpeakerPreset& devicePreset, int& revision) const
{
    for (const SpeakerPresetCategory& category : categories_) {
        const auto found = category.speakers.find(devicePreset.id);
        if (found == category.speakers.end())
            continue;
        for (const auto& preset : found->second) {
            quint16 shared = 0;
            // The first overlapping preset wins, even if a later one shares a higher revision.
            // Without a match the caller's revision keeps its value.
            if (preset->revisions.highestCommonValue(devicePreset.revisions, shared)) {
                revision = shared;
                return preset.get();
            }
        }
    }
    return nullptr;
}

const SpeakerPreset* QuembraSpeakerPresets::findByRevision(int id, int revision) const
{
    // Checked before the cast to quint16 below, where 65537 would wrap to 1 and match the wrong
    // preset.
    if (revision < 0 || revision > 0xFFFF)
        return nullptr;
    for (const SpeakerPresetCategory& category : categories_) {
        const auto found = category.speakers.find(id);
        if (found == category.speakers.end())
            continue;
        for (const auto& preset : found->second) {
            if (preset->revisions.contains(quint16(revision)))
                return preset.get();
        }
    }
    return nullptr;
}

quint32 QuembraSpeakerPresets::makerFromSpeakers(const SpeakerPresetCategory& category) const
{
    // The map is ordered by id, so the walk starts at the first id from 3000 up and stops past
    // 3999.
    for (auto it = category.speakers.lower_bound(crossMakerFirstId);
         it != category.speakers.end() && it->first <= crossMakerLastId; ++it) {
        if (it->second.empty())
            continue;
        // Only the last preset filed under an id counts; an earlier "RQ470" followed by another
        // name does not match.
        const QString& name = it->second.back()->name;
        for (const char* prefix : crossMakerNamePrefixes) {
            if (name.startsWith(QLatin1String(prefix), Qt::CaseSensitive))
                return vospa::makerIdZok;
        }
    }
    return makerId_;
}

void QuembraSpeakerPresets::addSpeaker(const SpeakerRecord& record)
{
    auto found = speakerRecords.find(record.id);
    if (found == speakerRecords.end()) {
        speakerRecords.insert(record.id, {record});
        return;
    }
    QVector<SpeakerRecord>& records = found.value();
    int position = records.size();
    // Walks back from the end: with last revisions 3 and 5 held, a new 5 goes to position 1,
    // before the old 5.
    while (position > 0 && records[position - 1].lastRevision() >= record.lastRevision())
        --position;
    records.insert(position, record);
}

const std::vector<QuembraSpeakerPresetMode>& QuembraSpeakerPresets::libraryLayout(int libraryNumber)
{
    const auto found = quembraSpeakerPresetModes.find(libraryNumber);
    // The fallback reads the last row, so the table must hold at least one.
    return found != quembraSpeakerPresetModes.end() ? found->second : quembraSpeakerPresetModes.rbegin()->second;
}

} // namespace zok
