#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace zok::testing {

// A copy of the committed demo without its amplifiers: their families need widgets,
// which a windowless session has not, and a design with amplifiers keeps no undo
// history. What the session tests look at is the hall, the arrays and their models.
inline bool copyDemoDesignWithoutProcessors(const QString& demo, const QString& copy)
{
    QFile source(demo);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(source.readAll());
    text.remove(QRegularExpression(QStringLiteral("<processor\\b.*?</processor>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    QFile target(copy);
    return target.open(QIODevice::WriteOnly) && target.write(text.toUtf8()) >= 0;
}

} // namespace zok::testing
