#pragma once

#include <QObject>

namespace zok {

// The process-wide cache of imported 3-D meshes, shared by every item that shows
// one. The program creates it first of its singletons and deletes it at the end;
// both happen on the GUI thread without a lock.
class AssImpMeshCache : public QObject
{
    Q_OBJECT

public:
    static AssImpMeshCache* instance();
    static AssImpMeshCache* existingInstance();
    static void deleteInstance();

    ~AssImpMeshCache() override;

private:
    AssImpMeshCache();
};

} // namespace zok
