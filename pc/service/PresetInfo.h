#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <set>
#include <vector>

class QIODevice;

namespace zok {

class AbstractLineArray;
class Model;

// One module of a stored preset: its Dante device name, its governor's parameter
// state CRC at the time (0 for a module without a governor) and the input source
// its binding named.
struct PresetDevice
{
    quint32 crc = 0;
    QString id;
    quint32 channelId = 0;
    QString sourceId;
    quint32 sourceChannelId = 0;

    bool operator==(const PresetDevice& other) const
    {
        return crc == other.crc && id == other.id && channelId == other.channelId && sourceId == other.sourceId
            && sourceChannelId == other.sourceChannelId;
    }
};

// The PC's record of one of the ten preset slots, kept in a folder of its own below
// the settings folder: "preset.xml", which names the preset and its modules, and a
// copy of the project as it was stored, from which a recall lists the arrays of that
// time. GUI thread only.
class PresetInfo
{
public:
    explicit PresetInfo(int index);
    ~PresetInfo();
    PresetInfo(const PresetInfo&) = delete;
    // Takes everything but the other record's loaded document; this record's own is
    // dropped, so that a loaded document is never shared.
    PresetInfo& operator=(const PresetInfo& other);

    // The slot folder holds a "preset.xml".
    bool exists() const;
    // Reads "preset.xml" as far as it is readable; true when it was read whole and
    // its root is "preset". The slot number stays the record's own.
    bool load();
    // Writes "preset.xml" and, unless keepFolder, first empties the folder and then
    // writes the project copy from liveModel. False when a file could not be written.
    bool save(bool keepFolder);
    // Removes every file of the folder; the folder stays.
    void clearFolder() const;

    // liveModel, else the project copy read once (without its processors); null when
    // there is none or it does not read.
    Model* model();
    // The arrays of the preset's document that the last recall chose.
    std::vector<AbstractLineArray*> presetArrays();
    // Device name to stored CRC for the modules of those arrays; every stored module
    // while no recall was recorded.
    QMap<QString, quint32> deviceCrcs();

    QString folderPath() const;
    QString xmlPath() const;
    // Empty when the stored file name is not a plain name in the folder, so that a
    // changed record never reaches outside its slot.
    QString projectFilePath() const;

    // A file name without any folder part; the stored name of a project copy must be
    // one.
    static bool isPlainFileName(const QString& name);

    // The record as "preset.xml" holds it, and read back from such bytes.
    QByteArray xmlText() const;
    bool readXml(QIODevice& source);

    std::set<qint64> recalled;
    int index = 0;
    QString name;
    QString description;
    QString projectFileName;
    Model* liveModel = nullptr;
    QList<PresetDevice> devices;

private:
    bool writeProjectFile() const;

    Model* loadedModel = nullptr;
};

} // namespace zok
