#include "spinbox/ClampingSpinBox.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Where the number stands in a spin box's text: after the prefix, before the suffix.
struct NumberSpan
{
    int begin = 0;
    int end = 0;
};

NumberSpan numberSpan(const QString& text, const QString& prefix, const QString& suffix)
{
    NumberSpan span{0, int(text.size())};
    if (!prefix.isEmpty() && text.startsWith(prefix))
        span.begin = int(prefix.size());
    if (!suffix.isEmpty() && text.endsWith(suffix) && span.end - int(suffix.size()) >= span.begin)
        span.end -= int(suffix.size());
    return span;
}

bool isDecimalSign(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// A spin box never groups digits, so either sign typed can only mean the decimal
// sign: it becomes the locale's own as it is typed, and the user sees what counts.
void takeLocaleDecimalSign(QString& text, const QString& prefix, const QString& suffix, const QLocale& locale)
{
    const QChar sign = locale.decimalPoint();
    if (!isDecimalSign(sign))
        return;
    const NumberSpan span = numberSpan(text, prefix, suffix);
    for (int i = span.begin; i < span.end; ++i)
        if (isDecimalSign(text.at(i)) && text.at(i) != sign)
            text[i] = sign;
}

enum class Entry { NoNumber, Unfinished, Number };

// A sign, digits and at most one decimal sign make a number; without a digit the
// entry is not finished yet. Anything else, letters among it, is no number.
Entry readEntry(const QString& text, const QString& prefix, const QString& suffix, const QLocale& locale,
                double& value)
{
    const NumberSpan span = numberSpan(text, prefix, suffix);
    const QString part = text.mid(span.begin, span.end - span.begin).trimmed();
    QString plain;
    int i = 0;
    if (i < part.size() && (part.at(i) == QLatin1Char('+') || part.at(i) == QLatin1Char('-')))
        plain += part.at(i++);
    bool digits = false;
    bool point = false;
    for (; i < part.size(); ++i) {
        const QChar c = part.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
            plain += c;
        } else if (c == locale.decimalPoint() && !point) {
            point = true;
            plain += QLatin1String(digits ? "." : "0.");
        } else {
            return Entry::NoNumber;
        }
    }
    if (!digits)
        return Entry::Unfinished;
    if (plain.endsWith(QLatin1Char('.')))
        plain += QLatin1Char('0');
    bool ok = false;
    value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value) ? Entry::Number : Entry::NoNumber;
}

// What Qt's validator refuses may still be a number being typed, only outside the
// range or with more decimals than shown: it is let through, to be settled when
// the entry is committed. baseValidate is the box's own validation.
template <class Box, class BaseValidate>
QValidator::State validateTyped(const Box& box, QString& input, int& pos, BaseValidate baseValidate)
{
    takeLocaleDecimalSign(input, box.prefix(), box.suffix(), box.locale());
    const QValidator::State state = baseValidate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    double ignored = 0.0;
    return readEntry(input, box.prefix(), box.suffix(), box.locale(), ignored) == Entry::NoNumber
               ? QValidator::Invalid
               : QValidator::Intermediate;
}

// The number the entry holds, when it is one.
template <class Box>
bool typedNumber(const Box& box, const QString& input, double& typed)
{
    return readEntry(input, box.prefix(), box.suffix(), box.locale(), typed) == Entry::Number;
}

// The nearest value the box can hold, as a plain zero rather than a negative one.
double settled(double typed, int decimals, double lowest, double highest)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::isfinite(typed * scale) ? std::round(typed * scale) / scale : typed;
    return std::clamp(rounded, lowest, highest) + 0.0;
}

} // namespace

ClampingSpinBox::ClampingSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
}

QValidator::State ClampingSpinBox::validate(QString& input, int& pos) const
{
    // Digits of other bases are read by Qt alone.
    if (displayIntegerBase() != 10)
        return QSpinBox::validate(input, pos);
    return validateTyped(*this, input, pos, [this](QString& text, int& at) { return QSpinBox::validate(text, at); });
}

void ClampingSpinBox::fixup(QString& input) const
{
    QSpinBox::fixup(input);
    double typed = 0.0;
    if (displayIntegerBase() == 10 && typedNumber(*this, input, typed))
        input = prefix() + textFromValue(int(settled(typed, 0, minimum(), maximum()))) + suffix();
}

ClampingDoubleSpinBox::ClampingDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

QValidator::State ClampingDoubleSpinBox::validate(QString& input, int& pos) const
{
    return validateTyped(*this, input, pos,
                         [this](QString& text, int& at) { return QDoubleSpinBox::validate(text, at); });
}

void ClampingDoubleSpinBox::fixup(QString& input) const
{
    QDoubleSpinBox::fixup(input);
    double typed = 0.0;
    if (typedNumber(*this, input, typed))
        input = prefix() + textFromValue(settled(typed, decimals(), minimum(), maximum())) + suffix();
}

void commitTypedNumbers(QWidget* within)
{
    if (!within)
        return;
    for (QAbstractSpinBox* box : within->findChildren<QAbstractSpinBox*>())
        box->interpretText();
}
