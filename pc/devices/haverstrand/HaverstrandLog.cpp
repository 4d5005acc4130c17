#include "devices/haverstrand/HaverstrandLog.h"

#include <QLatin1String>

#include <algorithm>
#include <utility>
#include <vector>

namespace zok {

Q_LOGGING_CATEGORY(haverstrandLog, "sonoplexis.haverstrand")

namespace {

// The password switch and its hash, and the passphrases of the two WIFI modes.
const QLatin1String secretNames[] = {QLatin1String("SYSTEM.SECURITY."), QLatin1String("SETUP.WIFI.AP_PASS"),
                                     QLatin1String("SETUP.WIFI.STA_PASS")};

// The value of a name runs from after the blanks that follow it to the line end, or to
// the bar of an error line when the bar is not inside a quoted string.
int valueEnd(const QString& text, int from, int to)
{
    bool quoted = false;
    int i = from;
    for (; i < to; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || (c == QLatin1Char('|') && !quoted))
            break;
        if (c == QLatin1Char('"'))
            quoted = !quoted;
    }
    return i;
}

// [start, end) of every secret value that reaches into [from, to), clipped to it. A value
// never crosses a line end, so the search starts at the line that holds from: the cost
// stays with the lines the excerpt touches, however long the whole text is.
std::vector<std::pair<int, int>> secretValues(const QString& text, int from, int to)
{
    std::vector<std::pair<int, int>> ranges;
    const int lineStart = from > 0 ? text.lastIndexOf(QLatin1Char('\n'), from - 1) + 1 : 0;
    const QStringRef window = text.midRef(lineStart, to - lineStart);
    // The first secret name at or after the position, and its length.
    const auto next = [&](int after, int& length) {
        int first = -1;
        for (const QLatin1String& name : secretNames) {
            const int found = window.indexOf(name, after - lineStart);
            if (found >= 0 && (first < 0 || found < first)) {
                first = found;
                length = name.size();
            }
        }
        return first < 0 ? -1 : lineStart + first;
    };
    int length = 0;
    int at = next(lineStart, length);
    while (at >= 0) {
        int i = at + length;
        while (i < to && !text.at(i).isSpace() && text.at(i) != QLatin1Char('|'))
            ++i;
        while (i < to && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
            ++i;
        const int end = valueEnd(text, i, to);
        if (end > i && end > from)
            ranges.emplace_back(i, end);
        at = next(std::max(end, at + 1), length);
    }
    return ranges;
}

} // namespace

bool haverstrandSecretName(const QString& name)
{
    return std::any_of(std::begin(secretNames), std::end(secretNames),
                       [&name](const QLatin1String& secret) { return name.startsWith(secret); });
}

QString haverstrandLogText(const QString& text)
{
    return haverstrandLogExcerpt(text, 0, text.size());
}

QString haverstrandLogExcerpt(const QString& text, int from, int count)
{
    const int begin = std::clamp(from, 0, int(text.size()));
    const int end = begin + std::clamp(count, 0, int(text.size()) - begin);
    QString excerpt;
    int at = begin;
    for (const auto& [secretStart, secretEnd] : secretValues(text, begin, end)) {
        if (secretEnd <= at)
            continue;
        if (secretStart >= end)
            break;
        excerpt += text.midRef(at, std::max(secretStart, at) - at);
        excerpt += QLatin1String(haverstrandRedacted);
        at = std::min(secretEnd, end);
    }
    excerpt += text.midRef(at, end - at);
    return excerpt;
}

} // namespace zok
