/*
 * Turns report texts into the bytes handed to the PDF library. Each encoder converts the text
 * first and then has libraryBytes replace NULs and limit the length, telling it whether the bytes
 * are UTF-8.
 */
#include "results/PdfText.h"

#include <QTextCodec>

#include <hpdf_consts.h>

namespace zok {

namespace {

constexpr char replacementByte = '?';
constexpr int utf8Mib = 106;

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

QByteArray libraryBytes(QByteArray bytes, bool utf8)
{
    bytes.replace('\0', replacementByte);
    if (bytes.size() > HPDF_LIMIT_MAX_STRING_LEN) {
        int end = HPDF_LIMIT_MAX_STRING_LEN;
        // bytes.at(end) is the first byte to be dropped. While it continues a character the cut
        // moves back, so a three-byte character starting one byte before the limit is dropped
        // whole.
        while (utf8 && end > 0 && isUtf8Continuation(bytes.at(end)))
            --end;
        bytes.truncate(end);
    }
    return bytes;
}

} // namespace

QByteArray latin1Text(const QString& text)
{
    return libraryBytes(text.toLatin1(), false);
}

QByteArray utf8Text(const QString& text)
{
    return libraryBytes(text.toUtf8(), true);
}

QByteArray local8BitText(const QString& text)
{
    const QTextCodec* locale = QTextCodec::codecForLocale();
    return libraryBytes(text.toLocal8Bit(), locale && locale->mibEnum() == utf8Mib);
}

QByteArray codecText(const QTextCodec* codec, const QString& text)
{
    return codec ? libraryBytes(codec->fromUnicode(text), codec->mibEnum() == utf8Mib) : latin1Text(text);
}

const QTextCodec* angleTextCodec()
{
    return QTextCodec::codecForName("ISO-8859-2");
}

} // namespace zok
