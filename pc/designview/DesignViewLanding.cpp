/*
 * Cuts probe lines at the venue's surfaces, labels and marks the result, derives a camera depth
 * for sorting and runs a node's context menu. The line, its end and the normal from a Landing are
 * the inputs that drawLengthLabel and drawLandingCircle take. The functions keep no state between
 * calls.
 */
#include "designview/DesignViewLanding.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewItem.h"

#include "core/Units.h"
#include "gui/ContextMenuBuilder.h"
#include "model/FindSurfaces.h"
#include "model/Surface.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMenu>

namespace zok {

namespace {

constexpr float landingCircleRadius = 200.0f;
constexpr int landingCircleWidth = 2;
// Between a top-view label and the end of its line.
constexpr float labelGap = 400.0f;

} // namespace

Landing landOnSurfaces(const Line3D& probe, const std::vector<Surface*>& surfaces)
{
    Landing landing;
    landing.line = probe;
    const float reach = probe.direction().length();
    float nearest = 0.0f;
    for (const Surface* surface : surfaces) {
        const Plane3D polygon = surface->polygon();
        Point3D hit;
        float distance = 0.0f;
        // Crossings beyond the probe's end do not count. For a probe of 10000 with crossings at
        // 12000, 7000 and 4000, the first is dropped and the last replaces the second.
        if (!polygon.intersectLine(probe, hit, distance, true, false) || distance > reach)
            continue;
        // The nearest distance means something only once there is a hit. At equal distances the
        // earlier surface in the list stays.
        if (landing.hit && distance >= nearest)
            continue;
        landing.hit = true;
        nearest = distance;
        landing.line.end = hit;
        landing.normal = polygon.normal();
    }
    return landing;
}

Landing landOnSurfaces(const Line3D& probe, const node::BaseNode* node)
{
    std::vector<Surface*> surfaces;
    findSurfaces(node->getRoot(), surfaces);
    return landOnSurfaces(probe, surfaces);
}

float cameraDepthKey(const AbstractDesignView& view, const Point3D& reference)
{
    const Point3D eye = view.cameraEye();
    const Point3D target = view.cameraTarget();
    const float distance = (reference - eye).length();
    // The line runs through the eye, across the viewing direction. Points 3000 and 5000 away on
    // the target's side get -3000 and -5000, so an ascending sort paints the farther one first.
    const Line3D across(eye, (target - eye).perpendicular());
    return across.sameSide(target, reference) ? -distance : distance;
}

void drawLengthLabel(DesignViewItem& item, const Line3D& line, const QFont& measureFont)
{
    const float length = line.direction().length();
    // Also keeps the division by the length below defined.
    if (!(length > 0.0f))
        return;
    const QString text = formatLength(length, -1);
    // Shifting the projected end by the text's pixel width and projecting it back, at the same
    // depth, gives the label's width in world units.
    Point3D window = item.projectPoint(line.end);
    window.x += float(QFontMetrics(measureFont).horizontalAdvance(text));
    const float labelWidth = (item.unprojectPoint(window) - line.end).length();
    Point3D at;
    if (item.view()->viewMode() == ViewMode::Top) {
        // For a length of 10000 and a label 1600 wide, the text starts at 8000, a factor of 0.8.
        at = line.start + line.direction() * ((length - (labelWidth + labelGap)) / length);
    } else {
        if (!(length * 0.5f > labelWidth))
            return;
        at = (line.start + line.end) * 0.5f;
    }
    item.renderText(at.x, at.y, at.z, text);
}

void drawLandingCircle(DesignViewItem& item, const Point3D& centre, const Point3D& normal)
{
    item.drawCircle(landingCircleWidth, landingCircleRadius, centre, normal);
}

void showNodeContextMenu(DesignViewItem& item, node::BaseNode* node, QContextMenuEvent* event,
                         const std::function<void(QMenu&, QAction*)>& addEntries,
                         const std::function<void(QAction*)>& chosenOwn)
{
    // Accepted before the builder is looked up, so the view's own menu stays away even when there
    // is no builder.
    event->accept();
    const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(item.view());
    if (!builder)
        return;
    QMenu menu(item.view());
    builder->buildContextMenu(&menu, node);
    if (addEntries)
        addEntries(menu, builder->anchor(ContextMenuBuilder::ViewAnchor));
    QAction* chosen = menu.exec(event->globalPos());
    // The builder gets the first chance at the action; a dismissed menu yields null and neither
    // side is called.
    if (chosen && !builder->executeAction(chosen) && chosenOwn)
        chosenOwn(chosen);
}

} // namespace zok
