#include "designview/AssImpMeshCache.h"

#include "designview/AssImpMeshLoader.h"
#include "designview/AssImpMeshPrivate.h"
#include "designview/MeshScene.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace zok {

namespace {

// Held so that a cache no shut-down deleted still goes when the process ends.
std::unique_ptr<AssImpMeshCache> theInstance;

AssImpMeshLoader* findLoader(const std::set<AssImpMeshLoader*>& loaders, const QString& key)
{
    const auto found =
        std::find_if(loaders.begin(), loaders.end(), [&key](AssImpMeshLoader* loader) { return loader->key() == key; });
    return found == loaders.end() ? nullptr : *found;
}

} // namespace

AssImpMeshCache* AssImpMeshCache::instance()
{
    if (!theInstance)
        theInstance.reset(new AssImpMeshCache());
    return theInstance.get();
}

AssImpMeshCache* AssImpMeshCache::existingInstance()
{
    return theInstance.get();
}

void AssImpMeshCache::deleteInstance()
{
    theInstance.reset();
}

AssImpMeshCache::AssImpMeshCache()
{
    setObjectName(QStringLiteral("AssImpMeshCache"));
}

AssImpMeshCache::~AssImpMeshCache()
{
    // The program quits while a model loads: the imports are stopped, and one that
    // does not end within a moment is left to end on its own (destroying a thread
    // that still runs would end the program).
    for (AssImpMeshLoader* loader : running_) {
        disconnect(loader, nullptr, this, nullptr);
        loader->waiters().clear();
        loader->stop();
    }
    const QDeadlineTimer deadline(quitWaitMs);
    for (AssImpMeshLoader* loader : running_) {
        if (loader->wait(deadline))
            delete loader;
        else
            loader->abandon();
    }
}

void AssImpMeshCache::requestMesh(const QString& key, bool fromFile, AssImpMesh::PrivateImpl* waiter)
{
    if (key.isEmpty())
        return;
    if (AssImpMeshLoader* loader = findLoader(running_, key)) {
        if (waiter)
            loader->waiters().insert(waiter);
        return;
    }
    const auto cached = scenes_.find(key);
    if (cached != scenes_.end() && cached->second) {
        if (waiter)
            waiter->setScene(cached->second);
        return;
    }
    const QByteArray data = waiter ? waiter->owner->readFileData() : QByteArray();
    const QString hint = waiter ? waiter->formatHint : QString();
    const QString folder = fromFile ? QFileInfo(key).absolutePath() : QString();
    auto* loader = new AssImpMeshLoader(data, key, hint, folder, waiter);
    running_.insert(loader);
    connect(loader, &QThread::finished, this, &AssImpMeshCache::meshLoaded);
    loader->start(QThread::InheritPriority);
}

void AssImpMeshCache::forgetWaiter(AssImpMesh::PrivateImpl* waiter)
{
    for (AssImpMeshLoader* loader : running_)
        loader->waiters().erase(waiter);
}

void AssImpMeshCache::meshLoaded()
{
    auto* loader = qobject_cast<AssImpMeshLoader*>(sender());
    if (!loader || running_.erase(loader) == 0)
        return;
    // finished comes just before the thread ends.
    loader->wait();
    const std::shared_ptr<const MeshScene> scene = loader->scene();
    // A key whose import failed keeps trying; its first scene stays.
    std::shared_ptr<const MeshScene>& cached = scenes_[loader->key()];
    if (!cached)
        cached = scene;
    const std::set<AssImpMesh::PrivateImpl*> waiters = loader->waiters();
    delete loader;
    for (AssImpMesh::PrivateImpl* waiter : waiters)
        waiter->setScene(scene);
}

} // namespace zok
