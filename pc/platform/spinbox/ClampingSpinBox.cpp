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

// What Qt's validator refused may still be a number being typed, only outside the
// range or with more decimals than shown: it is let through, to be settled when
// the entry is committed.
QValidator::State typedState(const QString& text, const QString& prefix, const QString& suffix,
                             const QLocale& locale)
{
    double ignored = 0.0;
    return readEntry(text, prefix, suffix, locale, ignored) == Entry::NoNumber ? QValidator::Invalid
                                                                                : QValidator::Intermediate;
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
    takeLocaleDecimalSign(input, prefix(), suffix(), locale());
    const QValidator::State state = QSpinBox::validate(input, pos);
    return state == QValidator::Invalid ? typedState(input, prefix(), suffix(), locale()) : state;
}

void ClampingSpinBox::fixup(QString& input) const
{
    QSpinBox::fixup(input);
    double typed = 0.0;
    if (displayIntegerBase() != 10 || readEntry(input, prefix(), suffix(), locale(), typed) != Entry::Number)
        return;
    input = prefix() + textFromValue(int(settled(typed, 0, minimum(), maximum()))) + suffix();
}

ClampingDoubleSpinBox::ClampingDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

QValidator::State ClampingDoubleSpinBox::validate(QString& input, int& pos) const
{
    takeLocaleDecimalSign(input, prefix(), suffix(), locale());
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    return state == QValidator::Invalid ? typedState(input, prefix(), suffix(), locale()) : state;
}

void ClampingDoubleSpinBox::fixup(QString& input) const
{
    QDoubleSpinBox::fixup(input);
    double typed = 0.0;
    if (readEntry(input, prefix(), suffix(), locale(), typed) != Entry::Number)
        return;
    input = prefix() + textFromValue(settled(typed, decimals(), minimum(), maximum())) + suffix();
}

void commitTypedNumbers(QWidget* within)
{
    if (!within)
        return;
    for (QAbstractSpinBox* box : within->findChildren<QAbstractSpinBox*>())
        box->interpretText();
}
