/*
 * Lays out, paints and hit-tests the pop-up by hand: cell rectangles are computed on demand, and
 * painting and mouse presses ask the same functions, so what is drawn is what reacts. setGeometry
 * must come first, since it fixes cell and columns and then calls rebuild, which takes the numbers
 * from the manager and derives pages, page and height. setManager just stores the pointer, so a
 * rebuild has to follow it. The pagers change the page here; the other cells emit signals.
 */
#include "panels/ClickPop.h"

#include "model/LinkGroupManager.h"
#include "model/ProcessorLinkGroup.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr double clickPopCellFactor = 1.4;
// A column more when the room left over is at least two thirds of the last cell.
constexpr double clickPopSpareFactor = 0.667;
constexpr double clickPopPagerFactor = 1.2;
constexpr int clickPopHoverLighter = 200;
const char* const clickPopPrevious = "<<";
const char* const clickPopNext = ">>";

} // namespace

ClickPop::ClickPop(LinkGroupManager* manager, QWidget* parent)
    : QWidget(parent)
    , groups(manager)
{
}

void ClickPop::setGeometry(int width, const QFont& font)
{
    cellFont = font;
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    const int newCell = int(lineHeight * clickPopCellFactor);
    int newColumns = newCell > 0 ? width / newCell : 0;
    if (cell * clickPopSpareFactor > width - newColumns * newCell)
        ++newColumns;
    columns = std::max(1, newColumns);
    // Integer division leaves the remainder free at the right: 200 pixels in 6 columns give cells
    // of 33, which cover 198.
    cell = width / columns;
    // drawRect with a thin pen reaches one pixel past the rectangle, so the extra pixel keeps the
    // right border visible.
    setFixedWidth(width + 1);
    pager = std::max(cell, int(metrics.horizontalAdvance(QLatin1String(clickPopNext)) * clickPopPagerFactor));
    rebuild();
}

void ClickPop::rebuild()
{
    numbers.clear();
    if (groups) {
        for (const LinkGroup* group : groups->groups())
            if (dynamic_cast<const ProcessorLinkGroup*>(group))
                numbers.push_back(group->number());
    }
    std::sort(numbers.begin(), numbers.end());
    const int count = int(numbers.size());
    const int perPage = std::max(1, columns);
    // Rounds up: 13 numbers in 5 columns give 2 full pages, and as 10 < 13 a third.
    pages = count / perPage + (perPage * (count / perPage) < count ? 1 : 0);
    // Groups may have gone since the last call, so the page is pulled back into range; without
    // pages std::clamp would get an upper bound below the lower one.
    page = pages > 0 ? std::clamp(page, 0, pages - 1) : 0;
    // No pages leave the header alone; from one page on there is the header and one row of
    // numbers.
    setFixedHeight((pages < 2 ? pages + 1 : 2) * cell + 1);
    update();
}

QRect ClickPop::previousRect() const
{
    return QRect(0, 0, pager, cell);
}

QRect ClickPop::nextRect() const
{
    return QRect(width() - 1 - pager, 0, pager, cell);
}

QRect ClickPop::newRect() const
{
    const int between = nextRect().left() - pager;
    return QRect(pager, 0, between / 2, cell);
}

QRect ClickPop::clearRect() const
{
    const QRect first = newRect();
    // Takes all that newRect leaves, so an odd pixel lands here: 121 between the pagers gives 60
    // and 61.
    return QRect(first.right() + 1, 0, nextRect().left() - first.right() - 1, cell);
}

int ClickPop::numbersOnPage() const
{
    const int first = page * columns;
    return std::clamp(int(numbers.size()) - first, 0, columns);
}

QRect ClickPop::numberRect(int i) const
{
    QRect placed;
    int x = 0;
    int y = cell;
    for (int k = 0; k <= i; ++k) {
        if (x > width() - pager / 2) {
            x = 0;
            y += cell;
        }
        placed = QRect(x, y, cell, cell);
        x += cell;
    }
    return placed;
}

void ClickPop::paintCell(QPainter& painter, const QRect& rect, const QString& text, bool enabled) const
{
    const QPalette& colours = palette();
    QColor fill = colours.color(QPalette::Base);
    if (!enabled)
        fill = colours.color(QPalette::Window);
    else if (rect.contains(mouse))
        fill = colours.color(QPalette::Highlight).lighter(clickPopHoverLighter);
    painter.fillRect(rect, fill);
    painter.setPen(enabled ? colours.color(QPalette::Text) : colours.color(QPalette::Disabled, QPalette::Text));
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(rect);
}

void ClickPop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(cellFont);
    paintCell(painter, previousRect(), QLatin1String(clickPopPrevious), page > 0);
    paintCell(painter, newRect(), tr("New"), true);
    paintCell(painter, clearRect(), tr("Clear"), true);
    paintCell(painter, nextRect(), QLatin1String(clickPopNext), page + 1 < pages);
    const int first = page * columns;
    for (int i = 0; i < numbersOnPage(); ++i)
        paintCell(painter, numberRect(i), QString::number(numbers[size_t(first + i)]), true);
}

void ClickPop::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->pos();
    if (previousRect().contains(at)) {
        if (page > 0) {
            --page;
            update();
        }
    } else if (newRect().contains(at)) {
        emit clickedNew();
        // Reads the groups again after the signal, which shows a change made by directly connected
        // receivers.
        rebuild();
    } else if (clearRect().contains(at)) {
        emit clickedClear();
        rebuild();
    } else if (nextRect().contains(at)) {
        if (page + 1 < pages) {
            ++page;
            update();
        }
    } else {
        const int first = page * columns;
        for (int i = 0; i < numbersOnPage(); ++i) {
            if (numberRect(i).contains(at)) {
                emit clickedItem(numbers[size_t(first + i)]);
                // Leaves at once, because a receiver may have rebuilt the numbers or changed the
                // page during the signal.
                return;
            }
        }
    }
}

void ClickPop::mouseMoveEvent(QMouseEvent* event)
{
    mouse = event->pos();
    update();
}

void ClickPop::leaveEvent(QEvent*)
{
    mouse = QPoint(-1, -1);
    update();
}

void ClickPop::changeEvent(QEvent* event)
{
    // width() - 1 undoes the border pixel setGeometry adds; otherwise each font change would widen
    // the pop-up by one.
    if (event->type() == QEvent::FontChange && font() != cellFont)
        setGeometry(width() - 1, font());
    QWidget::changeEvent(event);
}

} // namespace zok::processor_ui
