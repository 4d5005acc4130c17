// The air-loss settings of an array's DMV modules.

#include "assistant/services/Param.h"
#include "definitions/ProductLineRules.h"
#include "devices/kestor/services/KestorAirLossOptimiser.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

namespace zok {

namespace {

struct AirlossVote
{
    int counted = 0;
    int throwSum = 0;
    int airlossSum = 0;
};

// Each DMV L module votes +1 or -1 for throw selection, and for air-loss EQ when its
// device parameter is there.
AirlossVote countAirlossVotes(const std::vector<LineArrayItem*>& items)
{
    AirlossVote vote;
    for (const LineArrayItem* item : items) {
        const Speaker* speaker = item->speaker();
        const ZokDefinitionFile* product = item->definition();
        if (!speaker || !product || !isDmvLModel(*product))
            continue;
        ++vote.counted;
        vote.throwSum += speaker->isThrowEnabled() ? 1 : -1;
        Param airloss;
        if (speaker->speakerParameterByName(QStringLiteral("ePID_AIRLOSS_EQ_ENABLE"), airloss)) {
            const bool on = airloss.value().kind() == ParamValue::BoolTag ? airloss.toBool()
                                                                           : airloss.toFloat() != 0.0f;
            vote.airlossSum += on ? 1 : -1;
        }
    }
    return vote;
}

int majorityValue(int sum)
{
    return sum > 0 ? KestorAirLossOptimiser::MajorityOn : KestorAirLossOptimiser::MajorityOff;
}

} // namespace

bool LineArray::airlossVotes(bool& throwOn, bool& airlossOn) const
{
    if (!hasDmvItem(DmvFullRange))
        return false;
    const AirlossVote vote = countAirlossVotes(items_);
    if (vote.counted == 0)
        return false;
    throwOn = vote.throwSum >= 0;
    airlossOn = vote.airlossSum >= 0;
    return true;
}

void LineArray::updateAirlossEq()
{
    // The votes go to the optimiser alone; without one, counting them is all it would do.
    if (!KestorAirLossOptimiser::installed() || !hasDmvItem(DmvFullRange))
        return;
    const AirlossVote vote = countAirlossVotes(items_);
    if (vote.counted > 0)
        computeAirLossOptimisation(0, majorityValue(vote.airlossSum), *this, majorityValue(vote.throwSum));
}

} // namespace zok
