#include "definitions/QuembraIndexExpression.h"

#include "core/TextScanner.h"

#include <QDebug>

namespace zok {

QVariant evaluateIndexExpression(const QString& expression, const QuembraPDFReadContext& context)
{
    const QString text = expression.trimmed();
    TextScanner head(text);
    if (!head.accept(QLatin1Char('\\')) || !head.accept(QLatin1Char('I')))
        return QVariant();
    if (head.atEnd())
        return QVariant(context.index);
    if (!head.accept(QLatin1Char(':')))
        return QVariant();

    float value = 0.0f;
    if (!indexListValue(text.mid(head.position()), context.index, value)) {
        qDebug() << "Not enough values for index" << context.index << " in expression:" << expression;
        return QVariant(0.0f);
    }
    return QVariant(value);
}

} // namespace zok
