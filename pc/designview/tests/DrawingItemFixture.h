#pragma once

#include "DesignViewInputFixture.h"

#include "designview/DesignViewDrawing.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace zok {
class Drawing;
}

namespace zok::testing {

// The design view of the fixture's venue with drawings made from pictures of the
// test's own: a picture of 200 by 100 pixels becomes a floor plan of 10 m by 5 m.
class DrawingItemTest : public DesignViewInputTest
{
protected:
    // A picture of the size in the colour, its top left quarter in the other one.
    static QImage picture(int width, int height, const QColor& colour, const QColor& corner);
    // The drawing of the picture, added to the venue, its reference point at c0.
    Drawing* addDrawing(const QImage& image, const QString& name = QStringLiteral("Plan"));
    DesignViewDrawing* itemOf(const Drawing* drawing) const;

    QTemporaryDir folder;
    int pictures = 0;
};

} // namespace zok::testing
