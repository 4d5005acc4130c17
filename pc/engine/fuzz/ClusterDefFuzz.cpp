// A cluster definition file as the array dialog reads it: whole, through the file
// reader, and as the text of one definition.

#include "engine/ClusterDef.h"

#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    QTemporaryFile file;
    if (file.open()) {
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        CClusterDefArray defs;
        defs.LoadFile(file.fileName().toStdString(), 0);
        defs.FindByName(text);
    }
    const CClusterDef def(text);
    return def.m_nEnclosures < 0;
}
