/*
 * Feeds hand-built and freshly written "model.data" entries to the reader and checks the network
 * health status that comes out. The byte builder writes fields one after another, so a test can
 * choose a version, append trailing fields or stop early. Between them the tests cover the
 * difference between versions one and two, a round trip through the writer, and damaged entries
 * that must leave the caller's status alone.
 */
#include "acoustics/archive/ModelData.h"
#include "acoustics/archive/tests/DesignFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace zok::testing;
using zok::archive::EntryReader;

// "model.data" without arrays, with one pending module report and no health tree.
Bytes healthOnly(std::int32_t version, std::int64_t module, float value)
{
    // The bytes stop before the trailing fields, which callers append themselves because their
    // number depends on the version.
    Bytes bytes;
    // Version, arrays tag 1 and a count of 0, then tag 128, the indicator value 9, one pending
    // report and its id 42.
    bytes.i32(version).i32(1).i32(0).i32(128).i32(9).i32(1).i32(42);
    bytes.i32(132).i64(0).i64(0).i64(module).f32(value).b(true).b(false).b(false).b(false);
    bytes.i32(0).i32(0).i32(0);
    bytes.i32(129).b(true).b(false).b(true).i32(0);
    return bytes;
}

TEST(AcousticModelArchiveModelData, AVersionOneEntryHasNoDocumentFlagAndRestoredReportsCountAsHealthy)
{
    zok::Model model;
    zok::NetworkHealthStatus health;
    // Set to true beforehand, since a flag that was wrongly reset to false would otherwise go
    // unnoticed.
    health.shownForDocument = true;
    EntryReader older(healthOnly(1, 77, 0.25f).b(false).b(true).f32(0.5f).b(true).text);
    EXPECT_TRUE(zok::archive::readModelData(older, model, &health));
    EXPECT_EQ(health.indicatorValue, 9);
    EXPECT_FALSE(health.acousticModelRequiredCopy);
    EXPECT_TRUE(health.shownForDocument) << "kept as it was";
    EXPECT_TRUE(health.networkRunning) << "the byte after acousticModelRequiredCopy";
    ASSERT_EQ(health.reports.count(42), 1u);
    // The record holds 0.25, so 1.0 shows that the stored responsiveness is not taken over.
    EXPECT_EQ(health.reports.at(42).responsiveness, 1.0f);
    // The model is empty, so id 77 finds no module; the report itself is still kept.
    EXPECT_EQ(health.reports.at(42).moduleNode, nullptr) << "no module of that id";
    EXPECT_TRUE(health.reports.at(42).assigned);
    EXPECT_TRUE(health.health.acousticModelCalculating && health.health.parametersSynchronized && !health.health.acousticModelRequired);
    EXPECT_TRUE(health.isShown());
    // The entry stores 0.5 here, so 1.0 cannot have come from the bytes.
    EXPECT_EQ(health.healthValue, 1.0f) << "recomputed from the tree";

    zok::NetworkHealthStatus current;
    // Version two has five trailing fields where version one has four; the added one is a flag.
    EntryReader newer(healthOnly(2, 77, 0.25f).b(false).b(false).b(true).f32(0.5f).b(true).text);
    EXPECT_TRUE(zok::archive::readModelData(newer, model, &current));
    EXPECT_FALSE(current.shownForDocument);
    EXPECT_FALSE(current.isShown());
}

TEST(AcousticModelArchiveModelData, ManyEmptyArraysAndGroupsReadBackWithTheHealthSection)
{
    // An empty array or group is the smallest record, smaller than a module's.
    zok::Model model;
    // Makes sixteen records. A count check that reckoned with larger records could find 16 too
    // many for the bytes that follow.
    for (int i = 0; i < 8; ++i) {
        model.addArray(new zok::LineArray());
        model.addArray(new zok::LineArrayGroup());
    }
    zok::NetworkHealthStatus written;
    written.indicatorValue = 6;
    std::ostringstream stream;
    {
        // The block ends the archive object before the stream is read, since cereal promises
        // complete output only once the archive is destroyed.
        cereal::BinaryOutputArchive ar(stream);
        zok::archive::writeModelData(ar, model, &written);
    }
    zok::NetworkHealthStatus health;
    EntryReader in(stream.str());
    EXPECT_TRUE(zok::archive::readModelData(in, model, &health));
    // The health section follows the arrays, so a 6 here also means the reader passed all records
    // at the right byte.
    EXPECT_EQ(health.indicatorValue, 6);
}

TEST(AcousticModelArchiveModelData, ForgedCountsAndCutSectionsEndTheEntryAndKeepTheIndicator)
{
    zok::Model model;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The forged counts announce far more than follows: 0x7fffffff is 2147483647 arrays, and
    // 0xffffffffffff is 2^48 - 1 cells. "cut health" is sound up to its trailing fields and has
    // just one of them.
    const Case cases[] = {
        {"array count", Bytes().i32(2).i32(1).i32(0x7fffffff).text},
        {"cell count", Bytes().i32(2).i32(1).i32(1).i32(4).i64(1).b(true).u64(0xffffffffffffull).text},
        {"negative count", Bytes().i32(2).i32(1).i32(-1).text},
        {"unknown kind", Bytes().i32(2).i32(1).i32(1).i32(9).i32(128).text},
        {"pending count", Bytes().i32(2).i32(1).i32(0).i32(128).i32(1).i32(0x10000000).text},
        {"cut health", healthOnly(2, 1, 1.0f).b(true).text},
        {"other arrays tag", Bytes().i32(2).i32(5).text},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        zok::NetworkHealthStatus health;
        // The "cut health" bytes carry an indicator of 9 and fail late, so a reader that stored
        // values as it went would leave 9 here instead of -3.
        health.indicatorValue = -3;
        EntryReader in(c.bytes);
        EXPECT_FALSE(zok::archive::readModelData(in, model, &health)) << c.what;
        EXPECT_EQ(health.indicatorValue, -3) << c.what;
    }
}

} // namespace
