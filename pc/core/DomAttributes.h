#pragma once

#include <QDomElement>
#include <QString>

namespace zok {

// Typed readings of an attribute that fall back to the caller's default, so that a
// document with missing or malformed attributes still reads. Conversions are those of
// QString in the C locale; base 0 takes the base from the text ("0x" hexadecimal, a
// leading "0" octal, else decimal).

// The attribute's text when it is present, also when that text is empty.
QString domAttributeString(const QDomElement& element, const QString& name, const QString& defaultValue);
int domAttributeInt(const QDomElement& element, const QString& name, int defaultValue, int base);
// A negative text does not convert.
uint domAttributeUInt(const QDomElement& element, const QString& name, uint defaultValue, int base);
// Read strictly: a number that is not finite or does not fit a float gives the default.
float domAttributeFloat(const QDomElement& element, const QString& name, float defaultValue);
// The default only when the attribute is absent; otherwise the lenient reading of a
// stored flag (an empty text is false).
bool domAttributeBool(const QDomElement& element, const QString& name, bool defaultValue);

} // namespace zok
