/*
 * Checks how an operating mode is read and prepared: bands snapped to a third-octave grid,
 * headroom by frequency, option ranges, modifier groups and their level curves. Most tests go
 * through readMode, which parses a short XML text; the randomized curve test fills the mode by
 * hand and then calls finalize, because grid bands and curves are derived from the finished bands
 * and options. The last tests cover modes hidden unless the internal setting is on, and the
 * profile list gathered over all modes of a definition.
 */
#include "definitions/AcousticData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/tests/DefinitionTestSupport.h"
#include "definitions/tests/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace zok;
using zok::testing::elementOf;

// Returns the mode even when reading fails; a caller that cares about failure passes ok, which is
// overwritten on each call.
OperatingMode readMode(const QString& xml, bool* ok = nullptr)
{
    QDomDocument document;
    OperatingMode mode;
    const bool read = mode.read(elementOf(document, xml));
    if (ok)
        *ok = read;
    return mode;
}

// Headroom is max_spl minus sensitivity, so the defaults give 120 - 90 = 30 dB.
QString band(double start, double end, double sensitivity = 90, double maxSpl = 120)
{
    return QStringLiteral("<band><starting_frequency>%1</starting_frequency><ending_frequency>%2</ending_frequency>"
                          "<sensitivity>%3</sensitivity><max_spl>%4</max_spl></band>")
        .arg(start)
        .arg(end)
        .arg(sensitivity)
        .arg(maxSpl);
}

TEST(OperatingModeBands, EdgesSnapToTheThirdOctaveGrid)
{
    const OperatingMode single = readMode("<operating_mode><bands>" + band(100, 1000) + "</bands></operating_mode>");
    ASSERT_EQ(single.gridBands.size(), 1);
    // Grid frequencies are 20 * 2^(k/3). 100 Hz lies nearest k = 7, which is 100.79, and 1000 Hz
    // nearest k = 17, which is 1015.94.
    EXPECT_NEAR(single.gridBands[0].starting_frequency, 100.79, 0.01);
    EXPECT_NEAR(single.gridBands[0].ending_frequency, 1015.94, 0.01);
    // Snapping fills gridBands; bands keeps the values from the file.
    EXPECT_DOUBLE_EQ(single.bands[0].starting_frequency, 100.0);

    const OperatingMode low = readMode("<operating_mode><bands>" + band(20, 200) + "</bands></operating_mode>");
    // 20 Hz is k = 0, the origin of the grid, so it stays exact.
    EXPECT_DOUBLE_EQ(low.gridBands[0].starting_frequency, 20.0);

    // Given out of order, overlapping: the shared edge comes from the mean of both indices.
    const OperatingMode overlap = readMode("<operating_mode><bands>" + band(1000, 5000, 90, 130) + "</bands><bands>"
                                           + band(100, 1200, 90, 120) + "</bands></operating_mode>");
    ASSERT_EQ(overlap.gridBands.size(), 2);
    // 1000 Hz belongs to index 17 and 1200 Hz to index 18; the shared edge lands on 17, so the
    // lower band ends exactly where the upper one starts. The lower band comes first although it
    // was given second.
    EXPECT_NEAR(overlap.gridBands[0].ending_frequency, 1015.94, 0.01);
    EXPECT_NEAR(overlap.gridBands[1].starting_frequency, 1015.94, 0.01);
    // The bands have 120 - 90 = 30 and 130 - 90 = 40 dB, and the smaller one counts for the whole
    // mode.
    EXPECT_DOUBLE_EQ(overlap.minimumHeadroom, 30.0);
    // On the shared edge the answer is the mean of both neighbours, (30 + 40) / 2 = 35.
    EXPECT_DOUBLE_EQ(overlap.headroomAt(overlap.gridBands[0].ending_frequency), 35.0);
    // Below the first and above the last band the headroom of the nearest band goes on: 30 at 10
    // Hz, 40 at 50 kHz.
    EXPECT_DOUBLE_EQ(overlap.headroomAt(10.0), 30.0);
    EXPECT_DOUBLE_EQ(overlap.headroomAt(3000.0), 40.0);
    EXPECT_DOUBLE_EQ(overlap.headroomAt(50000.0), 40.0);
}

// The grid index is logarithmic and the logarithm of 0 is not finite, so a band without
// frequencies has to keep 0 Hz instead of going through the grid formula.
TEST(OperatingModeBands, ZeroFrequencyBandStaysFinite)
{
    const OperatingMode mode = readMode("<operating_mode><bands><band/></bands></operating_mode>");
    ASSERT_EQ(mode.gridBands.size(), 1);
    EXPECT_DOUBLE_EQ(mode.gridBands[0].starting_frequency, 0.0);
}

TEST(OptionRanges, TextsParseToRangesOrNothing)
{
    struct Case
    {
        const char* text;
        qint16 minimum;
        qint16 maximum;
    };
    // A maximum of -1 stands for an open range, as in "4+", and a lone number gives both ends.
    // Text that does not fit the pattern, including the wrong separator in "3-8", gives 0 and 0.
    // Numbers are cut to 16 bits: 65537 is 65536 + 1 and becomes 1, whereas 40000 exceeds 32767
    // and ends as minimum 0 with maximum -1.
    const Case cases[] = {
        {"3:8", 3, 8},   {"4+", 4, -1},   {" 5 ", 5, 5},    {"3-8", 0, 0}, {"", 0, 0},
        {"3 : 8 ", 3, 8}, {"4+x", 0, 0},  {"3:", 0, 0},    {"x", 0, 0},   {"40000", 0, -1},
        {"65537:2", 1, 2},
    };
    for (const Case& c : cases) {
        const OptionRange range = parseOptionRange(c.text, ':');
        EXPECT_EQ(range.minimum, c.minimum) << c.text;
        EXPECT_EQ(range.maximum, c.maximum) << c.text;
    }
}

TEST(Modifiers, DefaultFlagTypeAndCompleteBands)
{
    struct Case
    {
        const char* attributes;
        bool isDefault;
    };
    // "true" in any letter case or a number other than zero sets the flag; "00" is still zero, and
    // other words count as false.
    const Case cases[] = {{"default='1'", true},  {"default='TRUE'", true}, {"default='10'", true},
                          {"default='0'", false}, {"default='00'", false},  {"default='yes'", false},
                          {"default=''", false},  {"", false}};
    for (const Case& c : cases) {
        QDomDocument document;
        Modifier option;
        ASSERT_TRUE(option.read(elementOf(document, QStringLiteral("<modifier %1><name>n</name></modifier>").arg(c.attributes))));
        EXPECT_EQ(option.isDefault, c.isDefault) << c.attributes;
        // No type attribute is given, so each option falls into the "switch" type.
        EXPECT_EQ(option.type, "switch");
    }

    bool ok = true;
    const OperatingMode mode = readMode("<operating_mode><modifiers>"
                                        "<modifier type='Switch' range='2:3'><name>A</name>"
                                        "<band frequency='1000' db='2' phase='0'/><band frequency='100' db='1' phase='0'/>"
                                        "</modifier><modifier type='profile'><name>P</name></modifier>"
                                        "<modifier><name>B</name></modifier></modifiers></operating_mode>",
                                        &ok);
    EXPECT_TRUE(ok);
    // Options are grouped by lower-cased type. A has type Switch and B has none, so both land in
    // "switch" even though the profile P stands between them.
    ASSERT_EQ(mode.modifierGroups.size(), 2);
    EXPECT_EQ(mode.modifierGroups[0].key, "switch");
    ASSERT_EQ(mode.modifierGroups[0].options.size(), 2);
    const Modifier& first = mode.modifierGroups[0].at(0);
    EXPECT_EQ(first.range, (OptionRange{2, 3}));
    ASSERT_EQ(first.points.size(), 2);
    // Points are sorted by frequency; the file gave 1000 Hz before 100 Hz.
    EXPECT_DOUBLE_EQ(first.points[0].frequency, 100.0);
    EXPECT_EQ(mode.modifierGroups[1].key, "profile");

    // Three inputs that make the whole mode fail: a modifier band without phase, a modifier
    // without a name, and a dyneq band that has nothing but a frequency.
    readMode("<operating_mode><modifiers><modifier><name>A</name><band frequency='1' db='2'/></modifier>"
             "</modifiers></operating_mode>",
             &ok);
    EXPECT_FALSE(ok);
    readMode("<operating_mode><modifiers><modifier/></modifiers></operating_mode>", &ok);
    EXPECT_FALSE(ok);
    readMode("<operating_mode><dyneq><band frequency='1'/></dyneq></operating_mode>", &ok);
    EXPECT_FALSE(ok);
}

// The failure of one incomplete band is passed up through modifier and mode until the acoustic
// data as a whole reports false.
TEST(Modifiers, BandWithoutPhaseDropsTheAcousticSection)
{
    QDomDocument document;
    AcousticData acoustic;
    EXPECT_FALSE(acoustic.read(elementOf(document,
                                         "<acoustic_data><operating_modes><operating_mode><name>M</name><modifiers>"
                                         "<modifier><name>x</name><band frequency='100' db='1'/></modifier>"
                                         "</modifiers></operating_mode></operating_modes></acoustic_data>")));
}

TEST(Modifiers, LevelCurvesRiseByHeadroomAndStayFlatOutsideTheRange)
{
    const OperatingMode mode = readMode(
        "<operating_mode><bands>" + band(100, 1000, 90, 120)
        + "</bands><modifiers><modifier><name>A</name>"
          "<band frequency='20' db='5' phase='0'/><band frequency='500' db='1' phase='0'/>"
          "<band frequency='20000' db='7' phase='0'/></modifier></modifiers></operating_mode>");
    const Modifier& option = mode.findModifier("switch")->at(0);
    ASSERT_EQ(option.levelCurve.size(), 3);
    // 500 Hz lies inside 100 to 1000 Hz, so the curve is the option's 1 dB plus 30 dB headroom.
    EXPECT_DOUBLE_EQ(option.levelCurve[1].db, 31.0);
    // Points outside the bands repeat the nearest value inside, 31, and not their own 5 + 30 = 35
    // or 7 + 30 = 37.
    EXPECT_DOUBLE_EQ(option.levelCurve[0].db, 31.0);
    EXPECT_DOUBLE_EQ(option.levelCurve[2].db, 31.0);
    EXPECT_DOUBLE_EQ(option.minimumHeadroomCurve[1].db, 31.0);
}

// Bands as a damaged file may give them: out of order, overlapping, reversed, empty or
// at 0 Hz. Every point inside the mode's range takes what headroomAt answers.
TEST(Modifiers, LevelCurvesTakeTheHeadroomOfTheFirstAnsweringBand)
{
    // A fixed seed keeps the generated sequence repeatable, so a failing round can be run again.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gridStep(-1, 24);
    std::uniform_int_distribution<int> level(80, 130);
    // Step -1 stands for 0 Hz; steps 0 to 24 run from 20 Hz to 20 * 2^8 = 5120 Hz on the same grid
    // that finalize snaps to.
    const auto gridFrequency = [](int k) { return k < 0 ? 0.0 : 20.0 * std::pow(2.0, k / 3.0); };
    for (int round = 0; round < 200; ++round) {
        OperatingMode mode;
        const int bandCount = 1 + round % 7;
        for (int b = 0; b < bandCount; ++b) {
            OperatingModeBand band;
            // Start and end are drawn independently, which is what produces reversed and empty
            // bands.
            band.starting_frequency = gridFrequency(gridStep(random));
            band.ending_frequency = gridFrequency(gridStep(random));
            band.sensitivity = 90;
            // With a sensitivity of 90 the headroom runs from -10 to 40 dB, so negative values are
            // covered too.
            band.max_spl = level(random);
            mode.bands.append(band);
        }
        Modifier option;
        option.name = "A";
        for (int k = -1; k <= 24; ++k) {
            // One point right on a grid edge and one 10 percent above it. A grid step is about 26
            // percent, so the second lies between two edges. At 0 dB the curve shows the headroom
            // alone.
            option.points.append({gridFrequency(k), 0.0, 0.0});
            option.points.append({gridFrequency(k) * 1.1, 0.0, 0.0});
        }
        mode.addOption("switch", option);
        mode.finalize();

        const double low = mode.gridBands.first().starting_frequency;
        const double high = mode.gridBands.last().ending_frequency;
        const Modifier& curves = mode.findModifier("switch")->at(0);
        for (int p = 0; p < curves.points.size(); ++p) {
            const double f = curves.points[p].frequency;
            // Outside the range the curve is held flat and need not match headroomAt.
            if (f >= low && f <= high) {
                ASSERT_DOUBLE_EQ(curves.levelCurve[p].db, mode.headroomAt(f)) << "round " << round << " at " << f;
            }
        }
    }
}

// Applies to a mode whose name merely begins with WB415K. "FLAT BOOST" stays behind BOOST because
// the option name has to be exactly "FLAT".
TEST(Modifiers, Wb415kPutsTheFlatOptionFirstAndDefault)
{
    const OperatingMode mode = readMode("<operating_mode><name>WB415K main</name><modifiers>"
                                        "<modifier><name>BOOST</name></modifier>"
                                        "<modifier><name>FLAT BOOST</name></modifier>"
                                        "<modifier><name>FLAT</name></modifier></modifiers></operating_mode>");
    const ModifierGroup* switches = mode.findModifier("switch");
    ASSERT_EQ(switches->options.size(), 3);
    EXPECT_EQ(switches->at(0).name, "FLAT");
    EXPECT_TRUE(switches->at(0).isDefault);
    EXPECT_FALSE(switches->at(2).isDefault);
}

// Over several modifiers elements: after each, the first "FLAT" from the second option
// on moves to the front.
TEST(Modifiers, Wb415kMovesAFlatOptionAfterEveryModifiersElement)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        QString xml = "<operating_mode><name>WB415K</name>";
        QStringList expected;
        for (int element = 0; element < 1 + round % 6; ++element) {
            xml += "<modifiers>";
            for (int n = random() % 4; n > 0; --n) {
                // The running size makes the X names unique, so a wrong order cannot go unnoticed;
                // FLAT may occur several times.
                const QString name = random() % 2 ? QStringLiteral("FLAT") : QStringLiteral("X%1").arg(expected.size());
                xml += "<modifier><name>" + name + "</name></modifier>";
                expected.append(name);
            }
            xml += "</modifiers>";
            // Starts at 1, so a FLAT already in front does not stop a later one from moving. X0,
            // FLAT, FLAT becomes FLAT, X0, FLAT, and a following empty modifiers element turns
            // that into FLAT, FLAT, X0.
            for (int i = 1; expected.size() >= 2 && i < expected.size(); ++i) {
                if (expected[i] == "FLAT") {
                    expected.move(i, 0);
                    break;
                }
            }
        }
        const OperatingMode mode = readMode(xml + "</operating_mode>");
        const ModifierGroup* switches = mode.findModifier("switch");
        QStringList names;
        // With no options in any element there is no switch group, and the expected list is empty
        // as well.
        for (const Modifier& option : switches ? switches->options : QVector<Modifier>())
            names.append(option.name);
        ASSERT_EQ(names, expected) << xml.toStdString();
    }
}

TEST(Modifiers, UnderscoreModesAreInternal)
{
    const QString xml = "<acoustic_data><operating_modes><operating_mode><name>_lab</name></operating_mode>"
                        "<operating_mode><name>Main</name></operating_mode></operating_modes></acoustic_data>";
    for (const bool internal : {false, true}) {
        // Has to exist before the read, since the setting decides there whether "_lab" is kept; it
        // is cleared again at the end of each pass.
        zok::testing::InternalMode mode(internal);
        QDomDocument document;
        AcousticData acoustic;
        ASSERT_TRUE(acoustic.read(elementOf(document, xml)));
        EXPECT_EQ(acoustic.operatingModes.size(), internal ? 2 : 1);
    }
}

TEST(ProfileOptions, ValuedProfilesOfAllModesSortedOnce)
{
    ZokDefinitionFile definition;
    // No acoustic data has been set yet, which gives an empty list.
    EXPECT_TRUE(profileOptions(definition).isEmpty());
    definition.acousticData = std::make_unique<AcousticData>();
    OperatingMode first;
    Modifier option;
    for (const auto& [value, name] : {std::pair{"2", "WHITE"}, std::pair{"1", "BLUE"}, std::pair{"", "none"},
                                      std::pair{"x", "odd"}, std::pair{"1", "ALPHA"}}) {
        option.value = value;
        option.name = name;
        first.addOption("profile", option);
    }
    OperatingMode second = first;
    definition.acousticData->operatingModes = {first, second};
    // The empty value is left out, "x" is not a number and counts as 0, and equal values are
    // ordered by name. The second mode repeats the same options, yet each pair appears once.
    const QVector<QPair<int, QString>> expected = {{0, "odd"}, {1, "ALPHA"}, {1, "BLUE"}, {2, "WHITE"}};
    EXPECT_EQ(profileOptions(definition), expected);
}

} // namespace
