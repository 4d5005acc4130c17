#pragma once

#include <QStringList>

class QIODevice;
class QString;

namespace zok {

class Param;

// Appends the first two words of every line of a QC parameter file that has
// two (a name and its value) to the lists; the number of pairs read.
int readQcNameValueLines(QIODevice& file, QStringList& names, QStringList& values);

// Sets the parameter from a value text read by its type: an unsigned
// integer, a float or a boolean (any non-zero integer); a text that does not
// convert counts as 0, and the parameter's range clamps. A parameter of any
// other type keeps its value.
void setQcParameterText(Param& parameter, const QString& text);

} // namespace zok
