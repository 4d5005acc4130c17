#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/QuembraSystemRecords.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "devices/quembra/vospa/VospaConnection.h"

#include "QuembraFixtureDefinition.h"

#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "panels/services/AudioMeterBankI.h"

#include "model/LoadErrors.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>

namespace zok {
namespace {

using Id = QuembraParameter::ChannelParameterId;

// One speaker for each mode 1, 2 and 4. The ids 100, 200 and 400 and the names are looked up by
// the tests below, and the library is expected to hold exactly these three records, so a speaker
// added here changes their counts.
const char* const productPresetsXml = R"(<x><presets product="KVQ7126" vsu="3">
  <cat name="fullrange"><speaker name="Full" id="100" rev="1-2" mode="1"/></cat>
  <cat name="biamp"><speaker name="Bi" id="200" rev="3" mode="2"/></cat>
  <cat name="quadamp"><speaker name="Quad" id="400" rev="1" mode="4"/></cat>
</presets></x>)";

// The fixture's parameter file as the KVQ7126's, with the product's speaker presets;
// without the parameter file when asked.
void installDefinition(bool withParameters)
{
    // Function statics: the parameter file and the presets are read on the first call only and
    // then shared by each definition installed later. Tests therefore must not depend on a fresh
    // copy of either.
    static const std::shared_ptr<const QuembraParameterDefinitionFile> parameters =
        quembra_test::installFixtureDefinition();
    static const std::shared_ptr<const QuembraSpeakerPresets> presets = [] {
        auto read = std::make_shared<QuembraSpeakerPresets>();
        read->readXml(QLatin1String(productPresetsXml));
        return std::shared_ptr<const QuembraSpeakerPresets>(read);
    }();
    ZokDefinitionFile product;
    product.ident = QStringLiteral("KVQ7126");
    product.display_name = product.ident;
    product.networkData = std::make_unique<NetworkData>();
    product.networkData->setDeviceType(NetworkDeviceType::Quembra);
    // Left unset, the pointer gives an amplifier without a data map, which is the case the clone
    // test builds on purpose.
    if (withParameters)
        product.networkData->quembraParameters = parameters;
    product.networkData->quembraPresets = presets;
    // Called again with the same ident by each SetUp, and twice within the clone test. Those tests
    // need the newest definition to be the one that the next processor is built from.
    DefinitionLibrary::instance()->addDefinition(product);
}

// Counts the change notices that carry the Undoable flag and ignores the rest. It lives on a
// test's stack while the observed node lives longer, so each test removes it before returning.
class NoticeLog : public node::BaseNode::Listener
{
public:
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        if (notice.kind == node::BaseNode::Notice::Changed && (notice.flags & node::BaseNode::Notice::Undoable))
            ++undoable;
    }
    // Never reset by the class itself: a test sets it to 0 just before the step it wants to
    // measure.
    int undoable = 0;
};

// Serves as a listener to register; the tests look at the payload id that comes back and at
// hasListeners rather than at delivered updates.
class MeterLog : public QuembraMeterListener
{
public:
    void metersUpdated(QuembraMeters*) override { ++updates; }
    int updates = 0;
};

// Keeps the last status index as a plain colour number, so a test can preset an input's colour and
// see which outputs take it over.
class FakeMeter : public AudioLabelledMeterI
{
public:
    AudioMeterSettings* addScale(const AudioMeterSettings&) override { return nullptr; }
    void setStatus(int index) override { colour = index; }
    int status() const override { return colour; }
    void setName(const QString& text) override { label = text; }
    int colour = 0;
    QString label;
};

// Every input and output meter, spans recorded in the order they are set.
class FakeBank : public AudioMeterBankI
{
public:
    FakeBank()
    {
        // The subscript alone creates each entry, with colour 0 and an empty label, for channels A
        // to D on both sides.
        for (int i = 0; i < 4; ++i) {
            meters[AudioChannelInfo::input(i).bits];
            meters[AudioChannelInfo::output(i).bits];
        }
    }
    AudioLabelledMeterI* meterAt(int) override { return nullptr; }
    void selectScale(const QString&) override {}
    AudioLabelledMeterI* meterForChannel(uint32_t key) override
    {
        // Uses find and not the subscript, since a subscript would create the missing meter and a
        // test could no longer show the caller a bank without it.
        const auto found = meters.find(key);
        return found == meters.end() ? nullptr : &found->second;
    }
    // Drops the low byte of the key and keeps the channel index, so {2, 1} reads as channel C with
    // a span of one. Whether the key was an input or an output is not recorded.
    void bridge(uint32_t key, int span) override { spans.push_back({int(key >> 8), span}); }

    // A subscript again, for both accessors: asking for an erased meter puts a blank one back.
    // After an erase, labels() and outputColours() would do that for the outputs too.
    FakeMeter& input(int i) { return meters[AudioChannelInfo::input(i).bits]; }
    FakeMeter& output(int i) { return meters[AudioChannelInfo::output(i).bits]; }
    QStringList labels()
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << output(i).label;
        return texts;
    }
    std::vector<int> outputColours()
    {
        std::vector<int> colours;
        for (int i = 0; i < 4; ++i)
            colours.push_back(output(i).colour);
        return colours;
    }

    // Map entries stay in place when others are added or erased, so a pointer handed out by
    // meterForChannel holds until its own entry is erased.
    std::map<uint32_t, FakeMeter> meters;
    std::vector<std::pair<int, int>> spans;
};

// A KVQ7126 of a document, built from the fixture definition.
class QuembraProcessorModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the constructor, which finds its parameters through the product name.
        installDefinition(true);
        // The fixture keeps a plain pointer and never deletes it; the processor is handed to the
        // document on the next line.
        amp = new AmplifierKVQ7126("KVQ7126", &document);
        document.addProcessor(amp);
        // map() dereferences this pointer unchecked, so a failure is caught here and not as a
        // crash inside a test.
        ASSERT_NE(amp->dataMap(), nullptr);
    }

    QuembraDataMap& map() { return *amp->dataMap(); }
    // The path must exist: the result of the lookup is dereferenced without a check, so a mistyped
    // path crashes instead of failing an expectation.
    QuembraParameter& member(const QString& path) { return *map().findParameter(path); }
    QuembraParameter& speakerMember(const char* name, int channel)
    {
        // Turns a channel index into its letter: "speaker_id_Ch" with channel 2 gives
        // spkr/devices/speaker_id_ChC. The index is not checked and has to be 0 to 3.
        return member(QStringLiteral("spkr/devices/%1%2").arg(QLatin1String(name)).arg(QChar('A' + channel)));
    }
    int outputMode() { return member(QLatin1String(QuembraDataMap::outputModePath)).value().toInt(); }

    Model document;
    AmplifierKVQ7126* amp = nullptr;
};

// Runs each row for four placements. In row k 1, m 3, a speaker placed on A changes the mode to 2
// and occupies 0x3: A takes the new speaker, B is emptied, and C and D keep what they had.
TEST_F(QuembraProcessorModel, PlacingASpeakerFollowsTheTransitionTable)
{
    // Per speaker mode k and output mode m: the new mode and the occupied channels
    // (channel A the lowest bit) for a speaker placed on A, B, C and D.
    const struct
    {
        int k;
        int m;
        int mode[4];
        unsigned occupied[4];
    } cells[] = {
        {1, 0, {0, 0, 0, 0}, {0x1, 0x2, 0x4, 0x8}}, {1, 1, {0, 0, 1, 1}, {0x3, 0x3, 0x4, 0x8}},
        {1, 2, {2, 2, 0, 0}, {0x1, 0x2, 0xC, 0xC}}, {1, 3, {2, 2, 1, 1}, {0x3, 0x3, 0xC, 0xC}},
        {1, 4, {0, 2, 0, 0}, {0xF, 0xF, 0xF, 0xF}}, {2, 0, {1, 1, 2, 2}, {0x3, 0x3, 0xC, 0xC}},
        {2, 1, {1, 1, 3, 3}, {0x3, 0x3, 0xC, 0xC}}, {2, 2, {3, 3, 2, 2}, {0x3, 0x3, 0xC, 0xC}},
        {2, 3, {3, 3, 3, 3}, {0x3, 0x3, 0xC, 0xC}}, {2, 4, {1, 1, 2, 2}, {0xF, 0xF, 0xF, 0xF}},
        {4, 0, {4, 4, 4, 4}, {0xF, 0xF, 0xF, 0xF}}, {4, 3, {4, 4, 4, 4}, {0xF, 0xF, 0xF, 0xF}},
    };
    for (const auto& cell : cells) {
        const QuembraSablinkRecord speaker(QStringLiteral("S"), 50, 1, cell.k);
        for (int c = 0; c < 4; ++c) {
            for (int other = 0; other < 4; ++other) {
                // Refills all four channels before each placement, so nothing is left from the one
                // before. The id 9 differs from both 50, the new speaker, and 0, a cleared
                // channel, which makes an untouched channel recognisable.
                speakerMember("speaker_id_Ch", other).setValue(9);
                speakerMember("nr_of_speakers_Ch", other).setValue(1);
            }
            // The starting mode is set again for each channel, because the placement before it may
            // have changed it.
            member(QLatin1String(QuembraDataMap::outputModePath)).setValue(cell.m);
            map().setSpeakerOnChannel(c, &speaker, 3);
            const std::string where =
                "k " + std::to_string(cell.k) + " m " + std::to_string(cell.m) + " channel " + std::to_string(c);
            EXPECT_EQ(outputMode(), cell.mode[c]) << where;
            EXPECT_EQ(speakerMember("speaker_id_Ch", c).value().toInt(), 50) << where;
            EXPECT_EQ(speakerMember("nr_of_speakers_Ch", c).value().toInt(), 3) << where;
            for (int other = 0; other < 4; ++other) {
                if (other == c)
                    continue;
                // With 0xC for a speaker on C, bit 3 is set, so D must read 0, while bits 0 and 1
                // are clear, so A and B must still read 9. The count follows the id: 1 where the
                // old speaker stays, 0 where it was cleared.
                const int expected = (cell.occupied[c] & (1u << other)) ? 0 : 9;
                EXPECT_EQ(speakerMember("speaker_id_Ch", other).value().toInt(), expected) << where << " of " << other;
                EXPECT_EQ(speakerMember("nr_of_speakers_Ch", other).value().toInt(), expected ? 1 : 0) << where;
            }
        }
    }
}

// A count below one is stored as 1, since a channel with a speaker has at least one. Without a
// speaker the count passed in is ignored, and both id and count become 0.
TEST_F(QuembraProcessorModel, RemovingASpeakerAndBadChannelsAndCounts)
{
    const QuembraSablinkRecord speaker(QStringLiteral("S"), 50, 1, 1);
    map().setSpeakerOnChannel(1, &speaker, -4);
    EXPECT_EQ(speakerMember("nr_of_speakers_Ch", 1).value().toInt(), 1);
    map().setSpeakerOnChannel(1, nullptr, 5);
    EXPECT_EQ(speakerMember("speaker_id_Ch", 1).value().toInt(), 0);
    EXPECT_EQ(speakerMember("nr_of_speakers_Ch", 1).value().toInt(), 0);

    // A device mode outside 0-4 reads as the highest; channels outside A-D change nothing.
    QuembraPayload& devices = *map().findPayload(QLatin1String(QuembraDataMap::speakerDevicesPath));
    QByteArray bytes(devices.byteSize(), '\0');
    // Byte 0 of this payload is the output mode. Receiving raw bytes brings in a 9, as a device
    // could send it.
    bytes[0] = 9;
    ASSERT_TRUE(devices.receive(bytes));
    // Taken from the payload after receiving, and compared whole, so a write to any member by the
    // two bad channels would show.
    const QByteArray before = devices.toByteArray();
    map().setSpeakerOnChannel(4, &speaker, 1);
    map().setSpeakerOnChannel(-1, &speaker, 1);
    EXPECT_EQ(devices.toByteArray(), before);
    map().setSpeakerOnChannel(0, &speaker, 1);
    // Read as mode 4, the 9 leads to the k 1, m 4 row of the transition table, where a speaker on
    // A gives mode 0.
    EXPECT_EQ(outputMode(), 0);
    EXPECT_EQ(speakerMember("speaker_id_Ch", 0).value().toInt(), 50);
}

// Gives the whole assignment in one call, in both orders, because the result must not depend on
// the order of the entries.
TEST_F(QuembraProcessorModel, TheWholeAssignmentClampsCountsAndJoinsPairs)
{
    const QuembraSablinkRecord bi(QStringLiteral("Bi"), 200, 3, 2);
    const QuembraSablinkRecord quad(QStringLiteral("Quad"), 400, 1, 4);
    const QuembraSablinkRecord full(QStringLiteral("Full"), 100, 1, 7);
    // A record made with mode 7 holds mode 1, so the code that works with records sees a mode it
    // knows.
    EXPECT_EQ(full.mode, 1);
    for (const bool reversed : {false, true}) {
        // Counts are held to 1 to 16: 40 becomes 16 and 0 becomes 1. The entry for channel 7 is
        // skipped, and the one without a speaker leaves B empty despite its count of 3.
        std::vector<QuembraSpeakerEntry> entries{{&bi, 0, 40}, {&bi, 2, 0}, {&full, 7, 1}, {nullptr, 1, 3}};
        if (reversed)
            std::reverse(entries.begin(), entries.end());
        // Planted before each round, so that B reading 0 afterwards shows it was cleared and not
        // merely empty from the start.
        speakerMember("speaker_id_Ch", 1).setValue(9);
        map().setSpeakerDevices(entries);
        // Two mode 2 speakers, on A and on C, join both pairs: 1 for A and B plus 2 for C and D
        // gives 3.
        EXPECT_EQ(outputMode(), 3) << reversed;
        EXPECT_EQ(speakerMember("speaker_id_Ch", 0).value().toInt(), 200);
        EXPECT_EQ(speakerMember("nr_of_speakers_Ch", 0).value().toInt(), 16);
        EXPECT_EQ(speakerMember("nr_of_speakers_Ch", 2).value().toInt(), 1);
        EXPECT_EQ(speakerMember("speaker_id_Ch", 1).value().toInt(), 0);
        EXPECT_EQ(speakerMember("nr_of_speakers_Ch", 3).value().toInt(), 0);
    }
    // A mode 4 speaker takes all four channels, so the mode is 4 even though the entry on C asks
    // for a joined pair.
    map().setSpeakerDevices({{&quad, 0, 1}, {&bi, 2, 1}});
    EXPECT_EQ(outputMode(), 4);
    // The mode comes from the entries of this call: one single-channel speaker gives 0, and
    // nothing remains of the 4 set before.
    map().setSpeakerDevices({{&full, 0, 2}});
    EXPECT_EQ(outputMode(), 0);
}

// When a channel is listed twice, the first entry wins: channel 1 keeps 5 and 1, and its third
// section stays 0, where the later entry would have put 7. Channels 9 and -2 are skipped.
TEST_F(QuembraProcessorModel, PresetsFillTheirResourceOncePerChannel)
{
    map().selectPresetsForChannels({{1, {5, 1}}, {1, {7, 7, 7, 7}}, {9, {3}}, {-2, {3}}});
    EXPECT_EQ(member(QStringLiteral("spkr/preset/1/section#0_preset_index")).value().toInt(), 5);
    EXPECT_EQ(member(QStringLiteral("spkr/preset/1/section#1_preset_index")).value().toInt(), 1);
    EXPECT_EQ(member(QStringLiteral("spkr/preset/1/section#2_preset_index")).value().toInt(), 0);
    // Values beyond the resource's members are left out.
    map().selectPresets(map().inputChannels()[2], {1, 2, 3, 4, 5, 6}, 0);
    EXPECT_EQ(member(QStringLiteral("spkr/preset/2/section#3_preset_index")).value().toInt(), 4);
    // A null channel must be accepted; the call only has to return.
    map().selectPresets(nullptr, {1}, 0);
}

// A channel's speaker record comes from its own override if it has one, otherwise from the library
// by the speaker id stored for that channel.
TEST_F(QuembraProcessorModel, SablinksOfChannelsAndTheirOverrides)
{
    EXPECT_EQ(map().sablinkLibrary().records().size(), 3u);
    speakerMember("speaker_id_Ch", 0).setValue(200);
    const QuembraSablinkRecord* fromLibrary = map().channelSablink(AudioChannelInfo::input(0).bits);
    ASSERT_NE(fromLibrary, nullptr);
    EXPECT_EQ(fromLibrary->name, QStringLiteral("Bi"));
    EXPECT_EQ(fromLibrary->displayText(), QStringLiteral("Bi Rev3"));
    // Channels the amplifier lacks, outputs and invalid keys have none.
    EXPECT_EQ(map().channelSablink(AudioChannelInfo::input(5).bits), nullptr);
    EXPECT_EQ(map().channelSablink(AudioChannelInfo::output(0).bits), nullptr);
    EXPECT_EQ(map().channelSablink(AudioChannelInfo::input(0).bits | QuembraDataMap::invalidChannelBit), nullptr);

    // Channel A still stores id 200, which the library knows as "Bi", yet the override's name is
    // returned. The map takes ownership of the record.
    map().setChannelSablink(0, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Own"), 77, 1, 1));
    EXPECT_EQ(map().channelSablink(AudioChannelInfo::input(0).bits)->name, QStringLiteral("Own"));

    map().setChannelSablink(1, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Pair"), 78, 1, 2));
    map().setChannelSablink(2, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Next"), 79, 1, 1));
    map().setChannelSablink(3, std::make_unique<QuembraSablinkRecord>(QStringLiteral("All"), 80, 1, 4));
    // The override on B has mode 2, so clearing it also clears the channel after it, C, although
    // C's own record is of mode 1. A lies before B and keeps its override.
    EXPECT_TRUE(map().clearChannelSablink(AudioChannelInfo::input(1).bits));
    EXPECT_EQ(map().channelSablinkOverride(1), nullptr);
    EXPECT_EQ(map().channelSablinkOverride(2), nullptr);
    EXPECT_NE(map().channelSablinkOverride(0), nullptr);
    // Mode 4 on the last channel has no channels after it to clear. A must survive, which shows
    // the clearing does not wrap round past D.
    EXPECT_TRUE(map().clearChannelSablink(AudioChannelInfo::input(3).bits));
    EXPECT_EQ(map().channelSablinkOverride(3), nullptr);
    EXPECT_NE(map().channelSablinkOverride(0), nullptr);
    // The result tells whether an override was there to clear: a second call on D finds none, and
    // outputs or channels beyond D never have one.
    EXPECT_FALSE(map().clearChannelSablink(AudioChannelInfo::input(3).bits));
    EXPECT_FALSE(map().clearChannelSablink(AudioChannelInfo::output(0).bits));
    EXPECT_FALSE(map().clearChannelSablink(AudioChannelInfo::input(6).bits));
}

// The amplifier's own list replaces the records made from the presets, so two remain instead of
// three. An id found in the presets keeps a link to its preset; one that only the device knows has
// no source and gets mode 1.
TEST_F(QuembraProcessorModel, TheLibraryFollowsTheAmplifiersOwnSpeakers)
{
    NoticeLog notices;
    map().addListener(&notices);
    SystemLibraryInfo info;
    info.parse("3,128,1;v1.0.0.0,61,2,Full,100,1,Other,300,4,0,0,0,0,");
    ASSERT_TRUE(info.valid);
    map().rebuildSablinkLibrary(info);
    // The whole rebuild counts as one undoable change, not one for each record.
    EXPECT_EQ(notices.undoable, 1);
    ASSERT_EQ(map().sablinkLibrary().records().size(), 2u);
    const QuembraSablinkRecord* known = map().sablinkLibrary().find(100);
    ASSERT_NE(known, nullptr);
    EXPECT_NE(known->source, nullptr);
    EXPECT_EQ(known->revision, 1);
    EXPECT_EQ(known->origin, QuembraSablinkRecord::DeviceAndPresets);
    const QuembraSablinkRecord* bare = map().sablinkLibrary().find(300);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->source, nullptr);
    EXPECT_EQ(bare->name, QStringLiteral("Other"));
    EXPECT_EQ(bare->revision, 4);
    EXPECT_EQ(bare->mode, 1);
    EXPECT_EQ(bare->origin, QuembraSablinkRecord::DeviceOnly);

    // Goes back to the records of the presets: 200 is there again, and 300, known only to the
    // device, is gone.
    map().resetSablinkLibrary();
    EXPECT_NE(map().sablinkLibrary().find(200), nullptr);
    EXPECT_EQ(map().sablinkLibrary().find(300), nullptr);
    map().removeListener(&notices);
}

// The name is read trimmed but stored as typed. Setting "Left" over a stored " Left  " compares
// equal to the trimmed name, so neither the member nor the undo state changes.
TEST_F(QuembraProcessorModel, NamesAndParametersByIndex)
{
    NoticeLog notices;
    amp->addListener(&notices);
    member(QLatin1String(QuembraDataMap::deviceNamePath)).setValue(QStringLiteral(" Left  "));
    // Discards whatever the direct write above has counted, so the check below sees setDeviceName
    // alone.
    notices.undoable = 0;
    EXPECT_EQ(amp->deviceName(), QStringLiteral("Left"));
    amp->setDeviceName(QStringLiteral("Left"));
    EXPECT_EQ(notices.undoable, 0);
    EXPECT_EQ(member(QLatin1String(QuembraDataMap::deviceNamePath)).value(), QVariant(QStringLiteral(" Left  ")));
    amp->setDeviceName(QStringLiteral(" Right "));
    EXPECT_GT(notices.undoable, 0);
    EXPECT_EQ(member(QLatin1String(QuembraDataMap::deviceNamePath)).value(), QVariant(QStringLiteral(" Right ")));

    QuembraParameter& mute = member(QStringLiteral("spkr/1/in_mute/enable"));
    // Parameter ids are positions in parameters() counted from 1, so the id is the distance from
    // the start plus one. The search compares addresses, not paths.
    const int muteId = int(std::find(map().parameters().begin(), map().parameters().end(), &mute)
                           - map().parameters().begin()) + 1;
    // Output D on purpose, though the parameter belongs to channel B: an id alone picks the
    // parameter, and the channel passed along does not matter for these calls.
    const AudioChannelInfo any = AudioChannelInfo::output(3);
    amp->toggleChannelParam(muteId, any);
    EXPECT_EQ(mute.value().toInt(), 1);
    amp->toggleChannelParam(muteId, any);
    EXPECT_EQ(mute.value().toInt(), 0);
    amp->setChannelParamBool(any, muteId, true);
    EXPECT_EQ(mute.value().toInt(), 1);
    // Copies the bytes of each payload, so a write that landed in the wrong parameter would be
    // noticed wherever it went.
    auto everyPayload = [this] {
        std::vector<QByteArray> bytes;
        for (const QuembraPayload* payload : map().payloads())
            bytes.push_back(payload->toByteArray());
        return bytes;
    };
    const std::vector<QByteArray> before = everyPayload();
    const int count = int(map().parameters().size());
    // The ids just outside the valid range of 1 to count, plus a negative one; none of them may
    // write anything.
    for (int id : {0, -1, count + 1}) {
        amp->setChannelParamBool(any, id, true);
        amp->toggleChannelParam(id, any);
    }
    EXPECT_EQ(everyPayload(), before);
    // The count itself is the last parameter.
    amp->toggleChannelParam(count, any);
    EXPECT_EQ(map().parameters().back()->value().toDouble(), 1.0);

    const int nameId = int(std::find(map().parameters().begin(), map().parameters().end(),
                                     &member(QLatin1String(QuembraDataMap::deviceNamePath)))
                           - map().parameters().begin()) + 1;
    amp->setChannelParamText(nameId, AudioChannelInfo::input(7), QStringLiteral("Lost"));
    amp->setChannelParamText(nameId, AudioChannelInfo::input(0), QStringLiteral("Front"));
    EXPECT_EQ(amp->deviceName(), QStringLiteral("Front"));
    // Removing a null listener must be harmless.
    amp->removeParamListener(nullptr);
    amp->removeListener(&notices);
}

// The processor's own name comes first, then the name of the device it follows, then an empty
// string.
TEST_F(QuembraProcessorModel, WithoutANameOfItsOwnTheDeviceItFollowsNamesIt)
{
    VospaDiscoveryInfo info;
    // The name field has a fixed length filled up with zero bytes; the expected "Delay Tower"
    // shows that the filling is not part of the name.
    info.name = QByteArray("Delay Tower").leftJustified(VospaDiscoveryInfo::nameLength, '\0');
    VospaConnection connection{info};
    // Keeps to the connection above, so it is declared after it and destroyed before it.
    QuembraDevice device(&connection);
    QuembraParameter& name = member(QLatin1String(QuembraDataMap::deviceNamePath));
    ASSERT_TRUE(name.value().toString().trimmed().isEmpty());
    EXPECT_TRUE(amp->deviceName().isEmpty());
    amp->setDevice(&device);
    EXPECT_EQ(amp->deviceName(), QStringLiteral("Delay Tower"));
    name.setValue(QStringLiteral("Left"));
    EXPECT_EQ(amp->deviceName(), QStringLiteral("Left"));
    // Detaches the processor before the device, a local of this test, goes away. With no device
    // and no name of its own the result is empty again.
    amp->setDevice(nullptr);
    name.setValue(QString());
    EXPECT_TRUE(amp->deviceName().isEmpty());
}

// A query returns false when the channel, side or id does not fit, so info may be read only after
// a true result. The same ProcParamInfo is reused throughout, and each successful call is followed
// by checks of its own values.
TEST_F(QuembraProcessorModel, ChannelQueriesAndFilters)
{
    ProcParamInfo info;
    member(QStringLiteral("ampli/dev_labels/ChC_zone_name")).setValue(QStringLiteral("Balcony"));
    ASSERT_TRUE(amp->channelLabelInfo(AudioChannelInfo::input(2), 1, &info));
    EXPECT_EQ(info.value, QVariant(QStringLiteral("Balcony")));
    EXPECT_EQ(info.choiceCount, 15);
    // Label 1 exists for inputs and label 2 is asked of an output; an output has no label 1, and
    // an input has no label 3.
    EXPECT_FALSE(amp->channelLabelInfo(AudioChannelInfo::output(2), 1, &info));
    EXPECT_FALSE(amp->channelLabelInfo(AudioChannelInfo::input(2), 3, &info));
    member(QStringLiteral("spkr/2/out_mute/enable")).setValue(1);
    ASSERT_TRUE(amp->channelLabelInfo(AudioChannelInfo::output(2), 2, &info));
    EXPECT_EQ(info.value, QVariant(1u));
    EXPECT_EQ(info.maximum, QVariant(1u));
    EXPECT_EQ(info.choiceCount, 1);

    ASSERT_TRUE(amp->channelParamInfo(AudioChannelInfo::input(1), Id::GainId, &info));
    EXPECT_EQ(info.minimum, QVariant(-60.0f));
    ASSERT_TRUE(amp->filterParamInfo(AudioChannelInfo::input(1), eq_data::FilterT(1, 0, 3).bits(), Id::FrequencyId, &info));
    EXPECT_EQ(info.value, QVariant(1000.0f));
    EXPECT_FALSE(amp->filterParamInfo(AudioChannelInfo::input(1), eq_data::FilterT(1, 0, 9).bits(), Id::FrequencyId, &info));
    EXPECT_FALSE(amp->channelParamInfo(AudioChannelInfo::input(4), Id::GainId, &info));
    AudioChannelInfo invalid = AudioChannelInfo::input(1);
    // Channel B itself is valid; this one extra bit is enough to make the queries refuse it and
    // channelEQ return null.
    invalid.bits |= QuembraDataMap::invalidChannelBit;
    EXPECT_FALSE(amp->channelParamInfo(invalid, Id::GainId, &info));
    EXPECT_EQ(amp->channelEQ(invalid), nullptr);
    EXPECT_EQ(amp->channelEQ(AudioChannelInfo(1, 0)), nullptr);
    EXPECT_EQ(amp->channelEQ(AudioChannelInfo::output(0)), nullptr);
    EXPECT_TRUE(amp->paramInfoByName(AudioChannelInfo(), QLatin1String(QuembraDataMap::outputModePath), &info));
    EXPECT_FALSE(amp->paramInfoByName(AudioChannelInfo(), QStringLiteral("spkr/devices/none"), &info));

    // Filters by the equalizer's flat index reach the device parameters.
    EQData* eq = amp->channelEQ(AudioChannelInfo::input(1));
    ASSERT_NE(eq, nullptr);
    int flat = -1;
    // The flat index runs over all bands until bandAt returns null. The band is found by its type,
    // so the test does not depend on how the bands are arranged.
    for (int i = 0; eq->bandAt(i); ++i)
        if (eq->bandAt(i)->filterType() == eq_data::FilterT(1, 0, 2))
            flat = i;
    ASSERT_GE(flat, 0);
    amp->setFilterGain(AudioChannelInfo::input(1), flat, 4.5f);
    amp->setFilterFrequency(AudioChannelInfo::input(1), flat, 250.0f);
    EXPECT_EQ(member(QStringLiteral("spkr/1/user_eq/peq2_gain")).value(), QVariant(4.5f));
    EXPECT_EQ(member(QStringLiteral("spkr/1/user_eq/peq2_freq")).value(), QVariant(250.0f));
    // An index beyond the last band must be ignored without a crash.
    amp->setFilterGain(AudioChannelInfo::input(1), 999, 1.0f);
}

// Adding a listener returns the id of the status payload it was attached to, or -1 when there is
// no such channel. Only the payload of channel 2 gets the listener; its neighbour stays without
// one.
TEST_F(QuembraProcessorModel, StatusListenersAndChannelNames)
{
    MeterLog log;
    const int speaker = amp->addSpeakerStatusListener(2, &log);
    EXPECT_EQ(speaker, map().findPayload(QStringLiteral("status/spkr/2/ext"))->id());
    EXPECT_TRUE(map().findPayload(QStringLiteral("status/spkr/2/ext"))->meters()->hasListeners());
    EXPECT_FALSE(map().findPayload(QStringLiteral("status/spkr/1/ext"))->meters()->hasListeners());
    EXPECT_EQ(amp->addSpeakerStatusListener(4, &log), -1);
    EXPECT_EQ(amp->addSpeakerStatusListener(-1, &log), -1);
    EXPECT_EQ(amp->addAmpStatusListener(&log), map().findPayload(QLatin1String(QuembraProcessor::ampStatusPath))->id());

    member(QLatin1String(QuembraDataMap::outputModePath)).setValue(1);
    // Mode 1 joins A and B, so input A is named after both while D keeps its letter. An index past
    // D still gets a plain letter: 5 gives F.
    EXPECT_EQ(amp->channelName(AudioChannelInfo::input(0).bits), QStringLiteral("AB"));
    EXPECT_EQ(amp->channelName(AudioChannelInfo::input(3).bits), QStringLiteral("D"));
    EXPECT_EQ(amp->channelName(AudioChannelInfo::input(5).bits), QStringLiteral("F"));

    const std::vector<node::BaseNode*> children = amp->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], amp->networkDevice());
    EXPECT_EQ(children[1], amp->dataMap());

    // A change of a path-table resource marks the document, one elsewhere does not.
    NoticeLog notices;
    amp->addListener(&notices);
    member(QStringLiteral("spkr/0/in_gain/gain")).setValue(-3.0f);
    EXPECT_GT(notices.undoable, 0);
    // Reset between the two writes, or the notice of the first would be taken for one of the
    // second.
    notices.undoable = 0;
    member(QStringLiteral("ampli/main_gain/gain")).setValue(-3.0f);
    EXPECT_EQ(notices.undoable, 0);
    amp->removeListener(&notices);
}

// A clone of the product's own class keeps the class, the network position and the device id. A
// clone of the plain base class drops the position but keeps the parameter values, in a data map
// of its own.
TEST_F(QuembraProcessorModel, ClonesAndAProductWithoutParameterFile)
{
    amp->setViewMetadata(networkPositionKey, QPointF(10, 20));
    amp->networkDevice()->setDeviceFromTexts(QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c"), QStringLiteral("Amp"));
    std::unique_ptr<Processor> kept(amp->clone());
    ASSERT_NE(dynamic_cast<AmplifierKVQ7126*>(kept.get()), nullptr);
    EXPECT_TRUE(kept->isQuembra());
    EXPECT_TRUE(kept->isAmplifier());
    EXPECT_TRUE(kept->viewMetadata(networkPositionKey).isValid());
    EXPECT_EQ(kept->networkDevice()->id(), amp->networkDevice()->id());

    auto* plain = new QuembraProcessor("KVQ7126", &document);
    document.addProcessor(plain);
    plain->setViewMetadata(networkPositionKey, QPointF(10, 20));
    ASSERT_NE(plain->dataMap(), nullptr);
    plain->dataMap()->findParameter(QLatin1String(QuembraDataMap::deviceNamePath))->setValue(QStringLiteral("Left"));
    EXPECT_EQ(plain->deviceName(), QStringLiteral("Left"));
    std::unique_ptr<Processor> dropped(plain->clone());
    auto* copy = dynamic_cast<QuembraProcessor*>(dropped.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<AmplifierKVQ7126*>(copy), nullptr);
    EXPECT_FALSE(copy->isQuembra());
    EXPECT_FALSE(copy->viewMetadata(networkPositionKey).isValid());
    // Undo restores a document from such copies: they keep every parameter.
    ASSERT_NE(copy->dataMap(), nullptr);
    // Two separate maps: a shared one would let edits of the original reach the copy.
    EXPECT_NE(copy->dataMap(), plain->dataMap());
    EXPECT_EQ(copy->deviceName(), QStringLiteral("Left"));
    ProcParamInfo info;
    EXPECT_TRUE(copy->paramInfoByName(AudioChannelInfo(), QLatin1String(QuembraDataMap::deviceNamePath), &info));

    // The amplifier must be built between these two calls. The complete definition is put back at
    // once, and the one already built still has no data map.
    installDefinition(false);
    AmplifierKVQ7126 bare("KVQ7126", nullptr);
    installDefinition(true);
    MeterLog log;
    // Without a data map each call has to cope on its own: listeners get -1, the name is empty,
    // channel names fall back to the letters, setters do nothing and queries return false.
    EXPECT_EQ(bare.dataMap(), nullptr);
    EXPECT_NE(bare.networkDevice(), nullptr);
    EXPECT_EQ(bare.deviceName(), QString());
    EXPECT_EQ(bare.addAmpStatusListener(&log), -1);
    EXPECT_EQ(bare.addSpeakerStatusListener(0, &log), -1);
    EXPECT_EQ(bare.channelName(AudioChannelInfo::input(1).bits), QStringLiteral("B"));
    bare.setChannelParamBool(AudioChannelInfo::input(0), 1, true);
    bare.setFilterGain(AudioChannelInfo::input(0), 0, 1.0f);
    EXPECT_FALSE(bare.channelLabelInfo(AudioChannelInfo::input(0), 1, &info));
}

// Sets the spans for C first and then for A. A joined pair takes the colour of its first input:
// with A at 1 and C at 3, mode 3 gives the outputs 1, 1, 3, 3.
TEST_F(QuembraProcessorModel, RoutingModesSpanLabelAndColourTheMeters)
{
    FakeBank bank;
    bank.input(0).colour = 1;
    bank.input(2).colour = 3;
    amp->setRoutingMode(&bank, 3);
    EXPECT_EQ(bank.spans, (std::vector<std::pair<int, int>>{{2, 2}, {0, 2}}));
    EXPECT_EQ(bank.labels(), (QStringList{"AB LF Out", "AB HF Out", "CD LF Out", "CD HF Out"}));
    EXPECT_EQ(bank.outputColours(), (std::vector<int>{1, 1, 3, 3}));

    bank.spans.clear();
    amp->setRoutingMode(&bank, 4);
    // In mode 4 A spans all four meters and C gets a span of 0, and A's colour 1 replaces the 3 on
    // outputs C and D.
    EXPECT_EQ(bank.spans, (std::vector<std::pair<int, int>>{{2, 0}, {0, 4}}));
    EXPECT_EQ(bank.labels(), (QStringList{"A LF Out", "B MF Out", "C LF Out", "D HF Out"}));
    EXPECT_EQ(bank.outputColours(), (std::vector<int>{1, 1, 1, 1}));

    amp->setRoutingMode(&bank, 0);
    EXPECT_EQ(bank.labels(), (QStringList{"A Out", "B Out", "C Out", "D Out"}));
    // The arguments are the spans of A and of C: 2 and 1 label the first pair as joined, 1 and 2
    // the second.
    EXPECT_EQ(QuembraProcessor::outputLabels(2, 1)[1], QStringLiteral("AB HF Out"));
    EXPECT_EQ(QuembraProcessor::outputLabels(1, 2)[2], QStringLiteral("CD LF Out"));

    // Meters the bank lacks are skipped.
    bank.meters.erase(AudioChannelInfo::output(3).bits);
    bank.meters.erase(AudioChannelInfo::input(2).bits);
    amp->setRoutingMode(&bank, 2);
    // Mode 2 joins C and D, which take their colour from input C. With that meter gone, output C
    // ends at 0.
    EXPECT_EQ(bank.output(2).colour, 0);
}

// Applies the mode stored in the map for a speaker set on one channel: a nonzero last argument
// colours that channel's input, zero switches it off. In mode 1 a speaker on A sets A to 1 and B
// from 2 to 0, and both outputs follow A.
TEST_F(QuembraProcessorModel, AnOutputModeColoursTheInputsItJoins)
{
    FakeBank bank;
    bank.input(1).colour = 2;
    member(QLatin1String(QuembraDataMap::outputModePath)).setValue(1);
    amp->applyOutputMode(&bank, 0, 7);
    EXPECT_EQ(bank.input(0).colour, 1);
    EXPECT_EQ(bank.input(1).colour, 0);
    EXPECT_EQ(bank.outputColours(), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(bank.spans, (std::vector<std::pair<int, int>>{{2, 1}, {0, 2}}));

    // B is fed by A in this mode: its own speaker changes no colour.
    bank.spans.clear();
    // Put back by hand, since the call above cleared it; the value 4 would reveal a change to B's
    // colour.
    bank.input(1).colour = 4;
    amp->applyOutputMode(&bank, 1, 7);
    EXPECT_EQ(bank.input(0).colour, 1);
    EXPECT_EQ(bank.input(1).colour, 4);
    // Spans and labels are set anew even when no colour changes.
    EXPECT_EQ(bank.spans.size(), 2u);
    EXPECT_EQ(bank.labels(), (QStringList{"AB LF Out", "AB HF Out", "C Out", "D Out"}));

    amp->applyOutputMode(&bank, 0, 0);
    EXPECT_EQ(bank.input(0).colour, 0);

    // A channel outside A-D: the bank stays.
    bank.spans.clear();
    amp->applyOutputMode(&bank, 7, 1);
    amp->applyOutputMode(&bank, -1, 1);
    EXPECT_TRUE(bank.spans.empty());
    // A null bank must be accepted.
    amp->applyOutputMode(nullptr, 0, 1);

    // A mode beyond 0-4 from the device joins by its two low bits: 7 as 3.
    QuembraPayload& devices = *map().findPayload(QLatin1String(QuembraDataMap::speakerDevicesPath));
    QByteArray bytes = devices.toByteArray();
    // The mode byte is replaced in a copy of the current bytes, so the other members of the
    // payload stay as they are.
    bytes[0] = 7;
    ASSERT_TRUE(devices.receive(bytes));
    bank.input(1).colour = 4;
    amp->applyOutputMode(&bank, 0, 1);
    EXPECT_EQ(bank.input(0).colour, 1);
    EXPECT_EQ(bank.input(1).colour, 0) << "B is joined to A";
    EXPECT_EQ(bank.spans, (std::vector<std::pair<int, int>>{{2, 2}, {0, 2}}));
}

// Exactly 4 means one span over all channels. Otherwise bit 0 joins A with B and bit 1 joins C
// with D, and higher bits are ignored: 5 is binary 101 and acts as 1, while 12 is binary 1100 and
// joins nothing. Negative modes follow the same bits, so -1 acts as 3 and -4 as 0.
TEST_F(QuembraProcessorModel, AnyOutputModeSpansByItsBits)
{
    const struct
    {
        int mode;
        int spanA;
        int spanC;
        const char* firstLabel;
        const char* thirdLabel;
    } modes[] = {
        {0, 1, 1, "A Out", "C Out"},       {1, 2, 1, "AB LF Out", "C Out"},    {2, 1, 2, "A Out", "CD LF Out"},
        {3, 2, 2, "AB LF Out", "CD LF Out"}, {4, 4, 0, "A LF Out", "C LF Out"}, {5, 2, 1, "AB LF Out", "C Out"},
        {6, 1, 2, "A Out", "CD LF Out"},   {7, 2, 2, "AB LF Out", "CD LF Out"}, {8, 1, 1, "A Out", "C Out"},
        {12, 1, 1, "A Out", "C Out"},      {200, 1, 1, "A Out", "C Out"},     {255, 2, 2, "AB LF Out", "CD LF Out"},
        {-1, 2, 2, "AB LF Out", "CD LF Out"}, {-4, 1, 1, "A Out", "C Out"},
    };
    for (const auto& each : modes) {
        // A new bank for each mode, so its spans hold just the two of this call.
        FakeBank bank;
        amp->setRoutingMode(&bank, each.mode);
        EXPECT_EQ(bank.spans, (std::vector<std::pair<int, int>>{{2, each.spanC}, {0, each.spanA}})) << each.mode;
        EXPECT_EQ(bank.output(0).label, QLatin1String(each.firstLabel)) << each.mode;
        EXPECT_EQ(bank.output(2).label, QLatin1String(each.thirdLabel)) << each.mode;
    }
}

// The processor's element as the project file holds it, read into a new processor.
std::unique_ptr<juce::XmlElement> parseXml(const QString& text)
{
    // Returns null for text that is not well-formed, so callers check the result before using it.
    return juce::parseXML(juce::String(text.toUtf8().constData()));
}

// Writes the processor, checks the shape of the XML, and reads it into another processor in
// another document, so a value found there can only have come from the element.
TEST_F(QuembraProcessorModel, TheProjectFileKeepsRoutingNamesAndGroups)
{
    member(QStringLiteral("ampli/routing_mtx/main_input_ChB")).setValue(3);
    member(QStringLiteral("ampli/routing_mtx/backup_input_ChD")).setValue(6);
    amp->setDeviceName(QStringLiteral("Stage left"));
    const std::unique_ptr<juce::XmlElement> written = amp->toXml();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->getStringAttribute("productid"), juce::String("KVQ7126"));
    const juce::XmlElement* device = written->getChildByName("device");
    ASSERT_NE(device, nullptr);
    // Twenty-one saved members (device, zone and input names): one child each; four:
    // attributes of the group.
    const juce::XmlElement* labels = device->getChildByName("ampli:dev_labels");
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->getNumChildElements(), 21);
    const juce::XmlElement* preset = device->getChildByName("spkr:preset:0");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->getNumChildElements(), 0);
    EXPECT_EQ(preset->getNumAttributes(), 4);
    EXPECT_NE(device->getChildByName("aes_link"), nullptr);
    // The routing travels in each input's source block.
    const juce::XmlElement* second = written->getChildByAttribute("number", "2");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->getChildByName("source"), nullptr);
    EXPECT_EQ(second->getChildByName("source")->getChildByName("main")->getIntAttribute("chan"), 3);

    // Read back under the upper-case product name, the file's own form.
    Model other;
    auto* read = new AmplifierKVQ7126("KVQ7126", &other);
    other.addProcessor(read);
    LoadErrors errors;
    ASSERT_TRUE(read->fromXml(written.get(), QString(), errors));
    // Reading must leave the caller's element as it was, with the child still in place; the same
    // element is used again below.
    EXPECT_NE(written->getChildByName("device")->getChildByName("aes_link"), nullptr);
    EXPECT_EQ(read->getParameter(QStringLiteral("ampli/routing_mtx/main_input_ChB"))->value().toInt(), 3);
    EXPECT_EQ(read->getParameter(QStringLiteral("ampli/routing_mtx/backup_input_ChD"))->value().toInt(), 6);
    EXPECT_EQ(read->deviceName(), QStringLiteral("Stage left"));

    // Another product reads no parameters.
    written->setAttribute("productid", "KV72");
    // A refused product also leaves the processor without its data map, so no parameter of it may
    // be looked up afterwards.
    EXPECT_FALSE(read->fromXml(written.get(), QString(), errors));
    EXPECT_EQ(read->dataMap(), nullptr);
}

TEST_F(QuembraProcessorModel, SpeakerPresetsOfTheFileAreClampedAndBadInputIsSkipped)
{
    // Product id in lower case, which is accepted too. Numbers 1, 2 and 3 are inputs A, B and C;
    // 0, -7 and 99 lie outside the amplifier. The smallest 32-bit integer is included because
    // taking one off it to get a channel index would overflow.
    const auto element = parseXml(QStringLiteral(
        R"(<processor productid="kvq7126">
             <input number="1"><speaker_preset name="Ghost" rev="9" id="777" count="250" mode="4" opts="3"/></input>
             <input number="3"><speaker_preset name="Ghost" rev="9" id="778" count="0" mode="1"/></input>
             <input number="-7"><speaker_preset name="Lost" id="5" count="3"/></input>
             <input number="99"/><output number="0" mute="1"/><output number="2" mute="yes"/>
             <input number="2"><source/><source><main chan="5"/></source></input>
             <input number="-2147483648"><speaker_preset name="Least" id="6" count="2"/></input>
             <output number="-2147483648" mute="1"/>
           </processor>)"));
    ASSERT_NE(element, nullptr);
    // Channel C holds an override before; the one of A in mode 4 deletes it.
    LoadErrors errors;
    ASSERT_TRUE(amp->fromXml(element.get(), QString(), errors));
    // A missing override yields 0 and fails the comparison instead of crashing on a null pointer.
    EXPECT_EQ(map().channelSablinkOverride(0) ? map().channelSablinkOverride(0)->id : 0, 777);
    EXPECT_EQ(map().channelSablinkOverride(0)->origin, QuembraSablinkRecord::FromProjectFile);
    // C's element comes after A's in the file, so its override is set last and is still there at
    // the end.
    EXPECT_EQ(map().channelSablinkOverride(2) ? map().channelSablinkOverride(2)->id : 0, 778);
    // The file's count of 0 is raised to 1, as for speakers placed directly.
    EXPECT_EQ(speakerMember("nr_of_speakers_Ch", 2).value().toInt(), 1);
    // Input B has two source elements, the first of them empty; the channel 5 of the second is the
    // one that arrives.
    EXPECT_EQ(member(QStringLiteral("ampli/routing_mtx/main_input_ChB")).value().toInt(), 5);

    // A truncated element reads what it can.
    for (const char* cut : {R"(<processor productid="KVQ7126"><device><aes_link D1="2"/></device></processor>)",
                            R"(<processor productid="KVQ7126"><input number="1"><speaker_preset/></input></processor>)",
                            R"(<processor/>)"}) {
        const auto damaged = parseXml(QString::fromLatin1(cut));
        ASSERT_NE(damaged, nullptr) << cut;
        // The result is not checked, as these elements lack different things, the last even its
        // product id. What counts is that reading each of them returns without a crash.
        amp->fromXml(damaged.get(), QString(), errors);
    }
}

} // namespace
} // namespace zok
