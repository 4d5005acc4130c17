#include "devices/dante/DanteNeighbor.h"

namespace zok {

QString dantePositionText(int position)
{
    static const char* const texts[] = {"unknown", "top", "bottom", "left", "right", "front", "back", "top2", "bottom2"};
    if (position < DantePositionUnknown || position > DantePositionBottom2)
        return QString();
    return QString::fromLatin1(texts[position]);
}

int dantePositionCounterpart(int position)
{
    switch (position) {
    case DantePositionTop:
        return DantePositionBottom;
    case DantePositionBottom:
        return DantePositionTop;
    case DantePositionLeft:
        return DantePositionRight;
    case DantePositionRight:
        return DantePositionLeft;
    default:
        return DantePositionUnknown;
    }
}

} // namespace zok
