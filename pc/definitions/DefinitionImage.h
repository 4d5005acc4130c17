#pragma once

#include "core/Point3D.h"

#include <QDomElement>
#include <QImage>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace zok {

// A picture entry of the package placed as a flat quad in the product's coordinates.
struct DefinitionImage
{
    bool read(const QDomElement& element);

    qint32 view = 0;
    QString file;
    Point3D top_left;
    Point3D top_right;
    Point3D bottom_left;
    Point3D bottom_right;
};

// Decoded package images, kept for the life of the program: entries are only ever
// appended, so an image handed out stays valid. Used from the GUI thread only.
struct DefinitionImageCache
{
    struct Entry
    {
        QString key;
        std::unique_ptr<QImage> image;
    };

    // Images live in their own allocations, so growing the list moves no image.
    std::vector<Entry> entries;
};

} // namespace zok
