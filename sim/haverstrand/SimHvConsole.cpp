/*
 * Prints one line per call and flushes it at once; the clock starts with the first call.
 */
#include "sim/haverstrand/SimHvConsole.h"

#include <QElapsedTimer>

#include <cstdio>

namespace sim {

void simHvPrint(const char* kind, const QString& text)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    std::printf("%s %lld %s\n", kind, static_cast<long long>(clock.elapsed()), text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace sim
