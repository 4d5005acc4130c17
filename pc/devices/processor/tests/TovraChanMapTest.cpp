/*
 * Drives a TovraChanMap first alone, without an owning map, and then as a channel of a built KV72
 * or ZPT72 map. The stand-alone tests insert hand-made parameters, send values through setParam
 * and check what is stored and what a listener hears, including the paths where an override, a
 * suspension or a sablink level steps in. The fixture tests ask a built channel for its parameters
 * by filter ordinal, name ending, role and id, and compare the answers with the ids of the product
 * description.
 */
#include "devices/processor/InputParamOverride.h"
#include "devices/processor/tests/TovraMapFixture.h"

#include <QSignalSpy>

namespace zok::testing {
namespace {

using Value = PParam::ParamValue;
using eq_data::FilterT;
namespace product = tovraProduct;

// Value, default and stored value are 0 whatever the limits. With limits of 20 to 20000 that 0
// lies outside the range, so a test that needs a start within it sets ValueRecord itself.
PParam floatParam(int id, float minimum, float maximum)
{
    // All five records are replaced with reals below, so the unsigned zeros serve only to call the
    // constructor.
    PParam parameter(QStringLiteral("Level%1").arg(id), id, 0u, 0u, 0u);
    for (PParam::Record record : {PParam::ValueRecord, PParam::DefaultRecord, PParam::StoredRecord})
        parameter.setRecord(record, Value::real(0.0f));
    parameter.setRecord(PParam::MinimumRecord, Value::real(minimum));
    parameter.setRecord(PParam::MaximumRecord, Value::real(maximum));
    return parameter;
}

// Takes what it is asked to take, or replaces the value and lets the map store it.
class OverrideDouble : public InputParamOverride
{
public:
    bool input(TovraChanMap*, PParam&, QVariant& value, int source) override
    {
        // Recorded before any replacement, since value is a reference that the replacement
        // overwrites; heard thus keeps what the caller sent.
        heard.append({value, source});
        if (replacement.isValid())
            value = replacement;
        // True hands the value back to the map to be stored; false means the override has dealt
        // with it and the map stores nothing.
        return passOn;
    }
    bool redirectsReads() const override { return redirects; }
    // Id 1 reads as 100, which lies outside the range of -10 to 20 used with this double and so
    // cannot be mistaken for a stored value.
    bool read(const TovraChanMap*, int id, QVariant* out) const override
    {
        *out = id * 100;
        return true;
    }

    bool passOn = true;
    bool redirects = false;
    QVariant replacement;
    QVector<QPair<QVariant, int>> heard;
};

// Each case gets a fresh channel with one parameter of id 1. A refused value must make setParam
// return false and leave the old value in place, such as the 5 that stays when an integer is given
// the word many.
TEST(TovraChannelValues, EachKindIsStoredWithinItsLimitsAndOtherTypesAreRefused)
{
    // A number out of range is accepted and limited, not refused: 1e9 against a maximum of 20
    // stores 20. The -5 turns into a huge unsigned number and so ends at the maximum of 10, not at
    // the minimum of 0. Of the 26 letters the first 16 remain.
    const struct
    {
        const char* what;
        PParam parameter;
        QVariant given;
        bool taken;
        QVariant stored;
    } cases[] = {
        {"float above", floatParam(1, -10.0f, 20.0f), 1e9, true, 20.0f},
        {"float below", floatParam(1, -10.0f, 20.0f), -1e9f, true, -10.0f},
        {"float as text", floatParam(1, -10.0f, 20.0f), QStringLiteral("7.5"), true, 7.5f},
        {"negative integer counts as large", PParam(QStringLiteral("Count"), 1, 5u, 0u, 10u), -5, true, 10u},
        {"text cut", PParam(QStringLiteral("Label"), 1, QString(), 0u, 16u),
         QStringLiteral("abcdefghijklmnopqrstuvwxyz"), true, QStringLiteral("abcdefghijklmnop")},
        {"bytes for a float", floatParam(1, -10.0f, 20.0f), QByteArray("abc"), false, 0.0f},
        {"nothing for a float", floatParam(1, -10.0f, 20.0f), QVariant(), false, 0.0f},
        {"word for an integer", PParam(QStringLiteral("Count"), 1, 5u, 0u, 10u), QStringLiteral("many"), false, 5u},
    };
    for (const auto& c : cases) {
        TovraChanMap channel(nullptr, 4);
        channel.insertParam(c.parameter);
        EXPECT_EQ(channel.setParam(1, c.given, ParamManagerI::FromProgram, false), c.taken) << c.what;
        QVariant stored;
        ASSERT_TRUE(channel.getParam(1, &stored, ParamManagerI::FromProgram));
        EXPECT_EQ(stored, c.stored) << c.what;
    }
}

// Parameter and band can hold different frequencies, so setting the value the parameter already
// has must still reach the band, though the listener hears nothing. With force set, the same value
// is told once.
TEST(TovraChannelValues, AnUnchangedValueIsNotToldButStillMovesItsBandAndForceTellsIt)
{
    TovraChanMap channel(nullptr, 4);
    PParam frequency = floatParam(3, 20.0f, 20000.0f);
    frequency.setRecord(PParam::ValueRecord, Value::real(1000.0f));
    frequency.eqBound = true;
    // Index 2 binds the parameter to the band that peqFreq(2) reads.
    frequency.eqKey = FilterT(eq_data::PEQ, 0, 2);
    frequency.eqRole = ProcParamI::FrequencyRole;
    channel.insertParam(frequency);
    HeardValues listener;
    channel.addListener(&listener);
    // The band has to start apart from the parameter's 1000, or the later check would pass without
    // the band having moved.
    ASSERT_NE(channel.eqData()->peqFreq(2), 1000.0f);

    EXPECT_TRUE(channel.setParam(3, 1000.0f, ParamManagerI::FromProgram, false));
    EXPECT_TRUE(listener.values.isEmpty());
    EXPECT_FLOAT_EQ(channel.eqData()->peqFreq(2), 1000.0f);

    EXPECT_TRUE(channel.setParam(3, 1000.0f, ParamManagerI::FromProgram, true));
    EXPECT_EQ(listener.count(3), 1);
}

// Suspension holds for values from the program and from the device, and force does not get round
// it.
TEST(TovraChannelValues, WhileSuspendedEveryValueIsRefused)
{
    TovraChanMap channel(nullptr, 4);
    channel.insertParam(floatParam(1, -10.0f, 20.0f));
    channel.setSuspended(true);
    EXPECT_FALSE(channel.setParam(1, 5.0f, ParamManagerI::FromProgram, false));
    EXPECT_FALSE(channel.setParam(1, 5.0f, ParamManagerI::FromDevice, true));
    // This call gives no result to check, so the refusal shows in the value that is still 0.
    channel.parameterValue(nullptr, 1, 5.0f);
    EXPECT_FLOAT_EQ(channel.params().at(1).value().toFloat(), 0.0f);
    channel.setSuspended(false);
    EXPECT_TRUE(channel.setParam(1, 5.0f, ParamManagerI::FromDevice, false));
    // This refusal has another cause: the suspension is over, but the channel holds no parameter
    // 2.
    EXPECT_FALSE(channel.setParam(2, 5.0f, ParamManagerI::FromProgram, false));
}

TEST(TovraChannelValues, AnOverrideSeesEveryValueFirstAndMayAnswerReads)
{
    TovraChanMap channel(nullptr, 4);
    channel.insertParam(floatParam(1, -10.0f, 20.0f));
    OverrideDouble override;
    // An override can be set only for a parameter the channel holds, so id 2 is turned down.
    EXPECT_FALSE(channel.setParamOverride(2, &override));
    ASSERT_TRUE(channel.setParamOverride(1, &override));

    // The caller sends 9, the override makes it 4 and passes it on: the map stores 4, while heard
    // has the 9 and its source.
    override.replacement = 4.0f;
    EXPECT_TRUE(channel.setParam(1, 9.0f, ParamManagerI::FromDevice, false));
    EXPECT_FLOAT_EQ(channel.params().at(1).value().toFloat(), 4.0f);
    ASSERT_EQ(override.heard.size(), 1);
    EXPECT_EQ(override.heard[0], qMakePair(QVariant(9.0f), int(ParamManagerI::FromDevice)));

    // Taken by the override: nothing is stored, and the map says the value went in.
    override.passOn = false;
    EXPECT_TRUE(channel.setParam(1, 7.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(channel.params().at(1).value().toFloat(), 4.0f);

    // Having an override does not by itself change reads: the stored 4 comes back until redirects
    // is true, and then the override's 100. An id the channel lacks still fails.
    QVariant read;
    ASSERT_TRUE(channel.getParam(1, &read, ParamManagerI::FromProgram));
    EXPECT_EQ(read, QVariant(4.0f));
    override.redirects = true;
    ASSERT_TRUE(channel.getParam(1, &read, ParamManagerI::FromProgram));
    EXPECT_EQ(read, QVariant(100));
    EXPECT_FALSE(channel.getParam(2, &read, ParamManagerI::FromProgram));
}

TEST(TovraChannelValues, ASablinkLevelIsSignalledForAnyIdAndEndsAKnownParametersBound)
{
    TovraChanMap channel(nullptr, 4);
    PParam trim = floatParam(5, -20.0f, 20.0f);
    trim.sablink.flag = true;
    trim.sablink.rangeOverride = true;
    channel.insertParam(trim);
    HeardValues listener;
    channel.addListener(&listener);
    QSignalSpy spy(&channel, &TovraChanMap::updateSablinkEnabled);

    // Id 999 is not in the channel, yet the signal goes out with its id, false and the level. For
    // the known id 5 the call also clears both sablink flags, keeps the level and tells the
    // listener of a changed range, so ranges holds 5 alone.
    channel.setSablinkLevel(999, -6.0f);
    channel.setSablinkLevel(5, -3.0f);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0], (QVariantList{999, false, -6.0f}));
    EXPECT_EQ(spy[1], (QVariantList{5, false, -3.0f}));
    const PParam& bound = channel.params().at(5);
    EXPECT_FALSE(bound.sablink.flag);
    EXPECT_FALSE(bound.sablink.rangeOverride);
    EXPECT_FLOAT_EQ(bound.sablink.level, -3.0f);
    EXPECT_EQ(listener.ranges, QVector<int>{5});
}

TEST(TovraChannelValues, AStandAloneChannelIsAnOutputByItsEightBands)
{
    // Without an owner the band count decides. The second channel has OutputChannelKind in its
    // third argument and is still no output, because it has 6 bands and not 8.
    EXPECT_TRUE(TovraChanMap(nullptr, 8).isOutput());
    EXPECT_FALSE(TovraChanMap(nullptr, 6, 1 << 8 | ProcessorChannelNode::OutputChannelKind).isOutput());
    TovraChanMap empty(nullptr, 8);
    FilterT key(eq_data::HPF, 0, 0);
    EXPECT_FALSE(empty.resolveFilterOrdinal(&key));
}

using TovraChannelLookups = TovraMaps;

// An ordinal counts bands within one type and subtype, and resolving replaces it with the index of
// the band itself. If nothing matches, the key keeps the index it was asked with, such as the 3
// that asks for a fourth shelf where there are three.
TEST_F(TovraChannelLookups, FilterOrdinalsCountWithinTheirFamilyAndShelfType)
{
    auto map = build("KV72");
    ASSERT_NE(map, nullptr);
    TovraChanMap& channel = *map->input(0);
    const product::Input ids = product::input(0);
    // The subtype is taken from a band of the channel, since a shelf is found only under the
    // subtype it has.
    const FilterT shelf = bandKey(channel, eq_data::LSF, 0);
    const struct
    {
        FilterT asked;
        bool found;
        uint32_t index;
    } cases[] = {
        {FilterT(eq_data::PEQ, 0, 1), true, 1},
        {FilterT(eq_data::HPF, 0, 0), true, bandKey(channel, eq_data::HPF, 0).index()},
        {FilterT(eq_data::HPF, 0, 1), false, 1},
        {FilterT(eq_data::LSF, shelf.subtype(), 2), true, bandKey(channel, eq_data::LSF, 2).index()},
        {FilterT(eq_data::LSF, shelf.subtype(), 3), false, 3},
        // Another shelf type is another family.
        {FilterT(eq_data::LSF, 1, 0), false, 0},
        {FilterT(eq_data::LPF, 0, 0), false, 0},
    };
    for (const auto& c : cases) {
        // A copy, because resolving writes into the key while the failure text needs the key as
        // asked.
        FilterT key = c.asked;
        EXPECT_EQ(channel.resolveFilterOrdinal(&key), c.found) << c.asked.toString().toStdString();
        EXPECT_EQ(key.index(), c.index) << c.asked.toString().toStdString();
    }

    PParam frequency;
    ASSERT_TRUE(channel.copyFilterFreqParam(FilterT(eq_data::LSF, shelf.subtype(), 1), &frequency));
    EXPECT_EQ(frequency.id(), ids.shelfFrequency(1));
    int id = -1;
    ASSERT_TRUE(channel.roleParamIdByOrdinal(FilterT(eq_data::HPF, 0, 0), ProcParamI::TypeRole, &id));
    EXPECT_EQ(id, ids.hpfType());

    // The ZPT72 builder lists no filter bands.
    auto zpt = build("ZPT72");
    FilterT key(eq_data::PEQ, 0, 0);
    EXPECT_FALSE(zpt->input(0)->resolveFilterOrdinal(&key));
}

TEST_F(TovraChannelLookups, ParametersAreFoundByNameEndingRoleAndBand)
{
    auto map = build("KV72");
    TovraChanMap& channel = *map->input(1);
    const product::Input ids = product::input(1);
    int id = -1;
    ProcParamI* found = nullptr;
    // The match ignores case and needs only the end of the name, so aestrim finds
    // PhysicalInputAESTrim.
    ASSERT_TRUE(channel.paramBySuffix(QStringLiteral("aestrim"), &found));
    EXPECT_EQ(found->id(), ids.aesTrim());
    ASSERT_TRUE(channel.findParamBySuffix(QStringLiteral("PHYSICALINPUTROUTING"), &id));
    EXPECT_EQ(id, ids.routing());
    EXPECT_FALSE(channel.findParamBySuffix(QStringLiteral("Nothing"), &id));
    EXPECT_EQ(channel.findParamObjectBySuffix(QStringLiteral("Nothing")), channel.params().end());
    // In spite of its name the call takes a role and gives back the id of the parameter in that
    // role, not a value.
    ASSERT_TRUE(channel.paramValueById(ProcParamI::MuteRole, &id));
    EXPECT_EQ(id, ids.mute());
    // The delay belongs to no single band; its role is looked up under a key of type Gain.
    ASSERT_TRUE(channel.roleParamId(FilterT(eq_data::Gain, 0, 0), ProcParamI::DelayRole, &id));
    EXPECT_EQ(id, ids.delay());
    EXPECT_FALSE(channel.paramByKey(ProcParamI::InputSourceSelector, &id));
    ASSERT_TRUE(channel.eqParam(FilterT(eq_data::PEQ, 0, 1), ProcParamI::FrequencyRole, &found));
    EXPECT_EQ(found->id(), ids.peqFrequency(1));
    EXPECT_EQ(channel.param(ids.gain()), &channel.params().at(ids.gain()));
    // The lookup by id stays within this channel, so an id of input 0 gives null on input 1. The
    // lookup below also reaches the parameters of the owning map.
    EXPECT_EQ(channel.param(product::input(0).gain()), nullptr);
    EXPECT_EQ(channel.paramAnywhere(product::level), map->param(product::level));

    // The walk starts at the gain and ends at the last shelf's enable parameter. Past the end next
    // gives null, and toFront starts the walk again.
    std::unique_ptr<ProcParamIteratorI> walk = channel.createIterator();
    QVector<int> walked;
    while (walk->hasNext())
        walked.append(walk->next()->id());
    EXPECT_EQ(walk->next(), nullptr);
    ASSERT_EQ(walked.size(), product::idsPerInput);
    EXPECT_EQ(walked.front(), ids.gain());
    EXPECT_EQ(walked.back(), ids.shelfEnable(2));
    walk->toFront();
    EXPECT_EQ(walk->next()->id(), ids.gain());

    channel.setParamVisible(ids.aesTrim(), false);
    EXPECT_TRUE(channel.params().at(ids.aesTrim()).isHidden());
    EXPECT_TRUE(map->input(1)->isOutput() == false && map->output(0)->isOutput());
}

} // namespace
} // namespace zok::testing
