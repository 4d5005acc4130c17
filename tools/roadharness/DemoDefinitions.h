#pragma once

#include <QString>

namespace zok::road {

// Writes the demo product packages into the settings folder the definition
// library loads from; false with the script's complaint in failure.
bool writeDemoDefinitions(QString& failure);

} // namespace zok::road
