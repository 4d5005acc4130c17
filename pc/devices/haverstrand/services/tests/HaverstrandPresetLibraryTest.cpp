/*
 * Builds preset libraries as JSON, packs them with gzip and loads them into
 * HaverstrandPresetLibrary, then checks the order of categories and presets, what refused or
 * unreadable input leaves behind, the merging of two libraries, and the JSON-RPC messages made
 * from a preset. The source number given to load marks where a preset came from, and merge
 * combines these marks. The last test needs no library: it checks how HvPreset::setName splits a
 * name.
 */
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::gzipped;
using zok::testing::MessageCapture;

// vendorId and version are fixed and differ, so a mix-up of the two would show in the load test.
QJsonObject preset(const QString& name, const QString& id = QString(), const QString& data = QString())
{
    return QJsonObject{{"name", name}, {"presetId", id}, {"vendorId", 7}, {"version", 3}, {"preset", data}};
}

QJsonObject category(const QString& name, const QJsonArray& presets)
{
    return QJsonObject{{"name", name}, {"children", presets}};
}

QByteArray libraryFile(const QJsonArray& categories, const QJsonValue& version = QStringLiteral("1.4"))
{
    const QJsonObject top{{"name", "Demo"}, {"version", version}, {"children", categories}};
    return gzipped(QJsonDocument(top).toJson());
}

QStringList presetNames(const HvPresetCategory& category)
{
    QStringList names;
    for (const HvPreset& p : category.presets)
        names << p.name;
    return names;
}

QStringList categoryNames(const HaverstrandPresetLibrary& library)
{
    QStringList names;
    for (const HvPresetCategory& c : library.categories())
        names << c.name;
    return names;
}

TEST(HaverstrandPresetLibrary, ReadsAGzipFileSortingPresetsNaturallyAndCategoriesBySpelling)
{
    HaverstrandPresetLibrary library;
    library.load(libraryFile({category("b", {preset("x")}),
                              category("B", {preset("Speaker 2", "id-2", "ABC"), preset("Speaker 10"),
                                             preset("speaker 3")}),
                              category("a", {preset("y")}), category("", {preset("z")}), category("empty", {}),
                              QStringLiteral("not a category")}),
                 7);
    EXPECT_EQ(library.name(), QStringLiteral("Demo"));
    EXPECT_EQ(library.version(), QStringLiteral("1.4"));
    // Capitals sort before small letters. The category without a name, the one without presets and
    // the text that is no object are left out.
    ASSERT_EQ(categoryNames(library), (QStringList{"B", "a", "b"}));
    const HvPresetCategory& speakers = library.categories().front();
    // Within a category, case is ignored and digits compare as numbers: 2, 3, 10.
    EXPECT_EQ(presetNames(speakers), (QStringList{"Speaker 2", "speaker 3", "Speaker 10"}));
    const HvPreset& first = speakers.presets.front();
    EXPECT_EQ(first.presetId, QStringLiteral("id-2"));
    EXPECT_EQ(first.vendorId, 7);
    EXPECT_EQ(first.version, 3);
    EXPECT_EQ(first.data, QByteArray("ABC"));
    // load was given 7 and the preset has 3, the same value as one held by both sources in the
    // merge test.
    EXPECT_EQ(first.source, 3);
    EXPECT_EQ(first.baseName, QStringLiteral("Speaker 2"));

    library.load(libraryFile({category("a", {preset("y")})}, 2), 1);
    // A version that is no string reads as empty; the 1.4 of the load before does not linger.
    EXPECT_TRUE(library.version().isEmpty());
}

TEST(HaverstrandPresetLibrary, BadFilesChangeNothingOrLeaveItEmpty)
{
    HaverstrandPresetLibrary library;
    const QByteArray good = libraryFile({category("a", {preset("y")})});
    library.load(good, 1);
    // Not gzip, and cut off: the library stays as it was, silently.
    MessageCapture log;
    library.load("{\"name\":\"plain\"}", 1);
    library.load(good.left(good.size() - 4), 1);
    // The last four bytes of gzip data are the length field of its trailer, so the compressed part
    // was whole and the file was still refused.
    EXPECT_EQ(library.categories().size(), 1u);
    EXPECT_TRUE(log.lines.isEmpty());
    // Beyond the bound it is refused before it is all inflated.
    library.load(gzipped(QByteArray(HaverstrandPresetLibrary::maxInflatedBytes + 1, ' ')), 1);
    // Blanks alone are no JSON either, and a failed parse empties the library, as the next load
    // shows. That the category is still there means the size was refused first.
    EXPECT_EQ(library.categories().size(), 1u);

    library.load(gzipped("not json"), 1);
    EXPECT_TRUE(library.categories().empty());
    EXPECT_TRUE(library.name().isEmpty());
    // Both lines come from the parse error; the refusal by size logged nothing either.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], QStringLiteral("Error parsing JSON presets files:"));
    EXPECT_FALSE(log.lines[1].isEmpty());
}

TEST(HaverstrandPresetLibrary, AMergeKeepsTheOrderAndMarksPresetsHeldByBoth)
{
    HaverstrandPresetLibrary package;
    package.load(libraryFile({category("Line", {preset("Cab 2"), preset("Cab 10")}), category("Sub", {preset("S1")})}),
                 HvPreset::fromPackage);
    HaverstrandPresetLibrary device;
    device.load(libraryFile({category("Line", {preset("cab 2"), preset("Cab 5"), preset("Cab 12")}),
                             category("Point", {preset("P1")}), category("Sub", {preset("S1")})}),
                HvPreset::fromDevice);

    HaverstrandPresetLibrary shown;
    shown.assign(&package);
    shown.merge(device);
    ASSERT_EQ(categoryNames(shown), (QStringList{"Line", "Point", "Sub"}));
    const HvPresetCategory& line = shown.categories().front();
    // "cab 2" and "Cab 2" differ in case only and become one preset, spelled as the package has
    // it.
    ASSERT_EQ(presetNames(line), (QStringList{"Cab 2", "Cab 5", "Cab 10", "Cab 12"}));
    std::vector<int> sources;
    for (const HvPreset& p : line.presets)
        sources.push_back(p.source);
    // 1 stands for the package and 2 for the device, so a preset in both has 3.
    EXPECT_EQ(sources, (std::vector<int>{3, 2, 1, 2}));
    EXPECT_EQ(shown.categories()[1].presets.front().source, 2);
    EXPECT_EQ(shown.categories()[2].presets.front().source, 3);
    // The package library itself is untouched by the merge into the copy.
    EXPECT_EQ(package.categories().front().presets.front().source, 1);

    shown.assign(nullptr);
    EXPECT_TRUE(shown.categories().empty());
    EXPECT_TRUE(shown.name().isEmpty());
}

TEST(HaverstrandPresetLibrary, PresetMessagesApplyOrClearAChannel)
{
    HaverstrandPresetLibrary library;
    library.load(libraryFile({category("Line", {preset("A", "id-a", "ABC"), preset("B", "id-b"),
                                                preset("C", "id-c", QStringLiteral("say \"hi\"\\\n\x01\u00e9"))})}),
                 1);
    EXPECT_EQ(library.presetMessage(QString(), 2),
              QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"clear_preset","params":{"channel":2}})"));
    EXPECT_EQ(library.presetMessage("id-a", 3),
              QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"apply_preset","params":{"channel":3,"preset":"ABC"}})"));
    // A preset without data clears the channel.
    EXPECT_EQ(library.presetMessage("id-b", 1),
              QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"clear_preset","params":{"channel":1}})"));
    // An unknown id gives no message at all, unlike an empty id, which clears the channel.
    EXPECT_TRUE(library.presetMessage("id-none", 1).isEmpty());

    // Escaped as JSON wants it, the rest as stored (Latin-1).
    const QByteArray escaped = library.presetMessage("id-c", 4);
    // The byte 0xe9 is added by itself because a raw literal takes no escapes; in UTF-8 the letter
    // would be two bytes.
    EXPECT_TRUE(escaped.endsWith(QByteArray(R"("preset":"say \"hi\"\\\n\u0001)") + char(0xe9) + "\"}}"))
        << escaped.constData();
    const QJsonDocument parsed = QJsonDocument::fromJson(library.presetMessage("id-a", 12));
    // Channels above 9 stay numbers.
    EXPECT_EQ(parsed.object().value("params").toObject().value("channel").toInt(), 12);
}

TEST(HvPreset, NamesSplitIntoTheLoudspeakerAndItsChannelUse)
{
    struct Case
    {
        const char* name;
        const char* baseName;
        const char* mode;
        const char* band;
        const char* colour;
        const char* impedance;
        const char* flag;
    };
    // An empty expected text means that the field stays cleared; mode is never empty, as 8R fills
    // in. In the row with "extra", the word behind LF goes nowhere, since the base name ended at
    // the keyword.
    const Case cases[] = {
        {"Cabinet A BI LF GREY 8 OHM", "Cabinet A", "8R", "LF", "GREY", "8Ohm", ""},
        {"Cabinet HI-Z BTL", "Cabinet", "BTL", "", "", "", ""},
        {"Cabinet BTL HI-Z", "Cabinet", "BTL", "", "", "", ""},
        {"Cabinet HI-Z", "Cabinet", "70V", "", "", "", ""},
        {"Cabinet 70V LO-Z", "Cabinet", "8R", "", "", "", ""},
        {"Cabinet bridge", "Cabinet", "BTL", "", "", "", ""},
        {"BI Cabinet", "BI Cabinet", "8R", "", "", "", ""},
        {"Cabinet LF extra", "Cabinet", "8R", "LF", "", "", ""},
        {"Cab  100V  hf sapphire 4ohm zokf", "Cab", "100V", "HF", "SAPPHIRE", "4Ohm", "ZOKF"},
        {"Cab QUAD MF 4 ohm", "Cab", "8R", "MF", "", "4Ohm", ""},
        {"", "", "8R", "", "", "", ""},
        {"   ", "", "8R", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // The checks below fail at the same lines for each row, so the trace adds the name that
        // failed.
        SCOPED_TRACE(c.name);
        HvPreset p;
        p.setName(QString::fromLatin1(c.name));
        // The full name is kept as given, with its doubled or lone blanks.
        EXPECT_EQ(p.name, QString::fromLatin1(c.name));
        EXPECT_EQ(p.baseName, QString::fromLatin1(c.baseName));
        EXPECT_EQ(p.mode, QString::fromLatin1(c.mode));
        EXPECT_EQ(p.band, QString::fromLatin1(c.band));
        EXPECT_EQ(p.colour, QString::fromLatin1(c.colour));
        EXPECT_EQ(p.impedance, QString::fromLatin1(c.impedance));
        EXPECT_EQ(p.flag, QString::fromLatin1(c.flag));
    }
}

} // namespace
