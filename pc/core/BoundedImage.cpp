#include "core/BoundedImage.h"

#include <QImageReader>

namespace zok {

namespace {

QImage readWithin(QImageReader& reader)
{
    const QSize size = reader.size();
    if (size.isValid()
        && (size.width() > maxImageSide || size.height() > maxImageSide
            || qint64(size.width()) * size.height() > maxImagePixels))
        return QImage();
    return reader.read();
}

} // namespace

QImage readBoundedImage(QIODevice* device)
{
    QImageReader reader(device);
    return readWithin(reader);
}

QImage readBoundedImage(const QString& fileName)
{
    QImageReader reader(fileName);
    return readWithin(reader);
}

} // namespace zok
