/*
 * Evaluates the small expression language of "pdef" attributes, in which a default depends on the
 * index of the copy being read. evaluate picks the form by its leading tag and hands index tags to
 * evaluateIndexForm and enum texts to enumOrdinal. An invalid QVariant means "not handled"
 * throughout, and the callers test for it.
 */
#include "devices/haverstrand/services/HvPDFParameter.h"

#include "core/TextScanner.h"
#include "devices/haverstrand/services/HvPDFLog.h"

#include <QDebug>

#include <limits>

namespace zok {

namespace {

const QLatin1String enumTag("\\E");

// The ordinal of the item whose text is exactly the given one.
QVariant enumOrdinal(const HvPDFEnumType* enumType, const QStringRef& text, int offset)
{
    if (!enumType)
        return QVariant();
    for (const HvPDFEnumValue& value : enumType->values)
        if (value.text == text)
            return QVariant(value.ordinal + offset);
    return QVariant();
}

// What follows an index tag: nothing, a list, "?", "+" with a number or an enum text,
// or "2".
QVariant evaluateIndexForm(const QString& text, int at, const QString& expression, int n,
                           const HvPDFEnumType* enumType)
{
    // With index 3, "\I" gives 3, "\I?" true, "\I+5" 8 and "\I2" 1, the integer half.
    const QStringRef rest = text.midRef(at);
    if (rest.isEmpty())
        return QVariant(n);
    if (rest.startsWith(QLatin1Char(':'))) {
        float value = 0.0f;
        if (indexListValue(rest.mid(1).toString(), n, value))
            return QVariant(value);
        qCDebug(hvDefinitionLog) << "Not enough values for index" << n << " in expression:" << expression;
        // A list that is too short still gives a valid 0, so the caller takes it as the value and
        // does not report the expression as unhandled.
        return QVariant(0.0f);
    }
    if (rest == QLatin1String("?"))
        return QVariant(n > 0);
    if (rest.startsWith(QLatin1Char('+'))) {
        const QStringRef operand = rest.mid(1);
        if (operand.startsWith(enumTag))
            return enumOrdinal(enumType, operand.mid(enumTag.size()), n);
        TextScanner scanner(operand.toString());
        int addend = 0;
        if (!scanner.readInt(addend))
            return QVariant();
        // Added in 64 bits, because an int sum could overflow before the range check saw it.
        const qint64 sum = qint64(addend) + n;
        if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
            return QVariant();
        return QVariant(int(sum));
    }
    if (rest == QLatin1String("2"))
        return QVariant(n / 2);
    return QVariant();
}

} // namespace

QVariant HvPDFParameter::evaluate(const QString& expression, const HvPDFContext& context,
                                  const HvPDFEnumType* enumType)
{
    const QString text = expression.trimmed();
    const int n = context.index;
    // The number passed on is the length of the tag, where the rest of the text begins. The match
    // is case-sensitive, so "\idx" does not stop here.
    if (text.startsWith(QLatin1String("\\I")))
        return evaluateIndexForm(text, 2, expression, n, enumType);
    if (text.startsWith(QLatin1String("\\idx")))
        return evaluateIndexForm(text, 4, expression, n, enumType);
    if (text.startsWith(enumTag))
        return enumOrdinal(enumType, text.midRef(enumTag.size()), 0);
    if (text == QLatin1String("#"))
        return QVariant(n);
    return QVariant();
}

} // namespace zok
