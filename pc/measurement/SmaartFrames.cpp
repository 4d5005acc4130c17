/*
 * Builds and reads frames made of a four-byte tag and little-endian 32-bit words. A request is
 * requestText wrapped by requestFrame; its reply goes through delayFromReply, which checks the
 * header and passes the bounded text to delayFromText. The request counter is shared by the whole
 * process and atomic, so several threads can draw numbers from it.
 */
#include "measurement/SmaartFrames.h"

#include <QtEndian>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace zok::smaart {

namespace {

const char requestMagic[4] = {'m', 'a', 'd', 'A'};
const char discoveryMagic[4] = {'g', 'n', 'i', 'p'};
const char delayLetters[] = "Delay";

std::atomic<quint32> requestCounter{0};

void appendWord(QByteArray& bytes, quint32 word)
{
    char le[4];
    qToLittleEndian(word, le);
    bytes.append(le, 4);
}

quint32 wordAt(const QByteArray& bytes, int offset)
{
    // Does no bounds check: the caller must know that four bytes exist at the offset.
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// atof in the C locale whatever the user's.
double cNumber(const char* text)
{
    // Created once and kept. In a locale with a decimal comma, plain strtod would read "12.5" as
    // 12.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

} // namespace

quint32 nextRequestNumber()
{
    return ++requestCounter;
}

QByteArray requestText(const QString& measurementName)
{
    return QByteArray("meas:") + QByteArray::fromStdString(measurementName.toStdString()) + "\nauto:4";
}

QByteArray requestFrame(quint32 counter, const QByteArray& text)
{
    // For "meas:A\nauto:4", 13 characters, the text length is 14, the length word 24 + 14 = 38 and
    // the whole frame 46 bytes. An empty text gets no zero byte.
    const quint32 textLength = text.isEmpty() ? 0 : quint32(text.size() + 1);
    QByteArray frame(requestMagic, 4);
    appendWord(frame, headerWordsAfterLength + textLength);
    appendWord(frame, requestVersion);
    appendWord(frame, requestChannel);
    appendWord(frame, counter);
    appendWord(frame, requestCommand);
    appendWord(frame, requestReserved);
    appendWord(frame, textLength);
    if (textLength > 0) {
        frame.append(text);
        frame.append('\0');
    }
    return frame;
}

QByteArray discoveryDatagram(quint16 listenPort)
{
    QByteArray datagram(discoveryMagic, 4);
    appendWord(datagram, listenPort);
    return datagram;
}

bool handshakePort(const QByteArray& handshake, quint16& port)
{
    if (handshake.size() != handshakeSize)
        return false;
    port = quint16(wordAt(handshake, 4) & 0xFFFF);
    return true;
}

double delayFromText(const QByteArray& text)
{
    // The text may hold zero bytes of its own; it ends at the first.
    const QByteArray line(text.constData(), int(qstrnlen(text.constData(), uint(text.size()))));
    int last = -1;
    for (int i = line.size() - 1; i >= 0; --i) {
        // strchr also matches the terminator of the letters, hence the separate test for zero.
        if (std::strchr(delayLetters, line.at(i)) && line.at(i) != '\0') {
            last = i;
            break;
        }
    }
    if (last < 0)
        return 0.0;
    // In "Delay: 12.5" the y is at 4, so reading starts at 6, past the colon, and strtod skips the
    // blank.
    const int start = last + 2;
    if (start >= line.size())
        return 0.0;
    return cNumber(line.constData() + start);
}

bool delayFromReply(const QByteArray& reply, double& delay)
{
    // The size test has to come first, since the reads after it rely on a whole header.
    if (reply.size() < headerSize || std::memcmp(reply.constData(), requestMagic, 4) != 0
        || wordAt(reply, lengthOffset) < headerWordsAfterLength)
        return false;
    const quint32 textLength = wordAt(reply, textLengthOffset);
    const quint32 received = quint32(reply.size() - headerSize);
    // A text length of 20 with 12 bytes received parses those 12. The minimum also keeps a huge
    // length word from becoming a negative int.
    delay = delayFromText(reply.mid(headerSize, int(qMin(textLength, received))));
    return true;
}

} // namespace zok::smaart
