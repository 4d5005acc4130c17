#include "network/NetworkMeterText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <gtest/gtest.h>

namespace {

using namespace zok;

constexpr int side = 96;

QImage blank()
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The text as the painter draws it in place.
QImage drawnInPlace(const QTransform& transform, const QPointF& topLeft, const QString& text, const QFont& font,
                    const QColor& colour)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setTransform(transform);
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawStaticText(topLeft, laidOut);
    return image;
}

QImage drawnFromImage(NetworkMeterText& text, const QTransform& transform, const QPointF& topLeft,
                      const QColor& colour)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setTransform(transform);
    text.draw(&painter, topLeft, colour);
    return image;
}

// One text object drawn at one place after another, as a meter moved about a view and
// recoloured by a theme is: every frame must match the text drawn in place, whatever
// the fraction of a pixel or the colour of the frame before.
TEST(NetworkMeterText, DrawsEveryPixelAsTheTextDrawnInPlace)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(7.0);
    NetworkMeterText text(QStringLiteral("-60 dBu"), font);
    struct Case
    {
        QTransform transform;
        QPointF topLeft;
        QColor colour;
    };
    const Case cases[] = {
        {QTransform(), {4, 4}, Qt::black},
        {QTransform::fromTranslate(0.5, 33.5), {7.25, 2.75}, Qt::black},
        {QTransform::fromTranslate(0.5, 33.5), {7.25, 2.75}, QColor(64, 64, 64)},
        {QTransform::fromTranslate(60, 67.5), {-40.6, -50.125}, Qt::black},
        {QTransform::fromScale(2, 2), {3, 5}, QColor(176, 176, 176)},
        {QTransform(), {4, 4}, Qt::black},
    };
    for (const Case& c : cases) {
        const QImage expected = drawnInPlace(c.transform, c.topLeft, text.text(), font, c.colour);
        ASSERT_NE(expected, blank()) << "the text shows";
        EXPECT_EQ(drawnFromImage(text, c.transform, c.topLeft, c.colour), expected)
            << c.topLeft.x() << ", " << c.topLeft.y() << " in " << qPrintable(c.colour.name()) << " under "
            << c.transform.m11() << "x";
    }
}

TEST(NetworkMeterText, AnEmptyTextDrawsNothing)
{
    NetworkMeterText text(QString(), QGuiApplication::font());
    EXPECT_EQ(drawnFromImage(text, QTransform(), QPointF(10, 10), Qt::black), blank());
}

} // namespace
