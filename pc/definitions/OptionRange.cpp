/*
 * Parses an option's range text in one pass, where trailing characters make the whole text
 * invalid: with '-' as separator, "4-8" gives (4, 8), but "4-8x" gives (0, 0).
 */
#include "definitions/OperatingMode.h"
#include "definitions/OptionRangeScanner.h"

namespace zok {

OptionRange parseOptionRange(const QString& text, QChar separator)
{
    OptionRangeScanner scanner(text);
    qint16 first = 0;
    scanner.skipSpace();
    if (!scanner.number(first))
        return OptionRange();
    scanner.skipSpace();
    if (scanner.atEnd())
        return makeOptionRange(first, first);
    if (scanner.take(separator)) {
        qint16 second = 0;
        scanner.skipSpace();
        if (!scanner.number(second))
            return OptionRange();
        scanner.skipSpace();
        return scanner.atEnd() ? makeOptionRange(first, second) : OptionRange();
    }
    // Reached only if the separator did not match, giving "4+" as (4, -1).
    if (scanner.take(QLatin1Char('+'))) {
        scanner.skipSpace();
        return scanner.atEnd() ? makeOptionRange(first, -1) : OptionRange();
    }
    return OptionRange();
}

} // namespace zok
