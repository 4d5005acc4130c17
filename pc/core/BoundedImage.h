#pragma once

#include <QImage>

class QIODevice;
class QSize;
class QString;

namespace zok {

// Pictures named or carried by outside files are decoded only when the size their
// header states stays within these, so that a forged header cannot make the decoder
// allocate without bound.
constexpr int maxImageSide = 16384;
constexpr qint64 maxImagePixels = qint64(64) << 20;

// True for a valid size beyond the bounds; an unknown (invalid) size is left to the
// decoder and the allocation limit of Qt's image reader.
bool exceedsImageBounds(const QSize& size);

// A null image when the data is no picture or states a size beyond the bounds.
QImage readBoundedImage(QIODevice* device);
QImage readBoundedImage(const QString& fileName);

} // namespace zok
