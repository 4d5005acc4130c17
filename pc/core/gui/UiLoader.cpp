#include "core/gui/UiLoader.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QUiLoader>

#include <atomic>

namespace {
std::atomic<QUiLoader*> sharedLoader{nullptr};
QMutex creationMutex;
} // namespace

QUiLoader* uiLoader()
{
    QUiLoader* loader = sharedLoader.load(std::memory_order_acquire);
    if (loader)
        return loader;

    QMutexLocker lock(&creationMutex);
    loader = sharedLoader.load(std::memory_order_relaxed);
    if (!loader) {
        loader = new QUiLoader;
        // A loader made by a worker would otherwise belong to a thread that may end
        // long before the dialogs stop loading their forms.
        if (auto* app = QCoreApplication::instance())
            loader->moveToThread(app->thread());
        sharedLoader.store(loader, std::memory_order_release);
    }
    return loader;
}

void deleteUiLoader()
{
    QMutexLocker lock(&creationMutex);
    delete sharedLoader.exchange(nullptr);
}
