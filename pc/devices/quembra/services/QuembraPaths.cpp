/*
 * Cuts a slash path at its last slash, so "ampli/" gives "ampli".
 */
#include "devices/quembra/services/QuembraPaths.h"

namespace zok {

QString parentPath(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace zok
