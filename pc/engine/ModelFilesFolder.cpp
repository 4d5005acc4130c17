#include "engine/ModelFilesFolder.h"

#include "engine/RegistryText.h"

std::string ModelFilesFolder()
{
    return GetRegistryText("HKEY_LOCAL_MACHINE\\SOFTWARE\\ZOK\\Glimno", "Model Files", "");
}
