// The coverage item's life: what it follows of the document, the selection and the
// settings, and how it rebuilds its footprint, section lines and quad pattern.

#include "designview/DesignViewCoveragePrivate.h"

#include "designview/AbstractDesignView.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/ArrayAim.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/ParentWalks.h"
#include "model/SplPosition.h"
#include "model/Surface.h"
#include "model/Venue.h"
#include "model/ZoneEqualizer.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zok {

namespace {

constexpr float coverageHalfPi = 1.5707964f;
// Length of the line that recompute() sends down from the reference point, turned by tilt and
// azimuth, to find the foot point.
constexpr float footProbe = 1000.0f;
// The section lines in distance mode run this far up and down.
constexpr float sectionReach = 1000000.0f;
// The section rays in angle mode.
constexpr float sectionRayLength = 100000.0f;
constexpr float zoneRayLength = 1000000.0f;
// A height whose whole millimetres are none is lifted to this before the angles are
// derived from it.
constexpr float liftedHeight = 10.0f;
// The rectangle that viewBounds() gives for this projection is read as heights: its y is the lower
// z, y plus height the upper z.
constexpr ViewProjection sidePlane{1, 0.0f, 0.0f, 0.0f};

// Rounding keeps tiny shifts from counting as a change in CoverageInputs: 1199.6 and 1200.4 both
// become 1200.
Point3D rounded(const Point3D& p)
{
    return {std::round(p.x), std::round(p.y), std::round(p.z)};
}

// Unit vector on the floor plane for an azimuth in radians, so multiplying it by a distance gives
// an offset.
Point3D coverageDirection(float azimuth)
{
    return {std::cos(azimuth), std::sin(azimuth), 0.0f};
}

// A setting that holds no value reads as false.
bool readShowPattern()
{
    return WorkspaceSettings::instance()->value(QStringLiteral("showCoveragePattern")).toBool();
}

// Every speaker item's product is known and a subwoofer; true for an array without
// speakers.
bool allSpeakersSubwoofers(const AbstractLineArray& array)
{
    for (const LineArrayItem* item : array.getItems()) {
        if (!item->speaker())
            continue;
        const ZokDefinitionFile* product = item->definition();
        if (!product || !product->acousticData || product->acousticData->type != AcousticType::Subwoofer)
            return false;
    }
    return true;
}

// A group comes in with a null lineArray, fails the product test and so uses its own horizontal
// width.
float widthInUse(const AbstractLineArray& array, const LineArray* lineArray)
{
    if (usesProductCoverage(lineArray))
        return lineArray->productCoverageMaximum() - lineArray->productCoverageMinimum();
    return array.horizontalCoverageWidth();
}

// The acoustic centre counts only for a line array with a non-zero detection mode; a group has no
// lineArray and takes the hang point.
Point3D referencePoint(const AbstractLineArray& array, const LineArray* lineArray)
{
    if (lineArray && lineArray->venueDetectionMode() != 0)
        return rounded(lineArray->acousticCentre());
    return rounded(array.hangPoint(true));
}

// Condenses the surfaces into one point that can be compared cheaply, so that a moved or tilted
// surface shows up as changed inputs. Without a venue the result is the default point.
Point3D surfaceSignatureOf(const Venue* venue)
{
    Point3D sum;
    if (venue)
        for (const Surface* surface : venue->allSurfaces()) {
            const Plane3D polygon = surface->polygon();
            sum += polygon.normal() + polygon.corner(0);
        }
    return sum;
}

// The ray's meeting with the venue's profile along the aim that the zone search
// takes: the nearest within both, else the nearest on their extensions.
bool profileHit(const QLineF& ray, const SurfaceHitList& profile, float& distance)
{
    // Leaves distance untouched when nothing is met, so the caller can preset it with the fallback
    // value.
    bool bounded = false;
    bool any = false;
    qreal best = 0.0;
    QPointF chosen;
    for (const SurfaceHit& hit : profile) {
        // The profile is treated as a flat drawing with x as the distance along the aim and z as
        // the height.
        const QLineF segment(hit.start.x, hit.start.z, hit.end.x, hit.end.z);
        QPointF point;
        const QLineF::IntersectionType type = ray.intersects(segment, &point);
        if (type == QLineF::NoIntersection)
            continue;
        const bool inside = type == QLineF::BoundedIntersection;
        const qreal along = QLineF(ray.p1(), point).length();
        // The first hit within both lines discards the candidates found on extensions, and from
        // then on those are skipped. With an extension hit at 50, a real one at 80 and another
        // extension hit at 20, the result is the one at 80.
        if (inside && !bounded) {
            bounded = true;
            any = false;
        }
        if (bounded && !inside)
            continue;
        if (!any || along < best) {
            best = along;
            chosen = point;
            any = true;
        }
    }
    if (any)
        distance = float(chosen.x());
    return any;
}

QLineF zoneRay(float startHeight, float elevation)
{
    QLineF ray(0.0, startHeight, zoneRayLength, 0.0);
    // QLineF counts angles in degrees with y pointing down, hence the minus: an elevation of 30
    // degrees becomes -30 and makes the height grow along the ray. setAngle() keeps the line's
    // start and length.
    ray.setAngle(-qRadiansToDegrees(double(elevation)));
    return ray;
}

} // namespace

// Decides in recompute() whether anything is rebuilt. An input missing from this comparison could
// change without the pattern following it. Floats are compared exactly.
bool CoverageInputs::operator==(const CoverageInputs& o) const
{
    const auto sameBounds = [](const std::optional<CoverageArrayBounds>& a,
                               const std::optional<CoverageArrayBounds>& b) {
        if (a.has_value() != b.has_value())
            return false;
        // Both sides agree on having a value here, so an empty a means both are empty and equal.
        return !a
               || (a->positive == b->positive && a->negative == b->negative && a->behind == b->behind
                   && a->ahead == b->ahead);
    };
    return active == o.active && hasItems == o.hasItems && startDistance == o.startDistance
           && endDistance == o.endDistance && zoneStart == o.zoneStart && zoneEnd == o.zoneEnd
           && zoneHitStart == o.zoneHitStart && zoneHitEnd == o.zoneHitEnd && zoneStartAngle == o.zoneStartAngle
           && zoneEndAngle == o.zoneEndAngle && followsFloors == o.followsFloors
           && horizontalWidth == o.horizontalWidth && azimuth == o.azimuth && position == o.position
           && tilt == o.tilt && angleMode == o.angleMode && startAngle == o.startAngle && endAngle == o.endAngle
           && startPoint == o.startPoint && endPoint == o.endPoint && lowerZ == o.lowerZ && upperZ == o.upperZ
           && folded == o.folded && sameBounds(bounds, o.bounds) && hasQuad == o.hasQuad
           && quadCorners == o.quadCorners && quadInverted == o.quadInverted
           && surfaceSignature == o.surfaceSignature;
}

bool usesProductCoverage(const LineArray* array)
{
    // A null array, an array without a speaker definition and a product without acoustic data all
    // count as not using product coverage.
    const ZokDefinitionFile* product = array ? array->firstSpeakerDefinition() : nullptr;
    if (!product || !product->acousticData)
        return false;
    return usesProductCoverageName(product->ident);
}

bool usesProductCoverageName(const QString& name)
{
    // The two names must match as a whole in any case, while the prefix test is case-sensitive:
    // "losk" is excluded, "QK5" with any ending is excluded, "qk5" is not.
    return name.compare(QLatin1String("Losk"), Qt::CaseInsensitive) != 0
           && name.compare(QLatin1String("MIRT"), Qt::CaseInsensitive) != 0 && !name.startsWith(QLatin1String("QK5"));
}

DesignViewCoverage::DesignViewCoverage(AbstractDesignView* view, node::BaseNode* node)
    : DesignViewItem(view), d(std::make_unique<PrivateImpl>())
{
    // At most one of zone and arrayNode is set, and the zone is tried first. Any other node leaves
    // both null, which keeps the inputs inactive.
    d->zone = dynamic_cast<EqualizerZone*>(node);
    d->arrayNode = d->zone ? nullptr : dynamic_cast<AbstractLineArray*>(node);
    if (auto* group = dynamic_cast<LineArrayGroup*>(d->arrayNode))
        d->group = group;
    else if (d->arrayNode)
        d->group = findParentLineArrayGroup(d->arrayNode);
    if (d->zone)
        d->zoneArray = findParentLineArray(d->zone);

    const node::BaseNode* member = d->zone ? static_cast<node::BaseNode*>(d->zone) : d->arrayNode;
    if (d->arrayNode)
        d->arrayNode->addListener(this);
    if (d->zone) {
        d->zone->addListener(this);
        if (d->zoneArray)
            d->zoneArray->addListener(this);
    }
    // The venue is reached through the root of the node's tree. A node whose root is not a Model
    // gets no venue, and listenToVenue() then does nothing.
    const auto* model = member ? dynamic_cast<const Model*>(member->getRoot()) : nullptr;
    d->venue = model ? model->venue() : nullptr;
    listenToVenue(true);

    auto* group = dynamic_cast<LineArrayGroup*>(d->group);
    if (auto* array = dynamic_cast<LineArray*>(d->arrayNode); array && group) {
        // Within a group only the outer columns get a side handle: the first the negative one, the
        // last the positive one. A single column is both first and last and gets the two of them.
        if (!array->hasSteerableItem() || array->allItemsSubwoofers()) {
            const std::vector<LineArray*> columns = group->columns();
            if (!columns.empty() && columns.front() == array)
                d->handles.push_back(NegativeSideHandle);
            if (!columns.empty() && columns.back() == array)
                d->handles.push_back(PositiveSideHandle);
        }
    } else if (group && d->arrayNode == group) {
        d->handles = {NegativeSideHandle, PositiveSideHandle};
    }
    d->handles.push_back(StartHandle);
    d->handles.push_back(EndHandle);

    // Runs after the handle list is built because it replaces that list when the array has a
    // horizontal coverage quad.
    recompute();
    const bool show = readShowPattern();
    if (show != d->showPattern) {
        d->showPattern = show;
        update();
    }
    WorkspaceSettings::instance()->addChangeListener(this);
    updateSelection();
}

DesignViewCoverage::~DesignViewCoverage()
{
    // After nodeChanged() has already let go, the pointers are null and this second call has no
    // effect.
    letGo();
    // The settings may no longer exist at this point; then there is no listener list to leave.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

void DesignViewCoverage::letGo()
{
    listenToVenue(false);
    if (d->arrayNode)
        d->arrayNode->removeListener(this);
    if (d->zone)
        d->zone->removeListener(this);
    if (d->zoneArray)
        d->zoneArray->removeListener(this);
    // Clearing the pointers makes a repeated call harmless and keeps later code from reaching
    // nodes that are going away. The group is cleared too, though the item does not listen to it
    // on its own account.
    d->arrayNode = d->group = nullptr;
    d->zone = nullptr;
    d->zoneArray = nullptr;
}

void DesignViewCoverage::listenToVenue(bool on)
{
    if (!d->venue)
        return;
    if (on) {
        d->venue->addListener(this);
    } else {
        d->venue->removeListener(this);
        // Switching off also forgets the venue, so a later call with either value returns at once.
        d->venue = nullptr;
    }
}

ModelNode* DesignViewCoverage::modelNode() const
{
    if (d->arrayNode)
        return d->arrayNode;
    return d->zone;
}

void DesignViewCoverage::paintOverlay(QPainter*)
{
}

void DesignViewCoverage::viewModeChanged()
{
    const bool slice = view()->viewMode() == ViewMode::Slice;
    // The section lines depend on the mode only through slice or not slice, so other switches need
    // no work here.
    if (slice == d->sliceMode)
        return;
    d->sliceMode = slice;
    updateSectionLines();
    update();
}

// Leaves the event unaccepted, so DesignView::contextMenuEvent() goes on to show the view's own
// menu.
void DesignViewCoverage::contextMenuEvent(QContextMenuEvent*, Line3D)
{
}

DesignViewItem::CoverageRole DesignViewCoverage::coverageRole() const
{
    return d->zone ? ZoneCoverage : ArrayCoverage;
}

void DesignViewCoverage::nodeChanged(const node::BaseNode::Notice& notice)
{
    node::BaseNode* source = notice.source;
    const bool removed = notice.kind == node::BaseNode::Notice::Removed;
    node::BaseNode* own = d->zone ? static_cast<node::BaseNode*>(d->zone) : d->arrayNode;
    // The item ends with its own node, with any ancestor of it, and for a zone also with the array
    // it belongs to.
    if (removed && own && (own == source || own->hasAncestor(source) || source == d->zoneArray)) {
        // The node is about to go, and the item with it; it lets go of everything first.
        letGo();
        d->in.active = false;
        // Must be followed by the return, since the item has given up its nodes and its place in
        // the view.
        view()->removeItem(this);
        return;
    }
    if (d->venue && source == d->venue) {
        if (removed)
            listenToVenue(false);
        return;
    }
    // The marker is not among the compared inputs, so recompute() would return early; the section
    // lines are refreshed directly instead.
    if (d->venue && source == d->venue->splPosition()) {
        updateSectionLines();
        update();
        return;
    }
    // Changes count from both directions: below the node, such as one of its items, and above it,
    // such as the group that holds it. A zone also follows its array and everything below that.
    const bool ours = own && (source == own || source->hasAncestor(own) || own->hasAncestor(source)
                              || (d->zoneArray && (source == d->zoneArray || source->hasAncestor(d->zoneArray))));
    // Any surface matters because zone distances and the quad pattern are worked out against the
    // venue's surfaces. The work is left to handleAsyncUpdate() rather than done inside the
    // notice.
    if (ours || dynamic_cast<Surface*>(source))
        triggerAsyncUpdate(0, 0);
}

void DesignViewCoverage::handleAsyncUpdate()
{
    recompute();
}

void DesignViewCoverage::selectionChanged(int, node::BaseNode*)
{
    updateSelection();
}

void DesignViewCoverage::updateSelection()
{
    bool selected = false;
    bool arrayMatched = false;
    const node::BaseNode* zoneParent = d->zone ? d->zone->parent() : nullptr;
    for (const ModelNode* node : SelectionManager::instance()->selectedModelNodes()) {
        const bool array = d->arrayNode && (node == d->arrayNode || node->hasAncestor(d->arrayNode));
        // A selected node anywhere in the group counts, so choosing one column also marks the
        // coverage of its neighbours as selected.
        const bool group = d->group && (node == d->group || node->hasAncestor(d->group));
        // A zone is marked only by itself or its direct parent, not by the array further up.
        if (array || group || (d->zone && (node == d->zone || node == zoneParent))) {
            selected = true;
            arrayMatched = array || group;
            break;
        }
    }
    if (selected == d->selected)
        return;
    if (selected && arrayMatched && d->sliceMode)
        updateSectionLines();
    d->selected = selected;
    // Otherwise the pattern would still count as hovered when the node is selected again.
    if (!selected)
        d->patternHovered = false;
    update();
}

void DesignViewCoverage::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != WorkspaceSettings::existingInstance())
        return;
    const bool show = readShowPattern();
    // Any setting can send this callback; a repaint is needed only if the pattern's own flag has
    // flipped.
    if (show == d->showPattern)
        return;
    d->showPattern = show;
    update();
}

void DesignViewCoverage::recompute()
{
    d->sliceMode = view()->viewMode() == ViewMode::Slice;
    // Everything is gathered into a fresh set first and compared with the stored one further down,
    // so unchanged inputs cost no rebuild.
    CoverageInputs in;
    LineArray* lineArray = nullptr;
    if (d->zone) {
        lineArray = d->zoneArray;
        in.active = lineArray != nullptr;
    } else if (d->arrayNode) {
        lineArray = dynamic_cast<LineArray*>(d->arrayNode);
        const bool isGroup = dynamic_cast<LineArrayGroup*>(d->arrayNode) != nullptr;
        // With subwoofers only, or no speakers at all, just a group is active; otherwise just a
        // single line array is. So a subwoofer column shows nothing by itself while its group
        // does.
        in.active = allSpeakersSubwoofers(*d->arrayNode) ? isGroup : lineArray != nullptr;
    }
    if (lineArray) {
        // A quad replaces the vertical angles: its shape comes from four corners, and the surfaces
        // enter the inputs because the quad is projected onto them.
        if (lineArray->hasHorizontalCoverageQuad()) {
            in.hasQuad = true;
            lineArray->topFaceCentres(in.startPoint, in.endPoint);
            for (int i = 0; i < 4; ++i)
                in.quadCorners[size_t(i)] = lineArray->horizontalCoverageCorner(i);
            in.quadInverted = lineArray->horizontalCoverageInverted();
            in.surfaceSignature = surfaceSignatureOf(d->venue);
        } else {
            in.startAngle = lineArray->verticalCoverageStartAngle();
            in.endAngle = lineArray->verticalCoverageEndAngle();
            in.angleMode = lineArray->verticalCoverageAngle();
            lineArray->endFaceCentres(in.startPoint, in.endPoint);
        }
        in.tilt = lineArray->hangModeHasTiltRange() ? lineArray->tiltAngle() : 0.0f;
    } else if (d->group) {
        // A group has no vertical angles of its own and takes the full range from minus to plus 90
        // degrees.
        in.startAngle = -coverageHalfPi;
        in.endAngle = coverageHalfPi;
    }

    // A zone borrows position, width and azimuth from its array.
    const AbstractLineArray* array = d->zone ? static_cast<AbstractLineArray*>(lineArray) : d->arrayNode;
    if (array) {
        in.horizontalWidth = widthInUse(*array, lineArray);
        in.azimuth = array->horizontalCoverageCentre();
        const QRectF side = array->viewBounds(sidePlane, true);
        in.lowerZ = float(side.y());
        in.upperZ = float(side.y() + side.height());
        in.position = referencePoint(*array, lineArray);
    }
    if (d->zone && lineArray) {
        in.startDistance = d->zone->start();
        in.endDistance = d->zone->end();
        in.zoneStart = d->zone->resolvedStartDistance();
        in.zoneEnd = d->zone->resolvedEndDistance();
        // Replaces the array's angles read above with the zone's own.
        in.startAngle = d->zone->startAngle();
        in.endAngle = d->zone->endAngle();
        in.zoneStartAngle = d->zone->resolvedStartAngle();
        in.zoneEndAngle = d->zone->resolvedEndAngle();
        in.hasItems = true;
        in.folded = foldOverturnedAim(in.position, in.azimuth, in.tilt, in.startPoint, in.endPoint);
        // The aim is folded above, so the venue's profile sees the coverageDirection the
        // array points in.
        in.zoneHitStart = in.startDistance;
        in.zoneHitEnd = in.zoneEnd;
        if (d->venue) {
            const ArrayAim aim(in.azimuth, in.tilt, in.position.x, in.position.y, in.position.z);
            const SurfaceHitList profile =
                d->venue->targetHits(aim, ArrayCoverageTarget(lineArray->coverageStart(), lineArray->coverageEnd()));
            // The start ray leaves from the array's lowest point, the end ray from the reference
            // height.
            profileHit(zoneRay(in.lowerZ, in.zoneStartAngle), profile, in.zoneHitStart);
            profileHit(zoneRay(in.position.z, in.zoneEndAngle), profile, in.zoneHitEnd);
        }
        const float coverageStart = lineArray->coverageStart();
        const float coverageEnd = lineArray->coverageEnd();
        // A hit is kept only inside the array's coverage and no farther out than the zone's start.
        // With coverage from 1000 to 20000 and a start of 5000, a hit at 4800 stays and one at
        // 5600 falls back to 1000.
        if (in.zoneHitStart < coverageStart || in.zoneHitStart > coverageEnd || in.zoneHitStart > in.startDistance)
            in.zoneHitStart = coverageStart;
        // The mirrored rule for the far end: a hit nearer than the zone's resolved end falls back
        // to the end of the coverage.
        if (in.zoneHitEnd < coverageStart || in.zoneHitEnd > coverageEnd || in.zoneHitEnd < in.zoneEnd)
            in.zoneHitEnd = coverageEnd;
    } else if (d->arrayNode) {
        in.hasItems = !d->arrayNode->getItems().empty();
        in.followsFloors = d->arrayNode->coverageFollowsFloors();
        in.startDistance = d->arrayNode->coverageStart();
        in.endDistance = d->arrayNode->coverageEnd();
        // A group has no end faces, so both points are the reference position. They must be set
        // before the fold, which works on them too.
        if (!lineArray)
            in.startPoint = in.endPoint = in.position;
        in.folded = foldOverturnedAim(in.position, in.azimuth, in.tilt, in.startPoint, in.endPoint);
    }
    const AbstractLineArray* limiting = lineArray ? static_cast<const AbstractLineArray*>(lineArray) : d->arrayNode;
    if (limiting) {
        CoverageArrayBounds bounds;
        if (lineArray) {
            lineArray->productCoverageLimits(bounds.positive, bounds.negative);
        } else {
            bounds.positive = limiting->horizontalCoveragePositive();
            bounds.negative = limiting->horizontalCoverageNegative();
        }
        Point3D behind, ahead;
        // Measured from the floor point below the array; only the two lengths are kept, as the
        // reach behind and ahead.
        limiting->farthestAudienceCorners(Point3D(in.position.x, in.position.y, 0.0f), behind, ahead);
        bounds.behind = behind.length();
        bounds.ahead = ahead.length();
        in.bounds = bounds;
    }

    if (in == d->in)
        return;
    d->in = in;
    // Goes up only when the inputs really changed, so comparing counts reveals a rebuild.
    ++d->rebuilds;

    const Point3D& p = d->in.position;
    Point3D down(0.0f, 0.0f, -footProbe);
    down.rotate(0.0f, d->in.tilt, d->in.azimuth);
    Point3D foot;
    // If the line finds no floor the reference point stands in. Either way the height is dropped,
    // so the foot point lies at z = 0.
    if (Line3D(p, p + down).classifyFloorHit(foot) == 0)
        foot = p;
    d->footPoint = Point3D(foot.x, foot.y, 0.0f);

    if (!d->in.hasQuad) {
        // The handle list is cut to start and end only when a quad was in use before, so the
        // handles chosen in the constructor otherwise survive.
        if (d->quadCopy) {
            d->quadCopy.reset();
            d->handles = {StartHandle, EndHandle};
        }
        d->quadSegments.clear();
        d->quadHandles.clear();
        d->in.surfaceSignature = Point3D();
    } else {
        if (!d->quadCopy) {
            // The existence of this copy is what marks quad mode; the test further down skips
            // section lines and footprint while it is set.
            d->quadCopy = std::make_unique<CoverageQuadCopy>();
            d->handles = {NegativeSideHandle, PositiveSideHandle, StartHandle, EndHandle};
        }
        d->quadCopy->corners = d->in.quadCorners;
        d->quadCopy->invert = d->in.quadInverted;
        // Needs the copied corners and the handle list from above, as it reads both.
        buildQuadPattern();
    }

    if (!d->quadCopy) {
        updateSectionLines();
        if (d->in.active) {
            CoverageRequest request;
            request.array = d->in.bounds;
            request.azimuth = d->in.azimuth;
            request.position = d->in.position;
            float startAngle = d->in.startAngle;
            float endAngle = d->in.endAngle;
            // Lifted in copies, so that the next recompute still compares the array's
            // own points.
            Point3D startPoint = d->in.startPoint;
            Point3D endPoint = d->in.endPoint;
            // In distance mode the angles are calculated from start and end distance; in angle
            // mode the array's angles go into the request as they are.
            if (!d->in.angleMode) {
                for (Point3D* point : {&startPoint, &endPoint, &request.position})
                    if (std::trunc(point->z) == 0.0f)
                        point->z = liftedHeight;
                verticalCoverageAngles(request.position, startPoint, d->in.tilt, d->in.azimuth, d->in.startDistance,
                                       d->in.endDistance, endPoint, &startAngle, &endAngle);
            }
            request.startPoint = startPoint;
            request.startAngle = startAngle;
            request.endPoint = endPoint;
            request.endAngle = endAngle;
            computeCoverageFootprint(request, d->footprint, d->in.horizontalWidth, d->in.tilt);
        }
    }
    update();
}

void DesignViewCoverage::updateSectionLines()
{
    const CoverageInputs& in = d->in;
    const Point3D centre = d->sliceMode ? crossSectionPoint() : Point3D();
    const float sliceAngle = d->sliceMode ? crossSectionAngle() : 0.0f;
    if (in.angleMode) {
        Point3D s = in.startPoint;
        Point3D e = in.endPoint;
        float h = in.azimuth;
        if (d->sliceMode) {
            // Brings the points into the slice's own frame. The shift must precede the rotation,
            // which turns about the origin, and the heading is reduced by the same angle so that
            // the rays match.
            for (Point3D* p : {&s, &e}) {
                p->x -= centre.x;
                p->y -= centre.y;
                p->rotate(0.0f, 0.0f, -sliceAngle);
            }
            h -= sliceAngle;
        }
        Point3D startRay(sectionRayLength, 0.0f, 0.0f);
        // The coverage angles are relative to the array, so the tilt is added to each of them.
        startRay.rotate(0.0f, in.startAngle + in.tilt, h);
        Point3D endRay(sectionRayLength, 0.0f, 0.0f);
        endRay.rotate(0.0f, in.endAngle + in.tilt, h);
        d->sectionStartLine = Line3D(s, s + startRay);
        d->sectionEndLine = Line3D(e, e + endRay);
        return;
    }
    const auto vertical = [&](const Point3D& p) {
        return Line3D({p.x - centre.x, p.y - centre.y, -sectionReach}, {p.x - centre.x, p.y - centre.y, sectionReach});
    };
    // The start is measured from the foot point and the end from the reference position. At
    // azimuth 0 with the foot at x = 300 and a start of 2000, the line stands at x = 2300.
    d->sectionStartLine = vertical(d->footPoint + coverageDirection(in.azimuth) * in.startDistance);
    d->sectionEndLine = vertical(in.position + coverageDirection(in.azimuth) * in.endDistance);
}

namespace {

// The segment moved straight up or down onto the surface's plane and cut to its
// polygon; false when nothing of it lies on the surface.
bool projectSegmentOntoSurface(const Plane3D& polygon, Point3D& a, Point3D& b)
{
    const Point3D normal = polygon.unitNormal();
    const Point3D up(0.0f, 0.0f, 1.0f);
    // The vertical through each end is cut with the plane, so x and y are kept. The caller rules
    // out vertical surfaces, which such a line could not cross. Both points are overwritten even
    // if the result is false.
    a = a.rayPlaneIntersection(up, polygon.corner(0), normal);
    b = b.rayPlaneIntersection(up, polygon.corner(0), normal);
    return polygon.clipSegment(a, b);
}

} // namespace

void DesignViewCoverage::buildQuadPattern()
{
    d->quadSegments.clear();
    d->quadHandles.clear();
    Point3D start = d->in.startPoint;
    Point3D end = d->in.endPoint;
    const Point3D middle((start.x + end.x) / 2.0f, (start.y + end.y) / 2.0f, 0.0f);
    // An inverted quad is walked from the other end. The middle is computed before the swap but
    // would be the same after it.
    if (d->quadCopy->invert)
        std::swap(start, end);
    std::array<Point3D, 6> points;
    points[0] = Point3D(start.x, start.y, 0.0f);
    for (size_t i = 0; i < 4; ++i) {
        Point3D corner = d->quadCopy->corners[i];
        // The corners are stored relative to the array's middle and without azimuth, so they are
        // turned first and moved afterwards.
        corner.rotate(0.0f, 0.0f, d->in.azimuth);
        points[i + 1] = corner + middle;
    }
    points[5] = Point3D(end.x, end.y, 0.0f);
    // Six points give five segments. The flag is true for the first and the last, which join the
    // array's ends to the quad.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        d->quadSegments.push_back({Line3D(points[i], points[i + 1]), i == 0 || i + 2 == points.size()});
    if (!d->venue)
        return;
    // Projected segments are appended to the same vector, so the count is fixed here; otherwise
    // they would be projected again in turn.
    const size_t floorSegments = d->quadSegments.size();
    for (const Surface* surface : d->venue->allSurfaces()) {
        const Plane3D polygon = surface->polygon();
        const auto& corners = polygon.corners();
        const bool raised = std::any_of(corners.begin(), corners.end(), [](const Point3D& c) { return c.z != 0.0f; });
        // A surface lying wholly at z = 0 would repeat the floor pattern, and a vertical one has
        // no point straight above or below a segment.
        if (!raised || polygon.unitNormal().z == 0.0f)
            continue;
        for (size_t i = 0; i < floorSegments; ++i) {
            // The ends are copied out because push_back() may move the vector's storage.
            Point3D a = d->quadSegments[i].line.start;
            Point3D b = d->quadSegments[i].line.end;
            if (projectSegmentOntoSurface(polygon, a, b))
                d->quadSegments.push_back({Line3D(a, b), d->in.followsFloors});
        }
        for (int kind : d->handles) {
            const Point3D projected =
                handlePosition(kind).rayPlaneIntersection({0.0f, 0.0f, 1.0f}, polygon.corner(0), polygon.unitNormal());
            // A handle is repeated on each raised surface that lies above or below it, with its
            // size worked out anew for that place. It keeps its kind, so the copy stands for the
            // same handle.
            if (polygon.containsInPlane(projected))
                d->quadHandles.push_back({projected, markerSize(projected), kind});
        }
    }
}

} // namespace zok
