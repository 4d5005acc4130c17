#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The frames of the measurement program's API as this program sends and
// reads them: the discovery datagram that announces where we listen, the
// handshake that names the API port, the "madA" request and its reply.
namespace zok::smaart {

// The port we listen on and the target the discovery goes to, unless the
// settings say otherwise.
constexpr quint16 defaultPort = 25000;
constexpr int headerSize = 32;
// The request's length word counts the six words after it, then the text.
constexpr quint32 headerWordsAfterLength = 24;
constexpr int handshakeSize = 8;
constexpr int discoverySize = 8;
// The words at offsets 8 to 27 of a request, in order after the first two.
constexpr quint32 requestVersion = 1;
constexpr quint32 requestChannel = 1;
constexpr quint32 requestCommand = 401;
constexpr quint32 requestReserved = 0;
constexpr int textLengthOffset = 28;
constexpr int lengthOffset = 4;

// The next number of the process-wide request counter: 1 for the first.
quint32 nextRequestNumber();

// "meas:<name>\nauto:4".
QByteArray requestText(const QString& measurementName);
// The whole request frame for the text, its zero byte counted in the text length.
QByteArray requestFrame(quint32 counter, const QByteArray& text);
// "gnip" and the port we listen on.
QByteArray discoveryDatagram(quint16 listenPort);
// The API port of a complete handshake (the low 16 bits of its second word);
// false for anything but 8 bytes.
bool handshakePort(const QByteArray& handshake, quint16& port);

// The value the text gives: the number two characters after the last of the
// letters D, e, l, a, y, read as atof reads it (C locale); 0 without one.
double delayFromText(const QByteArray& text);
// False for a reply that carries no value: not "madA", a length word below 24
// or fewer bytes than the header. The text is what the text-length word names
// of the bytes received, never more.
bool delayFromReply(const QByteArray& reply, double& delay);

} // namespace zok::smaart
