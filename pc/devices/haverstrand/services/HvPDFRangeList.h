#pragma once

#include <QString>
#include <QStringList>

namespace zok {

// The values of a range list such as "1,3,5-7" or "A,B,C": tokens of letters and digits
// split at "," and "-"; a token before "-" opens a range that the next token closes,
// filled with the whole numbers strictly between the two. The texts stand as written,
// so "01-03" gives 01, 2, 03; a letter or reversed range gives just its two ends. Any
// other character ends the list with the rest of the text as its last value.
// False, with the values emptied, when the list names more than
// HvPDFReadBudget::maxRangeValues values.
bool splitRangeList(const QString& text, QStringList& values);

} // namespace zok
