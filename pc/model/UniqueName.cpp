/*
 * Makes a name differ from those taken by splitting off its trailing number and counting up from 2
 * until a free one turns up. The free function searches afresh on each call, while the namer
 * remembers the names it gave and the last number per base, which suits naming many in a row. The
 * model's array names go through a namer built for the one call.
 */
#include "model/Model.h"

#include <QRegularExpression>

#include <algorithm>

namespace zok {

namespace {

// "Main 3" and "Main " both give "Main", "12" and the empty name give an empty base, and "Main3"
// stays whole.
QString nameBase(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*) [0-9]+\\z"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]*\\z"));
    const auto match = numbered.match(name);
    if (match.hasMatch())
        return match.captured(1);
    if (name.endsWith(QLatin1Char(' ')))
        return name.left(name.size() - 1);
    if (digitsOnly.match(name).hasMatch())
        return QString();
    return name;
}

QString numberedName(const QString& base, int number)
{
    return base.isEmpty() ? QString::number(number) : base + QLatin1Char(' ') + QString::number(number);
}

} // namespace

QString uniqueName(const QString& name, const QList<QString>& taken)
{
    if (!taken.contains(name))
        return name;
    const QString base = nameBase(name);
    for (int number = 2;; ++number) {
        const QString candidate = numberedName(base, number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

UniqueNamer::UniqueNamer(const QList<QString>& taken)
    : taken_(taken.begin(), taken.end())
{
}

QString UniqueNamer::take(const QString& name)
{
    QString given = name;
    if (taken_.contains(name)) {
        const QString base = nameBase(name);
        // A reference, so the count reached is kept for the next call. A new base starts at 0 and
        // is raised to 2; with "A" and "A 2" taken, "A" becomes "A 3" and then "A 4".
        int& number = lastNumber_[base];
        number = std::max(number, 2);
        for (given = numberedName(base, number); taken_.contains(given);)
            given = numberedName(base, ++number);
    }
    taken_.insert(given);
    return given;
}

QList<QString> Model::arrayNames() const
{
    QList<QString> names;
    for (const AbstractLineArray* array : arrays_)
        names.append(QString::fromStdString(array->name()));
    return names;
}

QString Model::uniqueArrayName(const QString& name) const
{
    return UniqueNamer(arrayNames()).take(name);
}

} // namespace zok
