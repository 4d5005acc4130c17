/*
 * Draws the SPL colour scale with its level labels over the design view, and tells a click on the
 * scale from a drag across it. The constructor derives the bar's width and line height from a
 * font; painting, hit testing and label placement work from these sizes. The mouse handlers share
 * two flags and the pressed pixel, and a release clears the flags for the next press.
 */
#include "designview/DesignViewSPLLegend.h"

#include "designview/AbstractDesignView.h"

#include "core/Units.h"
#include "model/Venue.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float legendOverlayOrder = 10.0f;
constexpr int smallestLineHeight = 14;
constexpr int smallestWidth = 30;
constexpr int hoveredAlpha = 255;
constexpr int restingAlpha = 205;
constexpr int labelWeight = 75;
constexpr int innerLabels = 9;
constexpr int labelSpacing = 10;
constexpr float labelOffset = 7.0f;

QString levelText(double value)
{
    return QString::number(std::nearbyint(value), 'f', 0);
}

} // namespace

DesignViewSPLLegend::DesignViewSPLLegend(AbstractDesignView* view, Venue* venue, const QFont& font)
    : DesignViewItem(view), venue_(venue)
{
    const QFontMetrics metrics(font);
    lineHeight_ = std::max(metrics.height() + 1, smallestLineHeight);
    const int advance = metrics.horizontalAdvance(QStringLiteral("288"));
    // Half an advance of room is added: an advance of 24 gives 36 pixels, while 18 gives 27 and is
    // raised to 30.
    width_ = std::max(advance + advance / 2, smallestWidth);
    if (venue_)
        venue_->addListener(this);
}

DesignViewSPLLegend::~DesignViewSPLLegend()
{
    if (venue_)
        venue_->removeListener(this);
}

void DesignViewSPLLegend::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source == venue_) {
        venue_->removeListener(this);
        // Clearing the pointer stops the painting and keeps the destructor from removing the
        // listener a second time.
        venue_ = nullptr;
    }
    update();
}

float DesignViewSPLLegend::overlayOrder() const
{
    return legendOverlayOrder;
}

bool DesignViewSPLLegend::hitTestWindow(int x, int)
{
    return x >= viewWidth() - width_;
}

void DesignViewSPLLegend::mousePressEvent(QMouseEvent* event, Line3D)
{
    pressed_ = true;
    pressX_ = event->x();
    pressY_ = event->y();
    event->ignore();
}

void DesignViewSPLLegend::mouseMoveEvent(QMouseEvent* event, Line3D)
{
    if (pressed_)
        moved_ = true;
    event->ignore();
}

void DesignViewSPLLegend::mouseReleaseEvent(QMouseEvent* event, Line3D)
{
    // moved_ rules out a drag that ends on the pixel where it began, which the coordinates alone
    // would take for a click.
    const bool click = pressed_ && !moved_ && event->x() == pressX_ && event->y() == pressY_;
    pressed_ = false;
    moved_ = false;
    event->ignore();
    // Emitted last, so that a slot which opens a dialog at once finds the flags already cleared.
    if (click)
        emit splLegendClicked();
}

void DesignViewSPLLegend::hoverEnterEvent(QMouseEvent*, Line3D)
{
    update();
}

void DesignViewSPLLegend::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    update();
}

float DesignViewSPLLegend::labelTop(int k, int viewHeight) const
{
    // In a view 514 pixels high with lines of 14, label 1 starts at 500 / 10 + 7 = 57 and label 9
    // at 457, above the minimum's line at 500.
    return float(k * (viewHeight - lineHeight_)) / float(labelSpacing) + labelOffset;
}

int DesignViewSPLLegend::labelValue(float top, float minimum, float maximum, int viewHeight)
{
    // At top 57 of 514, a range of 60 to 110 gives 110 - 0.111 * 50 = 104.45, so 104.
    return int(std::nearbyint(maximum - (top / float(viewHeight)) * (maximum - minimum)));
}

void DesignViewSPLLegend::paintOverlay(QPainter* painter)
{
    if (!venue_)
        return;
    const int height = view()->height();
    const int right = viewWidth();
    const int x0 = right - width_;
    const float minimum = venue_->minSpl();
    const float maximum = venue_->maxSpl();
    const int alpha = isHovered() ? hoveredAlpha : restingAlpha;
    // Whole pixel rows: smoothed, each line would share its row with the next.
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < height; ++i) {
        QColor colour = splValueColor(maximum - (float(i) / float(height)) * (maximum - minimum), minimum, maximum);
        colour.setAlpha(alpha);
        painter->setPen(colour);
        painter->drawLine(x0, i, right, i);
    }
    if (isHovered()) {
        painter->setPen(Qt::white);
        // A one-pixel outline covers one column more than the width given, so its right side falls
        // on column right - 1, the last one in the view.
        painter->drawRect(x0 - 1, 0, width_, height - 1);
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont bold = painter->font();
    bold.setWeight(labelWeight);
    painter->setFont(bold);
    painter->setPen(Qt::black);
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    painter->drawText(QRectF(x0, 0, width_, lineHeight_), centred, levelText(maximum));
    painter->drawText(QRectF(x0, height - lineHeight_, width_, lineHeight_), centred, levelText(minimum));
    for (int k = 1; k <= innerLabels; ++k) {
        const float top = labelTop(k, height);
        painter->drawText(QRectF(x0, top, width_, lineHeight_), centred,
                          QString::number(labelValue(top, minimum, maximum, height)));
    }
}

} // namespace zok
