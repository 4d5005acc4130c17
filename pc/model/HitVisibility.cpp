/*
 * Cuts surface hits down to the pieces that remain visible, by handing them to a geometric sweep
 * as plain segments. Each segment carries its hit's index as id, and through that id a returned
 * piece gets back the other data of its hit.
 */
#include "model/HitVisibility.h"

#include "core/SliceSweep.h"
#include "core/VisibilitySweep.h"

namespace zok {

namespace {

// The slice sweep's own ordering flags and the visibility modes.
constexpr int farthestFirst = 1;
constexpr int angularSweep = 0;
constexpr int sliceSweep = 1;

// A visible piece of the hit, running the same way as the hit.
SurfaceHit pieceOf(const SurfaceHit& hit, const Point3D& a, const Point3D& b)
{
    SurfaceHit piece = hit;
    // For a hit from x = 0 to 10 a piece from 8 to 3 has a negative product, so its ends are
    // swapped to 3 and 8.
    const bool sameWay = (b - a).dot(hit.end - hit.start) >= 0.0f;
    piece.start = sameWay ? a : b;
    piece.end = sameWay ? b : a;
    return piece;
}

bool isHitIndex(int id, const SurfaceHitList& hits)
{
    return id >= 0 && size_t(id) < hits.size();
}

} // namespace

SurfaceHitList filterShadowedHits(const Point3D& position, const SurfaceHitList& hits, bool experimental)
{
    // A single hit has nothing in front of it.
    if (hits.size() < 2)
        return hits;
    std::vector<Segment2D> segments;
    segments.reserve(hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        Segment2D segment;
        segment.id = std::int32_t(i);
        // The height z travels as the y of the 2D point and is put back below; the pieces get y =
        // 0.
        segment.start = Point2D(hits[i].start.x, hits[i].start.z);
        segment.end = Point2D(hits[i].end.x, hits[i].end.z);
        segments.push_back(segment);
    }
    SurfaceHitList visible;
    for (const Segment2D& piece : geometry::visibleSegments(segments, Point2D(position.x, position.z),
                                                            experimental ? sliceSweep : angularSweep)) {
        // A hit may return as several pieces. Ids that name no hit are dropped before they are
        // used as an index.
        if (isHitIndex(piece.id, hits))
            insertSurfaceHit(visible, pieceOf(hits[size_t(piece.id)], Point3D(piece.start.x, 0.0f, piece.start.y),
                                              Point3D(piece.end.x, 0.0f, piece.end.y)));
    }
    return visible;
}

SurfaceHitList filterVisibleHits(const Point3D& viewpoint, const SurfaceHitList& hits)
{
    std::vector<Segment3D> segments;
    segments.reserve(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        segments.push_back({int(i), hits[i].start, hits[i].end});
    // Works in place: afterwards segments holds the visible pieces and no longer one entry per
    // hit.
    geometry::visibleSegmentsXZ(segments, viewpoint, farthestFirst);
    SurfaceHitList visible;
    for (const Segment3D& piece : segments)
        if (isHitIndex(piece.id, hits))
            visible.push_back(pieceOf(hits[size_t(piece.id)], piece.start, piece.end));
    return visible;
}

} // namespace zok
