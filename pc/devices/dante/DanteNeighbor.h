#pragma once

#include <QString>
#include <QtGlobal>

namespace zok {

// Sides of a cabinet as the infra-red neighbour links name them.
enum DantePosition {
    DantePositionUnknown = 0,
    DantePositionTop = 1,
    DantePositionBottom = 2,
    DantePositionLeft = 3,
    DantePositionRight = 4,
    DantePositionFront = 5,
    DantePositionBack = 6,
    DantePositionTop2 = 7,
    DantePositionBottom2 = 8
};

// "unknown", "top", … "bottom2"; an empty text outside 0 to 8.
QString dantePositionText(int position);
// The side facing the given one: top and bottom, left and right; unknown for
// the others.
int dantePositionCounterpart(int position);

// One infra-red neighbour of a loudspeaker.
struct DanteNeighbor
{
    // The neighbour's id text.
    QString neighbor;
    // The neighbour's side that faces this device.
    qint32 facingPosition = 0;
    qint32 manufacturerCode = 0;
    qint32 modelCode = 0;
};

} // namespace zok
