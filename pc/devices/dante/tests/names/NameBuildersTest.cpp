/*
 * Checks how numeric codes for inputs, outputs, bands and filters become dictionary names, and
 * what is found under those names. Most tests run a table of cases: the builder under test fills
 * in a group, an id and a definition, and expectResolvesTo() compares them with a direct look-up
 * of the expected name. Further tests cover the crossover and equaliser numbers taken from the
 * dictionary's enumerations, and the sets of switches that turn output and crossover processing on
 * or off, which expectSwitches() compares entry by entry.
 */
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/tests/names/NamesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zok;
using namespace zok::namestest;
using Map = ZOKDeviceParameterInterface::TargetParameterMap;

// Loads the dictionary afresh for each test. The product is not given it: most builders take the
// dictionary as an argument, and a test that needs the product's own one calls useDictionary()
// itself.
class NameBuilders : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dictionary.read(QString::fromUtf8(namesDictionaryXml()))); }

    // The group, id and definition the dictionary itself gives the name.
    void expectResolvesTo(bool found, int group, int id, const Param& definition, const QString& segment,
                          const QString& name)
    {
        // Stops here when nothing was found, because the group and id then still hold the caller's
        // start values and comparing them would say nothing.
        ASSERT_TRUE(found) << qPrintable(name);
        const int expectedGroup = dictionary.groupId(segment);
        int expectedId = 0;
        ASSERT_TRUE(dictionary.parameterId(expectedGroup, name, expectedId)) << qPrintable(name);
        EXPECT_EQ(group, expectedGroup) << qPrintable(name);
        EXPECT_EQ(id, expectedId) << qPrintable(name);
        quint32 recordId = 0;
        Param range;
        // A second way to the definition, by segment and name, independent of the builder. The
        // record id it also gives is not compared.
        ASSERT_TRUE(parameterDefinition(recordId, range, segment, name, dictionary.segmentIndex()));
        // The type tag and the raw payloads of the limits are compared, not converted numbers. The
        // default and the value are left out.
        EXPECT_EQ(definition.value().tag, range.value().tag) << qPrintable(name);
        EXPECT_EQ(definition.minimum().payload, range.minimum().payload) << qPrintable(name);
        EXPECT_EQ(definition.maximum().payload, range.maximum().payload) << qPrintable(name);
    }

    LoudspeakerParameterFile dictionary;
    NamedProduct product;
};

using Builder = std::function<bool(const NamedProduct&, const LoudspeakerParameterFile&, int&, int&, Param&)>;

struct NameCase
{
    const char* what;
    // Wraps one call with its numbers fixed, so that builders with different argument lists fit
    // one signature and one loop.
    Builder build;
    const char* segment;
    const char* name;
};

TEST_F(NameBuilders, KindCodesResolveToTheDictionaryNames)
{
    // How the numbers count differs by builder. Input bands start at 0, so band 0 becomes BAND1.
    // For output bands 1 is added to the output and 5 to the band: output 2, band 1 becomes
    // OUTPUT3 and BAND6. The mute builder uses its number unchanged, so 3 is OUTPUT3. Among the
    // filters, 1 is the low-pass, while 0 and 2 both give the high-pass. The extra 99 handed to
    // input kind 0 has no effect on the name.
    const NameCase cases[] = {
        {"input band 0 field 3",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputEqBandParameter(f, 3, 0, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ"},
        {"input band 1 field 1",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputEqBandParameter(f, 1, 1, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_PEQ1_BAND2_TYPE"},
        {"output 0 band 0 field 2",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.outputEqBandParameter(f, 2, 0, 0, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_OUTPUT1_4PEQ_BAND5_GAIN"},
        {"output 2 band 1 field 2",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.outputEqBandParameter(f, 2, 2, 1, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_OUTPUT3_4PEQ_BAND6_GAIN"},
        {"output mute 3 is not incremented",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.outputMuteParameter(f, 3, g, i, d); }, "Snapshot",
         "ePID_SNAPSHOT_OUTPUT3_MUTE"},
        {"filter 0 is the high-pass",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputFilterParameter(f, 2, 0, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_HPF_SLOPE"},
        {"filter 2 is the high-pass too",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputFilterParameter(f, 3, 2, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_HPF_FREQ"},
        {"filter 1 is the low-pass",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputFilterParameter(f, 0, 1, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_LPF_ENABLE"},
        {"input kind 0 is the global mute",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 0, g, i, d, 99); }, "Global",
         "ePID_GLOBAL_MUTE"},
        {"input kind 1", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 1, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_MUTE"},
        {"input kind 2", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 2, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_PEQ1_BYPASS"},
        {"input kind 3", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 3, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_GAIN"},
        {"input kind 4", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 4, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_DELAY_TIME"},
        {"input kind 5", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 5, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_DELAY_ENABLE"},
        {"input kind 6", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 6, g, i, d); },
         "Snapshot", "ePID_SNAPSHOT_INPUT1_POLARITY"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Start values that would show up in the comparison if a builder reported success without
        // filling in its outputs.
        int group = -7;
        int id = -7;
        Param definition;
        const bool found = c.build(product, dictionary, group, id, definition);
        expectResolvesTo(found, group, id, definition, QLatin1String(c.segment), QLatin1String(c.name));
    }

    int group = 0;
    int id = 0;
    Param frequency;
    // The definition that comes back is a complete parameter: besides the limits 20 and 20000 it
    // carries a value, here 1000.
    ASSERT_TRUE(product.inputEqBandParameter(dictionary, 3, 0, group, id, frequency));
    EXPECT_EQ(frequency.value().kind(), ParamValue::FloatTag);
    EXPECT_FLOAT_EQ(frequency.toFloat(), 1000.0f);
    EXPECT_FLOAT_EQ(frequency.minimumAsFloat(), 20.0f);
    EXPECT_FLOAT_EQ(frequency.maximumAsFloat(), 20000.0f);
    EXPECT_NE(group, dictionary.groupId(QStringLiteral("Global")));
}

TEST_F(NameBuilders, UnknownKindsAndMissingNamesAreNotFound)
{
    // Has the global mute but no Snapshot segment, for the checks after the table.
    LoudspeakerParameterFile withoutSnapshot;
    ASSERT_TRUE(withoutSnapshot.read(QStringLiteral(
        "<r><Device><Segment name='Global'><Param name='MUTE' format='bool'/></Segment></Device></r>")));

    // The cases fail for two reasons. Some codes name nothing, such as kind 7 or field 5. Others
    // give a well-formed name that this dictionary does not hold: input band 2 would be BAND3, and
    // output mute 0 would be OUTPUT0.
    const struct
    {
        const char* what;
        Builder build;
    } cases[] = {
        {"input kind 7", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, 7, g, i, d); }},
        {"input kind -1", [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputParameter(f, -1, g, i, d); }},
        {"input band field 5",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputEqBandParameter(f, 5, 0, g, i, d); }},
        {"input band 2 is not in the dictionary",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputEqBandParameter(f, 0, 2, g, i, d); }},
        {"output band field -1",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.outputEqBandParameter(f, -1, 0, 0, g, i, d); }},
        {"output 0 band 1 has no enable",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.outputEqBandParameter(f, 0, 0, 1, g, i, d); }},
        {"filter field 4",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.inputFilterParameter(f, 4, 0, g, i, d); }},
        {"output mute 0 (outputs count from 1)",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.outputMuteParameter(f, 0, g, i, d); }},
        {"speaker parameters",
         [](auto& p, auto& f, int& g, int& i, Param& d) { return p.speakerParameter(f, 0, g, i, d); }},
    };
    for (const auto& c : cases) {
        int group = -7;
        int id = -7;
        // A recognisable definition: on failure the value 5 must still be there, just as the group
        // and id must still be -7.
        Param definition(5u, 5u, 0u, 9u);
        EXPECT_FALSE(c.build(product, dictionary, group, id, definition)) << c.what;
        EXPECT_EQ(group, -7) << c.what;
        EXPECT_EQ(id, -7) << c.what;
        EXPECT_EQ(definition.toInt(), 5) << c.what;
    }

    int group = 0;
    int id = 0;
    Param definition;
    // With the same dictionary kind 1 fails and kind 0 succeeds, because kind 1 needs the Snapshot
    // segment and kind 0 is looked up in Global.
    EXPECT_FALSE(product.inputParameter(withoutSnapshot, 1, group, id, definition));
    EXPECT_TRUE(product.inputParameter(withoutSnapshot, 0, group, id, definition));
    EXPECT_FALSE(product.inputEqBandParameter(withoutSnapshot, 3, 0, group, id, definition));
}

// A product that overrides the pattern, to show that outputEqBandParameter() asks the product for
// it instead of using a fixed name.
class ShiftedPatternProduct : public NamedProduct
{
public:
    // The output number and band number swapped into other places.
    QString outputEqBandPattern() const override { return QStringLiteral("ePID_SNAPSHOT_OUTPUT%2_4PEQ_BAND%1"); }
};

TEST_F(NameBuilders, OutputBandsFollowTheProductsPattern)
{
    EXPECT_EQ(product.outputEqBandPattern(), QStringLiteral("ePID_SNAPSHOT_OUTPUT%1_4PEQ_BAND%2"));

    // The numbers land where the product's pattern puts them: output index 4
    // gives the band number 5, band index -4 the output number 1.
    const ShiftedPatternProduct shifted;
    int group = 0;
    int id = 0;
    Param definition;
    // Output 0 and band 0 give the numbers 1 and 5 as usual, but the swapped pattern turns them
    // into OUTPUT5 and BAND1, which the dictionary does not have. The next call uses 4 and -4,
    // hence the numbers 5 and 1, and so arrives at OUTPUT1 and BAND5.
    EXPECT_FALSE(shifted.outputEqBandParameter(dictionary, 2, 0, 0, group, id, definition));
    ASSERT_TRUE(shifted.outputEqBandParameter(dictionary, 2, 4, -4, group, id, definition));
    int expected = 0;
    ASSERT_TRUE(dictionary.parameterId(group, QStringLiteral("ePID_SNAPSHOT_OUTPUT1_4PEQ_BAND5_GAIN"), expected));
    EXPECT_EQ(id, expected);
}

TEST_F(NameBuilders, OwnDictionaryOperationsNeedALoadedDictionary)
{
    int group = -7;
    int id = -7;
    Param definition;
    // This overload works on the product's own dictionary and takes the output number last, after
    // the three results. Before useDictionary() it fails and leaves the results alone.
    EXPECT_FALSE(product.outputMuteParameter(group, id, definition, 2));
    EXPECT_FALSE(product.findParameter(QStringLiteral("ePID_GLOBAL_MUTE"), group, id, definition));
    EXPECT_EQ(group, -7);

    product.useDictionary(dictionary);
    ASSERT_TRUE(product.outputMuteParameter(group, id, definition, 2));
    expectResolvesTo(true, group, id, definition, QStringLiteral("Snapshot"),
                     QStringLiteral("ePID_SNAPSHOT_OUTPUT2_MUTE"));

    // Names from both segments: findParameter() is given the full name only and has to work out
    // the segment itself.
    const struct
    {
        const char* name;
        const char* segment;
    } found[] = {{"ePID_GLOBAL_FAN1", "Global"},
                 {"ePID_SNAPSHOT_XOVER3_FIR384_ENABLE", "Snapshot"},
                 {"ePID_SNAPSHOT_INPUT1_HPF_TYPE", "Snapshot"}};
    for (const auto& c : found) {
        ASSERT_TRUE(product.findParameter(QLatin1String(c.name), group, id, definition)) << c.name;
        expectResolvesTo(true, group, id, definition, QLatin1String(c.segment), QLatin1String(c.name));
    }
    // An unknown name and a null string both count as not found.
    EXPECT_FALSE(product.findParameter(QStringLiteral("ePID_SNAPSHOT_NOTHING"), group, id, definition));
    EXPECT_FALSE(product.findParameter(QString(), group, id, definition));
}

TEST_F(NameBuilders, CrossoverKindsTakeTheirSlopeAndFilterTypeFromTheEnumerations)
{
    // Kind 0 is the switched-off filter. Kinds 1 to 7 have filter type 0, kinds 8 to 13 type 1 and
    // kinds 14 to 17 type 2. The slopes do not run on evenly: 3 is left out everywhere, type 1
    // starts at 2, and type 2 has only 2, 4, 6 and 8. So kind 9 is type 1 with slope 4, and kind
    // 16 is type 2 with slope 6.
    const struct
    {
        int kind;
        bool result;
        bool enabled;
        int filterType;
        int slope;
    } cases[] = {
        {0, true, false, 0, 0},    {1, true, true, 0, 1},   {2, true, true, 0, 2},   {3, true, true, 0, 4},
        {4, true, true, 0, 5},     {5, true, true, 0, 6},   {6, true, true, 0, 7},   {7, true, true, 0, 8},
        {8, true, true, 1, 2},     {9, true, true, 1, 4},   {10, true, true, 1, 5},  {11, true, true, 1, 6},
        {12, true, true, 1, 7},    {13, true, true, 1, 8},  {14, true, true, 2, 2},  {15, true, true, 2, 4},
        {16, true, true, 2, 6},    {17, true, true, 2, 8},  {18, false, true, -5, -5}, {-1, false, true, -5, -5},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so it must be written in each case. That
        // includes the failing ones: for kind 18 it goes from false to true, while the filter type
        // and slope stay at -5.
        bool enabled = !c.enabled;
        int filterType = -5;
        int slope = -5;
        EXPECT_EQ(product.crossoverFilterValues(enabled, filterType, slope, 0, c.kind, dictionary), c.result)
            << "kind " << c.kind;
        EXPECT_EQ(enabled, c.enabled) << "kind " << c.kind;
        EXPECT_EQ(filterType, c.filterType) << "kind " << c.kind;
        EXPECT_EQ(slope, c.slope) << "kind " << c.kind;
    }

    // Without the "slope" enumeration only the switched-off filter answers.
    LoudspeakerParameterFile noSlopes = dictionary;
    // Removed from a copy, so the fixture's dictionary keeps its enumeration.
    noSlopes.enums.remove(QStringLiteral("slope"));
    for (int kind = 0; kind <= 17; ++kind) {
        bool enabled = false;
        int filterType = -5;
        int slope = -5;
        // Kind 0 needs no slope entry and still succeeds; kinds 1 to 17 fail.
        EXPECT_EQ(product.crossoverFilterValues(enabled, filterType, slope, 0, kind, noSlopes), kind == 0)
            << "kind " << kind;
        if (kind != 0) {
            EXPECT_EQ(slope, -5) << "kind " << kind;
        }
    }
}

TEST_F(NameBuilders, EqualiserBandTypesMapToTheEqEnumeration)
{
    // Band types 0 to 2 map straight to their value; with type 0 even the shelf type 9 does no
    // harm. Band type 3 is split by the shelf type, 0 to 3 giving 3 to 6. A shelf type outside
    // that range, or any other band type in the table, gives -1.
    const struct
    {
        int bandType;
        int shelfType;
        int value;
    } cases[] = {{0, 9, 0},  {1, 0, 1},  {2, 0, 2},  {3, 0, 3},   {3, 1, 4},   {3, 2, 5},
                 {3, 3, 6},  {3, 4, -1}, {3, -1, -1}, {4, 0, -1}, {-1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(product.eqFilterTypeValue(c.bandType, c.shelfType, dictionary), c.value)
            << c.bandType << "/" << c.shelfType;

    LoudspeakerParameterFile noShelves = dictionary;
    // Without this one entry the shelf type 1 gives -1 and the shelf type 0 still gives 3, so a
    // missing name affects only the combination that uses it.
    noShelves.enums[QStringLiteral("eq")].values.remove(QStringLiteral("hi_shelf"));
    EXPECT_EQ(product.eqFilterTypeValue(3, 1, noShelves), -1);
    EXPECT_EQ(product.eqFilterTypeValue(3, 0, noShelves), 3);
    noShelves.enums.remove(QStringLiteral("eq"));
    // Even band type 0, whose value would be 0, depends on the enumeration being there.
    EXPECT_EQ(product.eqFilterTypeValue(0, 0, noShelves), -1);
}

// name → expected value of every entry of the set's single group.
void expectSwitches(const Map& parameters, int group, const LoudspeakerParameterFile& dictionary,
                    const QList<QPair<QString, bool>>& expected)
{
    // The set must hold this one group and no other, even an empty one.
    ASSERT_EQ(parameters.keys(), QList<int>{group});
    const auto& entries = parameters.value(group);
    // Together with the look-up of each expected name below, the equal count rules out additional
    // entries.
    EXPECT_EQ(entries.size(), expected.size());
    for (const auto& pair : expected) {
        int id = 0;
        ASSERT_TRUE(dictionary.parameterId(group, pair.first, id)) << qPrintable(pair.first);
        ASSERT_TRUE(entries.contains(id)) << qPrintable(pair.first);
        const Param& value = entries[id];
        EXPECT_EQ(value.value().kind(), ParamValue::BoolTag) << qPrintable(pair.first);
        EXPECT_EQ(value.toBool(), pair.second) << qPrintable(pair.first);
        // The default is true for each switch, also for those whose value is false.
        EXPECT_TRUE(value.defaultValue().toBool()) << qPrintable(pair.first);
        EXPECT_FALSE(value.minimum().toBool()) << qPrintable(pair.first);
        EXPECT_TRUE(value.maximum().toBool()) << qPrintable(pair.first);
    }
}

TEST_F(NameBuilders, OutputProcessingSetHoldsTheSwitchesTheDictionaryHas)
{
    const int snapshot = dictionary.groupId(QStringLiteral("Snapshot"));
    for (bool processing : {true, false}) {
        SCOPED_TRACE(processing ? "processing" : "bypassed");
        // Outputs count from 1 here. The enable switches follow the flag and the equaliser's
        // bypass is its opposite, while the polarity is false in both rounds.
        expectSwitches(DanteDeviceSpecificsYub::outputProcessingParameters(processing, 1, dictionary), snapshot,
                       dictionary,
                       {{"ePID_SNAPSHOT_OUTPUT1_POLARITY", false},
                        {"ePID_SNAPSHOT_OUTPUT1_SUBDELAY_ENABLE", processing},
                        {"ePID_SNAPSHOT_OUTPUT1_LPF_ENABLE", processing},
                        {"ePID_SNAPSHOT_OUTPUT1_HPF_ENABLE", processing},
                        {"ePID_SNAPSHOT_OUTPUT1_4PEQ_BYPASS", !processing}});
    }
    // For an output without names in the dictionary the map is empty; it does not hold the
    // Snapshot group with nothing in it.
    EXPECT_TRUE(DanteDeviceSpecificsYub::outputProcessingParameters(true, 4, dictionary).isEmpty());

    LoudspeakerParameterFile globalOnly;
    ASSERT_TRUE(globalOnly.read(QStringLiteral("<r><Device><Segment name='Global'>"
                                               "<Param name='OUTPUT1_POLARITY' format='bool'/>"
                                               "</Segment></Device></r>")));
    // A polarity switch in the Global segment does not stand in for the missing Snapshot one.
    EXPECT_TRUE(DanteDeviceSpecificsYub::outputProcessingParameters(true, 1, globalOnly).isEmpty());
}

TEST_F(NameBuilders, CrossoverSetWithProcessingOffBypassesEveryCrossover)
{
    const int snapshot = dictionary.groupId(QStringLiteral("Snapshot"));
    Map parameters;
    // Leftovers that must be gone afterwards: an unknown id in the Snapshot group and a foreign
    // group 77. The function starts the caller's map anew instead of adding to it, which
    // expectSwitches() proves by allowing only the expected group and count.
    parameters[snapshot][9999] = Param(1.0f, 1.0f, 0.0f, 2.0f);
    parameters[77][1] = Param(true, true, false, true);

    DanteDeviceSpecificsYub::crossoverProcessingParameters(parameters, false, dictionary);

    QList<QPair<QString, bool>> expected;
    // Three crossovers with seven switches each make 21 entries. With processing off only the two
    // bypass switches are true.
    for (const char* x : {"1", "2", "3"}) {
        const QString prefix = QStringLiteral("ePID_SNAPSHOT_XOVER") + QLatin1String(x);
        expected << qMakePair(prefix + "_POLARITY", false) << qMakePair(prefix + "_SUBDELAY_ENABLE", false)
                 << qMakePair(prefix + "_LPF_ENABLE", false) << qMakePair(prefix + "_HPF_ENABLE", false)
                 << qMakePair(prefix + "_PEQ1_BYPASS", true) << qMakePair(prefix + "_PEQ2_BYPASS", true)
                 << qMakePair(prefix + "_FIR384_ENABLE", false);
    }
    expectSwitches(parameters, snapshot, dictionary, expected);

    // Runs on the map filled by the call before, so the values have to flip: the FIR switch from
    // false to true and the bypass from true to false. Crossover 2 is checked as a sample.
    DanteDeviceSpecificsYub::crossoverProcessingParameters(parameters, true, dictionary);
    int id = 0;
    ASSERT_TRUE(dictionary.parameterId(snapshot, QStringLiteral("ePID_SNAPSHOT_XOVER2_FIR384_ENABLE"), id));
    EXPECT_TRUE(parameters[snapshot][id].toBool());
    ASSERT_TRUE(dictionary.parameterId(snapshot, QStringLiteral("ePID_SNAPSHOT_XOVER2_PEQ2_BYPASS"), id));
    EXPECT_FALSE(parameters[snapshot][id].toBool());
}

} // namespace
