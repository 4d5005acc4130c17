/*
 * Holds the current mode within the known values and reports whether a request changed it.
 */
#include "designview/ViewMode.h"

namespace zok {

ViewMode::~ViewMode() = default;

int ViewMode::validMode(int mode)
{
    return mode >= Free && mode <= Side ? mode : Free;
}

bool ViewMode::setViewMode(int mode)
{
    // Replaced before the comparison, so an unknown value returns false while Free is current.
    mode = validMode(mode);
    if (mode == mode_)
        return false;
    mode_ = mode;
    return true;
}

} // namespace zok
