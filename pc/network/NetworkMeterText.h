#pragma once

#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QStaticText>
#include <QString>

class QColor;
class QPainter;

namespace zok {

// A line of a meter (its title, a scale label) laid out once in its font and drawn
// from an image of it, made again only when its colour or its sub-pixel place on the
// device changes: a view shows hundreds of meters whose titles and scales rarely
// change, and copying a small image costs far less than placing glyphs. Under a
// transform other than a translation the text is drawn itself.
class NetworkMeterText
{
public:
    NetworkMeterText() = default;
    NetworkMeterText(const QString& text, const QFont& font);

    const QString& text() const { return shownText; }
    const QFont& font() const { return textFont; }
    QSizeF size() const { return laidOut.size(); }
    void draw(QPainter* painter, const QPointF& topLeft, const QColor& colour);

private:
    QString shownText;
    QFont textFont;
    QStaticText laidOut;
    QPixmap image;
    QRect inked;
    QPointF imagePlace;
    QRgb imageColour = 0;
};

} // namespace zok
