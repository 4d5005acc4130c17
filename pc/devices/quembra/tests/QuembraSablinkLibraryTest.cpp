/*
 * Checks how a sablink library turns speaker presets into records that are looked up by id. The
 * first test adds one speaker directly and reads the display text back; the second parses preset
 * XML and lets the rebuild choose a revision for each id. Since an id already held keeps its
 * record, the first test has to call clear() before each new attempt.
 */
#include "devices/quembra/QuembraSablinkLibrary.h"

#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

TEST(QuembraSablinkLibrary, RecordsShowTheirRevisionAndMarkAllButTheLatest)
{
    // A record filled in by hand does not count as the latest, so its text ends with the star.
    QuembraSablinkRecord bare;
    bare.name = "Main";
    bare.revision = 3;
    EXPECT_EQ(bare.displayText(), "Main Rev3*");

    SpeakerPreset speaker;
    speaker.name = "Top";
    speaker.id = 4;
    speaker.mode = 2;
    speaker.revisions.parse("1-3,7");
    QuembraSablinkLibrary library;
    // Revision 0 asks for the highest one: of 1-3 and 7 that is 7, shown without a star.
    library.addFromSpeaker(&speaker, 0, QuembraSablinkRecord::PresetsOnly);
    const QuembraSablinkRecord* latest = library.find(4);
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->displayText(), "Top Rev7");
    EXPECT_EQ(latest->mode, 2);
    EXPECT_EQ(latest->origin, QuembraSablinkRecord::PresetsOnly);

    // The id is held: neither a second record nor a new speaker replaces it.
    library.addFromSpeaker(&speaker, 2, QuembraSablinkRecord::DeviceAndPresets);
    EXPECT_EQ(library.find(4)->revision, 7);
    library.clear();
    library.addFromSpeaker(&speaker, 2, QuembraSablinkRecord::DeviceAndPresets);
    EXPECT_EQ(library.find(4)->displayText(), "Top Rev2*");
    library.clear();
    // 5 lies neither in 1-3 nor at 7, so the record is made with revision 0.
    library.addFromSpeaker(&speaker, 5, QuembraSablinkRecord::DeviceAndPresets);
    EXPECT_EQ(library.find(4)->revision, 0);
    EXPECT_EQ(library.find(5), nullptr);
}

TEST(QuembraSablinkLibrary, PresetsGiveOneRecordPerIdFromTheHighestRevision)
{
    QuembraSpeakerPresets presets;
    ASSERT_TRUE(presets.readXml("<l><presets>"
                                "<cat name='a'><speaker name='Old' id='12' rev='2'/><speaker name='A9' id='9' rev='4'/></cat>"
                                "<cat name='b'><speaker name='Mid' id='12' rev='9'/><speaker name='New' id='12' rev='1,5'/>"
                                "<speaker name='B9' id='9' rev='4'/></cat>"
                                "<cat name='c'><speaker name='Same' id='12' rev='5'/></cat></presets></l>"));
    QuembraSablinkLibrary library;
    library.addFromSpeaker(nullptr, 1, QuembraSablinkRecord::DeviceOnly);
    // Id 12 is offered with 2 from a, 5 from b and 5 from c: 5 beats 2, and the second 5 comes too
    // late.
    library.rebuildFromPresets(presets);
    ASSERT_EQ(library.records().size(), 2u);
    // Of category b only the last speaker of id 12 counts; on equal revisions the
    // first one met stays.
    const QuembraSablinkRecord* twelve = library.find(12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->name, "New");
    EXPECT_EQ(twelve->revision, 5);
    EXPECT_EQ(twelve->origin, SpeakerPreset::FromXml);
    EXPECT_EQ(twelve->displayText(), "New Rev5");
    EXPECT_EQ(library.find(9)->name, "A9");
}

} // namespace
