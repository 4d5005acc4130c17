// The air-loss settings of an array's DMV modules.

#include "assistant/services/Param.h"
#include "definitions/ProductLineRules.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

namespace zok {

bool LineArray::airlossVotes(bool& throwOn, bool& airlossOn) const
{
    if (!hasDmvItem(DmvFullRange))
        return false;
    int counted = 0;
    int throwVotes = 0;
    int airlossVotes = 0;
    for (const LineArrayItem* item : items_) {
        const Speaker* speaker = item->speaker();
        const ZokDefinitionFile* product = item->definition();
        if (!speaker || !product || !isDmvLModel(*product))
            continue;
        ++counted;
        throwVotes += speaker->isThrowEnabled() ? 1 : -1;
        Param airloss;
        if (speaker->speakerParameterByName(QStringLiteral("ePID_AIRLOSS_EQ_ENABLE"), airloss)) {
            const bool on = airloss.value().kind() == ParamValue::BoolTag ? airloss.toBool()
                                                                           : airloss.toFloat() != 0.0f;
            airlossVotes += on ? 1 : -1;
        }
    }
    if (counted == 0)
        return false;
    throwOn = throwVotes >= 0;
    airlossOn = airlossVotes >= 0;
    return true;
}

} // namespace zok
