#include "definitions/QuembraNameRange.h"

#include "core/TextScanner.h"

namespace zok {

namespace {

bool isDigitAt(const QString& text, int position)
{
    return position < text.size() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9');
}

// A letter with a Latin-1 code.
bool isLetterAt(const QString& text, int position)
{
    return position < text.size() && text.at(position).isLetter() && text.at(position).unicode() <= 0xFF;
}

} // namespace

QString QuembraNameRange::nameFor(qint64 value) const
{
    const QString valueText = kind == Letter ? QString(QChar(ushort(value))) : QString::number(value);
    return prefix + valueText + suffix;
}

bool parseNameRange(const QString& name, QuembraNameRange& range)
{
    const int open = name.indexOf(QLatin1Char('['));
    if (open < 0)
        return false;
    const QString rest = name.mid(open + 1);
    TextScanner scanner(rest);
    QuembraNameRange found;
    if (isDigitAt(rest, 0)) {
        found.kind = QuembraNameRange::Numeric;
        if (!scanner.readInt(found.from) || !scanner.accept(QLatin1Char('-')) || !isDigitAt(rest, scanner.position())
            || !scanner.readInt(found.to))
            return false;
    } else if (isLetterAt(rest, 0)) {
        found.kind = QuembraNameRange::Letter;
        found.from = rest.at(0).unicode();
        scanner.accept(rest.at(0));
        if (!scanner.accept(QLatin1Char('-')) || !isLetterAt(rest, scanner.position()))
            return false;
        found.to = rest.at(scanner.position()).unicode();
        scanner.accept(rest.at(scanner.position()));
    } else {
        return false;
    }
    if (!scanner.accept(QLatin1Char(']')))
        return false;
    found.prefix = name.left(open);
    found.suffix = rest.mid(scanner.position());
    range = found;
    return true;
}

} // namespace zok
