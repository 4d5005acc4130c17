#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The governor's current-state files as it writes them under its root folder
// ("governor" in the road's base folder), read the way the PC side checks
// what the loudspeaker keeps.
namespace zok::road {

// One current-state file of the governor: its header and its words.
struct CurrentStateFile
{
    QString path;
    quint32 version = 0;
    quint32 generation = 0;
    quint32 count = 0;
    quint32 crc = 0;
    std::vector<quint32> words;
};

// The governor's current-state files under the base folder that read whole,
// newest (highest generation) first.
std::vector<CurrentStateFile> currentStateFiles(const QString& base);
// The newest file's word of the snapshot (application) parameter; false without one.
bool newestApplicationWord(const QString& base, int parameter, quint32& word, quint32* generation = nullptr);
// The newest file's word of the GLOBAL parameter; false without one.
bool newestGlobalWord(const QString& base, int parameter, quint32& word);
// The word a float parameter is held as: its IEEE single-precision bits.
quint32 floatBits(float value);

// The CRC-32 of the snapshot block of the newest file's image, as the
// governor lays it out (parameters 1 on, at its application base + 1).
bool newestSnapshotBlockCrc(const QString& base, quint32& crc);

} // namespace zok::road
