#pragma once

#include <QImage>

namespace zok {

// The pixel copy of a quarter turn: kind 1 turns 90 degrees counter-clockwise (the
// pixel (i, j) goes to (j, w - 1 - i)), 2 by 180 degrees, 3 by 90 degrees clockwise.
// The copy keeps the source's format; any other kind copies the image unturned.
void rotateImageQuarter(int kind, const QImage& source, QImage& destination);

} // namespace zok
