#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <string>
#include <utility>

namespace zok {

// Each name with its number read as a whole number and as a decimal.
using NameValueMap = std::map<std::string, std::pair<int, float>>;

// Reads pairs of a name and a number separated by white space, usually one pair a
// line, as the engine writes filter settings; a later name replaces an earlier one.
// A name without a number on its line gets {0, 0}. Always true.
bool parseNameValueText(const QString& text, NameValueMap& out);

// The text-settings entry of a product definition package: its bytes as UTF-8, all
// of them (a NUL byte is read as a character of a name, not as the end), then the
// pairs as above.
NameValueMap readTextSettings(const QByteArray& bytes);

// An optional '-', decimal digits and an optional '.' with more digits, from the
// position, which ends after the last character used. Nothing readable gives 0 and
// 0; a whole part too long for an int is held at the int's limit.
void parseSignedDecimal(const QString& text, int& position, int& integerPart, float& value);

} // namespace zok
