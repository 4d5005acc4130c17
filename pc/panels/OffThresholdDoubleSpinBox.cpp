/*
 * Turns values into text and back, and judges text while it is typed. The unit suffix is kept
 * apart from the number: textFromValue adds it, while valueFromText and validate take it off
 * through withoutSuffix. Typed text is judged by form alone, and the range is applied when the
 * text is read as a value.
 */
#include "panels/OffThresholdDoubleSpinBox.h"

#include <QLocale>

#include <algorithm>

namespace zok {

namespace {

// False past the end, so callers may ask about the next position without checking the length.
// Digits of other scripts do not count.
bool isDigit(const QString& text, int at)
{
    return at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
}

// The end of the run of digits from at, and whether a digit other than 0 is in it.
int skipDigits(const QString& text, int at, bool& nonZero)
{
    while (isDigit(text, at)) {
        nonZero = nonZero || text.at(at) != QLatin1Char('0');
        ++at;
    }
    return at;
}

} // namespace

OffThresholdDoubleSpinBox::OffThresholdDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

QString OffThresholdDoubleSpinBox::withoutSuffix(const QString& text) const
{
    if (!unitSuffix.isEmpty() && text.endsWith(unitSuffix))
        return text.left(text.size() - unitSuffix.size());
    return text;
}

QString OffThresholdDoubleSpinBox::textFromValue(double value) const
{
    QString text;
    // Both comparisons are strict: with a low threshold of -60, -60 shows as a number and -60.5 as
    // the word.
    if (value < lowThreshold && !lowText.isEmpty())
        text = lowText;
    else if (value > highThreshold && !highText.isEmpty())
        text = highText;
    else
        text = QString::number(value, 'f', precision);
    // A word such as OFF does not read as a number and so gets no suffix.
    bool number = false;
    text.toFloat(&number);
    return number && !unitSuffix.isEmpty() ? text + unitSuffix : text;
}

double OffThresholdDoubleSpinBox::valueFromText(const QString& text) const
{
    // In a range of 1 to 10, a text that is no number reads as 0 and comes back as 1.
    const double value = withoutSuffix(text).toFloat();
    return std::max(minimum(), std::min(value, maximum()));
}

QValidator::State OffThresholdDoubleSpinBox::validate(QString& text, int&) const
{
    // The box writes a point; where the user's locale writes a decimal comma, a typed
    // comma means the same, rather than vanishing and leaving a ten times larger number.
    if (QLocale().decimalPoint() == QLatin1Char(',') && !text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString number = withoutSuffix(text);
    if (number.isEmpty())
        return QValidator::Intermediate;
    int at = 0;
    const bool negative = number.at(0) == QLatin1Char('-');
    if (negative)
        ++at;
    bool digits = false;
    bool nonZero = false;
    if (at < number.size() && number.at(at) == QLatin1Char('0')) {
        // After a leading 0 only a point may follow: 0.5 passes, 05 is refused.
        if (isDigit(number, at + 1))
            return QValidator::Invalid;
        if (at + 1 == number.size() && !negative)
            return QValidator::Acceptable;
        digits = true;
        ++at;
    } else {
        const int end = skipDigits(number, at, nonZero);
        digits = end > at;
        at = end;
    }
    if (at < number.size() && number.at(at) == QLatin1Char('.')) {
        const int end = skipDigits(number, at + 1, nonZero);
        // A point needs digits after it: "5." stays Intermediate, while ".5" is Acceptable.
        digits = end > at + 1;
        at = end;
    }
    if (at < number.size())
        return QValidator::Invalid;
    // "-" and "-0" can still become -0.5, so typing may go on.
    if (!digits || (negative && !nonZero))
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void OffThresholdDoubleSpinBox::setValueBounded(double value)
{
    setValue(std::max(minimum(), std::min(value, maximum())));
}

} // namespace zok
