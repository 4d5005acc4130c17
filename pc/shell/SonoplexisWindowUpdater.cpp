#include "shell/SonoplexisWindowUpdater.h"

#include "shell/Sonoplexis.h"

void SonoplexisWindowUpdater::handleAsyncUpdate()
{
    window_->asyncModelChange();
}
