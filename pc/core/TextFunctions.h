#pragma once

#include <juce_core/juce_core.h>

#include <QColor>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <string>

// Dotted decimal, most significant byte first: 0x7f000001 gives "127.0.0.1".
QString ipv4ToString(quint32 address);
QString ipv4ToString(qint32 address);
// The four bytes in the order written; each is masked to 8 bits.
QString ipv4ToString(int b0, int b1, int b2, int b3);

// 0 to 15 for a hexadecimal digit of either case, else -1 (or the fallback).
int hexDigitValue(char c);
int hexDigitValueOr(char c, int fallback);
// The lower-case digit of a value from 0 to 15; "0" for any other value.
char hexDigitChar(int value);

// Lenient reading of a stored flag: an integer text is true when not 0, any other
// text only when it is "true" in any case.
bool textToBool(const QString& text);
// "true" or "false", as stored flags and text dumps write them.
QString boolToText(bool value);

// Replaces each from[i] by to[i], one i after the other, so later pairs also see
// the characters earlier pairs wrote.
QString replaceChars(QString text, const QString& from, const QString& to);

// The stored text form of a value: its QDataStream encoding in Base64. The stream
// version is fixed so that files keep reading whatever Qt the program is built with.
QString variantToString(const QVariant& value);
// An invalid QVariant when the text does not decode.
QVariant variantFromString(const QString& text);

// Compares the standard string, read as Latin-1 up to its first NUL, with the text.
bool equalsLatin1(const std::string& latin1, const QString& text);

juce::String toJuceString(const QString& text);
QString fromJuceString(const juce::String& text);

// "rgb(r,g,b)" for style sheets.
QString colorToRgbString(const QColor& color);
