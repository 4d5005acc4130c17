/*
 * Keeps one Sablink record per speaker id, built from a speaker preset or handed in ready-made.
 * rebuildFromPresets() first settles which speaker stands for each id and then passes the winners
 * to addFromSpeaker(), which copies their data and files them through addRecord(). Records keep a
 * plain pointer to their source speaker, so the presets must outlive them.
 */
#include "devices/quembra/QuembraSablinkLibrary.h"

#include "devices/quembra/services/QuembraSpeakerPresets.h"

namespace zok {

QuembraSablinkRecord::QuembraSablinkRecord(const QString& name, int id, int revision, int mode)
    : name(name)
    , id(id)
    , revision(revision)
    , mode(mode == 2 || mode == 4 ? mode : 1)
{
}

QString QuembraSablinkRecord::displayText() const
{
    QString text = QStringLiteral("%1 Rev%2").arg(name).arg(revision);
    // A record without source gets the mark too, as there is no latest revision to compare with.
    if (!source || source->latestRevision() != revision)
        text += QLatin1Char('*');
    return text;
}

void QuembraSablinkLibrary::addRecord(std::unique_ptr<QuembraSablinkRecord> record)
{
    const int id = record->id;
    records_.emplace(id, std::move(record));
}

void QuembraSablinkLibrary::addFromSpeaker(const SpeakerPreset* speaker, int revision, int origin)
{
    auto record = std::make_unique<QuembraSablinkRecord>();
    record->source = speaker;
    if (speaker) {
        if (revision == 0)
            revision = speaker->latestRevision();
        record->name = speaker->name;
        record->id = speaker->id;
        record->mode = speaker->mode;
        // The range test comes before the cast, which would turn 65537 into 1 and match a wrong
        // revision.
        if (revision > 0 && revision <= 0xFFFF && speaker->revisions.contains(quint16(revision)))
            record->revision = revision;
    }
    record->origin = origin;
    addRecord(std::move(record));
}

const QuembraSablinkRecord* QuembraSablinkLibrary::find(int id) const
{
    const auto found = records_.find(id);
    return found == records_.end() ? nullptr : found->second.get();
}

void QuembraSablinkLibrary::rebuildFromPresets(const QuembraSpeakerPresets& presets)
{
    clear();
    std::map<int, const SpeakerPreset*> collected;
    for (const SpeakerPresetCategory& category : presets.categories()) {
        for (const auto& [id, speakers] : category.speakers) {
            if (speakers.empty())
                continue;
            const SpeakerPreset* last = speakers.back().get();
            const auto [held, inserted] = collected.emplace(id, last);
            // On equal revisions the speaker of the earlier category stays.
            if (!inserted && last->latestRevision() > held->second->latestRevision())
                held->second = last;
        }
    }
    for (const auto& [id, speaker] : collected)
        addFromSpeaker(speaker, speaker->latestRevision(), speaker->origin);
}

} // namespace zok
