#include "devices/tarix/TarixStreamCutter.h"

#include "devices/tarix/services/TarixBytes.h"
#include "devices/tarix/services/TarixLog.h"

namespace zok {

namespace {

const QByteArray delimiter = QByteArrayLiteral("$TIP");
// A LOST DATA line shows at most this many of the bytes it skipped.
constexpr int lostDataShownBytes = 64;

// The hex dump of the bytes from one position to the other, cut short.
QString skippedDump(const QByteArray& buffer, int from, int to)
{
    const QByteArray skipped = buffer.mid(from, to - from);
    QString text = tarix::hexDump(skipped.left(lostDataShownBytes));
    if (skipped.size() > lostDataShownBytes)
        text += QStringLiteral(" ... %1 bytes more").arg(skipped.size() - lostDataShownBytes);
    return text;
}

// The first delimiter from the position on, or the start of its first one to three
// characters when they end the buffer; -1 when there is neither.
int findDelimiter(const QByteArray& buffer, int from)
{
    const int found = int(buffer.indexOf(delimiter, from));
    if (found >= 0)
        return found;
    for (int length = int(delimiter.size()) - 1; length > 0; --length) {
        const int start = int(buffer.size()) - length;
        if (start >= from && buffer.endsWith(delimiter.left(length)))
            return start;
    }
    return -1;
}

} // namespace

void TarixStreamCutter::feed(const QByteArray& bytes, const Delivery& deliver)
{
    buffer.append(bytes);
    cut(deliver);
}

void TarixStreamCutter::cut(const Delivery& deliver)
{
    int position = 0;
    while (!buffer.isEmpty()) {
        const int found = findDelimiter(buffer, position);
        if (found != position && (found != -1 || position < buffer.size())) {
            qCWarning(tarixLog).noquote()
                << QStringLiteral("TarixSocket::readMessages(): LOST DATA?? old %1 new %2 pendingMessage.size() %3")
                           .arg(position)
                           .arg(found)
                           .arg(buffer.size())
                       + skippedDump(buffer, position, found < 0 ? int(buffer.size()) : found);
        }
        if (found < 0) {
            buffer.clear();
            return;
        }
        position = found;
        TIPMsgData frame;
        const int result = parseFrame(buffer, position, frame);
        if (result == 0)
            break;
        if (result > 0)
            deliver(frame);
    }
    if (position > 0)
        buffer.remove(0, position);
}

} // namespace zok
