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

    // An optional "-" and one or more decimal digits. Without a digit, or when the
    // number does not fit a signed 32-bit integer, the cursor stays where it was.
    bool readInt(int& value);

    int position() const { return pos; }
    int length() const { return size; }
    bool atEnd() const { return pos >= size; }

private:
    QString text;
    int size;
    int pos = 0;
};

} // namespace zok
