/*
 * Checks the records that hold surface results and the level range a thread combines from its
 * items. The record tests fill every field, invalidate with a bit mask and compare what is left
 * with a table. The range tests register items with fixed levels and ask the thread for the common
 * range. Two of them also hold a pass inside an item's calculation, on a second std::thread and
 * with a pair of gates, to show that the query then answers false at once.
 */
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "acoustics/calc/tests/CalcFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zok {
namespace {

using testing::Gate;

// What a record's flags and contents say, to compare whole records at once.
struct RecordState
{
    // This order is also the order of the braces in stateOf and in the case table. As the fields
    // are all bool, two swapped entries would still compile and would test the wrong flag.
    bool displayTaken, sideProfileValid, frontProfileValid, profiles, gridValid, colourImageValid, colourImage,
        published, contourImageValid, contourImage, calculated;

    bool operator==(const RecordState& o) const
    {
        // A field added to the struct has to be added to both ties, or records that differ in it
        // compare equal.
        return std::tie(displayTaken, sideProfileValid, frontProfileValid, profiles, gridValid, colourImageValid,
                        colourImage, published, contourImageValid, contourImage, calculated)
               == std::tie(o.displayTaken, o.sideProfileValid, o.frontProfileValid, o.profiles, o.gridValid,
                           o.colourImageValid, o.colourImage, o.published, o.contourImageValid, o.contourImage,
                           o.calculated);
    }
};

// GoogleTest prints a failed comparison through this operator; without it the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const RecordState& s)
{
    return out << "taken " << s.displayTaken << " side " << s.sideProfileValid << " front " << s.frontProfileValid
               << " profiles " << s.profiles << " grid " << s.gridValid << " colour " << s.colourImageValid << "/"
               << s.colourImage << " published " << s.published << " contour " << s.contourImageValid << "/"
               << s.contourImage << " calculated " << s.calculated;
}

RecordState stateOf(const DVQuadSurfaceData& d)
{
    // Contents are reduced to whether they are present. The profiles entry needs both profiles to
    // be non-empty, and the grid inside the display copy is not looked at, only its flag.
    return {d.displayTaken,      d.sideProfileValid,    d.frontProfileValid,
            !d.sideProfile.empty() && !d.frontProfile.empty(),
            d.gridValid,         d.colourImageValid,    bool(d.colourImage),
            d.published,         d.contourImageValid,   bool(d.contourImage),
            !d.calculated.fine.values.empty()};
}

void fill(DVQuadSurfaceData& d)
{
    // Sized before the copy below, so that the display grid gets its two rows as well and a later
    // reset has something to empty there.
    d.calculated.fine.resize(2, 2);
    d.display = d.calculated;
    d.displayTaken = d.sideProfileValid = d.frontProfileValid = true;
    d.sideProfile = {{0.0f, 90.0f}};
    d.frontProfile = {{1.0f, 91.0f}};
    d.gridValid = d.colourImageValid = d.published = d.contourImageValid = true;
    d.colourImage = std::make_unique<QImage>(2, 2, QImage::Format_ARGB32);
    d.contourImage = std::make_unique<QImage>(2, 2, QImage::Format_ARGB32);
}

TEST(DVQuadSurfaceDataTest, InvalidateClearsWhatEachFlagNames)
{
    const RecordState all{true, true, true, true, true, true, true, true, true, true, true};
    struct Case
    {
        int flags;
        RecordState left;
    };
    // The bits can be read off by comparing rows. 1 drops the contour flag, 2 the published and
    // contour flags, 4 the colour flag. 12 is 8 + 4, which leaves the grid flag to 8; 37 is 32 + 4
    // + 1, which leaves the display copy and the profiles to 32. The images and the calculated
    // values go only with 16 alone.
    const Case cases[] = {
        // Moving the cross-section: profiles, the display copy and both images, not the grid.
        {37, {false, false, false, false, true, false, true, true, false, true, true}},
        {16, {false, false, false, false, false, false, false, false, false, false, false}},
        {2, {true, true, true, true, true, true, true, false, false, true, true}},
        {1, {true, true, true, true, true, true, true, true, false, true, true}},
        {12, {true, true, true, true, false, false, true, true, true, true, true}},
        {4, {true, true, true, true, true, false, true, true, true, true, true}},
        // 16 with any other bit is no reset.
        {16 | 4, {true, true, true, true, true, false, true, true, true, true, true}},
        {0, all},
    };
    for (const Case& c : cases) {
        DVQuadSurfaceData record;
        fill(record);
        // Makes sure that every field starts out set; one that fill missed would otherwise pass
        // for one the flags had cleared.
        ASSERT_EQ(stateOf(record), all);
        record.invalidate(c.flags);
        EXPECT_EQ(stateOf(record), c.left) << "flags " << c.flags;
    }
}

TEST(DVQuadSurfaceDataTest, ANewRecordAndAResetOneAreEmpty)
{
    DVQuadSurfaceData record;
    const RecordState none{false, false, false, false, false, false, false, false, false, false, false};
    EXPECT_EQ(stateOf(record), none);
    // The empty range is inverted, with the minimum above the maximum. Folding in a first level of
    // 60 with min and max then gives 60 for both, with no special case.
    EXPECT_EQ(record.calculated.minSpl, 3.4028235e38f);
    EXPECT_EQ(record.calculated.maxSpl, -3.4028235e38f);
    fill(record);
    // fill leaves the bounds alone, so one is changed by hand; otherwise the check after the reset
    // would hold even if reset ignored it.
    record.calculated.minSpl = 60.0f;
    record.reset();
    EXPECT_EQ(stateOf(record), none);
    EXPECT_EQ(record.calculated.minSpl, 3.4028235e38f);
    // Checked separately because stateOf does not see the display grid.
    EXPECT_EQ(record.display.fine.rows, 0);
}

// An item with a fixed range that can hold the pass inside its calculation.
class RangeItem : public SplCalcItem
{
public:
    RangeItem(bool quad, float low, float high) : SplCalcItem(orderSurface), quad(quad), low(low), high(high) {}
    ~RangeItem() override { unregister(); }

    void invalidate() override {}
    bool getSplRange(float& minimum, float& maximum) override
    {
        // Returns before the outputs are written, so the caller's values stay as they were.
        if (!hasRange)
            return false;
        minimum = low;
        maximum = high;
        return true;
    }
    void applyResults() override {}
    bool isEnabled() override { return enabled; }
    bool isQuadSurface() const override { return quad; }
    bool isGeneralSurface() const override { return general; }
    bool calculate() override
    {
        // Opening the first gate tells the test that the pass is now inside this item; the wait
        // then keeps it there until the test has made its query.
        if (inside) {
            inside->open();
            release->waitOpen();
        }
        return false;
    }

    bool quad;
    float low;
    float high;
    bool hasRange = true;
    bool enabled = true;
    bool general = false;
    // Set both gates or neither: calculate tests only this one before it uses the other. They are
    // not owned and must outlive the pass.
    Gate* inside = nullptr;
    Gate* release = nullptr;
};

// Makes calculateItems callable from a test, which can then run the pass on a std::thread of its
// own and keep the main thread free for the query.
class PassThread : public SplCalcThread
{
public:
    PassThread() : SplCalcThread(nullptr, true, nullptr) {}
    using SplCalcThread::calculateItems;
};

TEST(DVSPLMapDataTest, EachFlagClearsItsOwnStateAndSixteenEmptiesTheRecord)
{
    // Hides the function of the same name above, which fills the other record type.
    const auto fill = [](DVSPLMapData& record) {
        record.resultValid = record.imageValid = record.published = record.contourImageValid = true;
        record.image = std::make_unique<QImage>(2, 2, QImage::Format_ARGB32);
        record.contourImage = std::make_unique<QImage>(2, 2, QImage::Format_ARGB32);
        record.spl.xs = {1.0f};
    };
    struct Case
    {
        int flags;
        bool grid, image, published, contours;
    };
    // The columns follow the struct: grid, image, published, contours. Here 2 clears the published
    // flag alone, unlike in the quad surface record, where it takes the contour flag along.
    // Combined masks add up: 5 is 4 + 1 and clears image and contours, and 15 clears all four
    // flags.
    const Case cases[] = {{1, true, true, true, false},   {2, true, true, false, true},
                          {4, true, false, true, true},   {8, false, true, true, true},
                          {5, true, false, true, false},  {3, true, true, false, false},
                          {15, false, false, false, false}};
    for (const Case& c : cases) {
        DVSPLMapData record;
        fill(record);
        record.invalidate(c.flags);
        EXPECT_EQ(record.resultValid, c.grid) << c.flags;
        EXPECT_EQ(record.imageValid, c.image) << c.flags;
        EXPECT_EQ(record.published, c.published) << c.flags;
        EXPECT_EQ(record.contourImageValid, c.contours) << c.flags;
        // Flags leave the contents for the next build to replace.
        EXPECT_TRUE(record.image && record.contourImage) << c.flags;
        EXPECT_EQ(record.spl.xs.size(), 1u) << c.flags;
    }
    DVSPLMapData record;
    fill(record);
    // Goes further than 15 in the table above: the images and the positions are released too, not
    // just marked as stale.
    record.invalidate(invalidateEverything);
    EXPECT_FALSE(record.resultValid || record.imageValid || record.published || record.contourImageValid);
    EXPECT_FALSE(record.image || record.contourImage);
    EXPECT_TRUE(record.spl.xs.empty());
}

TEST(QuadSurfaceSplRangeTest, CombinesTheEnabledQuadSurfacesAboveZeroDecibels)
{
    struct Case
    {
        const char* what;
        std::vector<RangeItem*> items;
        bool found;
        float minimum, maximum;
    };
    auto* quiet = new RangeItem(true, -20.0f, 0.0f);
    auto* floor = new RangeItem(true, 70.0f, 96.0f);
    auto* balcony = new RangeItem(true, 62.5f, 90.0f);
    // The three items that must be left out have wider ranges than the floor's 70 to 96, so
    // including one by mistake would move both bounds.
    auto* notQuad = new RangeItem(false, 10.0f, 140.0f);
    auto* disabled = new RangeItem(true, 5.0f, 150.0f);
    disabled->enabled = false;
    auto* noResults = new RangeItem(true, 1.0f, 200.0f);
    noResults->hasRange = false;
    // The combined maximum decides whether there is a range. The quiet floor alone ends at 0 dB
    // and gives none; together with the balcony the maximum is 90, and its -20 then counts as the
    // minimum.
    const Case cases[] = {
        {"nothing", {}, false, 0, 0},
        {"every maximum at or below 0 dB", {quiet}, false, 0, 0},
        {"one floor", {floor, notQuad, disabled, noResults}, true, 70.0f, 96.0f},
        {"two floors", {floor, balcony, notQuad}, true, 62.5f, 96.0f},
        {"a quiet floor lowers the minimum", {quiet, balcony}, true, -20.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SplCalcThread thread(nullptr, true, nullptr);
        for (RangeItem* item : c.items)
            thread.addItem(item);
        // No case expects -1, so finding it afterwards shows that a query without a result wrote
        // nothing.
        float minimum = -1.0f, maximum = -1.0f;
        EXPECT_EQ(thread.quadSurfaceSplRange(minimum, maximum), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(minimum, c.minimum) << c.what;
            EXPECT_EQ(maximum, c.maximum) << c.what;
        } else {
            EXPECT_EQ(minimum, -1.0f) << c.what << ": untouched";
        }
        // The items are reused by the next case with a new thread, so they leave this one before
        // it is destroyed.
        for (RangeItem* item : c.items)
            thread.removeItem(item);
    }
    for (RangeItem* item : {quiet, floor, balcony, notQuad, disabled, noResults})
        delete item;
}

TEST(QuadSurfaceSplRangeTest, GivesNoRangeAtOnceWhileAPassHoldsTheItems)
{
    PassThread thread;
    RangeItem floor(true, 70.0f, 96.0f);
    Gate inside, release;
    floor.inside = &inside;
    floor.release = &release;
    thread.addItem(&floor);
    // Adding an item without a record raises this flag; it is lowered so that the pass starts with
    // no restart pending.
    thread.restartRequested = false;

    std::thread pass([&] { thread.calculateItems(); });
    // Without this wait the query could run before the pass holds the items, and would then find a
    // range.
    inside.waitOpen();
    float minimum = 0.0f, maximum = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.quadSurfaceSplRange(minimum, maximum));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "never waits for the pass";
    // Must come before the join: the pass is blocked on this gate and would never end.
    release.open();
    pass.join();
    floor.inside = nullptr;
    // The same query now succeeds, so the refusal came from the running pass and not from the
    // item.
    EXPECT_TRUE(thread.quadSurfaceSplRange(minimum, maximum));
    EXPECT_EQ(maximum, 96.0f);
}

TEST(QuadSurfaceSplRangeTest, TheStripRangeTakesOnlyStripsAndGivesNoneAtOnceWhileAPassHoldsTheItems)
{
    PassThread thread;
    RangeItem floor(true, 50.0f, 120.0f);
    RangeItem strip(false, 70.0f, 96.0f);
    RangeItem quiet(false, -10.0f, 0.0f);
    // The floor stays unmarked; its maximum of 120 would show if the strip query took it in. The
    // expected range is the lower of 70 and -10 and the higher of 96 and 0.
    strip.general = quiet.general = true;
    for (RangeItem* item : {&floor, &strip, &quiet})
        thread.addItem(item);
    float minimum = 0.0f, maximum = 0.0f;
    ASSERT_TRUE(thread.generalSurfaceSplRange(minimum, maximum));
    EXPECT_EQ(minimum, -10.0f);
    EXPECT_EQ(maximum, 96.0f);
    // Leaves only the quiet strip, whose maximum of 0 dB is not above the limit.
    strip.enabled = false;
    EXPECT_FALSE(thread.generalSurfaceSplRange(minimum, maximum)) << "only levels at or below 0 dB are left";
    strip.enabled = true;

    Gate inside, release;
    strip.inside = &inside;
    strip.release = &release;
    thread.restartRequested = false;
    std::thread pass([&] { thread.calculateItems(); });
    inside.waitOpen();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.generalSurfaceSplRange(minimum, maximum));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "never waits for the pass";
    release.open();
    pass.join();
    for (RangeItem* item : {&floor, &strip, &quiet})
        thread.removeItem(item);
}

} // namespace
} // namespace zok
