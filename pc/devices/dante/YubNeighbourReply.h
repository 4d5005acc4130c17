#pragma once

#include "devices/dante/DanteNeighbor.h"

#include <QMap>
#include <QtGlobal>

namespace zok {

// The infra-red neighbour table a governor loudspeaker answers with: two
// words per position, positions 1 to 4 from word 4 on, and in a reply of
// exactly 28 words positions 5 to 8 from word 16 on. Entries without an
// address are skipped; a reply shorter than 16 words changes nothing.
// False when the reply was too short to carry the table.
bool readNeighbourReply(const quint32* words, quint32 count, QMap<int, DanteNeighbor>& neighbours);

} // namespace zok
