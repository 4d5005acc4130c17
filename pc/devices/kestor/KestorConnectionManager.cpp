#include "devices/kestor/KestorConnectionManager.h"

#include <memory>

namespace zok {

namespace {

// Held so that a manager no shut-down deleted still goes when the process ends.
std::unique_ptr<KestorConnectionManager> theInstance;

} // namespace

KestorConnectionManager* KestorConnectionManager::instance()
{
    if (!theInstance)
        theInstance.reset(new KestorConnectionManager());
    return theInstance.get();
}

KestorConnectionManager* KestorConnectionManager::existingInstance()
{
    return theInstance.get();
}

void KestorConnectionManager::deleteInstance()
{
    theInstance.reset();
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

void KestorConnectionManager::setModel(Model* model)
{
    model_ = model;
}

} // namespace zok
