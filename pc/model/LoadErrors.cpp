/*
 * Collects load problems in one list kept sorted by code, so entries come out grouped whatever
 * order they were reported in.
 */
#include "model/LoadErrors.h"

#include <algorithm>

namespace zok {

const QString notADocumentDetail = QStringLiteral("Not an ZOKSonoplexis file.");

void LoadErrors::add(int code, const QString& detail)
{
    for (const auto& entry : entries_)
        if (entry.first == code && entry.second == detail)
            return;
    // upper_bound lands behind the last entry of the same code: with codes 2, 6, 6, 8 a new 6 goes
    // before the 8.
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), code,
                                        [](int value, const std::pair<int, QString>& entry) { return value < entry.first; });
    entries_.insert(after, {code, detail});
}

QList<QString> LoadErrors::details(int code) const
{
    QList<QString> result;
    for (const auto& entry : entries_)
        if (entry.first == code)
            result.append(entry.second);
    return result;
}

QString LoadErrors::detail(int code) const
{
    for (const auto& entry : entries_)
        if (entry.first == code)
            return entry.second;
    // A stored empty detail looks the same; has tells the two apart.
    return QString();
}

bool LoadErrors::has(int code) const
{
    return std::any_of(entries_.begin(), entries_.end(), [code](const auto& entry) { return entry.first == code; });
}

} // namespace zok
