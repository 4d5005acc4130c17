/*
 * Defines the interface's destructor outside the header, in one place.
 */
#include "shell/services/ModuleHealthReports.h"

namespace zok {

ModuleHealthReports::~ModuleHealthReports() = default;

} // namespace zok
