#include "definitions/QuembraIndexExpression.h"

#include "shell/services/TextScanner.h"

#include <QDebug>

#include <cmath>

namespace zok {

namespace {

// A 32-bit integer holds any nine decimal digits.
constexpr int maxFractionDigits = 9;

} // namespace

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

    int position = head.position();
    for (int skipped = 0; skipped < context.index; ++skipped) {
        const int comma = text.indexOf(QLatin1Char(','), position);
        if (comma < 0) {
            position = text.size();
            break;
        }
        position = comma + 1;
    }

    const QString number = text.mid(position);
    TextScanner scanner(number);
    int whole = 0;
    if (!scanner.readInt(whole)) {
        qDebug() << "Not enough values for index" << context.index << " in expression:" << expression;
        return QVariant(0.0f);
    }
    const bool negative = number.startsWith(QLatin1Char('-'));
    float magnitude = float(std::abs(qint64(whole)));
    if (scanner.accept(QLatin1Char('.'))) {
        TextScanner fractionScanner(number.mid(scanner.position(), maxFractionDigits));
        int fraction = 0;
        if (fractionScanner.readInt(fraction) && fraction > 0)
            magnitude += float(fraction) / std::pow(10.0f, float(fractionScanner.position()));
    }
    return QVariant(negative ? -magnitude : magnitude);
}

} // namespace zok
