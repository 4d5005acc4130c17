/*
 * Checks how the hang style of a line array item turns the holes of a hang mode into named
 * positions, chooses a default, flips, wraps the tilt angle and passes through XML. Each test
 * installs a product definition first and then builds items by that product's name. The earlier
 * tests use an item outside an array, and the last two also build arrays, because flipping and the
 * choice of mode depend on how neighbours connect. Where notices matter, a recorder is attached
 * after the set-up, so that it hears just the steps under test.
 */
#include "model/tests/RiggingFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "core/TextFunctions.h"
#include "model/LoadErrors.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class HangStyleRigging : public RiggingFixture
{
protected:
    // A product with one mode over the holes, one hole used at a time, and a second
    // mode without positions.
    static void addProduct(std::initializer_list<HangMode::Hole> holes, double tiltMin = -0.5, double tiltMax = 0.5)
    {
        ZokDefinitionFile p = product("P", 10.0);
        p.hangModes.append(hangMode("single", false, 1, holes, tiltMin, tiltMax));
        // This mode has a hole but uses none, so an empty position list follows from the count of
        // zero and not from a lack of holes.
        p.hangModes.append(hangMode("none", false, 0, {hole("x", 0, 0, 0)}));
        install(p);
    }
};

TEST_F(HangStyleRigging, HolesNearerThanTenMillimetresInSideViewShareAPosition)
{
    struct Case
    {
        float apart;
        QStringList names;
    };
    // The limit itself already separates: 9.99 joins both names into one position, while exactly
    // 10 keeps two.
    const Case cases[] = {{9.99f, {"a / b"}}, {10.0f, {"a", "b"}}};
    for (const Case& c : cases) {
        // The side offset y does not count.
        addProduct({hole("a", 0, 0, 0), hole("b", c.apart, 800, 0)});
        LineArrayItem item(nullptr, "P");
        EXPECT_EQ(item.hangStyle()->positionNames(), c.names) << c.apart;
        EXPECT_EQ(item.hangStyle()->currentPosition(), c.names.first());
    }
}

TEST_F(HangStyleRigging, NumberedHoleNamesSplitIntoAFlippedPairAndAreSortedByNumber)
{
    addProduct({hole("5", 0, 0, 0), hole("1-2", 100, 0, 0), hole("0-2", 200, 0, 0), hole("a-2", 300, 0, 0)});
    LineArrayItem item(nullptr, "P");
    HangStyle* style = item.hangStyle();
    // A name splits when both sides of the dash are positive numbers, so "1-2" gives "1" and "2",
    // while "0-2" and "a-2" stay whole and come before the numbered ones.
    EXPECT_EQ(style->positionNames(), QStringList({"0-2", "a-2", "1", "2", "5"}));
    const QVector<HangPosition> positions = style->positions();
    EXPECT_FALSE(positions[2].flipped);
    // Index 3 is "2", the second half of the pair. It shares the hole "1-2" with position "1" and
    // differs from it by the flip.
    EXPECT_TRUE(positions[3].flipped);
    EXPECT_EQ(positions[3].holes.first().name, "1-2");
    // Hole "5" lies at the origin, which makes it the default although it is sorted last.
    EXPECT_EQ(style->currentPosition(), "5");
    EXPECT_FALSE(style->isFlipped());
    style->setPosition("2");
    EXPECT_TRUE(style->isFlipped());
    EXPECT_EQ(style->currentHoles().first().location, Point3D(100, 0, 0));
    // An unknown name selects the default "5" again; it does not keep the "2" set before.
    style->setPosition("unknown");
    EXPECT_EQ(style->currentPosition(), "5");
}

TEST_F(HangStyleRigging, AModeWithoutHolesInUseHasNoPositions)
{
    addProduct({hole("a", 0, 0, 0)});
    LineArrayItem item(nullptr, "P");
    HangStyle* style = item.hangStyle();
    style->setStyle("none");
    EXPECT_TRUE(style->positionNames().isEmpty());
    EXPECT_TRUE(style->currentHoles().isEmpty());
    EXPECT_EQ(style->defaultPosition(), QString());
    EXPECT_FALSE(style->isFlipped());
}

TEST_F(HangStyleRigging, TheDefaultPositionIsTheOneNearestTheOriginInSideView)
{
    // Side view measures x and z: "far" is 300 away, while "near" and "tie" are both 40 away. The
    // 5000 sideways is ignored, and the hole listed first wins the tie.
    addProduct({hole("far", 300, 0, 0), hole("near", 0, 5000, -40), hole("tie", 40, 0, 0)});
    LineArrayItem item(nullptr, "P");
    EXPECT_EQ(item.hangStyle()->defaultPosition(), "near");
}

TEST_F(HangStyleRigging, SetStyleSendsAnUndoableNoticeOnlyForAnotherKnownMode)
{
    addProduct({hole("a", 0, 0, 0)});
    LineArrayItem item(nullptr, "P");
    HangStyle* style = item.hangStyle();
    NoticeRecorder recorder(style);
    // "single" is already the current mode and "unknown" is not in the product, so neither call
    // may change or announce anything.
    style->setStyle("single");
    style->setStyle("unknown");
    EXPECT_TRUE(recorder.notices.empty());
    style->setStyle("none");
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices.front().flags, Notice::UndoableEdit);
    EXPECT_EQ(style->currentMode().name, "none");
}

TEST_F(HangStyleRigging, AnAngleIsWrappedByWholeTurnsIntoTheModesTiltRange)
{
    constexpr float turn = 6.2831855f;
    struct Case
    {
        float angle;
        float expected;
    };
    // The limits are -0.5 and 0.5. The first and third results repeat the float subtractions and
    // additions step by step, so that the expected value carries the same rounding. -7.0 mirrors
    // 7.0 and ends on the lower limit.
    const Case cases[] = {
        {0.2f + 2.0f * turn, 0.2f + 2.0f * turn - turn - turn},
        // 0.717 after one turn off, then below the lower limit.
        {7.0f, 0.5f},
        {-0.2f - turn, -0.2f - turn + turn},
        {-7.0f, -0.5f},
        {0.3f, 0.3f},
    };
    addProduct({hole("a", 0, 0, 0)});
    for (const Case& c : cases) {
        // A new item for each case keeps the angle of the previous one from hiding a call that did
        // nothing.
        LineArrayItem item(nullptr, "P");
        item.hangStyle()->wrapAngle(c.angle);
        EXPECT_FLOAT_EQ(item.hangStyle()->angle(), c.expected) << c.angle;
    }
}

TEST_F(HangStyleRigging, AnAngleBeyondFloatTurnsOrNoNumberEndsWithoutRepeatedNotices)
{
    addProduct({hole("a", 0, 0, 0)});
    LineArrayItem item(nullptr, "P");
    HangStyle* style = item.hangStyle();
    // At this size one turn is far below the spacing of floats, so taking it off leaves the value
    // as it was and a loop of subtractions would not end.
    style->wrapAngle(1e30f);
    EXPECT_GE(style->angle(), -0.5f);
    EXPECT_LE(style->angle(), 0.5f);

    // The first call comes before the recorder because it may change the angle. The second must be
    // silent, although NaN compares unequal to itself and a plain comparison would see a change
    // each time.
    style->wrapAngle(std::nanf(""));
    NoticeRecorder recorder(style);
    style->wrapAngle(std::nanf(""));
    EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(HangStyleRigging, TheFileFormKeepsModeAngleAndPositionAndAnUnknownPositionFallsBack)
{
    addProduct({hole("1-2", 0, 0, 0), hole("7", 100, 0, 0)});
    LineArrayItem item(nullptr, "P");
    item.hangStyle()->setPosition("2");
    item.hangStyle()->wrapAngle(0.25f);
    const auto element = item.hangStyle()->toXml();
    EXPECT_EQ(fromJuceString(element->getStringAttribute("curStyle")), "single");
    EXPECT_EQ(fromJuceString(element->getStringAttribute("curPosition")), "2");
    EXPECT_NEAR(element->getDoubleAttribute("angle"), 0.25, 1e-7);

    LineArrayItem read(nullptr, "P");
    NoticeRecorder recorder(read.hangStyle());
    LoadErrors errors;
    ASSERT_TRUE(read.hangStyle()->fromXml(element.get(), QString(), errors));
    EXPECT_TRUE(read.hangStyle()->isFlipped());
    EXPECT_FLOAT_EQ(read.hangStyle()->angle(), 0.25f);

    // The product has the positions "1", "2" and "7", so "9" falls back to the default "1", whose
    // hole is at the origin.
    element->setAttribute("curPosition", "9");
    element->setAttribute("angle", 40.0);
    ASSERT_TRUE(read.hangStyle()->fromXml(element.get(), QString(), errors));
    EXPECT_EQ(read.hangStyle()->currentPosition(), "1");
    // Reading keeps 40 as written although the tilt range ends at 0.5; the wrapping belongs to
    // wrapAngle.
    EXPECT_FLOAT_EQ(read.hangStyle()->angle(), 40.0f);
    // An angle that is no float is none.
    for (const char* hostile : {"1e999999999999999", "3.3e100", "nan", "-inf"}) {
        element->setAttribute("angle", hostile);
        ASSERT_TRUE(read.hangStyle()->fromXml(element.get(), QString(), errors));
        EXPECT_EQ(read.hangStyle()->angle(), 0.0f) << hostile;
    }
    // The recorder has been listening since before the first read, so this covers the good, the
    // fallback and the refused values alike.
    EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(HangStyleRigging, TurningToAFlippedPositionTurnsTheSecondItemBackToItsFormerFacing)
{
    ZokDefinitionFile p = product("F", 10.0);
    p.hangModes.append(hangMode("hang", false, 1, {hole("1-2", 0, 0, 100)}));
    // The two connections differ in their rotation, 0 and half a turn, which gives the second item
    // a way to make up for a flip above it.
    connect(p, {below("F", 0, 0.0, 0.0, -M_PI / 2, 1000.0), below("F", 1, M_PI, 0.0, -M_PI / 2, 1000.0)});
    install(p);
    LineArray array;
    fill(array, {"F", "F"});
    LineArrayItem* second = array.itemAt(1);
    ASSERT_NEAR(second->azimuth(true), 0.0f, 1e-6f);
    NoticeRecorder recorder(&array);
    array.firstItem()->hangStyle()->setPosition("2");
    ASSERT_FALSE(recorder.notices.empty());
    EXPECT_EQ(recorder.notices.back().flags, Notice::UndoableEdit);
    // Half a turn may be reported as plus or minus pi, hence the absolute value.
    EXPECT_NEAR(std::fabs(array.firstItem()->azimuth(true)), float(M_PI), 1e-6f);
    EXPECT_DOUBLE_EQ(second->selectedConnection().rotation, M_PI);
    // The flip and the new connection add up to a whole turn, so sine and cosine compare the
    // facing where the raw angle might be off by 2 pi.
    EXPECT_NEAR(std::sin(second->azimuth(true)), 0.0f, 1e-6f);
    EXPECT_GT(std::cos(second->azimuth(true)), 0.0f);
}

TEST_F(HangStyleRigging, AModeCanBeUsedWhenEveryPairOfItemsConnectsUnderIt)
{
    ZokDefinitionFile p = product("C", 10.0);
    p.hangModes.append(hangMode("hang", false, 0));
    p.hangModes.append(hangMode("stack", true, 0));
    ConnectionItem down = below("C");
    // The one connection does not serve ground stacking, so a pair can hang but cannot stack.
    down.ground_up = false;
    connect(p, {down});
    install(p);
    LineArrayItem alone(nullptr, "C");
    EXPECT_FALSE(alone.hangStyle()->canUseHangMode("hang"));
    LineArray array;
    fill(array, {"C"});
    // A single item has no pair that could fail, so "stack" is still open to it.
    EXPECT_TRUE(array.firstItem()->hangStyle()->canUseHangMode("stack"));
    // fill appends, so the array now holds two items and their connection decides.
    fill(array, {"C"});
    const HangStyle* style = array.firstItem()->hangStyle();
    EXPECT_TRUE(style->canUseHangMode("hang"));
    EXPECT_FALSE(style->canUseHangMode("stack"));
}

} // namespace
} // namespace zok::testing
