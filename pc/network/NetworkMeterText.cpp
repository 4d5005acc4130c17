#include "network/NetworkMeterText.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Glyphs may reach past the text's advance box by their bearings.
constexpr int imageMargin = 4;

QRect inkedRect(const QImage& image)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

NetworkMeterText::NetworkMeterText(const QString& text, const QFont& font)
    : shownText(text), textFont(font), laidOut(text)
{
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), textFont);
}

void NetworkMeterText::draw(QPainter* painter, const QPointF& topLeft, const QColor& colour)
{
    if (shownText.isEmpty())
        return;
    const QTransform& device = painter->deviceTransform();
    if (device.type() > QTransform::TxTranslate) {
        painter->setFont(textFont);
        painter->setPen(colour);
        painter->drawStaticText(topLeft, laidOut);
        return;
    }
    // The image holds the text at the fraction of a pixel it has on the device and is
    // copied to whole pixels, so that the glyphs come out as if drawn in place.
    const QPointF place = device.map(topLeft);
    const QPointF fraction(place.x() - std::floor(place.x()), place.y() - std::floor(place.y()));
    if (image.isNull() || fraction != imagePlace || colour.rgba() != imageColour) {
        const QSizeF size = laidOut.size();
        QImage drawn(int(std::ceil(size.width())) + 2 * imageMargin + 1,
                     int(std::ceil(size.height())) + 2 * imageMargin + 1, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter onImage(&drawn);
        onImage.setFont(textFont);
        onImage.setPen(colour);
        onImage.drawStaticText(QPointF(imageMargin, imageMargin) + fraction, laidOut);
        onImage.end();
        // Cut to the inked pixels: every row copied costs a trip to memory.
        inked = inkedRect(drawn);
        image = QPixmap::fromImage(drawn.copy(inked));
        imagePlace = fraction;
        imageColour = colour.rgba();
    }
    if (!image.isNull())
        painter->drawPixmap(topLeft - fraction - QPointF(imageMargin, imageMargin) + QPointF(inked.topLeft()), image);
}

} // namespace zok
