#include "network/NetworkMute.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace zok {

namespace {

const QString offImagePath = QStringLiteral(":/images/MuteOffLetter.png");
const QString onImagePath = QStringLiteral(":/images/MuteOnLetter.png");
constexpr double buttonOpacity = 0.8;

// Scaled into the size, keeping its shape, with the button's opacity made part of it so
// that every repaint is a plain copy. Made once per size: a view holds many buttons.
QPixmap scaledInto(const QString& path, const QSizeF& size)
{
    const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(size.width()).arg(size.height());
    QPixmap shown;
    if (QPixmapCache::find(key, &shown))
        return shown;
    const QImage image(path);
    if (image.isNull())
        return shown;
    const QImage scaled = image.scaled(size.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage faded(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(buttonOpacity);
    painter.drawImage(0, 0, scaled);
    painter.end();
    shown = QPixmap::fromImage(faded);
    QPixmapCache::insert(key, shown);
    return shown;
}

} // namespace

NetworkMute::NetworkMute(const QRectF& rect, QGraphicsItem* parent) : NetworkChildItem(parent)
{
    updateToolTip();
    setRect(rect);
}

void NetworkMute::setRect(const QRectF& rect)
{
    prepareGeometryChange();
    offImage = scaledInto(offImagePath, rect.size());
    onImage = scaledInto(onImagePath, rect.size());
    // Without its images the button keeps the room it was given.
    box = offImage.isNull() ? QRectF(QPointF(0, 0), rect.size()) : QRectF(QPointF(0, 0), QSizeF(offImage.size()));
}

void NetworkMute::setMute(bool mute)
{
    if (muted == mute)
        return;
    muted = mute;
    updateToolTip();
    update();
}

void NetworkMute::updateToolTip()
{
    setToolTip(muted ? tr("Unmute") : tr("Mute"));
}

QRectF NetworkMute::boundingRect() const
{
    return box.adjusted(-1, -1, 1, 1);
}

void NetworkMute::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPixmap& image = muted ? onImage : offImage;
    if (image.isNull())
        return;
    const QPointF centre = box.center();
    painter->drawPixmap(QPoint(qRound(centre.x() - image.width() / 2.0), qRound(centre.y() - image.height() / 2.0)),
                        image);
}

void NetworkMute::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Taken whatever the button, so that the press neither selects nor drags the owner.
    event->accept();
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier)
        emit muteClicked(!muted);
}

void NetworkMute::mouseMoveEvent(QGraphicsSceneMouseEvent*) {}

void NetworkMute::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {}

} // namespace zok
