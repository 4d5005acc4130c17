#include "devices/tarix/TarixDevDebugManager.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/TarixDevDebugList.h"

#include <QMutexLocker>

namespace zok {

TarixDevDebugManager::TarixDevDebugManager(QObject* parent) : QObject(parent) {}

void TarixDevDebugManager::addDevice(OnlineDevice* device)
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const ZokDefinitionFile* definition =
        device && device->isConnected() && library ? library->findByIdent(device->modelName()) : nullptr;
    if (!definition || !definition->networkData) {
        emit deviceFailedChanged(++failed);
        return;
    }
    auto* list = new TarixDevDebugList(device, definition, this);
    connect(list, &TarixDevDebugList::completed, this, &TarixDevDebugManager::onDeviceCompleted, Qt::QueuedConnection);
    {
        const QMutexLocker locker(&lock);
        running.append(list);
    }
    list->run(true);
}

QVector<TarixDevDebugList*> TarixDevDebugManager::runningLists() const
{
    const QMutexLocker locker(&lock);
    return running;
}

QVector<TarixDevDebugList*> TarixDevDebugManager::completedLists() const
{
    const QMutexLocker locker(&lock);
    return completed;
}

void TarixDevDebugManager::discardLists()
{
    QVector<TarixDevDebugList*> lists;
    {
        const QMutexLocker locker(&lock);
        completed += running;
        running.clear();
        lists.swap(completed);
    }
    qDeleteAll(lists);
}

void TarixDevDebugManager::onDeviceCompleted(TarixDevDebugList* list)
{
    {
        const QMutexLocker locker(&lock);
        running.removeAll(list);
        // A list completes again with every late value; it is exported once.
        if (!completed.contains(list))
            completed.append(list);
    }
    emit deviceCompleted(list);
}

} // namespace zok
