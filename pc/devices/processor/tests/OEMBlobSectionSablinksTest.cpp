#include "devices/processor/OEMBlobSectionSablinks.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/services/SablinkFile.h"
#include "testing/MessageCapture.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zok::testing::oemSablinks {
namespace {

using Section = OEMBlobSectionSablinksV1;

OEMBytes hex(const char* text)
{
    const QByteArray bytes = QByteArray::fromHex(text);
    return OEMBytes(bytes.begin(), bytes.end());
}

std::string hexOf(const OEMBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex(' ').toStdString();
}

SablinkLeg leg(int index, int output, const QString& ampName = QString(), double impedance = 4.0)
{
    SablinkLeg made;
    made.index = index;
    made.outputChannel = output;
    made.amp = AmplifierSpec{ampName, 30.0, 80.0, 1600.0, impedance};
    made.ampGain = 3.5;
    made.listDist = 12.0;
    return made;
}

std::unique_ptr<Sablink> node(const QString& id, int input, std::vector<SablinkLeg> legs, const QString& version = "1")
{
    auto made = std::make_unique<Sablink>();
    made->id = id;
    made->version = version;
    made->inputChannel = input;
    made->legs = std::move(legs);
    return made;
}

const Section& sablinksOf(const std::unique_ptr<OEMBlobSectionSablinks>& section)
{
    EXPECT_EQ(section->type(), OEMSection::sablinkType);
    return static_cast<const Section&>(*section);
}

TEST(OEMBlobSectionSablinks, WritesTheBlobsTheAmplifierExpects)
{
    OEMBlob empty = buildSablinkBlob({});
    EXPECT_TRUE(empty.valid);
    empty.sections.push_back(OEMSection::makeVersion());
    EXPECT_EQ(hexOf(empty.serialize()), "50 da 37 68 00 12 02 00 09 01 00 02 00 0c 00 00 00 00");

    const auto test = node("X/Test.sbk2", 1, {leg(0, 0, "AMP")});
    OEMBlob blob = buildSablinkBlob({test.get()});
    blob.sections.push_back({OEMSection::versionType, hex("0100020006000100000007")});
    const char* const expected =
        "e8 ca 52 70 00 3f 01 00 28 01 01 0b 58 2f 54 65 73 74 2e 73 62 6b 32 01 03 41 4d 50 41 f0 00 00 42 a0 00 00 "
        "40 80 00 00 00 00 01 31 01 01 00 00 00 02 00 0b 01 00 02 00 06 00 01 00 00 00 07";
    const OEMBytes bytes = blob.serialize();
    EXPECT_EQ(hexOf(bytes), expected);

    OEMBlob back;
    ASSERT_TRUE(back.parse(bytes));
    ASSERT_EQ(back.sections.size(), 2u);
    std::int32_t version[5] = {};
    EXPECT_TRUE(back.sections[1].readVersion(version[0], version[1], version[2], version[3], version[4]));
    EXPECT_EQ(std::vector<std::int32_t>(version, version + 5), (std::vector<std::int32_t>{1, 2, 6, 1, 7}));
    const auto section = createSablinkSection(back.sections[0]);
    ASSERT_TRUE(section);
    const Section& read = sablinksOf(section);
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.names, std::vector<std::string>{"X/Test.sbk2"});
    ASSERT_EQ(read.amplifiers.size(), 1u);
    EXPECT_EQ(read.amplifiers[0].name, "AMP");
    EXPECT_EQ(read.amplifiers[0].gain, 30.0f);
    EXPECT_EQ(read.amplifiers[0].voltage, 80.0f);
    EXPECT_EQ(read.amplifiers[0].impedance, 4.0f);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].nameIndex, 0);
    EXPECT_EQ(read.entries[0].version, "1");
    EXPECT_EQ(read.entries[0].inputChannel, 1);
    ASSERT_EQ(read.entries[0].legs.size(), 1u);
    EXPECT_EQ(read.entries[0].legs[0].index, 0);
    EXPECT_EQ(read.entries[0].legs[0].outputChannel, 0);
    EXPECT_EQ(read.entries[0].legs[0].amplifierIndex, 0);
}

TEST(OEMBlobSectionSablinks, StoresEachNameAndAmplifierOnce)
{
    const QString factory = legacySablinkFileNames().front();
    Section section;
    ASSERT_TRUE(section.addSablink(*node(factory, 1, {leg(0, -1)})));
    EXPECT_TRUE(section.names.empty());
    // Format, no names, no amplifiers, then the factory name as FF FF and a leg
    // without output or amplifier.
    EXPECT_EQ(hexOf(section.serialize()), "01 00 00 ff ff 01 31 01 01 00 ff ff");

    ASSERT_TRUE(section.addSablink(*node("Own/One.sbk2", 2, {leg(0, 0, "Rack"), leg(1, 1, "Rack")})));
    ASSERT_TRUE(section.addSablink(*node("Own/One.sbk2", 3, {leg(0, 2, "Rack", 8.0), leg(1, 3, "Other")})));
    EXPECT_EQ(section.names, std::vector<std::string>{"Own/One.sbk2"});
    EXPECT_EQ(section.entries[1].nameIndex, 0);
    EXPECT_EQ(section.entries[2].nameIndex, 0);
    ASSERT_EQ(section.amplifiers.size(), 3u);
    EXPECT_EQ(section.amplifiers[1].impedance, 8.0f);
    const auto ampIndexes = [&](std::size_t entry) {
        std::vector<int> indexes;
        for (const Section::Leg& l : section.entries[entry].legs)
            indexes.push_back(l.amplifierIndex);
        return indexes;
    };
    EXPECT_EQ(ampIndexes(0), std::vector<int>{255});
    EXPECT_EQ(ampIndexes(1), (std::vector<int>{0, 0}));
    EXPECT_EQ(ampIndexes(2), (std::vector<int>{1, 2}));

    // Names are cut at a NUL and at 255 bytes before they are looked up.
    EXPECT_EQ(section.internName(std::string("Own/One.sbk2\0tail", 17)), 0);
    EXPECT_EQ(section.internName(factory.toStdString() + std::string(1, '\0') + "x"), -1);
    EXPECT_EQ(section.internName(std::string(300, 'n')), 1);
    EXPECT_EQ(section.names[1], std::string(255, 'n'));
    EXPECT_EQ(section.internName(std::string(256, 'n')), 1);
    EXPECT_EQ(legacySablinkFileNames().size(), 120u);
    EXPECT_EQ(section.internName(legacySablinkFileNames().back().toStdString()), -120);
}

TEST(OEMBlobSectionSablinks, GivesTheAmplifiersBeyondTheListNone)
{
    Section section;
    std::vector<SablinkLeg> legs;
    for (int i = 0; i < 256; ++i)
        legs.push_back(leg(i % 128, i % 8, QStringLiteral("Amp %1").arg(i)));
    legs.resize(255);
    ASSERT_TRUE(section.addSablink(*node("Many", 1, legs)));
    ASSERT_TRUE(section.addSablink(*node("More", 1, {leg(0, 0, "Amp 255"), leg(1, 1, "Amp 3")})));
    EXPECT_EQ(section.amplifiers.size(), 255u);
    EXPECT_EQ(section.entries[1].legs[0].amplifierIndex, Section::noAmplifier);
    EXPECT_EQ(section.entries[1].legs[1].amplifierIndex, 3);

    const auto back = createSablinkSection(section.toSection());
    ASSERT_TRUE(back);
    EXPECT_TRUE(sablinksOf(back).valid);
    const auto nodes = back->toSablinks();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->legs.size(), 255u);
    EXPECT_EQ(nodes[0]->legs[254].amp.name, "Amp 254");
    EXPECT_TRUE(nodes[1]->legs[0].amp.name.isEmpty());
    EXPECT_EQ(nodes[1]->legs[0].amp.power, 1600.0);
}

TEST(OEMBlobSectionSablinks, RefusesWhatTheCountBytesCannotHold)
{
    Section section;
    std::vector<SablinkLeg> legs(256, leg(0, 0));
    EXPECT_FALSE(section.addSablink(*node("Too many legs", 1, legs)));
    EXPECT_TRUE(section.isEmpty());
    EXPECT_TRUE(section.names.empty());

    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(section.addSablink(*node(QStringLiteral("Own %1").arg(i), 1, {})));
    EXPECT_FALSE(section.addSablink(*node("Own 255", 1, {})));
    EXPECT_TRUE(section.addSablink(*node("Own 7", 1, {})));
    EXPECT_TRUE(section.addSablink(*node(legacySablinkFileNames()[3], 1, {})));
    EXPECT_EQ(section.names.size(), 255u);
    EXPECT_EQ(section.entries.size(), 257u);

    // Nothing is sent for a list the format cannot hold.
    const auto refused = node("Too many legs", 1, legs);
    const auto fine = node("Fine", 1, {});
    const OEMBlob blob = buildSablinkBlob({fine.get(), refused.get()});
    EXPECT_FALSE(blob.valid);
    EXPECT_TRUE(blob.sections.empty());
}

TEST(OEMBlobSectionSablinks, ReportsWhereAReadFailedAndKeepsWhatCameBefore)
{
    const struct
    {
        const char* data;
        const char* line;
        std::size_t names;
        std::size_t amplifiers;
        std::size_t entries;
    } cases[] = {
        {"01 0000", nullptr, 0, 0, 0},
        {"01 00 00 ffff 0131 01 00 0000 0541", "OEMSecSablinks::failed read at 11 : Reading sablink version", 0, 0, 1},
        {"01", "OEMSecSablinks::failed read at 1 : Could not read number of sablink names", 0, 0, 0},
        {"01 02 0141 0342", "OEMSecSablinks::failed read at 4 : Could not read sablink name", 1, 0, 0},
        {"01 00 01 0141 41f00000 42a0", "OEMSecSablinks::failed read at 9 : Could not read amplifier voltage", 0, 0, 0},
        {"01 00 00 ffff 00 01 02 0000", "OEMSecSablinks::failed read at 10 : Reading sablink leg amplifier index", 0, 0,
         0},
        {"01 00 00 ff", "OEMSecSablinks::failed read at 3 : Reading sablink name index", 0, 0, 0},
    };
    for (const auto& c : cases) {
        zok::testing::MessageCapture messages;
        const Section section = Section::read(hex(c.data));
        EXPECT_EQ(section.valid, c.line == nullptr) << c.data;
        EXPECT_EQ(section.names.size(), c.names) << c.data;
        EXPECT_EQ(section.amplifiers.size(), c.amplifiers) << c.data;
        EXPECT_EQ(section.entries.size(), c.entries) << c.data;
        EXPECT_EQ(section.isEmpty(), c.entries == 0) << c.data;
        const QStringList expected = c.line ? QStringList{QString::fromLatin1(c.line)} : QStringList{};
        EXPECT_EQ(messages.lines, expected) << c.data;
    }

    EXPECT_FALSE(createSablinkSection({OEMSection::sablinkType, hex("020000")}));
    EXPECT_FALSE(createSablinkSection({OEMSection::sablinkType, {}}));
    EXPECT_FALSE(createSablinkSection({OEMSection::versionType, hex("010000")}));
    const auto failed = createSablinkSection({OEMSection::sablinkType, hex("01 00 00 ffff 0131 01 00 0000 0541")});
    ASSERT_TRUE(failed);
    EXPECT_FALSE(sablinksOf(failed).valid);
}

TEST(OEMBlobSectionSablinks, TurnsEntriesIntoNodesWithTheirAmplifiers)
{
    // One own name; amplifier "P" 30 dB, 100 V, 8 ohm and a zero one "Z"; then the
    // legs without amplifier, with "P", with "Z" and with one beyond the list.
    const Section section = Section::read(
        hex("01 01 03616263 02 0150 41f00000 42c80000 41000000 015a 00000000 00000000 00000000"
            "0000 0132 02 04 0000ff 010100 02ff01 030207"
            "0005 00 00 00"
            "ff00 00 fe 00"
            "fffe 00 01 00"));
    ASSERT_TRUE(section.valid);
    const auto nodes = section.toSablinks();
    ASSERT_EQ(nodes.size(), 4u);
    const Sablink& first = *nodes[0];
    EXPECT_EQ(first.id, "abc");
    EXPECT_EQ(first.version, "2");
    EXPECT_EQ(first.inputChannel, 2);
    EXPECT_EQ(first.parent(), nullptr);
    ASSERT_EQ(first.legs.size(), 4u);
    const struct
    {
        int index;
        int output;
        const char* name;
        double gain, voltage, power, impedance;
    } legs[] = {{0, 0, "", 30, 80, 1600, 4},
                {1, 1, "P", 30, 100, 1250, 8},
                {2, -1, "Z", 0, 0, 0, 0},
                {3, 2, "", 0, 0, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const SablinkLeg& l = first.legs[i];
        EXPECT_EQ(l.index, legs[i].index) << i;
        EXPECT_EQ(l.outputChannel, legs[i].output) << i;
        EXPECT_EQ(l.amp.name, legs[i].name) << i;
        EXPECT_EQ(l.amp.gain, legs[i].gain) << i;
        EXPECT_EQ(l.amp.voltage, legs[i].voltage) << i;
        EXPECT_EQ(l.amp.power, legs[i].power) << i;
        EXPECT_EQ(l.amp.impedance, legs[i].impedance) << i;
        EXPECT_EQ(l.ampGain, 0.0) << i;
        EXPECT_EQ(l.listDist, 0.0) << i;
    }
    // Name indexes outside both lists give no name; the second factory name is -2.
    EXPECT_TRUE(nodes[1]->id.isEmpty());
    EXPECT_TRUE(nodes[2]->id.isEmpty());
    EXPECT_EQ(nodes[2]->inputChannel, -2);
    EXPECT_EQ(nodes[3]->id, legacySablinkFileNames()[1]);
}

TEST(OEMBlobSectionSablinks, BuildsFromTheNodesThatTakePartAndReadsThemBack)
{
    const auto idle = node("Idle", 0, {leg(0, -1, "Rack")});
    EXPECT_TRUE(buildSablinkBlob({idle.get()}).sections.empty());
    EXPECT_TRUE(buildSablinkBlob({idle.get()}).valid);

    const auto onInput = node(legacySablinkFileNames()[5], 2, {leg(0, 1, "Rack"), leg(1, -1)}, "3.1");
    const auto onOutput = node(QString::fromUtf8("Eigen/Übergröße.sbk2"), 0, {leg(2, 3, "Rack", 8.0)}, "");
    onOutput->legs[0].amp.gain = 26.5;
    onOutput->legs[0].amp.voltage = 141.4;
    OEMBlob blob = buildSablinkBlob({idle.get(), onInput.get(), onOutput.get()});
    blob.sections.push_back(OEMSection::makeVersion());

    OEMBlob parsed;
    ASSERT_TRUE(parsed.parse(blob.serialize()));
    ASSERT_EQ(parsed.sections.size(), 2u);
    const auto section = createSablinkSection(parsed.sections[0]);
    ASSERT_TRUE(section);
    const auto nodes = section->toSablinks();
    const std::vector<const Sablink*> sent = {onInput.get(), onOutput.get()};
    ASSERT_EQ(nodes.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Sablink& was = *sent[i];
        const Sablink& got = *nodes[i];
        EXPECT_EQ(got.id, was.id);
        EXPECT_EQ(got.version, was.version);
        EXPECT_EQ(got.inputChannel, was.inputChannel);
        ASSERT_EQ(got.legs.size(), was.legs.size());
        for (std::size_t j = 0; j < was.legs.size(); ++j) {
            EXPECT_EQ(got.legs[j].index, was.legs[j].index);
            EXPECT_EQ(got.legs[j].outputChannel, was.legs[j].outputChannel);
            EXPECT_EQ(got.legs[j].amp.name, was.legs[j].amp.name);
            if (was.legs[j].amp.name.isEmpty())
                continue;
            EXPECT_EQ(got.legs[j].amp.gain, double(float(was.legs[j].amp.gain)));
            EXPECT_EQ(got.legs[j].amp.voltage, double(float(was.legs[j].amp.voltage)));
            EXPECT_EQ(got.legs[j].amp.impedance, double(float(was.legs[j].amp.impedance)));
        }
    }
}

} // namespace
} // namespace zok::testing::oemSablinks
