/*
 * Feeds hand-built byte strings to archive::readViewState and checks the maps that come back, or
 * that the read ends in EntryEnded. Each test encodes the aims and the settings, section() joins
 * them into one complete section, and read() decodes it. The byte sequences here therefore fix the
 * layout the reader has to accept.
 */
#include "acoustics/archive/ArchiveRecords.h"
#include "acoustics/archive/tests/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace zok::testing {
namespace {

zok::DesignViewState read(const std::string& bytes)
{
    archive::EntryReader in(bytes);
    return archive::readViewState(in);
}

// The section version and three empty maps around the one under test.
std::string section(const std::string& aims, const std::string& settings)
{
    return Bytes().i32(1).text + aims + Bytes().u64(0).u64(0).text + settings;
}

TEST(AcousticModelArchiveViewState, AKeyWrittenTwiceKeepsItsFirstValue)
{
    const std::string aims = Bytes().u64(2).i32(3).u64(1).put(0.5).i32(3).u64(1).put(0.75).text;
    // Keys repeat at two depths: outer key 0 returns with an empty map, and so does inner key 1
    // inside the first value. If a later value replaced or cleared the earlier one, "g" would be
    // gone.
    const std::string settings = Bytes()
                                     .u64(2)
                                     .i32(0)
                                     .u64(2)
                                     .i32(1)
                                     .u64(1)
                                     .u64(1)
                                     .put('g')
                                     .u32(1)
                                     .f32(1.0f)
                                     .i32(1)
                                     .u64(0)
                                     .i32(0)
                                     .u64(0)
                                     .text;
    const zok::DesignViewState state = read(section(aims, settings));
    EXPECT_EQ(state.moduleAims, (MapArrayToDoubles{{3, {0.5}}}));
    ASSERT_EQ(state.speakerParams.size(), 1u);
    EXPECT_EQ(state.speakerParams.at(0).at(1).at("g"), std::make_pair(1u, 1.0f));
}

TEST(AcousticModelArchiveViewState, ACountBeyondTheEntryEndsTheReadBeforeAnythingIsSized)
{
    // 2^40 doubles would take 8 TiB, and the largest count wraps round when multiplied by 8, so
    // neither may reach an allocation or an unchecked size product. The first check puts the count
    // on the map, the second on the list inside it.
    for (const std::uint64_t count : {std::uint64_t(1) << 40, std::numeric_limits<std::uint64_t>::max()}) {
        EXPECT_THROW(read(section(Bytes().u64(count).text, Bytes().u64(0).text)), archive::EntryEnded);
        EXPECT_THROW(read(section(Bytes().u64(1).i32(0).u64(count).text, Bytes().u64(0).text)), archive::EntryEnded);
    }
    // The uncut section has to read without a throw first; otherwise the throws below could come
    // from a wrong layout instead of the cut.
    const std::string whole = section(Bytes().u64(1).i32(0).u64(2).put(0.5).put(0.25).text, Bytes().u64(0).text);
    EXPECT_NO_THROW(read(whole));
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_THROW(read(whole.substr(0, cut)), archive::EntryEnded) << cut;
}

} // namespace
} // namespace zok::testing
