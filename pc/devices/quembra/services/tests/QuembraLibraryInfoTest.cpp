/*
 * Checks how the comma-separated library record and its version item are read. Most tests run a
 * table of texts, each on a new object, so no state passes from one case to the next. The records
 * start with library number, maker id, version item and model id, followed by one group per
 * category: a speaker count, then name, id and revision for each speaker. Failing records matter
 * as much as good ones, since what was read before the fault stays visible.
 */
#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

// Flattens a category to "name:id:r revision:m mode:o origin" texts, by ascending id and, within
// an id, in the order filed, so that one comparison covers content and order.
QStringList speakerTexts(const SpeakerPresetCategory& category)
{
    QStringList texts;
    for (const auto& [id, presets] : category.speakers) {
        for (const auto& preset : presets)
            texts << QStringLiteral("%1:%2:r%3:m%4:o%5")
                         .arg(preset->name)
                         .arg(id)
                         .arg(preset->latestRevision())
                         .arg(preset->mode)
                         .arg(preset->origin);
    }
    return texts;
}

TEST(QuembraLibraryInfo, ThePartnerLibraryIsReadAsTheMainLayout)
{
    QuembraSpeakerPresets presets;
    // The groups are two "Top" speakers, one "Sub", none, one "Bi" and one "Quad". Leading blanks,
    // the trailing comma and the line end must not disturb the reading.
    ASSERT_TRUE(presets.readLibraryInfo(
        "  12,64,1;v24.3.0.7,61,2,Top,1001,3,Top,1001,70000,1,Sub,2001,2,0,1,Bi,3,4,1,Quad,5,6,\n"));
    // Library number 12 in the record is expected to be reported as 3.
    EXPECT_EQ(presets.libraryNumber(), 3);
    EXPECT_EQ(presets.makerId(), 0x40u);
    EXPECT_EQ(presets.modelId(), 61u);
    EXPECT_TRUE(presets.isAmplifier());
    EXPECT_EQ(presets.version().major, 24);
    EXPECT_EQ(presets.version().minor, 3);
    EXPECT_EQ(presets.version().build, 0);
    EXPECT_EQ(presets.version().revision, 7);
    EXPECT_EQ(presets.version().type, VersionNumber::Release);

    const auto& categories = presets.categories();
    ASSERT_EQ(categories.size(), 5u);
    // Revision 70000 is expected as 4464, which is 70000 - 65536, its low 16 bits. The mode comes
    // from the category, 2 for "biamp" and 4 for "quadamp", as the record itself carries none.
    const QStringList expected[] = {
        {"Top:1001:r3:m1:o1", "Top:1001:r4464:m1:o1"}, {"Sub:2001:r2:m1:o1"}, {}, {"Bi:3:r4:m2:o1"},
        {"Quad:5:r6:m4:o1"},
    };
    const char* names[] = {"fullrange", "sub", "linearray", "biamp", "quadamp"};
    for (size_t i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(categories[i].name, names[i]);
        EXPECT_EQ(speakerTexts(categories[i]), expected[i]) << i;
    }
}

TEST(QuembraLibraryInfo, ItemsAreCheckedAsTheyComeAndCompletedCategoriesStay)
{
    // The second number is the count of completed categories. In "1,A,1,1,1,B,x,1" the first group
    // is whole and stays, while the bad id "x" fails the second. A count that is no number or is
    // negative gives an empty category, whereas a huge count without speakers behind it fails.
    const struct {
        const char* text;
        bool ok;
        int categories;
    } cases[] = {
        {"3,128,0,61", true, 0},
        {"3,128,0,61,", true, 0},
        {"x,128,0,61", false, 0},
        {"3,,0,61", false, 0},
        {"3,128,0,model", false, 0},
        {"3,128", false, 0},
        {"3,128,0,61,2,A,1,1", false, 0},
        {"3,128,0,61,1,A,1,1,1,B,x,1", false, 1},
        {"3,128,0,61,1,A,1,1,1,B,2,r", false, 1},
        {"3,128,0,61,1,,1,1", false, 0},
        {"3,128,0,61,none,1,B,2,2", true, 2},
        {"3,128,0,61,-4,0", true, 2},
        {"3,128,0,61,2000000000", false, 0},
        // A library without a layout of its own is read with the last one.
        {"9,128,0,61,0,0,0,0,0,spare", true, 5},
    };
    for (const auto& c : cases) {
        QuembraSpeakerPresets presets;
        EXPECT_EQ(presets.readLibraryInfo(c.text), c.ok) << c.text;
        EXPECT_EQ(int(presets.categories().size()), c.categories) << c.text;
    }
}

TEST(QuembraLibraryInfo, UnknownMakersAndModelsAreZeroAndPartnerSpeakersNameTheMaker)
{
    // 320 and 317 are 256 more than the known ids 64 and 61, so they would pass if only the low
    // eight bits were compared. The speaker cases cover the edges of the rule: id 3999 counts and
    // 4000 does not, the prefix is case-sensitive, the last preset of an id decides, and a match
    // in the second category is enough.
    const struct {
        const char* text;
        quint32 maker;
        quint32 model;
    } cases[] = {
        {"3,7,0,62", 0, 0},
        {"3,320,0,317", 0, 0},
        {"3,64,0,61,1,RQ470 main,3500,1", 0x80, 61},
        {"3,64,0,61,1,RQ970,3999,1", 0x80, 61},
        {"3,64,0,61,1,RQ470,4000,1", 0x40, 61},
        {"3,64,0,61,1,rq470,3500,1", 0x40, 61},
        {"3,64,0,61,2,RQ470,3500,1,Other,3500,2", 0x40, 61},
        {"3,64,0,61,0,1,RQ970 x,3001,1", 0x80, 61},
    };
    for (const auto& c : cases) {
        QuembraSpeakerPresets presets;
        // The result is not checked here; only the ids left in the object matter.
        presets.readLibraryInfo(c.text);
        EXPECT_EQ(presets.makerId(), c.maker) << c.text;
        EXPECT_EQ(presets.modelId(), c.model) << c.text;
    }
}

TEST(QuembraLibraryInfo, VersionTexts)
{
    // Part 65537 is expected as 1, its low 16 bits, and a fifth part is ignored. Missing or
    // unreadable parts become 0, and of several version tokens the first counts, so "1;v5.x;v6"
    // gives 5.0.0.0.
    const struct {
        const char* text;
        bool amplifier;
        std::array<int, 4> parts;
    } cases[] = {
        {"1;v24.3.0.7", true, {24, 3, 0, 7}},
        {" 01;V1.2", true, {1, 2, 0, 0}},
        {"0;x;v2.65537.3.4.5", false, {2, 1, 3, 4}},
        {"2;v", false, {9, 9, 9, 9}},
        {"1 ;v3", true, {9, 9, 9, 9}},
        {"v3", true, {9, 9, 9, 9}},
        {"", true, {9, 9, 9, 9}},
        {"1;v5.x;v6", true, {5, 0, 0, 0}},
        {"1;build;v7.1", true, {7, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        QuembraSpeakerPresets presets;
        // Sets a known version and then turns the amplifier flag back on, so that a text which
        // changes neither shows as true with 9.9.9.9.
        presets.parseVersionText(QStringLiteral("0;v9.9.9.9"));
        presets.parseVersionText(QStringLiteral("1"));
        presets.parseVersionText(c.text);
        EXPECT_EQ(presets.isAmplifier(), c.amplifier) << c.text;
        const VersionNumber& v = presets.version();
        // The outer parentheses keep the commas of the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<int, 4>{v.major, v.minor, v.build, v.revision}), c.parts) << c.text;
    }
}

} // namespace
