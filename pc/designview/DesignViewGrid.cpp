/*
 * Paints a stippled grid in the plane that the current view mode shows and, over it, length labels
 * along the bottom and left edges. The unit system, cached in metric_ and refreshed by the
 * settings' change callback, picks the base step. gridSpacing() widens that step to suit the
 * venue, and both the GL pass and the label pass start from its result, so labels fall on
 * multiples of the grid step. Lengths are in millimetres; paintOverlay() converts them to pixels.
 * It also keeps labels clear of the pixel positions that paintIndicator() uses, so those numbers
 * must change together.
 */
#include "designview/DesignViewGrid.h"

#include "designview/AbstractDesignView.h"
#include "designview/VenueReach.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/ThemeColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Each extent is a whole number of steps, 100 here and 165 in US units, so the outermost line
// lands on the ends of the lines that cross it.
constexpr float metricStep = 5000.0f;
constexpr float metricExtent = 500000.0f;
constexpr float usStep = 3048.0f;
constexpr float usExtent = 502920.0f;
// One bit in four is set, so with a repeat factor of 1 one pixel is drawn and three are left out.
constexpr GLushort gridPattern = 0x8888;
constexpr int minimumLabelSpacing = 50;
constexpr int bottomLabelAlignment = Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter;

// Rounds halves upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where a plain cast
// would cut towards zero.
int nearestPixel(double value)
{
    return int(std::floor(value + 0.5));
}

// A QRect built from two points includes both of them, so corners(5, 5, 14, 14) is 10 pixels wide
// and high.
QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

DesignViewGrid::DesignViewGrid(AbstractDesignView* view, Venue* venue) : DesignViewItem(view), venue_(venue)
{
    WorkspaceSettings::instance()->addChangeListener(this);
    const bool metric = ::isMetric();
    if (metric != metric_) {
        metric_ = metric;
        update();
    }
}

DesignViewGrid::~DesignViewGrid()
{
    WorkspaceSettings::instance()->removeChangeListener(this);
}

// The settings may announce other changes too; comparing with the cached flag avoids a repaint
// when the unit system stayed the same.
void DesignViewGrid::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const bool metric = ::isMetric();
    if (metric == metric_)
        return;
    metric_ = metric;
    update();
}

DesignViewGrid::Spacing DesignViewGrid::gridSpacing() const
{
    Spacing spacing = metric_ ? Spacing{metricStep, metricExtent} : Spacing{usStep, usExtent};
    const double reach = venuePlanReach(venue_);
    // Doubling both keeps the number of lines constant: a metric reach of 1200000 takes the extent
    // through 1000000 to 2000000 and the step to 20000.
    while (spacing.extent < reach) {
        spacing.step *= 2.0f;
        spacing.extent *= 2.0f;
    }
    return spacing;
}

void DesignViewGrid::paintGL()
{
    const Spacing spacing = gridSpacing();
    GLint factor = 1, pattern = 0xFFFF;
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, gridPattern);
    const QColor colour = themeColor(QStringLiteral("DesignViewGrid"));
    glColor4f(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), GLfloat(colour.alphaF()));

    glPushMatrix();
    // paintLines() draws in the xy plane. GL applies the rotation issued last first, so Front tips
    // the grid upright about x and then swings it about z: a point (x, y, 0) ends at (0, -x, y).
    switch (view()->viewMode()) {
    case ViewMode::Side:
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        break;
    case ViewMode::Front:
        glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        break;
    case ViewMode::Slice:
        glRotatef(GLfloat(crossSectionAngle() * 180.0 / M_PI), 0.0f, 0.0f, 1.0f);
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        break;
    default:
        break;
    }
    paintLines(spacing.step, spacing.extent);
    glPopMatrix();

    glLineStipple(factor, GLushort(pattern));
    glDisable(GL_LINE_STIPPLE);
}

void DesignViewGrid::paintLines(float step, float extent)
{
    // The same two vertices serve for all lines, since the matrix moves them. The array lives on
    // the stack, so the client state must be restored before returning, or GL would keep a pointer
    // to it.
    const GLfloat segment[] = {-extent, 0.0f, 0.0f, extent, 0.0f, 0.0f};
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, segment);
    // Four quarter turns, each drawing the parallels of one half plane. Only the
    // quarter turn draws its first line through the origin, so of the two axis lines
    // the one along x is left to the axes.
    for (int quarter = 0; quarter < 4; ++quarter) {
        glPushMatrix();
        glRotatef(90.0f * GLfloat(quarter), 0.0f, 0.0f, 1.0f);
        if (quarter == 1) {
            for (int k = 0; float(k) * step <= extent; ++k) {
                glDrawArrays(GL_LINES, 0, 2);
                glTranslatef(0.0f, step, 0.0f);
            }
        } else {
            // Moves before drawing, which leaves out the line through the origin, and tests after
            // drawing, which includes the one at the extent: k runs from 1 to 100 for 5000 over
            // 500000.
            for (int k = 1;; ++k) {
                glTranslatef(0.0f, step, 0.0f);
                glDrawArrays(GL_LINES, 0, 2);
                if (float(k) * step >= extent)
                    break;
            }
        }
        glPopMatrix();
    }
    glPopClientAttrib();
}

void DesignViewGrid::paintOverlay(QPainter* painter)
{
    const int mode = view()->viewMode();
    if (mode == ViewMode::Free)
        return;
    const ViewProjection plane = mode == ViewMode::Slice
                                     ? ViewProjection{AbstractDesignView::slicePlaneType, crossSectionPoint().x,
                                                      crossSectionPoint().y, crossSectionAngle()}
                                     : view()->viewPlane();
    const QRectF r = view()->viewRect(plane);
    const int W = view()->width();
    const int H = view()->height();
    if (W <= 0)
        return;
    // Model length per pixel. The negated comparison also catches NaN; a zero or non-finite scale
    // would upset the divisions and the doubling loop below.
    const double p = r.width() / W;
    if (!(p > 0.0) || !std::isfinite(p) || !std::isfinite(r.x()) || !std::isfinite(r.y()))
        return;

    QFont font = painter->font();
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(themeColor(QStringLiteral("DesignViewGridText")));
    const QFontMetrics metrics(font);
    const int h = std::max(30, int(std::ceil(1.2 * metrics.height())));
    const int w = std::max(30, int(1.33 * metrics.horizontalAdvance(QStringLiteral("288"))));

    // The first two areas enclose the letters and arrowheads of the indicator, the third the
    // corner where the rulers meet. The bottom ruler skips labels that touch the first, the left
    // ruler those that touch the others.
    const int K = W - w - 15;
    const QRect bottomRight = corners(K - 25, H - 20, K - 1, H - 1).united(corners(K, H - 15, W - w - 6, H - 6));
    const QRect topLeft = corners(5, 5, 14, 14).united(corners(6, 19, 45, 48));
    const QRect bottomLeft = corners(5, H - 24, 34, H - 1);

    double s = gridSpacing().step;
    // At 200 mm per pixel a step of 5000 spans 25 pixels, so it doubles once to 10000, which gives
    // just the 50 required.
    while (int(s / p) < minimumLabelSpacing)
        s *= 2.0;

    // Starts at the multiple of s at or before the left edge: with r.x() at -12000, s at 10000 and
    // p at 200 that is -20000, 40 pixels outside the view.
    for (double v = std::floor(r.x() / s) * s;; v += s) {
        const double x = v / p - r.x() / p;
        if (x > W - w)
            break;
        const QString text = formatLength(float(v), -1);
        const int width = int(1.1 * metrics.horizontalAdvance(text));
        const QRect box(nearestPixel(x) - width / 2, H - h, width, h);
        // Cut by the left edge, "-10.0m" would read "0m".
        if (box.left() >= 0 && !box.intersects(bottomRight))
            painter->drawText(box, bottomLabelAlignment, text);
    }
    // r.y() belongs to the bottom edge while window y grows downwards, hence the subtraction from
    // H; the labels climb until they reach the top.
    for (double v = std::floor(r.y() / s) * s;; v += s) {
        const double y = H - (v / p - r.y() / p);
        if (y <= 5.0)
            break;
        const QString text = formatLength(float(v), -1);
        const int width = int(1.1 * metrics.horizontalAdvance(text));
        const QRect box(int(0.125 * width), nearestPixel(y) - h / 2, width, h);
        if (!box.intersects(topLeft) && !box.intersects(bottomLeft))
            painter->drawText(box, Qt::AlignVCenter, text);
    }

    if (showAxisIndicator_)
        paintIndicator(painter, plane == AbstractDesignView::frontPlane, plane == AbstractDesignView::topPlane, w);
}

void DesignViewGrid::paintIndicator(QPainter* painter, bool frontPlane, bool topPlane, int labelWidth)
{
    const int W = view()->width();
    const int H = view()->height();
    const int K = W - labelWidth - 15;
    const QFont font = painter->font();
    const QBrush brush = painter->brush();
    painter->drawText(corners(K - 25, H - 20, K - 1, H - 1), Qt::AlignCenter,
                      frontPlane ? QStringLiteral("Y") : QStringLiteral("X"));
    painter->drawText(corners(6, 19, 45, 48), Qt::AlignLeft | Qt::AlignTop,
                      topPlane ? QStringLiteral("Y") : QStringLiteral("Z"));
    painter->setBrush(Qt::black);
    painter->drawPolygon(QPolygon({QPoint(K, H - 15), QPoint(W - labelWidth - 6, H - 10), QPoint(K, H - 6)}));
    painter->drawPolygon(QPolygon({QPoint(10, 5), QPoint(14, 14), QPoint(5, 14)}));
    painter->setFont(font);
    painter->setBrush(brush);
}

} // namespace zok
