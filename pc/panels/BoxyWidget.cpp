#include "panels/BoxyWidget.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace zok::processor_ui {

namespace {

constexpr qreal cornerRadius = 10.0;
constexpr int highlightPenWidth = 3;
// How far the highlight reaches above and below its anchors, by their height.
constexpr float highlightReach = 0.74f;

int indexIn(QLayout* layout, QLayoutItem* item)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i) == item)
            return i;
    }
    return -1;
}

} // namespace

BoxyWidget::BoxyWidget(QWidget* parent)
    : QWidget(parent)
{
    takePaletteColor();
}

void BoxyWidget::takePaletteColor()
{
    colour = palette().color(backgroundRole());
    update();
}

void BoxyWidget::setBoxColor(const QColor& boxColour)
{
    colour = boxColour;
    update();
}

void BoxyWidget::updateHighlight()
{
    if (!topLeftAnchor || !rightAnchor || !bottomAnchor)
        return;
    const QPoint p1 = topLeftAnchor->mapTo(this, topLeftAnchor->rect().bottomLeft());
    const QPoint p2 = rightAnchor->mapTo(this, rightAnchor->rect().topRight());
    const int h = p2.y() - p1.y();
    const int d = int(float(h) * highlightReach);
    const QPoint p3 = topLeftAnchor->mapTo(this, topLeftAnchor->rect().topLeft());
    const QPoint p4 = bottomAnchor->mapTo(this, bottomAnchor->rect().bottomLeft());
    highlight = QRect(QPoint(p1.x() - h, p3.y() - d), QPoint(p2.x() + h - 1, p4.y() + d - 1));
    update();
}

void BoxyWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect(), cornerRadius, cornerRadius);
    painter.fillPath(box, colour);
    if (highlighted) {
        QPainterPath marked;
        marked.addRoundedRect(highlight, cornerRadius, cornerRadius);
        painter.fillPath(marked, QBrush(Qt::darkGray, Qt::BDiagPattern));
        painter.strokePath(marked, QPen(QBrush(Qt::darkGray), highlightPenWidth, Qt::SolidLine, Qt::SquareCap,
                                        Qt::BevelJoin));
    }
}

void BoxyWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (highlighted)
        updateHighlight();
}

void BoxyWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (highlighted)
        updateHighlight();
}

QWidget* wrapInBoxyWidget(QWidget* widget)
{
    auto* box = new BoxyWidget;
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(widget);
    return box;
}

QWidget* replaceSpacerWithBoxyWidget(QBoxLayout* layout, QWidget* widget)
{
    const int index = layout->indexOf(widget);
    if (index < 0)
        return nullptr;
    delete layout->takeAt(index);
    auto* box = new BoxyWidget;
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(widget);
    layout->insertWidget(index, box);
    return box;
}

QWidget* replaceWidgetWithBoxyWidget(QWidget* widget, QWidget* parent)
{
    auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
    const int index = layout ? layout->indexOf(widget) : -1;
    if (index < 0)
        return nullptr;
    delete layout->takeAt(index);
    auto* box = new BoxyWidget;
    box->setBackgroundRole(QPalette::Window);
    box->setForegroundRole(QPalette::WindowText);
    box->takePaletteColor();
    // Qt hands a layout that belongs to another widget over with its child widgets.
    if (QLayout* own = widget->layout())
        box->setLayout(own);
    delete widget;
    layout->insertWidget(index, box);
    return box;
}

QWidget* replaceLayoutWithBoxyWidget(QBoxLayout* layout, QLayout* inner)
{
    const int index = indexIn(layout, inner);
    if (index < 0)
        return nullptr;
    layout->takeAt(index);
    auto* box = new BoxyWidget;
    box->setLayout(inner);
    layout->insertWidget(index, box);
    return box;
}

ProcBaseWidget::ProcBaseWidget(QWidget* parent)
    : BoxyWidget(parent)
{
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    takePaletteColor();
}

void ProcBaseWidget::interfaceEnabledChanged(bool) {}

} // namespace zok::processor_ui
