/*
 * Reads line array groups from XML text, compares the loaded values with the expected ones and
 * writes groups back out. The fixture's read() does the parsing and loading and hands over the
 * group even when the load reports failure, so a test can look at what was kept. Each test feeds
 * in its own text, from an empty element to limits beyond the document's edges. The round trip
 * goes further: it builds a group inside a model, passes its XML through a file and loads the
 * result into a second model.
 */
#include "model/tests/GroupFixture.h"
#include "model/tests/VenueTestSupport.h"

namespace zok::testing {
namespace {

class LineArrayGroupFile : public GroupFixture
{
protected:
    // Returns a group in every case, so callers can dereference the result without a null check.
    // expected is what fromXml() must answer: pass false for a text whose load should report a
    // failure. The parsed element is gone when this returns, so whatever a test looks at later has
    // to be held by the group itself.
    std::unique_ptr<LineArrayGroup> read(const char* text, bool expected = true)
    {
        const auto element = parseXml(text);
        EXPECT_NE(element, nullptr) << text;
        auto group = std::make_unique<LineArrayGroup>();
        // EXPECT_NE records a failure but does not stop the function, so a text that did not parse
        // has to be kept away from fromXml() here.
        if (element) {
            EXPECT_EQ(group->fromXml(element.get(), "2", errors), expected) << text;
        }
        return group;
    }

    // Collects across all loads of one test. The test framework builds a new fixture for each
    // test, so nothing carries over to the next.
    LoadErrors errors;
};

// Each value is the opposite of what a plain load must end up with, such as mixPosition 0 against
// 2 or tradGrnd 1 against false. That way an attribute that was read can be told from one that was
// ignored.
const char* const betaElement = R"(<linearraygroup mixPosition="0" steeringType="0" tradGrnd="1" tradCeil="1"
    invtGrnd="1" invtCeil="1"/>)";

TEST_F(LineArrayGroupFile, SettingsUnderTrialAreReadOnlyInTheBetaMode)
{
    const auto plain = read(betaElement);
    EXPECT_EQ(plain->settings().mixPosition, 2);
    EXPECT_TRUE(plain->settings().steeringType);
    EXPECT_FALSE(plain->settings().tradGrnd);
    EXPECT_FALSE(plain->settings().tradCeil);
    EXPECT_FALSE(plain->settings().invtGrnd);
    EXPECT_FALSE(plain->settings().invtCeil);
    // Written in every mode all the same.
    EXPECT_EQ(plain->toXml()->getStringAttribute("mixPosition"), "2");

    // The setting has to be on before the second load. The text is the same in both loads, so the
    // mode alone accounts for the different results.
    settings->setValue("internal", true);
    const auto beta = read(betaElement);
    EXPECT_EQ(beta->settings().mixPosition, 0);
    EXPECT_FALSE(beta->settings().steeringType);
    EXPECT_TRUE(beta->settings().tradGrnd && beta->settings().tradCeil && beta->settings().invtGrnd
                && beta->settings().invtCeil);
}

TEST_F(LineArrayGroupFile, MissingAndOddAttributesReadAsTheirDefaults)
{
    // With no attributes at all, each getter shows the default used by the reader. Some are not
    // zero: the coverage ends at 50000, the spacing is 4 on each axis and the horizontal coverage
    // is pi.
    const auto bare = read("<linearraygroup/>");
    EXPECT_EQ(bare->name(), "Array");
    EXPECT_FLOAT_EQ(bare->coverageEndZ(), 50000.0f);
    EXPECT_EQ(bare->hangPoint(true), Point3D());
    EXPECT_FLOAT_EQ(bare->hangMin(), 0.0f);
    EXPECT_FLOAT_EQ(bare->hangMax(), 0.0f);
    EXPECT_EQ(bare->spacing(), (AbstractLineArray::Spacing{4, 4, 4}));
    EXPECT_FLOAT_EQ(bare->airlossIntensity(), 0.0f);
    EXPECT_EQ(bare->extendTargetCoverageTypeFront(), 2);
    EXPECT_FLOAT_EQ(bare->settings().horizontalCoverage, 3.1415927f);
    EXPECT_EQ(bare->settings().overshootMode, 1);

    // Nothing in this text makes the load fail, not even the unknown attribute or the child
    // element with a strange tag. The cases differ in what they fall back to: a value that is no
    // number gives the default, while a finite one that is too large is held at the limit.
    const auto odd = read(R"(<linearraygroup name="" spaceX="5.9" spaceY="-2.5" spaceZ="nan" unknown="1"
        extendTargetCoverage="0" extendTargetCoverageTypeFront="2" extendTargetCoverageTypeRear="3"
        positionX="inf" positionY="1e30"><gadget/></linearraygroup>)");
    EXPECT_EQ(odd->name(), "Array");
    // Fractions are cut towards zero, not rounded: 5.9 gives 5 and -2.5 gives -2. The nan gives
    // the default 4.
    EXPECT_EQ(odd->spacing(), (AbstractLineArray::Spacing{5, -2, 4}));
    // An extendTargetCoverage of 0 overrides the two types, so the 2 and the 3 given beside it are
    // both dropped.
    EXPECT_EQ(odd->extendTargetCoverageTypeFront(), 0);
    EXPECT_EQ(odd->extendTargetCoverageTypeRear(), 0);
    // An infinite x falls back to 0, whereas 1e30 is finite and is held at 50000000.
    EXPECT_EQ(odd->hangPoint(true), Point3D(0.0f, 50000000.0f, 0.0f));

    const auto typed = read(R"(<linearraygroup extendTargetCoverageTypeFront="7" extendTargetCoverageTypeRear="1"/>)");
    // A type out of range becomes 0, which is not the 2 that an absent attribute gives. The valid
    // 1 beside it is kept.
    EXPECT_EQ(typed->extendTargetCoverageTypeFront(), 0);
    EXPECT_EQ(typed->extendTargetCoverageTypeRear(), 1);
    const auto older = read(R"(<linearraygroup extendTargetCoverage="1"/>)");
    // The flag set to 1 with no type beside it selects type 3, again different from the 2 of an
    // empty element.
    EXPECT_EQ(older->extendTargetCoverageTypeFront(), 3);

    // Limits at the document's edges, the lower above the upper: making room for the
    // column keeps both within the document.
    const auto edges = read(R"(<linearraygroup hangMin="1e30" hangMax="-1e30">
        <linearray><linearrayitem productid="COL" splayindex="-1"/></linearray></linearraygroup>)");
    // Both limits were given at the wrong edge, and the minimum ends at the lower one. For the
    // maximum just the order and the upper bound are checked, not an exact height.
    EXPECT_FLOAT_EQ(edges->hangMin(), -50000000.0f);
    EXPECT_GE(edges->hangMax(), edges->hangMin());
    EXPECT_LE(edges->hangMax(), 50000000.0f);
}

TEST_F(LineArrayGroupFile, AirLossDistancesBecomeFractionsOfTheColumnsCoverage)
{
    // Following the floors is off so that the distances stand as given. The second column's 6000
    // to 20000 lies inside the first one's 0 to 30000, so the depth to divide by is 30000.
    const char* const columns = R"(<linearray name="L" coverageFollowsFloors="0" coverageStart="0"
        coverageEnd="30000"><linearrayitem productid="COL"/></linearray>
        <linearray name="R" coverageFollowsFloors="0" coverageStart="6000" coverageEnd="20000">
        <linearrayitem productid="COL"/></linearray>)";
    // The joined string is a temporary that lives until the end of the whole statement, so the
    // pointer from c_str() is good for the duration of read().
    const auto given = read((std::string(R"(<linearraygroup airlossFrontDist="6000" airlossBackDist="24000">)")
                             + columns + "</linearraygroup>")
                                .c_str());
    // 6000 / 30000 = 0.2 and 24000 / 30000 = 0.8.
    EXPECT_FLOAT_EQ(given->airlossFrontFraction(), 0.2f);
    EXPECT_FLOAT_EQ(given->airlossBackFraction(), 0.8f);

    // Without both distances each is the third of the group's own coverage, measured
    // against the columns' range: here 0 + 9000 / 30000.
    const auto missing = read((std::string(R"(<linearraygroup coverageEnd="27000">)") + columns + "</linearraygroup>")
                                  .c_str());
    EXPECT_FLOAT_EQ(missing->airlossFrontFraction(), missing->airlossBackFraction());
    // A third of 27000 is 9000, and both fractions come from that one distance. The small
    // tolerance leaves room for rounding in the divisions.
    EXPECT_NEAR(missing->airlossFrontFraction(), 0.3f, 1e-6f);

    // A coverage without depth gives no fractions: those of the full range stay,
    // and the file gets numbers back.
    const auto flat = read(R"(<linearraygroup coverageStart="0" coverageEnd="0" airlossFrontDist="100"/>)");
    EXPECT_FLOAT_EQ(flat->airlossFrontFraction(), 0.0f);
    EXPECT_FLOAT_EQ(flat->airlossBackFraction(), 1.0f);
    EXPECT_EQ(flat->toXml()->getStringAttribute("airlossFrontDist"), "0");
}

TEST_F(LineArrayGroupFile, AGroupReadsBackAsItWasWritten)
{
    // The values set below differ from the reader's defaults wherever those are checked above,
    // such as overshootMode 2 against 1. An attribute lost on the way would otherwise come back as
    // its default and pass unnoticed.
    Model model;
    auto* group = new LineArrayGroup(&model);
    model.addArray(group);
    group->setName("Main");
    LineArray* left = makeColumn(*group, "COL");
    ASSERT_TRUE(group->insertArray(left, nullptr, 0.0f, 0.0f, true));
    LineArray* right = attach(*group, "COL", left, GroupProducts::quarter);
    ASSERT_NE(right, nullptr);
    // Looks like a name the group hands out, but with more text behind it, and must come back
    // unchanged. It is set after the group's own name, because naming a group renames the columns
    // it has.
    right->setName("Main [col 2] delay");
    // Switching this on sets the horizontal limits anew, so it is turned off before the limits
    // below are given by hand.
    group->setCoverageFollowsFloors(false);
    group->setCoverageOverrideZ(true);
    group->setCoverageStartZ(1200.0f, false);
    group->setCoverageEndZ(1800.0f, false);
    group->setHorizontalCoverage(0.6f, -0.4f);
    group->setExtendTargetCoverageTypeRear(1);
    group->setAirlossBackFraction(0.9f);
    group->setAirlossFrontFraction(0.25f);
    group->setSpacing({2, 3, 1});
    // The range is set before the position, and the height of 9000 lies within 2000 to 12000, so
    // the position is not held at a limit.
    group->setHangRange(2000.0f, 12000.0f);
    group->setPosition({300.0f, -400.0f, 9000.0f}, true);
    group->setAimAngle(0.3f);
    GroupSettings& s = group->settings();
    s.overshootMode = 2;
    s.horizontalCoverage = 1.5f;
    s.horizontalCoveragePositiveWiz = 0.7f;
    s.horizontalCoverageNegativeWiz = -0.2f;
    s.coverageSplRequirement = 0.75f;
    s.coverageConsistencyGoal = 0.25f;
    s.coverageRejectionGoal = 0.125f;
    s.matchSPL = true;
    s.discreteColumnControl = true;

    const auto written = throughFile(*group->toXml());
    ASSERT_NE(written, nullptr);
    // Pins the layout of the element: the node data come first, the equalizer is the fourth child
    // in a group of two columns, and positionX leads the attributes. Adding a column here would
    // move the equalizer's index.
    EXPECT_EQ(written->getChildElement(0)->getTagName(), "node");
    EXPECT_EQ(written->getChildElement(3)->getTagName(), "equalizer");
    EXPECT_EQ(written->getAttributeName(0), "positionX");

    Model again;
    auto* copy = new LineArrayGroup(&again);
    // The copy is loaded while it is still outside the second model's arrays and is added
    // afterwards, so the comparisons below also cover what joining the model does to it.
    ASSERT_TRUE(copy->fromXml(written.get(), "2", errors));
    again.addArray(copy);
    EXPECT_EQ(names(*copy), names(*group));
    ASSERT_EQ(copy->columns().size(), 2u);
    expectNear(copy->columns()[1]->hangPoint(true), right->hangPoint(true));
    EXPECT_EQ(copy->hangPoint(true), group->hangPoint(true));
    EXPECT_FLOAT_EQ(copy->aimAngle(), group->aimAngle());
    EXPECT_FLOAT_EQ(copy->hangMin(), 2000.0f);
    EXPECT_FLOAT_EQ(copy->hangMax(), 12000.0f);
    EXPECT_EQ(copy->spacing(), group->spacing());
    EXPECT_FALSE(copy->coverageFollowsFloors());
    EXPECT_TRUE(copy->coverageOverrideZ());
    EXPECT_FLOAT_EQ(copy->coverageStartZ(), 1200.0f);
    EXPECT_FLOAT_EQ(copy->coverageEndZ(), 1800.0f);
    EXPECT_FLOAT_EQ(copy->horizontalCoveragePositive(), 0.6f);
    EXPECT_FLOAT_EQ(copy->horizontalCoverageNegative(), -0.4f);
    EXPECT_EQ(copy->extendTargetCoverageTypeRear(), 1);
    // The file holds air loss as distances. A fraction is multiplied out on writing and divided
    // again on reading, so its last digits may differ.
    EXPECT_NEAR(copy->airlossFrontFraction(), 0.25f, 1e-6f);
    EXPECT_NEAR(copy->airlossBackFraction(), 0.9f, 1e-6f);
    EXPECT_EQ(copy->settings().overshootMode, 2);
    EXPECT_FLOAT_EQ(copy->settings().horizontalCoverage, 1.5f);
    EXPECT_FLOAT_EQ(copy->settings().horizontalCoveragePositiveWiz, 0.7f);
    EXPECT_FLOAT_EQ(copy->settings().horizontalCoverageNegativeWiz, -0.2f);
    EXPECT_FLOAT_EQ(copy->settings().coverageSplRequirement, 0.75f);
    EXPECT_FLOAT_EQ(copy->settings().coverageConsistencyGoal, 0.25f);
    EXPECT_FLOAT_EQ(copy->settings().coverageRejectionGoal, 0.125f);
    EXPECT_TRUE(copy->settings().matchSPL);
    EXPECT_TRUE(copy->settings().discreteColumnControl);
}

TEST_F(LineArrayGroupFile, ColumnsKeepTheirFileOrderAndANameTakenTwiceIsNumbered)
{
    const auto group = read(R"(<linearraygroup><linearray name="Left"><linearrayitem productid="COL"/></linearray>
        <linearray name="Left"><linearrayitem productid="COL"/></linearray>
        <linearray name="Right"><linearrayitem productid="COL"/></linearray></linearraygroup>)");
    // The first holder keeps the name, and the renamed column stays in second place, ahead of
    // "Right".
    EXPECT_EQ(names(*group), (std::vector<std::string>{"Left", "Left 2", "Right"}));
}

TEST_F(LineArrayGroupFile, ReadColumnsTakeTheNamesAddingThemOneByOneGives)
{
    // Mixes plain duplicates, names that collide with a number already handed out ("L 2" after the
    // second "L"), empty names and the default name itself. The resulting names are not spelled
    // out; the two ways of building the group just have to agree.
    const char* const given[] = {"L", "L", "L 2", "L", "", "L 2", "L", "Array", ""};
    auto columnText = [](const char* name) {
        return std::string(R"(<linearray name=")") + name + R"("><linearrayitem productid="COL"/></linearray>)";
    };
    std::string text = "<linearraygroup>";
    for (const char* name : given)
        text += columnText(name);
    const auto group = read((text + "</linearraygroup>").c_str());

    LineArrayGroup added;
    for (const char* name : given) {
        const auto element = parseXml(columnText(name).c_str());
        auto* column = new LineArray(&added);
        // The column is read before it is added, so its name is already in place when the group
        // looks for a clash.
        ASSERT_TRUE(column->fromXml(element.get(), "2", errors));
        ASSERT_TRUE(added.addColumn(column));
    }
    EXPECT_EQ(names(*group), names(added));
    // Copying must leave the names alone, since they are already unique within the group.
    EXPECT_EQ(names(*group), names(LineArrayGroup(*group)));
}

TEST_F(LineArrayGroupFile, AColumnThatCannotBeReadWholeIsKeptWithTheColumnsAfterIt)
{
    // The second column asks for a product that is not known, so the load has to answer false. The
    // columns on either side of it are valid.
    const auto group = read(R"(<linearraygroup positionZ="7000"><linearray name="A"><linearrayitem productid="COL"/>
        </linearray><linearray name="B"><linearrayitem productid="GONE"/></linearray>
        <linearray name="C"><linearrayitem productid="COL"/></linearray><equalizer/></linearraygroup>)",
                            false);
    EXPECT_EQ(names(*group), (std::vector<std::string>{"A", "B", "C"}));
    // The group's own attributes are applied although one of its columns failed.
    EXPECT_FLOAT_EQ(group->hangPoint(true).z, 7000.0f);
    // Written back, the unknown product is still there.
    EXPECT_TRUE(group->toXml()->toString().contains("GONE"));
}

} // namespace
} // namespace zok::testing
