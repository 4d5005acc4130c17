#pragma once

#include <QImage>

class QIODevice;
class QString;

namespace zok {

// Pictures named or carried by outside files are decoded only when the size their
// header states stays within these, so that a forged header cannot make the decoder
// allocate without bound.
constexpr int maxImageSide = 16384;
constexpr qint64 maxImagePixels = qint64(64) << 20;

// A null image when the data is no picture or states a size beyond the bounds.
QImage readBoundedImage(QIODevice* device);
QImage readBoundedImage(const QString& fileName);

} // namespace zok
