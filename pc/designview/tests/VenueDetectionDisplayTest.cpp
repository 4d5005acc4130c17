/*
 * Checks which detection lines a line array's view item offers for drawing, depending on the
 * detection type, internal mode, the selection and the debug settings. The fixture stores the
 * settings, makes an array that adopts the venue's detection type, and selects it; the tests then
 * read the item's sweep line sets and sweep lines. The last test covers how the debug settings
 * pack into one word, and that a change is noticed even when that word stays equal.
 */
#include "LineArrayItemFixture.h"

#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zok::testing {
namespace {

using Line = DesignViewLineArray;

class VenueDetectionDisplay : public LineArrayItemTest
{
protected:
    // A steerable array aimed along the floor, selected, with its detection shown.
    DesignViewLineArray* shownArray(int detectionType, bool internal)
    {
        // The settings and the venue's type come before the array, since adoptVenueDetection()
        // takes over the type the venue has at that moment.
        setSetting("internal", internal);
        setSetting("showVenueDetection", true);
        model->venue()->setVenueDetection(detectionType);
        array = addArray({"STEER", "STEER"});
        array->adoptVenueDetection();
        EXPECT_EQ(array->venueDetectionMode(), detectionType);
        DesignViewLineArray* item = makeItem(array);
        select(array);
        return item;
    }

    static void setDebug(const char* key, const QVariant& value)
    {
        // The joined key is a temporary that lives until the call returns, so its c_str() must not
        // be kept beyond it.
        setSetting((std::string("debug/SurfaceDetection/") + key).c_str(), value);
    }

    // The array made by the latest shownArray() call; an earlier one is replaced here but not
    // removed from the model.
    LineArray* array = nullptr;
};

TEST_F(VenueDetectionDisplay, TheUnprocessedSweepIsMagentaOutsideInternalModeAndRedInside)
{
    for (const bool internal : {false, true}) {
        DesignViewLineArray* item = shownArray(Narrow, internal);
        ASSERT_EQ(item->sweepLineSets().size(), 1u) << internal;
        const SweepLineSet& set = item->sweepLineSets().front();
        EXPECT_EQ(set.mode, Line::UnprocessedSweep);
        // Only the blue part differs between the modes: 255 gives magenta outside internal mode, 0
        // gives red inside.
        EXPECT_EQ(std::make_tuple(set.red, set.green, set.blue), std::make_tuple(255, 0, internal ? 0 : 255));
        // Looks for a line with both ends within 1 of z = 0 that spans more than 40000 in x.
        const bool floorFound = std::any_of(set.lines.begin(), set.lines.end(), [](const Line3D& line) {
            return std::fabs(line.start.z) < 1.0f && std::fabs(line.end.z) < 1.0f
                   && std::fabs(line.end.x - line.start.x) > 40000.0f;
        });
        EXPECT_TRUE(floorFound) << "the floor ahead lies in the venue, the coverage extended at its ends";
        EXPECT_TRUE(item->sweepLines().empty()) << "sweep lines are a setting of their own";
        select(nullptr);
        EXPECT_TRUE(item->sweepLineSets().empty()) << "only a selected array shows its detection";
    }
}

TEST_F(VenueDetectionDisplay, SweepingTypesShowNoDetectionOutsideInternalModeButTheirSweepLines)
{
    for (const int type : {int(Sweep), int(Avg)}) {
        DesignViewLineArray* item = shownArray(type, false);
        EXPECT_TRUE(item->sweepLineSets().empty()) << type;
        changeSetting(item, "showSweepLines", true);
        EXPECT_FALSE(item->sweepLines().empty()) << type;
        // Switched off again so that the next type also starts without sweep lines.
        changeSetting(item, "showSweepLines", false);
    }
}

TEST_F(VenueDetectionDisplay, ASideHungArrayOrOneOutsideADocumentShowsNothing)
{
    setSetting("showVenueDetection", true);
    setSetting("showSweepLines", true);
    LineArray* side = addArray({"SIDE"});
    // Without a side hang in place the empty results below would prove nothing.
    ASSERT_TRUE(side->sideHangTransform().present);
    DesignViewLineArray* sideItem = makeItem(side);
    select(side);
    EXPECT_TRUE(sideItem->sweepLineSets().empty());
    EXPECT_TRUE(sideItem->sweepLines().empty());

    // This array belongs to no document and lives on the stack. The selection and the item made
    // last are therefore let go before the function ends and the array is destroyed.
    LineArray loose;
    fill(loose, {"STEER"});
    DesignViewLineArray* looseItem = makeItem(&loose);
    select(&loose);
    EXPECT_TRUE(looseItem->sweepLineSets().empty());
    EXPECT_TRUE(looseItem->sweepLines().empty());
    select(nullptr);
    items.pop_back();
}

TEST_F(VenueDetectionDisplay, TheDebugSwitchesPackIntoAWordButAreComparedThemselves)
{
    DetectionDebugSettings settings;
    settings.typeOverride = true;
    settings.type = QStringLiteral("avg");
    settings.shadowingOverride = true;
    settings.shadowing = QStringLiteral("new");
    settings.showMinMax = true;
    settings.stepSize = 0.5;
    // The step size goes in as tenths from bit 9 up: 0.5 becomes 5 << 9 = 2560. With 4 + 16 + 128
    // = 148 from the other settings the word is 2708.
    EXPECT_EQ(settings.word(), 4 | 16 | 128 | (5 << 9));

    struct Shadowing
    {
        const char* text;
        int mode;
    };
    // The last entry is a text that names no mode, and it falls back to the new shadowing.
    for (const Shadowing& entry : {Shadowing{"old", Line::OldShadowing}, Shadowing{"none", Line::NoShadowing},
                                   Shadowing{"new", Line::NewShadowing},
                                   Shadowing{"experimental", Line::ExperimentalShadowing},
                                   Shadowing{"other", Line::NewShadowing}}) {
        settings.shadowing = QLatin1String(entry.text);
        EXPECT_EQ(settings.shadowingMode(), entry.mode) << entry.text;
    }
    // With the override off the text is ignored, so "old" still gives the new shadowing.
    settings.shadowingOverride = false;
    settings.shadowing = QStringLiteral("old");
    EXPECT_EQ(settings.shadowingMode(), Line::NewShadowing) << "without the override";

    // Extended averages at step 0 and no flag at step 0.1 pack to the same word.
    setDebug("showAveragesExtended", true);
    DesignViewLineArray* item = shownArray(Narrow, true);
    ASSERT_EQ(item->sweepLineSets().size(), 2u);
    EXPECT_EQ(item->sweepLineSets().front().mode, Line::AveragesExtendedSweep);
    // A step of 0.1 packs to 1 << 9 = 512, the same bit the extended averages flag sets. An item
    // that compared words alone would miss the switch from one to the other and keep its two sets.
    const std::int64_t word = item->debugWord();
    setDebug("showAveragesExtended", false);
    changeSetting(item, "debug/SurfaceDetection/stepSize", 0.1);
    EXPECT_EQ(item->debugWord(), word);
    ASSERT_EQ(item->sweepLineSets().size(), 1u) << "the change was seen although the word stayed";
    EXPECT_EQ(item->sweepLineSets().front().mode, Line::UnprocessedSweep);
}

} // namespace
} // namespace zok::testing
