#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace {

// The pixels of a grab of the widget that have the colour, ignoring alpha.
inline int pixelsOfColour(QWidget* widget, const QColor& colour)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

} // namespace
