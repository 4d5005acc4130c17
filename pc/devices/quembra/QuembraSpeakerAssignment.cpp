/*
 * Writes speakers, output mode and preset choices into the amplifier's payloads and answers which
 * Sablink a channel carries. Placing one speaker goes through a transition table, because it can
 * split or join outputs and push speakers off other channels; setSpeakerDevices() instead works
 * out the whole assignment from a list. Lookups prefer a channel's own record in channelSablinks_
 * and fall back to library_, which is refilled from the product's presets or from the library the
 * device reported.
 */
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraSystemRecords.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/ProcessorChannelNode.h"

#include <QtGlobal>
#include <array>

// The speakers on the amplifier's input channels ("spkr/devices"), their presets
// ("spkr/preset/N") and the Sablinks they stand for.

namespace zok {

namespace {

// Mode in member 0, ids in 1 to 4, counts in 5 to 8: setSpeakerDevices() addresses them by
// position, so these numbers must match the payload's member order.
constexpr int outputModeMember = 0;
constexpr int firstSpeakerIdMember = 1;
constexpr int firstSpeakerCountMember = 5;
constexpr int speakerMemberCount = 9;
constexpr int maximumSpeakerCount = 16;

// Placing a speaker of k channels (1 or 2) on channel c in output mode m: one word per
// (k, m), one 7-bit field per channel at bit 7c, the occupied channels in bits 0-3
// (channel A lowest) and the new output mode in bits 4-6.
constexpr std::array<std::array<quint32, 5>, 2> transitionWords = {{
    {0x01010101, 0x03050183, 0x01831121, 0x038711A3, 0x01E3D78F},
    {0x058B0993, 0x078F0993, 0x058B19B3, 0x078F19B3, 0x05EBCF9F},
}};

// The default, mode -1 with no channel occupied, stands for a channel out of range.
struct Transition
{
    int outputMode = -1;
    unsigned occupied = 0;
};

// Row 1 of the table serves speakers of two channels and row 0 those of one; a speaker of mode 4
// takes all outputs and needs no table. A two-channel speaker on channel A in mode 0 reads
// 0x058B0993 & 0x7F = 0x13: new mode 1, channels A and B occupied.
Transition transitionFor(int speakerMode, int outputMode, int channel)
{
    if (channel < 0 || channel >= QuembraDataMap::channelCount)
        return {};
    if (speakerMode == 4)
        return {QuembraDataMap::JoinedAll, 0xF};
    const quint32 word = transitionWords[speakerMode == 2 ? 1 : 0][std::size_t(qBound(0, outputMode, 4))];
    const quint32 field = (word >> (7 * channel)) & 0x7F;
    return {int(field >> 4), field & 0xF};
}

QChar channelLetter(int channel)
{
    return QChar('A' + channel);
}

QString speakerMemberPath(const char* member, int channel)
{
    return QStringLiteral("%1/%2%3").arg(QLatin1String(QuembraDataMap::speakerDevicesPath), QLatin1String(member),
                                         channelLetter(channel));
}

// The input channel of the key, or -1.
int inputChannelOfKey(uint32_t key)
{
    // The low byte holds the kind and the 16 bits above it the channel, so channel 2 is 0x200
    // there. The result can reach 65535 and has to be tested before it is used as an index.
    if ((key & 0xFF) != ProcessorChannelNode::InputChannelKind || (key & QuembraDataMap::invalidChannelBit))
        return -1;
    return int((key >> 8) & 0xFFFF);
}

} // namespace

// Puts the id on the given channel and clears the other channels the transition reports as
// occupied. A one-channel speaker on A in mode 1 reads field 0x03: mode 0, A and B occupied, so
// the pair is split and B loses its entry. A null record takes the same way with id 0 and count 0.
void QuembraDataMap::setSpeakerOnChannel(int channel, const QuembraSablinkRecord* record, int count)
{
    QuembraPayload* payload = findPayload(QLatin1String(speakerDevicesPath));
    if (!payload || channel < 0 || channel >= channelCount)
        return;
    // With auto-send off, the members can change one by one without a half-finished assignment
    // going out; localChange() then reports them together.
    payload->setAutoSend(false);
    const int id = record ? record->id : 0;
    const int speakerMode = record ? record->mode : 1;
    QuembraParameter* modeMember = findParameter(QLatin1String(outputModePath));
    const int current = modeMember ? qBound(0, modeMember->value().toInt(), int(JoinedAll)) : 0;
    const Transition next = transitionFor(speakerMode, current, channel);
    if (modeMember && next.outputMode != current)
        modeMember->setValue(next.outputMode);
    auto set = [this](const char* member, int on, int value) {
        if (QuembraParameter* parameter = findParameter(speakerMemberPath(member, on)))
            parameter->setValue(value);
    };
    set("speaker_id_Ch", channel, id);
    set("nr_of_speakers_Ch", channel, id < 1 ? 0 : count < 0 ? 1 : count);
    for (int other = 0; other < channelCount; ++other) {
        if (other == channel || !(next.occupied & (1u << other)))
            continue;
        set("speaker_id_Ch", other, 0);
        set("nr_of_speakers_Ch", other, 0);
    }
    payload->setAutoSend(true);
    payload->localChange();
}

// Rewrites the whole assignment: a channel without an entry gets id 0 and count 0. When two
// entries name one channel, the later one wins.
void QuembraDataMap::setSpeakerDevices(const std::vector<QuembraSpeakerEntry>& entries)
{
    std::array<const QuembraSablinkRecord*, channelCount> records{};
    std::array<int, channelCount> counts{};
    for (const QuembraSpeakerEntry& entry : entries) {
        if (!entry.record || entry.channel < 0 || entry.channel >= channelCount)
            continue;
        records[std::size_t(entry.channel)] = entry.record;
        // A count of 0 becomes 1 and one of 20 becomes 16.
        counts[std::size_t(entry.channel)] = qBound(1, entry.count, maximumSpeakerCount);
    }
    // Channel A decides first and channel C adds its pair, whatever order the entries
    // came in.
    int outputMode = SeparateOutputs;
    if (const QuembraSablinkRecord* first = records[0])
        outputMode = first->mode == 4 ? JoinedAll : first->mode == 2 ? JoinedAB : SeparateOutputs;
    // Two-channel speakers on A and C give JoinedAB + JoinedCD. Nothing may be added to JoinedAll,
    // as the sum would leave the range of modes.
    if (const QuembraSablinkRecord* third = records[2]; third && outputMode < JoinedAll && third->mode == 2)
        outputMode += JoinedCD;

    QuembraPayload* payload = findPayload(QLatin1String(speakerDevicesPath));
    if (!payload || int(payload->members().size()) < speakerMemberCount)
        return;
    std::vector<QuembraParameter>& members = payload->members();
    payload->setAutoSend(false);
    members[outputModeMember].setValue(outputMode);
    for (int c = 0; c < channelCount; ++c) {
        const QuembraSablinkRecord* record = records[std::size_t(c)];
        members[std::size_t(firstSpeakerIdMember + c)].setValue(record ? quint32(record->id) : 0u);
        members[std::size_t(firstSpeakerCountMember + c)].setValue(counts[std::size_t(c)]);
    }
    payload->setAutoSend(true);
    payload->localChange();
}

// Members beyond the given values are set to 0: three values for five members leave the last two
// at 0. Surplus values are ignored.
void QuembraDataMap::selectPresets(QuembraChannelMap* channel, const std::vector<int>& values, int delayMs)
{
    QuembraDataMap* map = channel ? channel->dataMap() : nullptr;
    if (!map)
        return;
    QuembraPayload* payload = map->findPayload(QStringLiteral("spkr/preset/%1").arg(channel->channelIndex()));
    if (!payload)
        return;
    payload->setAutoSend(false);
    std::vector<QuembraParameter>& members = payload->members();
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i].setValue(i < values.size() ? values[i] : 0);
    if (delayMs < 1) {
        payload->setAutoSend(true);
        payload->localChange();
        return;
    }
    payload->writeAfter(delayMs);
    payload->setAutoSend(true);
}

void QuembraDataMap::selectPresetsForChannels(const std::vector<QuembraChannelPresets>& entries)
{
    const int delay = device_ && !device_->isOffline() ? presetSendDelayMs : 0;
    unsigned seen = 0;
    for (const QuembraChannelPresets& entry : entries) {
        // The first entry of a channel wins here, unlike in setSpeakerDevices(). A channel counts
        // as seen only once its input was found.
        if (entry.channel < 0 || entry.channel >= channelCount || (seen & (1u << entry.channel)))
            continue;
        QuembraChannelMap* input = nullptr;
        for (QuembraChannelMap* candidate : inputs_)
            if (candidate->channelIndex() == entry.channel)
                input = candidate;
        if (!input)
            continue;
        seen |= 1u << entry.channel;
        selectPresets(input, entry.values, delay);
    }
}

const QuembraSablinkRecord* QuembraDataMap::channelSablink(uint32_t channelKey) const
{
    const int channel = inputChannelOfKey(channelKey);
    if (channel < 0)
        return nullptr;
    // The key's channel can lie beyond the array, so the range is tested first. A record set for
    // the channel itself goes before the library.
    if (channel < channelCount && channelSablinks_[std::size_t(channel)])
        return channelSablinks_[std::size_t(channel)].get();
    // A channel the amplifier lacks has no speaker, rather than channel A's.
    if (channel >= int(inputs_.size()))
        return nullptr;
    const QuembraParameter* id = findParameter(speakerMemberPath("speaker_id_Ch", channel));
    return id ? library_.find(id->value().toInt()) : nullptr;
}

// Takes over the record and destroys the former one, which ends pointers handed out to it; a null
// record removes the override.
void QuembraDataMap::setChannelSablink(int channel, std::unique_ptr<QuembraSablinkRecord> record)
{
    if (channel >= 0 && channel < channelCount)
        channelSablinks_[std::size_t(channel)] = std::move(record);
}

const QuembraSablinkRecord* QuembraDataMap::channelSablinkOverride(int channel) const
{
    return channel >= 0 && channel < channelCount ? channelSablinks_[std::size_t(channel)].get() : nullptr;
}

bool QuembraDataMap::clearChannelSablink(uint32_t channelKey)
{
    const int channel = inputChannelOfKey(channelKey);
    if (channel < 0 || channel >= channelCount || !channelSablinks_[std::size_t(channel)])
        return false;
    // The end is worked out before the loop, as its first step destroys the record whose mode
    // gives the width. A two-channel record on C clears slots 2 and 3; qMin() keeps a wider one
    // within the array.
    const int last = qMin(channel + channelSablinks_[std::size_t(channel)]->mode, int(channelCount));
    for (int c = channel; c < last; ++c)
        channelSablinks_[std::size_t(c)].reset();
    return true;
}

// Adds a line for each input channel whose Sablink the device's library lacks in that revision.
// Lines already in out make the result false too, since out is not emptied first.
bool QuembraDataMap::missingSablinks(const QuembraDevice* device, QStringList& out) const
{
    const auto* libraryInfo = device ? device->systemInfo().record<SystemLibraryInfo>(QLatin1String(libraryInfoPath))
                                     : nullptr;
    if (!libraryInfo)
        return out.isEmpty();
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const int channel = inputs_[i]->channelIndex();
        const QuembraSablinkRecord* record = channelSablink(uint32_t(channel) << 8);
        if (!record || libraryInfo->presets().findByRevision(record->id, record->revision))
            continue;
        QString letters;
        for (int c = channel; c < channel + record->mode && c < channelCount; ++c)
            letters += channelLetter(c);
        out << QStringLiteral("%1 : %2").arg(letters, record->displayText());
    }
    return out.isEmpty();
}

const QuembraSpeakerPresets* QuembraDataMap::productPresets() const
{
    const DefinitionLibrary* definitions = DefinitionLibrary::instance();
    const ZokDefinitionFile* definition = definitions ? definitions->findByIdent(modelName_) : nullptr;
    return definition && definition->networkData ? definition->networkData->quembraPresets.get() : nullptr;
}

void QuembraDataMap::resetSablinkLibrary()
{
    library_.clear();
    if (const QuembraSpeakerPresets* presets = productPresets())
        library_.rebuildFromPresets(*presets);
}

// When several categories hold the same id, the first one stays, because addRecord() does not
// replace.
void QuembraDataMap::rebuildSablinkLibrary(const SystemLibraryInfo& record)
{
    library_.clear();
    const QuembraSpeakerPresets* presets = productPresets();
    for (const SpeakerPresetCategory& category : record.presets().categories()) {
        for (const auto& [id, speakers] : category.speakers) {
            if (speakers.empty())
                continue;
            const SpeakerPreset& speaker = *speakers.back();
            int revision = 0;
            if (const SpeakerPreset* known = presets ? presets->findOverlapping(speaker, revision) : nullptr) {
                // A revision still 0 here becomes the known speaker's latest in addFromSpeaker().
                library_.addFromSpeaker(known, revision, QuembraSablinkRecord::DeviceAndPresets);
                continue;
            }
            // This speaker belongs to the device record's presets, which the next parse()
            // replaces, so a source pointer would dangle; the bare record copies the values
            // instead. Without a source, displayText() marks it with a star.
            auto bare = std::make_unique<QuembraSablinkRecord>(speaker.name, speaker.id, speaker.latestRevision(), 1);
            bare->origin = QuembraSablinkRecord::DeviceOnly;
            library_.addRecord(std::move(bare));
        }
    }
    notifyChangedFlags(Notice::Undoable | Notice::Structural, std::string());
}

} // namespace zok
