/*
 * Reads the two small text lists found in definition attributes: a comma-separated field picked by
 * index, and number lists with ranges. The iterator always holds one item read ahead, as a current
 * and a last number, so asking whether more follow needs no parsing.
 */
#include "devices/tarix/services/TarixLists.h"

#include "core/StrictNumbers.h"

#include <QVector>

#include <limits>

namespace zok::tarix {

double commaSeparatedField(const QString& text, int n)
{
    const QVector<QStringRef> fields = text.splitRef(QLatin1Char(','));
    // Splitting yields at least one field even for empty text, so the upper bound is never
    // negative; a negative n picks the first field.
    const QStringRef field = fields.at(qBound(0, n, int(fields.size()) - 1));
    return strictNumber(field.toString()).value_or(0.0);
}

namespace {

constexpr qint64 largestNumber = std::numeric_limits<qint32>::max();

bool isDigit(const QString& text, int position)
{
    return position < text.size() && text[position] >= QLatin1Char('0') && text[position] <= QLatin1Char('9');
}

// The run of digits at the position, saturated; the position moves past it.
qint64 readDigits(const QString& text, int& position)
{
    qint64 value = 0;
    while (isDigit(text, position)) {
        // Saturating at each digit keeps the product far inside 64 bits however long the run is.
        value = qMin(largestNumber, value * 10 + (text[position].unicode() - '0'));
        ++position;
    }
    return value;
}

} // namespace

NumberListIterator::NumberListIterator(const QString& text) : text(text)
{
    readItem();
}

qint64 NumberListIterator::next()
{
    // Call only while hasNext() holds. For "1..4,7" the range gives 1 to 4, then the item 7 is
    // loaded.
    const qint64 value = current++;
    if (current > last)
        readItem();
    return value;
}

void NumberListIterator::readItem()
{
    while (isDigit(text, position)) {
        current = readDigits(text, position);
        last = current;
        if (text.midRef(position, 2) == QLatin1String("..") && isDigit(text, position + 2)) {
            position += 2;
            last = readDigits(text, position);
        }
        while (position < text.size() && text[position] == QLatin1Char(','))
            ++position;
        // An empty range such as "5..3" is passed over and the loop tries the next item.
        if (current <= last)
            return;
    }
    current = 1;
    last = 0;
}

} // namespace zok::tarix
