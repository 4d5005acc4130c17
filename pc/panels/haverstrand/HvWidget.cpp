/*
 * Keeps the processor, channel and box colour that the panels derived from it share, and paints
 * the rounded box behind their contents when that was asked for at construction.
 */
#include "panels/haverstrand/HvWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandProcessor.h"

#include <QPainter>
#include <QPainterPath>

namespace zok::processor_ui {

HvWidget::HvWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent, bool roundedBox)
    : QWidget(parent), hvProcessor(processor), hvChannel(channel), rounded(roundedBox)
{
    setBackgroundRole(QPalette::Window);
    // The colour is copied from the palette once, so a later palette change leaves the box as it
    // is until setBackgroundColour is called.
    background = palette().color(backgroundRole());
    setMinimumWidth(dpiScaleRounded(minimumPanelWidth));
}

HaverstrandProcessor* HvWidget::processor() const
{
    return hvProcessor.data();
}

void HvWidget::setBackgroundColour(const QColor& colour)
{
    background = colour;
    update();
}

void HvWidget::setShown(bool shown)
{
    setVisible(shown);
}

void HvWidget::channelChanged()
{
}

void HvWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!rounded)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius, Qt::AbsoluteSize);
    painter.fillPath(box, background);
}

} // namespace zok::processor_ui
