/*
 * Runs one mesh import on a worker thread: run passes the copied bytes to importMeshScene unless
 * the stop flag is already set, and the scene may be read once the thread has finished.
 */
#include "designview/AssImpMeshLoader.h"

#include "designview/MeshScene.h"

#include <atomic>
#include <mutex>

namespace zok {

namespace {

std::mutex gateMutex;
std::function<void()> importGate;
std::atomic<int> loaderCount{0};

} // namespace

AssImpMeshLoader::AssImpMeshLoader(const QByteArray& data, const QString& key, const QString& formatHint,
                                   const QString& folder, AssImpMesh::PrivateImpl* waiter)
    : data_(data), key_(key), formatHint_(formatHint), folder_(folder)
{
    setObjectName(QStringLiteral("AssImpMeshLoader"));
    if (waiter)
        waiters_.insert(waiter);
    ++loaderCount;
}

AssImpMeshLoader::~AssImpMeshLoader()
{
    --loaderCount;
}

void AssImpMeshLoader::abandon()
{
    // Deleted by the thread that made it, once the import is over.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // Checked after connecting, so an import that ends between the two steps is still caught. A
    // second deleteLater on the same object does no harm.
    if (isFinished())
        deleteLater();
}

int AssImpMeshLoader::liveLoaders()
{
    return loaderCount;
}

void AssImpMeshLoader::setImportGate(std::function<void()> gate)
{
    const std::lock_guard<std::mutex> lock(gateMutex);
    importGate = std::move(gate);
}

void AssImpMeshLoader::run()
{
    std::function<void()> gate;
    {
        const std::lock_guard<std::mutex> lock(gateMutex);
        // Copied under the lock but called outside it, so a gate that blocks does not hold up
        // setImportGate.
        gate = importGate;
    }
    if (gate)
        gate();
    if (!stop_)
        scene_ = importMeshScene(data_, formatHint_, folder_, &stop_);
}

} // namespace zok
