/*
 * Reads the model folder from the registry and rejects file names such as "a/b" or "x..y" before
 * they are joined to it.
 */
#include "engine/ModelFilesFolder.h"

#include "engine/RegistryText.h"

#include <QDir>
#include <QString>

std::string ModelFilesFolder()
{
    return GetRegistryText("HKEY_LOCAL_MACHINE\\SOFTWARE\\ZOK\\Glimno", "Model Files", "");
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos
        && !QDir::isAbsolutePath(QString::fromStdString(name));
}
