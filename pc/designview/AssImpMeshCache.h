#pragma once

#include "designview/AssImpMesh.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <set>

namespace zok {

class AssImpMeshLoader;
class MeshScene;

// The process-wide cache of imported 3-D scenes, shared by every mesh of one source:
// one import per source at a time, each on its own loader thread, and the scene
// handed to every waiting mesh on the GUI thread. A failed import is kept as no
// scene and tried again at the next request. The program creates the cache first of
// its singletons and deletes it at the end; both happen on the GUI thread.
class AssImpMeshCache : public QObject
{
    Q_OBJECT

public:
    static AssImpMeshCache* instance();
    static AssImpMeshCache* existingInstance();
    // Stops the imports still running, waits up to quitWaitMs for them and leaves
    // the others to end on their own; their meshes hear nothing more.
    static void deleteInstance();

    static constexpr int quitWaitMs = 2000;

    ~AssImpMeshCache() override;

    // The waiter gets the key's scene at once when it is cached, or when its import
    // ends. An empty key does nothing.
    void requestMesh(const QString& key, bool fromFile, AssImpMesh::PrivateImpl* waiter);
    // The mesh is going: no import that ends later reaches it.
    void forgetWaiter(AssImpMesh::PrivateImpl* waiter);

    int runningLoaders() const { return int(running_.size()); }

public slots:
    // A loader's import ended.
    void meshLoaded();

private:
    AssImpMeshCache();

    std::map<QString, std::shared_ptr<const MeshScene>> scenes_;
    std::set<AssImpMeshLoader*> running_;
};

} // namespace zok
