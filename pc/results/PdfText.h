#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

namespace zok {

// The report hands every text to the PDF library as 8-bit bytes, which the report
// font shows with its ISO 8859-2 encoding as they are. Characters an encoding cannot
// hold become "?", a NUL (which would end the library's text early) too, and a text
// is cut to the library's longest string, at a character boundary.

QByteArray latin1Text(const QString& text);
QByteArray utf8Text(const QString& text);
QByteArray local8BitText(const QString& text);
// Through the codec; Latin-1 when there is none.
QByteArray codecText(const QTextCodec* codec, const QString& text);

// The codec the angle texts go through (they carry the degree sign); null when the
// system has none of that name.
const QTextCodec* angleTextCodec();

} // namespace zok
