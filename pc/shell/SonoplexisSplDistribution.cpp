#include "shell/Sonoplexis.h"

#include "designview/DesignView.h"
#include "results/SPLDistributionDialog.h"

zok::SplSampleSurfaces Sonoplexis::sampleSurfaces()
{
    return zok::sessionSampleSurfaces(sessionResults.get());
}

zok::SplCalcThread* Sonoplexis::currentSplModel()
{
    return splManager.currentCalcThread();
}

void Sonoplexis::viewSPLDistribution()
{
    auto* dialog = new zok::SPLDistributionDialog(this, model, this);
    dialog->initControls();
    dialog->updateDistribution();
    dialog->exec();
    dialog->deleteLater();
}
