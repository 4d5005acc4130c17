/*
 * Checks the record table, the reading of presets files and the lookups on what was read. The
 * files are built as texts in the tests, most through presetsFile, which puts the given speakers
 * into the first of two categories. Helpers flatten records and items to short values so that a
 * single comparison covers content and order. Messages logged for broken XML are captured and
 * checked too.
 */
#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include "testing/MessageCapture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace zok;

// Fills a record; the order of the revisions is kept, since the last entry rather than the highest
// is what sorts it.
QuembraSpeakerPresets::SpeakerRecord record(quint32 id, QVector<quint16> revisions)
{
    QuembraSpeakerPresets::SpeakerRecord speaker;
    speaker.id = id;
    speaker.revisions = revisions;
    return speaker;
}

TEST(QuembraSpeakerPresets, RecordsOfAnIdStayInOrderOfLastRevision)
{
    QuembraSpeakerPresets presets;
    presets.addSpeaker(record(7, {1, 5}));
    presets.addSpeaker(record(7, {3}));
    presets.addSpeaker(record(7, {9, 5}));
    presets.addSpeaker(record(7, {}));
    presets.addSpeaker(record(2, {4}));
    ASSERT_EQ(presets.speakers().size(), 2);
    QVector<int> order;
    // Packs each record into one number, revision count times 100 plus last revision: {3} gives
    // 103, and both {1, 5} and {9, 5} give 205.
    for (const auto& speaker : presets.speakers().value(7))
        order << speaker.revisions.size() * 100 + speaker.lastRevision();
    // Last revisions 0, 3, 5 (the later record of the two fives first), 5.
    EXPECT_EQ(order, QVector<int>({0, 103, 205, 205}));
    // The two records ending in 5 look alike in the packed order, so the first revision tells that
    // {9, 5}, added later, stands before {1, 5}.
    EXPECT_EQ(presets.speakers().value(7)[2].revisions.first(), 9);
}

// Wraps speaker elements in a whole file. The unknown element before "presets" and the second
// "presets" after it are there to be skipped; if the second were read, the product would be
// "second".
QString presetsFile(const QString& speakers)
{
    return QStringLiteral("<library>\n<other/>\n<presets product='KVQ7126' speaker='all' vsu='3' rev='17'>\n"
                          "<cat name='fullrange'>%1</cat>\n<cat name='sub'/>\n</presets>\n"
                          "<presets product='second'/>\n</library>")
        .arg(speakers);
}

// Gives the preset of an id in the first category, or null unless exactly one is filed there, so a
// duplicate fails the test as a missing one does. The file must have been read with at least one
// category.
const SpeakerPreset* only(const QuembraSpeakerPresets& presets, int id)
{
    const auto& speakers = presets.categories().at(0).speakers;
    const auto found = speakers.find(id);
    return found == speakers.end() || found->second.size() != 1 ? nullptr : found->second[0].get();
}

// Writes each item as "text=value", so an item with empty text and value 4 shows as "=4".
QStringList itemTexts(const SpeakerSection& section)
{
    QStringList texts;
    for (const auto& item : section.items)
        texts << QStringLiteral("%1=%2").arg(item.text).arg(item.value);
    return texts;
}

TEST(QuembraSpeakerPresets, AFileIsReadIntoCategoriesSpeakersAndSections)
{
    QuembraSpeakerPresets presets;
    // The speakers cover a mode that is not allowed, revisions out of order, coded section names
    // in mixed case, and one id used twice with another speaker in between.
    ASSERT_TRUE(presets.readXml(presetsFile(
        "<speaker name='Bad' id='1' mode='3'><sec name='x'>a</sec></speaker>"
        "<speaker name='Plain' id='2' rev='1-3,5,4'/>"
        "<speaker name='Quad' id='3' mode='4' rev='10-20,1-2'>"
        "  <sec name='SPLL' size='3'/>"
        "  <sec name='card' def='2'> C12, frnt ,H30,C1,,x9 </sec>"
        "  <sec name='ALPE' units='M'>0,1</sec>"
        "  <sec name='alpe'>off</sec>"
        "  <sec name='hpf'/><sec name='Voic'/><sec name='MDL'/>"
        "</speaker>"
        "<speaker name='Plain again' id='2' rev='9'/>")));
    EXPECT_EQ(presets.product(), "KVQ7126");
    EXPECT_EQ(presets.speaker(), "all");
    EXPECT_EQ(presets.libraryNumber(), 3);
    EXPECT_EQ(presets.revision(), 17);
    ASSERT_EQ(presets.categories().size(), 2u);
    EXPECT_EQ(presets.categories()[1].name, "sub");
    EXPECT_TRUE(presets.categories()[1].speakers.empty());

    const auto& speakers = presets.categories()[0].speakers;
    // Mode 3 drops the speaker while the ones after it are still read.
    EXPECT_EQ(speakers.count(1), 0u);
    // Both speakers with id 2 are kept under it in file order, although id 3 stands between them.
    ASSERT_EQ(speakers.at(2).size(), 2u);
    const SpeakerPreset& plain = *speakers.at(2)[0];
    EXPECT_EQ(speakers.at(2)[1]->name, "Plain again");
    EXPECT_EQ(plain.mode, 1);
    EXPECT_EQ(plain.origin, SpeakerPreset::FromXml);
    // "1-3,5,4" gives 5 although 4 is written last, and the loop below finds no gap between 1 and
    // 5.
    EXPECT_EQ(plain.latestRevision(), 5);
    for (int revision = 1; revision <= 5; ++revision)
        EXPECT_TRUE(plain.revisions.contains(quint16(revision))) << revision;

    const SpeakerPreset* quad = only(presets, 3);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->mode, 4);
    EXPECT_TRUE(quad->revisions.contains(1) && quad->revisions.contains(2) && quad->revisions.contains(15));
    // Revision 5 lies between the ranges 1-2 and 10-20, so the gap must not be filled.
    EXPECT_FALSE(quad->revisions.contains(5));
    EXPECT_EQ(quad->latestRevision(), 20);

    // The parallel section comes first but takes index 99, so the cardioid section after it starts
    // the running indices at 0. "ALPE" keeps its name because it brings units, and "alpe" without
    // any becomes "Air Loss".
    const struct {
        const char* name;
        const char* units;
        int index;
        int defaultValue;
        QStringList items;
    } sections[] = {
        {"Parallel", "", 99, 0, {"1 Speaker=0", "2 Speakers=1", "3 Speakers=2"}},
        {"Cardioid", "", 0, 2, {"12 Cardioid=0", "Front/Normal=1", "30 Hyper=2", "C1=3", "=4", "x9=5"}},
        {"ALPE", "m", 1, 0, {"0=0", "1=1"}},
        {"Air Loss", "m", 2, 0, {"off=0"}},
        {"hpf", "hz", 3, 0, {"=0"}},
        {"Voicing", "", 4, 0, {"=0"}},
        {"Model", "", 5, 0, {"=0"}},
    };
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(quad->sections.size(), std::size(sections));
    for (size_t i = 0; i < std::size(sections); ++i) {
        const SpeakerSection& section = quad->sections[i];
        EXPECT_EQ(section.name, sections[i].name) << i;
        EXPECT_EQ(section.units, sections[i].units) << i;
        EXPECT_EQ(section.index, sections[i].index) << i;
        EXPECT_EQ(section.defaultValue, sections[i].defaultValue) << i;
        EXPECT_EQ(itemTexts(section), sections[i].items) << i;
    }
}

TEST(QuembraSpeakerPresets, ASpeakerWithAnImpossibleParallelCountIsDropped)
{
    QuembraSpeakerPresets presets;
    // A size of 2000000000 still fits an int, so it is the limit on parallel speakers and not a
    // failed conversion that drops speaker 4. Size -3 is below that limit and leaves one choice.
    ASSERT_TRUE(presets.readXml(presetsFile("<speaker id='4'><sec name='Parallel' size='2000000000'/></speaker>"
                                            "<speaker id='5'><sec name='SPLL' size='-3'/></speaker>")));
    EXPECT_EQ(presets.categories()[0].speakers.count(4), 0u);
    const SpeakerPreset* kept = only(presets, 5);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(itemTexts(kept->sections.at(0)), QStringList{"1 Speaker=0"});
}

TEST(QuembraSpeakerPresets, TextWithoutPresetsIsReadAndBrokenXmlIsLogged)
{
    QuembraSpeakerPresets empty;
    // A category directly under the root is not inside "presets" and so is not read.
    EXPECT_TRUE(empty.readXml("<library><cat name='stray'/></library>"));
    EXPECT_EQ(empty.libraryNumber(), -1);
    EXPECT_TRUE(empty.categories().empty());

    // The texts are a wrong closing tag, an empty document and a second root element; the last
    // shows up only when reading goes on past the first root.
    for (const char* broken : {"<library>\n  <presets>\n  <cat></presets>\n</library>", "", "<a></a><b/>"}) {
        // Created before the read so that it catches the messages, and anew in each round so that
        // the count of two starts from none.
        zok::testing::MessageCapture capture;
        QuembraSpeakerPresets presets;
        EXPECT_FALSE(presets.readXml(broken)) << broken;
        ASSERT_EQ(capture.lines.size(), 2) << broken;
        EXPECT_TRUE(QRegularExpression(R"(^XML Content Error\[\d+:\d+\]:$)").match(capture.lines[0]).hasMatch())
            << capture.lines[0].toStdString();
        EXPECT_FALSE(capture.lines[1].isEmpty());
        // The first text had already opened a "presets" element when it failed, yet nothing of it
        // may reach the object.
        EXPECT_TRUE(presets.categories().empty());
        EXPECT_EQ(presets.libraryNumber(), -1);
    }
    zok::testing::MessageCapture capture;
    QuembraSpeakerPresets presets;
    EXPECT_FALSE(presets.readXml("<library>\n  <presets>\n  <cat></presets>\n</library>"));
    // The wrong closing tag is on the third line of the text, and the logged position must say so.
    EXPECT_TRUE(capture.lines.value(0).startsWith("XML Content Error[3:")) << capture.lines.value(0).toStdString();
}

TEST(QuembraSpeakerPresets, LookupsFollowCategoriesAndRevisions)
{
    QuembraSpeakerPresets presets;
    ASSERT_TRUE(presets.readXml("<l><presets><cat name='a'><speaker name='A1' id='7' rev='1-4'/>"
                                "<speaker name='A2' id='7' rev='6-8'/></cat>"
                                "<cat name='b'><speaker name='B1' id='7' rev='3-9'/>"
                                "<speaker name='RQ470 top' id='3100'/></cat></presets></l>"));
    SpeakerPreset device;
    device.id = 7;
    // Revisions 7 to 12 miss A1 (1-4), share 7 and 8 with A2 (6-8), and share 7 to 9 with B1
    // (3-9).
    device.revisions.insert(7, 12);
    int revision = 0;
    const SpeakerPreset* found = presets.findOverlapping(device, revision);
    ASSERT_NE(found, nullptr);
    // A2 wins as the first match, with 8 as its highest shared revision, although B1 would share
    // 9.
    EXPECT_EQ(found->name, "A2");
    EXPECT_EQ(revision, 8);
    device.revisions.parse("20");
    // Null here also shows that parse replaced the range 7 to 12; had it been kept, A2 would be
    // found again.
    EXPECT_EQ(presets.findOverlapping(device, revision), nullptr);

    // Revision 3 is held by A1 and B1, and the earlier category wins.
    EXPECT_EQ(presets.findByRevision(7, 3)->name, "A1");
    EXPECT_EQ(presets.findByRevision(7, 9)->name, "B1");
    // Revision 5 falls between A1 and A2, so the search goes on to the second category.
    EXPECT_EQ(presets.findByRevision(7, 5)->name, "B1");
    EXPECT_EQ(presets.findByRevision(7, 10), nullptr);
    EXPECT_EQ(presets.findByRevision(7, -1), nullptr);
    EXPECT_EQ(presets.findByRevision(8, 3), nullptr);
}

} // namespace
