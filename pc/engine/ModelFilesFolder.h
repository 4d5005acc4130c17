#pragma once

#include <string>

// The folder of the engine's model and cluster-definition files as the
// installation recorded it: the text of "Model Files" under
// "HKEY_LOCAL_MACHINE\SOFTWARE\ZOK\Glimno"; empty when it is missing or no text.
std::string ModelFilesFolder();

// A name that can be joined to a folder without leading out of it: not empty, no
// "/" or "\\", no "..", not absolute.
bool IsPlainFileName(const std::string& name);
