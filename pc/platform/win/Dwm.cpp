#include "win/Dwm.h"

namespace win {

long dwmSetWindowAttribute(quintptr, int, int)
{
    return 0;
}

} // namespace win
