#include "model/Model.h"

#include <QRegularExpression>

namespace zok {

namespace {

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

} // namespace

QString uniqueName(const QString& name, const QList<QString>& taken)
{
    if (!taken.contains(name))
        return name;
    const QString base = nameBase(name);
    for (int number = 2;; ++number) {
        const QString candidate = base.isEmpty() ? QString::number(number) : base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString Model::uniqueArrayName(const QString& name) const
{
    QList<QString> taken;
    for (const AbstractLineArray* array : arrays_)
        taken.append(QString::fromStdString(array->name()));
    return uniqueName(name, taken);
}

} // namespace zok
