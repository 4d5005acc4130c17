#include "designview/AssImpMeshLoader.h"

#include "designview/MeshScene.h"

#include <mutex>

namespace zok {

namespace {

std::mutex gateMutex;
std::function<void()> importGate;

} // namespace

AssImpMeshLoader::AssImpMeshLoader(const QByteArray& data, const QString& key, const QString& formatHint,
                                   const QString& folder, AssImpMesh::PrivateImpl* waiter)
    : data_(data), key_(key), formatHint_(formatHint), folder_(folder)
{
    setObjectName(QStringLiteral("AssImpMeshLoader"));
    if (waiter)
        waiters_.insert(waiter);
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
        gate = importGate;
    }
    if (gate)
        gate();
    scene_ = importMeshScene(data_, formatHint_, folder_);
}

} // namespace zok
