#pragma once

#include <QString>

namespace zok {

// A cursor over a text, counted in characters, that reads small tokens and moves past
// them only when they are there.
class TextScanner
{
public:
    explicit TextScanner(const QString& text);

    // Moves past the character when it stands at the cursor; letters are compared in
    // lower case when ignoreCase is set. At the end of the text nothing is accepted.
    bool accept(QChar character, bool ignoreCase = false);
    // Moves past the whole text when it stands at the cursor, letters compared as
    // accept compares them; otherwise the cursor stays.
    bool acceptText(const QString& expected, bool ignoreCase = false);

    // An optional "-" and one or more decimal digits. Without a digit, or when the
    // number does not fit a signed 32-bit integer, the cursor stays where it was.
    bool readInt(int& value);

    // Steps over white space.
    void skipWhitespace();

    // A letter followed by any letters, digits and "_"; empty, with the cursor where
    // it was, when no letter stands at the cursor.
    QString readIdentifier();

    // The run of letters, digits and "_" at the cursor, which may begin with a digit;
    // empty when there is none.
    QString readWord();

    // The run of decimal digits at the cursor as a number, 0 when there is none. A
    // number past the largest unsigned value reads as that value.
    unsigned readUnsigned();

    // The character at the cursor, or a null character at the end of the text.
    QChar peek() const { return atEnd() ? QChar() : text.at(pos); }
    // Moves one character on, unless at the end.
    void advance()
    {
        if (!atEnd())
            ++pos;
    }

    int position() const { return pos; }
    int length() const { return size; }
    bool atEnd() const { return pos >= size; }

private:
    QString text;
    int size;
    int pos = 0;
};

// The number that begins field index (from 0) of a comma-separated list of numbers, as
// the index expressions of parameter definitions pick their values: an optional "-",
// digits, and optionally "." and fraction digits (those beyond the ninth are not read).
// False when the list has fewer fields or the field does not begin with a number.
bool indexListValue(const QString& list, int index, float& value);

} // namespace zok
