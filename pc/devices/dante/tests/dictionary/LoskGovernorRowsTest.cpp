#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/ParameterDefinitionLookup.h"
#include "devices/dante/tests/dictionary/DictionaryTestSupport.h"

#include "governor/ParamStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

using namespace zok;

namespace {

using namespace zok::dictionarytest;

ParamValue::Tag tagOfKind(uint16_t kind)
{
    switch (kind) {
    case PRM_KIND_FLOAT:
        return ParamValue::FloatTag;
    case PRM_KIND_SWITCH:
        return ParamValue::BoolTag;
    default:
        return ParamValue::IntTag;
    }
}

// A PC limit must equal the governor's, except where the governor's is its
// type's extreme: there the PC may stop short of it (the float text rounds,
// the PC's integers are signed), never beyond.
void expectLowerLimit(const ParamValue& pc, const ParameterDefinition& row)
{
    if (row.kind == PRM_KIND_FLOAT) {
        const float governor = prm_WordToFloat(row.min);
        if (governor == -FLT_MAX)
            EXPECT_GE(pc.floatPayload(), governor);
        else
            EXPECT_EQ(pc.floatPayload(), governor);
    } else {
        EXPECT_EQ(pc.payload, row.min);
    }
}

void expectUpperLimit(const ParamValue& pc, const ParameterDefinition& row)
{
    if (row.kind == PRM_KIND_FLOAT) {
        const float governor = prm_WordToFloat(row.max);
        if (governor == FLT_MAX)
            EXPECT_LE(pc.floatPayload(), governor);
        else
            EXPECT_EQ(pc.floatPayload(), governor);
    } else if (row.kind == PRM_KIND_UNSIGNED && row.max == UINT32_MAX) {
        EXPECT_LE(pc.payload, row.max);
        EXPECT_GT(pc.payload, 0u);
    } else {
        EXPECT_EQ(pc.payload, row.max);
    }
}

// Every parameter the demo Losk dictionary declares is the governor's row of its
// number: a value the PC allows for it is one the governor takes.
TEST(LoskGovernorRows, EveryDeclaredParameterMatchesTheGovernorRowOfItsNumber)
{
    clearLibrary();
    ASSERT_NO_FATAL_FAILURE(writeDemoPackages());

    const ZokDefinitionFile* losk = DefinitionLibrary::instance()->findByIdent("Losk");
    ASSERT_TRUE(losk && losk->networkData);
    const LoudspeakerParameterFile& dictionary = losk->networkData->loudspeakerParameters;

    const struct
    {
        const char* segment;
        uint32_t target;
    } segments[] = {{"Global", PRM_TARGET_GLOBAL}, {"Snapshot", PRM_TARGET_SNAPSHOT}};
    for (const auto& segment : segments) {
        ASSERT_EQ(dictionary.groupId(segment.segment), int(segment.target));
        const LoudspeakerParameterFile::ParameterMap parameters = dictionary.segmentIndex().value(segment.segment);
        ASSERT_FALSE(parameters.isEmpty()) << segment.segment;
        for (const LoudspeakerParameterFile::Parameter& record : parameters) {
            SCOPED_TRACE(record.id.toStdString());
            const ParameterDefinition* row = prm_Definition(segment.target, uint32_t(record.index));
            ASSERT_TRUE(row);
            const Param pc = parameterRange(record);
            ASSERT_EQ(pc.value().kind(), tagOfKind(row->kind));
            EXPECT_EQ(pc.defaultValue().payload, row->def);
            EXPECT_EQ(pc.value().payload, row->def);
            expectLowerLimit(pc.minimum(), *row);
            expectUpperLimit(pc.maximum(), *row);
        }
    }
    clearLibrary();
}

} // namespace
