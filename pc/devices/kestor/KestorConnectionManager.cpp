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
}

} // namespace zok
