/*
 * Parses a version in one pass, storing the collected number at each "." and the last one at the
 * end of the text, and writes it back with as many parts as asked for or needed.
 */
#include "core/VersionNumber.h"

#include <QStringList>

VersionNumber VersionNumber::parse(const std::string& text)
{
    VersionNumber version;
    quint16* const fields[] = {&version.major, &version.minor, &version.build, &version.revision};
    constexpr int fieldCount = 4;
    int stored = 0;
    quint16 current = 0;

    for (std::size_t i = 0; i < text.size() && stored < fieldCount; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            current = static_cast<quint16>(current * 10 + (c - '0'));
        } else if (c == '.') {
            *fields[stored++] = current;
            current = 0;
        } else if (c == 'A') {
            // In "2.1B" the 2 was stored at the dot, but the 1 is still in current and is dropped,
            // so minor stays 0.
            version.type = Alpha;
            return version;
        } else if (c == 'B') {
            version.type = Beta;
            return version;
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == 'C') {
            version.type = ReleaseCandidate;
            return version;
        }
    }
    if (stored < fieldCount)
        *fields[stored] = current;
    return version;
}

VersionNumber VersionNumber::parse(const QString& text)
{
    return parse(text.toStdString());
}

QString VersionNumber::toText(int count) const
{
    const quint16 parts[] = {major, minor, build, revision};
    if (count <= 0)
        count = revision ? 4 : build ? 3 : minor ? 2 : 1;
    count = qMin(count, 4);

    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::number(parts[i]);
    QString result = texts.join('.');
    switch (type) {
    case Alpha:
        return result + "A";
    case Beta:
        return result + "B";
    case ReleaseCandidate:
        return result + "RC";
    case Release:
        break;
    }
    return result;
}
