#include "designview/ImageQuarterTurn.h"

#include <QTransform>

namespace zok {

void rotateImageQuarter(int kind, const QImage& source, QImage& destination)
{
    // Image rows run downwards, so a turn counter-clockwise on screen is a turn by
    // minus the angle in image coordinates.
    qreal degrees = 0.0;
    if (kind == 1)
        degrees = 270.0;
    else if (kind == 2)
        degrees = 180.0;
    else if (kind == 3)
        degrees = 90.0;
    destination = degrees == 0.0 ? source : source.transformed(QTransform().rotate(degrees));
}

} // namespace zok
