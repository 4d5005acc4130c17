/*
 * Sets parameter values on small in-memory TovraChanMap objects and checks what the overrides make
 * of them. The first tests hang a DeltaFloatParamOverride or an LPFParamOverride on two equal
 * legs, where a value set on one leg must also appear on the other. The later ones let a
 * SablinkBoundedFilterBehavior tie an input map to two output maps, so that a write to an output
 * reaches the input and is read back through the outputs. Overrides are hooked into parameters the
 * maps own, so both ends of that lifetime are tried: an override that ends first and a map that
 * ends first.
 */
#include "devices/processor/SablinkBoundedFilter.h"
#include "devices/processor/SablinkLegOverrides.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/services/ParamChangeListener.h"

#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing::sablinkOverrides {
namespace {

using Value = PParam::ParamValue;

// The value, default and stored records all start at the minimum, so a frequency parameter reads
// 20 until something sets it. The unsigned zeros given to the constructor are replaced by real
// records.
PParam floatParam(int id, float minimum, float maximum)
{
    PParam parameter(QStringLiteral("Level%1").arg(id), id, 0u, 0u, 0u);
    for (PParam::Record record : {PParam::ValueRecord, PParam::DefaultRecord, PParam::StoredRecord})
        parameter.setRecord(record, Value::real(minimum));
    parameter.setRecord(PParam::MinimumRecord, Value::real(minimum));
    parameter.setRecord(PParam::MaximumRecord, Value::real(maximum));
    return parameter;
}

PParam typeParam(int id)
{
    // The three numbers are value, minimum and maximum: the type starts at 0 and may go up to 5,
    // which is why a reported 9 ends as 5 further down.
    return PParam(QStringLiteral("Type%1").arg(id), id, 0u, 0u, 5u);
}

// Reads the record held by the parameter itself, without going through the map's getParam as
// readAt does.
float floatOf(const TovraChanMap& map, int id)
{
    return map.params().at(id).value().toFloat();
}

unsigned numberOf(const TovraChanMap& map, int id)
{
    return map.params().at(id).value().toUInt();
}

struct HeardValues : ParamChangeListener
{
    void valueChanged(int id, const QVariant& value) override { heard.append({id, value}); }
    QVector<QPair<int, QVariant>> heard;
};

constexpr int gainId = 1;
constexpr int lowPassId = 2;
constexpr int lowPassTypeId = 3;

// Both legs use the same ids. They outlive an override declared in a test body, because the body's
// locals are destroyed before the fixture.
class LegMaps : public ::testing::Test
{
protected:
    LegMaps()
    {
        for (auto& leg : legs) {
            leg = std::make_unique<TovraChanMap>(nullptr, 4);
            leg->insertParam(floatParam(gainId, -100.0f, 20.0f));
            leg->insertParam(floatParam(lowPassId, 20.0f, 20000.0f));
            leg->insertParam(typeParam(lowPassTypeId));
        }
    }

    std::unique_ptr<TovraChanMap> legs[2];
};

TEST_F(LegMaps, SharedGainMovesEveryLegAndKeepsTheOffsetsWithinTheBounds)
{
    DeltaFloatParamOverride gain;
    gain.setMinimum(true, -80.0f);
    gain.setMaximum(true, 0.0f);
    gain.add(legs[0].get(), gainId, 0.0f);
    gain.add(legs[1].get(), gainId, -6.0f);
    // A second add for the same map and id changes nothing: the count stays 2 and the offset stays
    // -6, as the lower limit of -74 below shows, where -9 would give -71.
    gain.add(legs[1].get(), gainId, -9.0f);
    EXPECT_EQ(gain.entries().size(), 2u);
    for (auto& leg : legs)
        ASSERT_TRUE(gain.attach(leg.get(), gainId));

    // The stored value is the shared level before the offsets, limited so that level plus offset
    // stays between -80 and 0 on both legs. With offsets 0 and -6 the lowest level is -80 + 6 =
    // -74, so -78 becomes -74, and the highest is 0, so 3.0 becomes 0. The unsigned 5 is accepted
    // without effect, so that case relies on the -20 stored just before it.
    const struct
    {
        QVariant given;
        float stored;
    } cases[] = {{-78.0f, -74.0f}, {3.0, 0.0f}, {-20.0f, -20.0f}, {QVariant(5u), -20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toString().toStdString());
        EXPECT_TRUE(legs[1]->setParam(gainId, c.given, ParamManagerI::FromProgram, false));
        for (auto& leg : legs)
            EXPECT_FLOAT_EQ(floatOf(*leg, gainId), c.stored);
    }
}

TEST_F(LegMaps, LowPassStaysAtOrBelowItsBoundAndSwitchesTypeAcrossIt)
{
    LPFParamOverride lowPass;
    lowPass.setBound(5000.0f);
    lowPass.setTypes(1u, 2u);
    for (auto& leg : legs) {
        lowPass.add(leg.get(), lowPassId, lowPassTypeId);
        ASSERT_TRUE(lowPass.attach(leg.get(), lowPassId));
    }

    // The type follows the stored frequency: 6000 is cut to 5000 and gives type 1, 4000 is inside
    // and gives type 2, and exactly 5000 counts as at the bound, so type 1 returns.
    const struct
    {
        float given;
        float stored;
        unsigned type;
    } cases[] = {{6000.0f, 5000.0f, 1u}, {4000.0f, 4000.0f, 2u}, {5000.0f, 5000.0f, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_TRUE(legs[0]->setParam(lowPassId, c.given, ParamManagerI::FromProgram, false));
        for (auto& leg : legs) {
            EXPECT_FLOAT_EQ(floatOf(*leg, lowPassId), c.stored);
            EXPECT_EQ(numberOf(*leg, lowPassTypeId), c.type);
        }
    }
}

TEST_F(LegMaps, AnOverrideLeavesEveryParameterWhenItGoes)
{
    auto gain = std::make_unique<DeltaFloatParamOverride>();
    for (auto& leg : legs) {
        gain->add(leg.get(), gainId, 0.0f);
        gain->attach(leg.get(), gainId);
    }
    // A map that went first is skipped.
    legs[1].reset();
    gain.reset();
    // With the override gone, -12 lies within the parameter's own range of -100 to 20 and is
    // stored as given.
    EXPECT_EQ(legs[0]->params().at(gainId).paramOverride(), nullptr);
    EXPECT_TRUE(legs[0]->setParam(gainId, -12.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(floatOf(*legs[0], gainId), -12.0f);
}

constexpr int inputFrequencyId = 10;
constexpr int inputTypeId = 11;
constexpr int outputFrequencyId = 20;
constexpr int outputTypeId = 21;

class BoundedHighPass : public ::testing::Test
{
protected:
    BoundedHighPass() : input(nullptr, 4)
    {
        input.insertParam(floatParam(inputFrequencyId, 20.0f, 20000.0f));
        input.insertParam(typeParam(inputTypeId));
        for (auto& output : outputs) {
            output = std::make_unique<TovraChanMap>(nullptr, 4);
            output->insertParam(floatParam(outputFrequencyId, 20.0f, 20000.0f));
            output->insertParam(typeParam(outputTypeId));
            // The cast is needed because params() gives read-only access. Listening starts before
            // the behaviour exists, so anything announced while followers are added would be
            // recorded too.
            for (int id : {outputFrequencyId, outputTypeId})
                const_cast<PParam&>(output->params().at(id)).addListener(&heard);
        }
        SablinkBoundedFilterBehavior::Setup setup;
        setup.bound = 80.0f;
        setup.typeAtBoundValue = 3u;
        setup.typeInsideValue = 4u;
        setup.frequencyParameter = inputFrequencyId;
        setup.typeParameter = inputTypeId;
        behavior = std::make_unique<SablinkBoundedFilterBehavior>(&input, setup);
        for (auto& output : outputs)
            behavior->addFollower(output.get(), eq_data::FilterT(), outputFrequencyId, outputTypeId);
    }

    ~BoundedHighPass() override
    {
        // The behaviour goes while the maps it is hooked into still exist. After a test that has
        // already ended it, this reset does nothing.
        behavior.reset();
        for (auto& output : outputs)
            for (int id : {outputFrequencyId, outputTypeId})
                const_cast<PParam&>(output->params().at(id)).removeListener(&heard);
    }

    QVariant readAt(const TovraChanMap& map, int id)
    {
        QVariant value;
        // A fatal ASSERT cannot be used here, because it needs a function that returns void.
        EXPECT_TRUE(map.getParam(id, &value, ParamManagerI::FromProgram));
        return value;
    }

    // Members are destroyed in reverse order, so the maps go before the listener that their
    // parameters point to.
    HeardValues heard;
    TovraChanMap input;
    std::unique_ptr<TovraChanMap> outputs[2];
    std::unique_ptr<SablinkBoundedFilterBehavior> behavior;
};

TEST_F(BoundedHighPass, TheInputStaysAboveTheBoundAndEveryOutputFollows)
{
    const struct
    {
        float given;
        float stored;
        unsigned type;
    } cases[] = {{60.0f, 80.0f, 3u}, {120.0f, 120.0f, 4u}, {80.0f, 80.0f, 3u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Without this the third case, which expects the same 80 and type 3 as the first, could
        // pass on old records.
        heard.heard.clear();
        EXPECT_TRUE(input.setParam(inputFrequencyId, c.given, ParamManagerI::FromProgram, false));
        EXPECT_FLOAT_EQ(floatOf(input, inputFrequencyId), c.stored);
        EXPECT_EQ(numberOf(input, inputTypeId), c.type);
        for (auto& output : outputs) {
            EXPECT_FLOAT_EQ(readAt(*output, outputFrequencyId).toFloat(), c.stored);
            EXPECT_EQ(readAt(*output, outputTypeId).toUInt(), c.type);
        }
        // Each output announces the input's values to its listeners.
        EXPECT_TRUE(heard.heard.contains({outputFrequencyId, QVariant(c.stored)}));
        EXPECT_TRUE(heard.heard.contains({outputTypeId, QVariant(c.type)}));
    }
}

TEST_F(BoundedHighPass, AnOutputMovedByTheUserMovesTheInput)
{
    // The bound holds for writes that arrive through an output: 50 reaches the input as 80 with
    // type 3, while 200 from the other output is inside and arrives unchanged with type 4.
    EXPECT_TRUE(outputs[1]->setParam(outputFrequencyId, 50.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(floatOf(input, inputFrequencyId), 80.0f);
    EXPECT_EQ(numberOf(input, inputTypeId), 3u);
    EXPECT_TRUE(outputs[0]->setParam(outputFrequencyId, 200.0f, ParamManagerI::FromProgram, false));
    EXPECT_FLOAT_EQ(floatOf(input, inputFrequencyId), 200.0f);
    EXPECT_EQ(numberOf(input, inputTypeId), 4u);
}

TEST_F(BoundedHighPass, AValueTheDeviceReportsIsStoredClampedAndToldToNoOne)
{
    EXPECT_TRUE(outputs[0]->setParam(outputTypeId, 9u, ParamManagerI::FromDevice, false));
    EXPECT_TRUE(outputs[0]->setParam(outputFrequencyId, 30000.0f, ParamManagerI::FromDevice, false));
    EXPECT_EQ(numberOf(*outputs[0], outputTypeId), 5u);
    EXPECT_FLOAT_EQ(floatOf(*outputs[0], outputFrequencyId), 20000.0f);
    // The record is not cleared in this test, so it also shows that adding the followers announced
    // nothing. The input keeps its starting 20, below the bound of 80: the bound acts on values
    // being set, not on one already there.
    EXPECT_TRUE(heard.heard.isEmpty());
    EXPECT_FLOAT_EQ(floatOf(input, inputFrequencyId), 20.0f);
}

TEST_F(BoundedHighPass, EndingTheBehaviourFreesEveryParameterAndEnablesTheOutputTypes)
{
    // The types are disabled by hand first, so finding them enabled afterwards can only be the
    // work of ending the behaviour.
    for (auto& output : outputs)
        output->param(outputTypeId)->toPParam()->setEnabled(false);
    behavior.reset();
    EXPECT_EQ(input.params().at(inputFrequencyId).paramOverride(), nullptr);
    for (auto& output : outputs) {
        for (int id : {outputFrequencyId, outputTypeId})
            EXPECT_EQ(output->params().at(id).paramOverride(), nullptr);
        EXPECT_TRUE(output->params().at(outputTypeId).isEnabled());
        EXPECT_TRUE(output->setParam(outputFrequencyId, 500.0f, ParamManagerI::FromProgram, false));
        EXPECT_FLOAT_EQ(floatOf(*output, outputFrequencyId), 500.0f);
    }
}

} // namespace
} // namespace zok::testing::sablinkOverrides
