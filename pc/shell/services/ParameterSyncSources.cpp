/*
 * Defines the interface's destructor outside the header, in one place.
 */
#include "shell/services/ParameterSyncSources.h"

namespace zok {

ParameterSyncSources::~ParameterSyncSources() = default;

} // namespace zok
