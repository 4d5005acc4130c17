#include "designview/AssImpMeshCache.h"

#include <memory>

namespace zok {

namespace {

// Held so that a cache no shut-down deleted still goes when the process ends.
std::unique_ptr<AssImpMeshCache> theInstance;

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

AssImpMeshCache::~AssImpMeshCache() = default;

} // namespace zok
