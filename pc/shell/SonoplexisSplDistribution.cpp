/*
 * Gives access to the session's SPL sample surfaces and calculation thread, and runs the
 * distribution dialog on the current model.
 */
#include "shell/Sonoplexis.h"

#include "designview/DesignView.h"
#include "results/SPLDistributionDialog.h"

zok::SplSampleSurfaces Sonoplexis::sampleSurfaces()
{
    return zok::sessionSampleSurfaces(designSession->results());
}

zok::SplCalcThread* Sonoplexis::currentSplModel()
{
    return designSession->splManager().currentCalcThread();
}

void Sonoplexis::viewSPLDistribution()
{
    auto* dialog = new zok::SPLDistributionDialog(this, currentModel(), this);
    dialog->initControls();
    dialog->updateDistribution();
    dialog->exec();
    // exec() has returned, but deletion waits for the event loop, so events still queued for the
    // dialog are handled first.
    dialog->deleteLater();
}
