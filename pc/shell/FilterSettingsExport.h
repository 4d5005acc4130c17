#pragma once

#include "assistant/services/Param.h"

#include <QString>

#include <vector>

namespace zok {
class DanteManager;
class LineArray;
} // namespace zok

// The filter-settings text file: one block per loudspeaker module bound to a device
// that has stored values, in the order of the arrays and of their modules:
//   PRODUCT <product in upper case>
//   SPEAKER <group>:<array>:<product>:<module index>, or the device's own name
//   <parameter name> <value>, one line per value in ascending id order
// Lines end with CR LF.

// The text of a value by its tag: a real as a standard stream writes a float, a
// truth value as 1 or 0, anything else as an unsigned 32-bit number.
QString filterValueText(const zok::ParamValue& value);
// The blocks of the arrays' modules; the device manager, when there is one, gives
// the names of the bound devices it holds. Empty when no module has values.
QString filterSettingsText(const std::vector<zok::LineArray*>& arrays, const zok::DanteManager* dante);
// The chosen path with ".txt" appended unless it ends so, in any case.
QString filterSettingsPath(const QString& chosen);
