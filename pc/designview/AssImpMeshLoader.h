#pragma once

#include "designview/AssImpMesh.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <set>

namespace zok {

class MeshScene;

// Imports the bytes of one source on its own thread, through the import program,
// and keeps the meshes waiting for them. Only run leaves the GUI thread; it touches
// nothing but the data, the hint, the folder, the stop flag and the scene.
class AssImpMeshLoader : public QThread
{
    Q_OBJECT

public:
    // The folder is where the files the model names are read from; none when empty.
    AssImpMeshLoader(const QByteArray& data, const QString& key, const QString& formatHint, const QString& folder,
                     AssImpMesh::PrivateImpl* waiter);
    ~AssImpMeshLoader() override;

    const QString& key() const { return key_; }
    // Null until an import succeeded.
    const std::shared_ptr<const MeshScene>& scene() const { return scene_; }
    std::set<AssImpMesh::PrivateImpl*>& waiters() { return waiters_; }

    // Called on the loader's thread before each import: tests hold imports there.
    static void setImportGate(std::function<void()> gate);

    // The import ends as soon as it can, with no scene.
    void stop() { stop_ = true; }
    // Nobody waits for the import any more: the loader deletes itself once it ends.
    void abandon();
    // Loaders that exist, abandoned ones included.
    static int liveLoaders();

protected:
    void run() override;

private:
    const QByteArray data_;
    const QString key_;
    const QString formatHint_;
    const QString folder_;
    std::shared_ptr<const MeshScene> scene_;
    std::set<AssImpMesh::PrivateImpl*> waiters_;
    std::atomic<bool> stop_{false};
};

} // namespace zok
