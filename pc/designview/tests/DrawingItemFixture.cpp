/*
 * Makes drawings for the tests by painting small pictures, saving them as PNG files in the
 * fixture's temporary folder and adding a drawing of each file to the venue, and finds the view
 * item of a drawing.
 */
#include "DrawingItemFixture.h"

#include "model/Drawing.h"
#include "model/Venue.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace zok::testing {

QImage DrawingItemTest::picture(int width, int height, const QColor& colour, const QColor& corner)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, corner);
    return image;
}

Drawing* DrawingItemTest::addDrawing(const QImage& image, const QString& name)
{
    // The counter rises before it is used, giving picture1.png, picture2.png and so on, so no
    // drawing overwrites another's file.
    const QString path = QDir(folder.path()).filePath(QStringLiteral("picture%1.png").arg(++pictures));
    EXPECT_TRUE(image.save(path));
    auto* drawing = new Drawing(path, image.width(), image.height());
    drawing->setName(name);
    model->venue()->drawings().addDrawing(drawing);
    return drawing;
}

DesignViewDrawing* DrawingItemTest::itemOf(const Drawing* drawing) const
{
    for (DesignViewItem* item : view->items())
        if (auto* shown = dynamic_cast<DesignViewDrawing*>(item); shown && shown->drawing() == drawing)
            return shown;
    return nullptr;
}

} // namespace zok::testing
