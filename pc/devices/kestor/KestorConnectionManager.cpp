#include "devices/kestor/KestorConnectionManager.h"

namespace zok {

KestorConnectionManager* KestorConnectionManager::instance()
{
    static KestorConnectionManager manager;
    return &manager;
}

KestorConnectionManager::KestorConnectionManager()
{
    qRegisterMetaType<zok::KestorConnectionManagerMessage>("zok::KestorConnectionManagerMessage");
    KestorInputModeLookup::install(&inputModes);
}

KestorConnectionManager::~KestorConnectionManager()
{
    if (KestorInputModeLookup::installed() == &inputModes)
        KestorInputModeLookup::install(nullptr);
}

} // namespace zok
