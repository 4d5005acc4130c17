#include "model/SurfaceHit.h"

#include <algorithm>

namespace zok {

namespace {

float nearX(const SurfaceHit& hit)
{
    return std::min(hit.start.x, hit.end.x);
}

} // namespace

void insertSurfaceHit(SurfaceHitList& hits, const SurfaceHit& hit)
{
    const auto place = std::find_if(hits.begin(), hits.end(), [&hit](const SurfaceHit& other) {
        return other.surfaceIndex > hit.surfaceIndex
               || (other.surfaceIndex == hit.surfaceIndex && nearX(other) > nearX(hit));
    });
    hits.insert(place, hit);
}

} // namespace zok
