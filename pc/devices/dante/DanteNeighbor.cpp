#include "devices/dante/DanteNeighbor.h"

namespace zok {

QString dantePositionText(int position)
{
    static const char* const texts[] = {"unknown", "top", "bottom", "left", "right", "front", "back", "top2", "bottom2"};
    if (position < DantePositionUnknown || position > DantePositionBottom2)
        return QString();
    return QString::fromLatin1(texts[position]);
}

} // namespace zok
