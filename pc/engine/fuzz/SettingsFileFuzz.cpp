// The settings file the registry store reads at start, then a read of the values
// the engine asks for.

#include "engine/ModelFilesFolder.h"
#include "engine/RegistryText.h"
#include "win/Registry.h"

#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    win::loadRegistryFile(file.fileName());
    std::uint32_t number = 0;
    std::string text;
    ReadRegistryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\ZOK\\Glimno", "Model Files", number, text);
    ModelFilesFolder();
    return 0;
}
