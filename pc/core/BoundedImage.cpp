#include "core/BoundedImage.h"

#include <QImageReader>

namespace zok {

namespace {

// Some decoders state a size other than the one they make (a GIF's first frame,
// where the picture is its logical screen), so the picture made is held to the
// bounds too.
QImage readWithin(QImageReader& reader)
{
    if (exceedsImageBounds(reader.size()))
        return QImage();
    const QImage image = reader.read();
    return exceedsImageBounds(image.size()) ? QImage() : image;
}

} // namespace

bool exceedsImageBounds(const QSize& size)
{
    const qint64 width = qAbs(qint64(size.width()));
    const qint64 height = qAbs(qint64(size.height()));
    return width > maxImageSide || height > maxImageSide || width * height > maxImagePixels;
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
    const QImage image = reader.read();
    if (exceedsImageBounds(image.size())) {
        read.statedSize = image.size();
        return read;
    }
    read.image = image;
    if (read.image.isNull())
        read.error = reader.errorString();
    return read;
}

} // namespace zok
