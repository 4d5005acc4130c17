#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace zok {

// Pictures named or carried by outside files are decoded only when the size their
// header states stays within these, so that a forged header cannot make the decoder
// allocate without bound.
constexpr int maxImageSide = 16384;
constexpr qint64 maxImagePixels = qint64(64) << 20;

// True for a size beyond the bounds. A stated side may be negative (a bottom-up
// bitmap's height as its header gives it, which the decoder makes positive), so
// sides count by their magnitude; the unknown size (-1, -1) is left to the decoder
// and the allocation limit of Qt's image reader.
bool exceedsImageBounds(const QSize& size);

// A null image when the data is no picture, or states or makes a size beyond the
// bounds.
QImage readBoundedImage(QIODevice* device);
QImage readBoundedImage(const QString& fileName);

// What reading a picture file gave: the image (null as above), the size the file
// states (invalid when it states none; the size of the picture made when that is
// beyond the bounds) and, when the decoder gave no image, its reason.
struct BoundedImageRead
{
    QImage image;
    QSize statedSize;
    QString error;
};
// Turned and mirrored as the file says, when asked to.
BoundedImageRead readBoundedImageFile(const QString& fileName, bool autoTransform);

} // namespace zok
