#pragma once

#include "devices/dante/DanteNeighbor.h"

#include <QMap>
#include <QtGlobal>

namespace zok {

// The infra-red neighbour table a governor loudspeaker answers with: two
// words per position from word 4 on, positions 1 to 4, or 1 to 8 in a reply
// of exactly 28 words, then each position's change count. Entries without
// an address are skipped; a reply shorter than 16 words changes nothing.
// False when the reply was too short to carry the table.
bool readNeighbourReply(const quint32* words, quint32 count, QMap<int, DanteNeighbor>& neighbours);

} // namespace zok
