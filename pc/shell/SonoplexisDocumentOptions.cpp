#include "shell/Sonoplexis.h"

#include "acoustics/calc/SplCalcThread.h"
#include "designview/DesignView.h"
#include "model/Model.h"
#include "model/Venue.h"

namespace {

// The ear heights of the Options menu, in millimetres above each surface.
constexpr double earHeightFloorMm = 0.0;
constexpr double earHeightSeatedMm = 1066.0;
constexpr double earHeightStandingMm = 1524.0;

void setEarHeight(zok::Model* model, double height)
{
    if (model && model->venue())
        model->venue()->setEarHeightForAllSurfaces(height);
}

} // namespace

void Sonoplexis::optionsGlobalEarHeightFloor()
{
    setEarHeight(currentModel(), earHeightFloorMm);
}

void Sonoplexis::optionsGlobalEarHeightSeated()
{
    setEarHeight(currentModel(), earHeightSeatedMm);
}

void Sonoplexis::optionsGlobalEarHeightStanding()
{
    setEarHeight(currentModel(), earHeightStandingMm);
}

// An undoable change of the whole document makes the SPL calculation start over.
void Sonoplexis::toolsRecalculate()
{
    if (currentModel())
        currentModel()->notifyChanged(false, true);
}

void Sonoplexis::optionsAutoAdjustSplRange(bool)
{
    if (designViewWidget)
        if (zok::SplCalcThread* thread = designViewWidget->splCalcThread())
            thread->autoAdjustSplRange();
}
