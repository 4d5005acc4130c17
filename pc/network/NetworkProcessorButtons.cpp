/*
 * Draws the two small child items that sit on a processor item, a state indicator and an "Edit"
 * button. The indicator paints from flags its owner sets; the setters do not repaint, so the owner
 * calls update() after changing them, as updatePowerButton() does. The button keeps its click to
 * itself and hands it to the parent item on release.
 */
#include "network/NetworkProcessorButtons.h"

#include "network/NetworkProcessor.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace zok {

namespace {

const QColor poweredOn(145, 210, 145);
const QColor poweredOff(210, 145, 145);
constexpr double buttonRadius = 2.0;

} // namespace

// Scaling keeps the proportions, so an image can end up smaller than the rectangle on one side: 20
// by 10 in a 16 by 16 rectangle becomes 16 by 8, drawn from the top left.
ProcessorPowerButton::ProcessorPowerButton(const QPixmap& off, const QPixmap& on, const QRectF& rect,
                                           QGraphicsItem* parent)
    : QGraphicsItem(parent),
      offImage(off.scaled(rect.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)),
      onImage(on.scaled(rect.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)), box(rect)
{
    // With no button accepted, a press falls through to the item underneath, which can be selected
    // or dragged from here too.
    setAcceptedMouseButtons(Qt::NoButton);
}

QColor ProcessorPowerButton::discColour() const
{
    return isConnected ? (isOn ? poweredOn : poweredOff) : QColor();
}

QRectF ProcessorPowerButton::boundingRect() const
{
    return box.adjusted(-1, -1, 1, 1);
}

void ProcessorPowerButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    if (isConnected) {
        const QColor disc = discColour();
        painter->setPen(disc);
        painter->setBrush(disc);
        painter->drawEllipse(boundingRect());
    }
    painter->drawPixmap(box.topLeft().toPoint(), isOn ? onImage : offImage);
}

ProcessorEditButton::ProcessorEditButton(const QRectF& rect, const QFont& font, QGraphicsItem* parent)
    : QGraphicsItem(parent), box(rect), font(font)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

QRectF ProcessorEditButton::boundingRect() const
{
    return box.adjusted(-1, -1, 1, 1);
}

void ProcessorEditButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Undoes the margin of boundingRect() and takes one unit off the right and bottom, so the
    // outline stays within the box: a 40 by 16 box gives a 39 by 15 face.
    const QRectF face = boundingRect().adjusted(1, 1, -2, -2);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(NetworkProcessor::textColour);
    painter->setBrush(NetworkProcessor::buttonColour);
    painter->drawRoundedRect(face, buttonRadius, buttonRadius);
    painter->setFont(font);
    painter->drawText(face, Qt::AlignCenter, QCoreApplication::translate("NetworkProcessor", "Edit"));
}

void ProcessorEditButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Taken, so the release comes here rather than starting a drag of the item.
    event->accept();
}

void ProcessorEditButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A disabled button has still taken the press, so the click ends here without effect.
    if (event->button() != Qt::LeftButton || !enabled)
        return;
    if (auto* item = dynamic_cast<NetworkProcessor*>(parentItem()))
        item->editButtonClicked();
}

} // namespace zok
