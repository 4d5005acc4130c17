/*
 * Draws three coloured axes through the scene and puts a letter on each. paintGL() takes origin
 * and directions from axes(), draws the solid halves, then the dashed ones, and passes the same
 * values to placeLabels(). That method rebuilds the planes behind the window's edges, cuts off
 * what lies beyond the near plane and lets drawLabel() find a visible spot. The edge planes are
 * shared state that drawLabel() reads, so they must be rebuilt for the current camera first.
 */
#include "designview/DesignViewAxes.h"

#include "designview/AbstractDesignView.h"
#include "designview/VenueReach.h"

#include "core/WorkspaceSettings.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float metricAxisLength = 500000.0f;
constexpr float usAxisLength = 502920.0f;
constexpr GLushort dashPattern = 0x0F0F;
constexpr float farPixels = 1e6f;

void drawSegment(const Point3D& a, const Point3D& b)
{
    // The vertices live on the stack and GL keeps only a pointer to them, so the draw call has to
    // come before the function returns. The caller's client attribute push and pop keeps that
    // pointer from outliving the paint.
    const GLfloat vertices[] = {a.x, a.y, a.z, b.x, b.y, b.z};
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_LINES, 0, 2);
}

// The key by which the crossings of an axis with the window's edges are ranked.
float firstNonZero(const Point3D& p)
{
    // Exact zeros are skipped: (0, 3, 7) ranks as 3 and (-2, 9, 9) as -2.
    return p.x != 0.0f ? p.x : p.y != 0.0f ? p.y : p.z;
}

} // namespace

DesignViewAxes::DesignViewAxes(AbstractDesignView* view, Venue* venue) : DesignViewItem(view), venue_(venue) {}

float DesignViewAxes::axisLength() const
{
    double length = ::isMetric() ? metricAxisLength : usAxisLength;
    const double reach = venuePlanReach(venue_);
    // A metric reach of 1200000 takes the length from 500000 through 1000000 to 2000000; a reach
    // equal to the length leaves it as it is.
    while (reach > length)
        length *= 2.0;
    return float(length);
}

DesignViewAxes::Axes DesignViewAxes::axes() const
{
    const float l = axisLength();
    Axes axes{Point3D(), Point3D(l, 0.0f, 0.0f), Point3D(0.0f, l, 0.0f), Point3D(0.0f, 0.0f, l)};
    if (view()->viewMode() == ViewMode::Slice) {
        const Point3D cs = crossSectionPoint();
        const float s = crossSectionAngle();
        // In slice mode the axes are given in the slice's own frame: the origin moves by the
        // negated cross-section point, and x and y turn clockwise by the slice angle while staying
        // perpendicular. At a quarter turn x becomes (0, -l) and y becomes (l, 0); z does not
        // change.
        axes.origin = Point3D(-cs.x, -cs.y, 0.0f);
        axes.x = Point3D(l * std::cos(s), -l * std::sin(s), 0.0f);
        axes.y = Point3D(l * std::sin(s), l * std::cos(s), 0.0f);
    }
    return axes;
}

void DesignViewAxes::paintOverlay(QPainter*) {}

void DesignViewAxes::paintGL()
{
    const Axes a = axes();
    // The line bit covers width, smoothing and stipple, so the pop below undoes them all. The
    // depth mask belongs to neither pushed group, which is why it is set back by hand, to on. The
    // current colour is not restored.
    glPushAttrib(GL_LINE_BIT | GL_HINT_BIT);
    const bool orthographic = view()->viewMode() != ViewMode::Free;
    if (orthographic) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        // Without depth writes the smoothed lines are still depth tested but hide nothing that is
        // drawn after them.
        glDepthMask(GL_FALSE);
    }
    glLineWidth(2.0f);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);

    glColor3f(1.0f, 0.0f, 0.0f);
    drawSegment(a.origin, a.origin + a.x);
    glColor3f(0.0f, 0.0f, 1.0f);
    drawSegment(a.origin, a.origin + a.z);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawSegment(a.origin, a.origin + a.y);

    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, dashPattern);
    glColor3f(1.0f, 0.0f, 0.0f);
    drawSegment(a.origin, a.origin - a.x);
    glColor3f(0.0f, 0.0f, 1.0f);
    drawSegment(a.origin, a.origin - a.z);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawSegment(a.origin, a.origin - a.y);

    glPopClientAttrib();
    if (orthographic)
        glDepthMask(GL_TRUE);
    glPopAttrib();
    // Labels come after the pops, so the text is drawn without the stipple and line width set for
    // the axes.
    placeLabels(a);
}

void DesignViewAxes::placeLabels(const Axes& axes)
{
    QFont font;
    font.setWeight(QFont::Bold);
    const QFontMetrics metrics(font);

    const float w = float(view()->width());
    const float h = float(view()->height());
    const float right = w - float(labelMargin_);
    // Each plane runs through a window edge at the far depth (1) and the near depth (0), so an
    // axis crosses it where it leaves the picture on that side.
    const auto edge = [this](float x0, float y0, float x1, float y1) {
        return Plane3D(unprojectPoint({x0, y0, 1.0f}), unprojectPoint({x1, y1, 1.0f}), unprojectPoint({x1, y1, 0.0f}),
                       unprojectPoint({x0, y0, 0.0f}));
    };
    edgePlanes_[TopEdge] = edge(0.0f, 0.0f, w, 0.0f);
    edgePlanes_[BottomEdge] = edge(0.0f, h, w, h);
    edgePlanes_[LeftEdge] = edge(0.0f, 0.0f, 0.0f, h);
    edgePlanes_[RightEdge] = edge(right, 0.0f, right, h);
    const Plane3D nearPlane(unprojectPoint({-farPixels, farPixels, 0.0f}), unprojectPoint({-farPixels, -farPixels, 0.0f}),
                            unprojectPoint({farPixels, -farPixels, 0.0f}), unprojectPoint({farPixels, farPixels, 0.0f}));

    struct Label
    {
        Point3D direction;
        QString text;
        float red, green, blue;
    };
    // Translated with the texts every item shares.
    const Label labels[] = {{axes.x, DesignViewItem::tr("X"), 0.6f, 0.0f, 0.0f},
                            {axes.y, DesignViewItem::tr("Y"), 0.0f, 0.6f, 0.0f},
                            {axes.z, DesignViewItem::tr("Z"), 0.0f, 0.0f, 0.6f}};
    for (const Label& label : labels) {
        Line3D segment(axes.origin - label.direction, axes.origin + label.direction);
        Point3D crossing;
        float along = 0.0f;
        const float length = segment.direction().length();
        // An axis may run past the near plane, where a perspective projection gives no usable
        // position. With a length of 1000000 and a crossing at 700000 from the start, the first
        // part is longer, so the end moves to the crossing; at exactly half the start moves.
        if (nearPlane.intersectLine(segment, crossing, along, true, false) && along <= length) {
            // The longer part keeps its far end; the crossing replaces the other.
            if (along > length - along)
                segment.end = crossing;
            else
                segment.start = crossing;
        }
        glColor3f(label.red, label.green, label.blue);
        drawLabel(segment, label.text, font, metrics);
    }
}

void DesignViewAxes::drawLabel(const Line3D& segment, const QString& text, const QFont& font,
                               const QFontMetrics& metrics)
{
    const float textWidth = 1.2f * float(metrics.horizontalAdvance(text));
    const float pad = 0.2f * float(metrics.height());
    const int fontHeight = metrics.height();
    const float right = float(view()->width() - labelMargin_);
    const float bottom = float(view()->height());

    const Point3D tip = projectPoint(segment.end);
    // While the positive end is in the window the letter sits right on it, as a point of the
    // scene; the edge search below is for ends outside.
    if (tip.x >= 0.0f && tip.x <= right && tip.y >= 0.0f && tip.y <= bottom) {
        renderText(segment.end.x, segment.end.y, segment.end.z, text, font);
        return;
    }

    const float length = segment.direction().length();
    bool found = false;
    Point3D best;
    int bestEdge = TopEdge;
    for (int i = TopEdge; i <= RightEdge; ++i) {
        Point3D crossing;
        float along = 0.0f;
        if (!edgePlanes_[i].intersectLine(segment, crossing, along, true, false) || along > length)
            continue;
        // A line can cross several edge planes within its length. The highest key wins, so an x
        // axis crossing at -2000 and at 9000 is labelled at 9000; on a tie the earlier edge stays.
        if (!found || firstNonZero(crossing) > firstNonZero(best)) {
            found = true;
            best = crossing;
            bestEdge = i;
        }
    }
    if (!found)
        return;

    const Point3D at = projectPoint(best);
    const float x = at.x, y = at.y;
    Point3D window;
    // Window y counts downwards, so adding the font height moves text down from the top edge, and
    // the maximum keeps side labels from sliding above it. With a font height of 15, a crossing of
    // the right edge at y 4 gives 15 - 3 = 12, and x moves left by 1.2 text widths.
    switch (bestEdge) {
    case TopEdge:
        window = Point3D(x + pad, y + float(fontHeight), 0.0f);
        break;
    case BottomEdge:
        window = Point3D(x, y, 0.0f);
        break;
    case LeftEdge:
        window = Point3D(x, std::max(y, float(fontHeight)), 0.0f);
        break;
    default:
        window = Point3D(x - textWidth, std::max(y, float(fontHeight)) - pad, 0.0f);
        break;
    }
    view()->renderText(int(window.x), int(window.y), text, font);
}

} // namespace zok
