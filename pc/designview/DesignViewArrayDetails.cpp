/*
 * Builds four two-line captions from an array's measurements and draws them centred in four boxes
 * along the bottom of the view. paintOverlay() fetches the texts, measures each column in the
 * view's font and hands the widths to captionBoxes(), which does nothing but arithmetic. Index 0
 * to 3 ties text, width and box together, so the order must agree in all three.
 */
#include "designview/DesignViewArrayDetails.h"

#include "designview/AbstractDesignView.h"

#include "core/Units.h"
#include "model/LineArray.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zok {

namespace {

constexpr int defaultDecimals = -1;
// Between the outer captions and the widget's edges, in pixels.
constexpr int edgeMargin = 5;
constexpr float twoThirds = 0.6666667f;

} // namespace

DesignViewArrayDetails::DesignViewArrayDetails(AbstractDesignView* view, AbstractLineArray* array)
    : DesignViewItem(view), array_(array)
{
}

void DesignViewArrayDetails::paintGL() {}

std::array<QString, 4> DesignViewArrayDetails::captions() const
{
    const QRectF side = array_->viewBounds(AbstractDesignView::sidePlane, true);
    const QString values[] = {formatLength(float(side.height()), defaultDecimals),
                              formatLength(float(side.width()), defaultDecimals),
                              formatAngle(array_->aimAngle(), defaultDecimals),
                              formatWeight(array_->totalWeight(), defaultDecimals)};
    const QString labels[] = {DesignViewItem::tr("Height"), DesignViewItem::tr("Depth"),
                              DesignViewItem::tr("Aim Angle"), DesignViewItem::tr("Weight")};
    std::array<QString, 4> captions;
    for (size_t i = 0; i < captions.size(); ++i)
        captions[i] = labels[i] + QLatin1Char('\n') + values[i];
    return captions;
}

std::array<QRect, 4> DesignViewArrayDetails::captionBoxes(const QRect& widget, const std::array<int, 4>& widths,
                                                          int fontHeight)
{
    // QRect takes both corners as inclusive, so a box is exactly 2 * fontHeight rows high, one row
    // per caption line of text height.
    const int top = widget.bottom() - 2 * fontHeight;
    const int bottom = widget.bottom() - 1;
    const auto box = [top, bottom](int left, int right) { return QRect(QPoint(left, top), QPoint(right, bottom)); };
    // The distance between the centres of the first and the last column.
    const int span = widget.right() - widths[0] / 2 - widths[3] / 2 - widget.left() + 1;
    // The middle columns are centred at one and two thirds of the span, counted from x 0. For a
    // widget 600 wide starting at 0 and widths 60, 50, 80 and 60, the span is 540, depth starts at
    // 180 + 30 - 25 = 185 and aim at 360 - 40 + 30 = 350, while the outer boxes cover 5 to 64 and
    // 534 to 593.
    const int depthLeft = span / 3 + widths[0] / 2 - widths[1] / 2;
    const int aimLeft = int(float(span) * twoThirds - float(widths[2]) / 2.0f + float(widths[0]) / 2.0f);
    return {box(widget.left() + edgeMargin, widget.left() + widths[0] + edgeMargin - 1),
            box(depthLeft, depthLeft + widths[1] - 1), box(aimLeft, aimLeft + widths[2] - 1),
            box(widget.right() - widths[3] - edgeMargin, widget.right() - edgeMargin - 1)};
}

void DesignViewArrayDetails::paintOverlay(QPainter* painter)
{
    const std::array<QString, 4> texts = captions();
    const QFontMetrics metrics(view()->font());
    std::array<int, 4> widths{};
    // Label and value are measured apart because horizontalAdvance() takes a string as one line;
    // the wider of the two sets the column's width.
    for (size_t i = 0; i < texts.size(); ++i)
        for (const QString& line : texts[i].split(QLatin1Char('\n')))
            widths[i] = std::max(widths[i], metrics.horizontalAdvance(line));
    const std::array<QRect, 4> boxes = captionBoxes(view()->rect(), widths, metrics.height());
    for (size_t i = 0; i < texts.size(); ++i)
        painter->drawText(boxes[i], Qt::AlignHCenter | Qt::AlignVCenter, texts[i]);
}

} // namespace zok
