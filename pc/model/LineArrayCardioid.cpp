// The cardioid setting of a line array's DMV subwoofers, chosen from how many of
// them face the rear.

#include "model/LineArray.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float rearAzimuth = 3.1415927f;
constexpr float rearTolerance = 0.0001f;
// Up to this share of rear-facing subwoofers each rear one takes the 2:1 ratio.
constexpr float fewRearShare = 0.35f;
const char* const cardioidSetting = "cardioid";
const char* const frontOption = "Front";
const char* const fewRearOption = "Cardioid Rear (2:1 Ratio)";
const char* const manyRearOption = "Cardioid Rear (1:1 Ratio)";

// A half turn reads as plus or minus a half turn, whichever way rounding fell.
bool facesRear(float azimuth)
{
    const float turned = std::fabs(azimuth);
    return std::fabs(turned - rearAzimuth) <= rearTolerance * std::min(turned, rearAzimuth);
}

} // namespace

bool LineArray::assignDmvCardioid()
{
    if (!hasDmvItem(DmvSubwoofer))
        return false;
    int first = -1, last = -1, rear = 0;
    bool dmvSeen = false;
    std::vector<bool> rearFacing(items_.size(), false);
    for (size_t i = 0; i < items_.size(); ++i) {
        const LineArrayItem* item = items_[i];
        const ZokDefinitionFile* product =
            item->speaker() ? LineArrayItem::definitionOfParent(item->speaker()) : nullptr;
        if (!product || !product->acousticData || product->acousticData->type != AcousticType::Subwoofer)
            continue;
        if (first < 0)
            first = int(i);
        last = int(i);
        if (!dmvSeen) {
            const ZokDefinitionFile* listed = DefinitionLibrary::instance()->findByIdent(item->productId());
            dmvSeen = listed && isDmvSubwoofer(*listed);
        }
        rearFacing[i] = facesRear(itemAzimuth(item, false));
        if (rearFacing[i])
            ++rear;
    }
    if (!dmvSeen)
        return false;
    const float share = float(rear) / float(last - first + 1);
    for (int i = first; i <= last; ++i) {
        Speaker* speaker = items_[size_t(i)]->speaker();
        if (!speaker)
            continue;
        const char* option = !rearFacing[size_t(i)] ? frontOption : share <= fewRearShare ? fewRearOption
                                                                                             : manyRearOption;
        speaker->applySetting(QLatin1String(cardioidSetting), QLatin1String(option), false);
    }
    return true;
}

} // namespace zok
