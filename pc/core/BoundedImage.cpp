#include "core/BoundedImage.h"

#include <QImageReader>

namespace zok {

namespace {

QImage readWithin(QImageReader& reader)
{
    if (exceedsImageBounds(reader.size()))
        return QImage();
    return reader.read();
}

} // namespace

bool exceedsImageBounds(const QSize& size)
{
    return size.isValid()
           && (size.width() > maxImageSide || size.height() > maxImageSide
               || qint64(size.width()) * size.height() > maxImagePixels);
}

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

BoundedImageRead readBoundedImageFile(const QString& fileName, bool autoTransform)
{
    QImageReader reader(fileName);
    reader.setAutoTransform(autoTransform);
    BoundedImageRead read;
    read.statedSize = reader.size();
    if (exceedsImageBounds(read.statedSize))
        return read;
    read.image = reader.read();
    if (read.image.isNull())
        read.error = reader.errorString();
    return read;
}

} // namespace zok
