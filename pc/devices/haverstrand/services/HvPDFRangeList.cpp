/*
 * Splits a range list into its values, filling numeric ranges, within a fixed bound.
 * splitRangeList finds the tokens and the reader adds them to the caller's list, remembering
 * between calls whether a range is open. The bound is tested before values are added, so a huge
 * range is refused without being built.
 */
#include "devices/haverstrand/services/HvPDFRangeList.h"

#include "devices/haverstrand/services/HvPDFTypes.h"

namespace zok {

namespace {

class RangeListReader
{
public:
    explicit RangeListReader(QStringList& values)
        : values(values)
    {
    }

    // False once the list has grown beyond its bound.
    bool finishToken(const QString& token, bool opensRange)
    {
        if (token.isEmpty()) {
            // An empty closing token drops the range.
            rangeOpen = false;
            return true;
        }
        // The token that closes a range cannot open another: "1-3-5" gives 1, 2, 3, 5.
        if (rangeOpen) {
            rangeOpen = false;
            const qint64 to = token.toInt(nullptr, 10);
            // For "5-7" this is 1, the value 6. Letters read as 0, so "A-C" gives -1, raised to 0,
            // and nothing is filled in.
            const qint64 between = qMax<qint64>(0, to - rangeFrom - 1);
            if (values.size() + between + 1 > HvPDFReadBudget::maxRangeValues)
                return false;
            for (qint64 value = rangeFrom + 1; value < to; ++value)
                values << QString::number(value);
            values << token;
            return true;
        }
        if (values.size() + 1 > HvPDFReadBudget::maxRangeValues)
            return false;
        values << token;
        if (opensRange) {
            rangeOpen = true;
            rangeFrom = token.toInt(nullptr, 10);
        }
        return true;
    }

    // What is left of the text when a character outside the list's alphabet is met.
    bool finishRest(const QString& rest)
    {
        // An open range is dropped, so "1-3 x" gives "1" and "3 x".
        rangeOpen = false;
        return finishToken(rest, false);
    }

private:
    QStringList& values;
    bool rangeOpen = false;
    qint64 rangeFrom = 0;
};

} // namespace

bool splitRangeList(const QString& text, QStringList& values)
{
    values.clear();
    RangeListReader reader(values);
    int tokenStart = 0;
    bool within = true;
    for (int i = 0; i < text.size() && within; ++i) {
        const QChar c = text.at(i);
        if (c.isLetterOrNumber())
            continue;
        if (c == QLatin1Char(',') || c == QLatin1Char('-')) {
            within = reader.finishToken(text.mid(tokenStart, i - tokenStart), c == QLatin1Char('-'));
            tokenStart = i + 1;
            continue;
        }
        within = reader.finishRest(text.mid(tokenStart));
        // Marks the text as used up, so the step after the loop does not add the rest twice.
        tokenStart = text.size();
        break;
    }
    if (within && tokenStart < text.size())
        within = reader.finishToken(text.mid(tokenStart), false);
    if (!within)
        values.clear();
    return within;
}

} // namespace zok
