// A preset.xml as a user may have edited or exchanged it: read as far as it goes,
// and whatever project name it gives, the project copy's path stays in the slot.

#include "service/PresetInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    buffer.open(QIODevice::ReadOnly);
    zok::PresetInfo record(1);
    record.readXml(buffer);
    const QString path = record.projectFilePath();
    if (!path.isEmpty() && QFileInfo(path).absolutePath() != QDir(record.folderPath()).absolutePath())
        std::abort();
    // What was read writes a preset that reads back whole, with the same modules.
    QBuffer again;
    again.setData(record.xmlText());
    again.open(QIODevice::ReadOnly);
    zok::PresetInfo copy(1);
    if (!copy.readXml(again) || copy.devices.size() != record.devices.size() || copy.recalled != record.recalled)
        std::abort();
    return 0;
}
