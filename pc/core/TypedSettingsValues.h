#pragma once

#include <QByteArray>

namespace zok {

// True when Qt's INI reader would rebuild a typed value ("@Variant(...)", "@Rect(...)"
// and their kin) from the text: a value, or an item of a list, that begins with a
// single "@" other than the empty list's "@Invalid()", written out or escaped. Qt
// rebuilds a "@Variant" by its binary stream, which crashes on forged bytes; a store
// of texts and lists of texts never holds one. The check errs on the side of seeing
// one (an "@" after an opening quote counts too).
bool holdsTypedSettingsValue(const QByteArray& iniText);

} // namespace zok
