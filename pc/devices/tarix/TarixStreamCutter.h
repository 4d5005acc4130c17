#pragma once

#include "devices/tarix/TIPMessage.h"

#include <functional>

namespace zok {

// Cuts the byte stream of a Tarix link into frames. Bytes in front of a delimiter
// are dropped with a LOST DATA line that shows the first of them; a frame that has
// not all arrived, or the first one to three characters of a delimiter at the very
// end, wait for the next bytes.
class TarixStreamCutter
{
public:
    using Delivery = std::function<void(const TIPMsgData&)>;

    // Appends the bytes and hands every complete frame, in order, to deliver.
    void feed(const QByteArray& bytes, const Delivery& deliver);
    const QByteArray& pending() const { return buffer; }
    void clear() { buffer.clear(); }

private:
    void cut(const Delivery& deliver);

    QByteArray buffer;
};

} // namespace zok
