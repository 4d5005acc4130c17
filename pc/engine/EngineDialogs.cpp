#include "engine/EngineDialogs.h"

namespace {

EngineDialogs* installedDialogs = nullptr;

}

EngineDialogs* EngineDialogs::Installed()
{
    return installedDialogs;
}

void EngineDialogs::Install(EngineDialogs* dialogs)
{
    installedDialogs = dialogs;
}
