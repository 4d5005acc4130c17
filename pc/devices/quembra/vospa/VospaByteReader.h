#pragma once

#include "devices/quembra/vospa/VospaByteOrder.h"

#include <QByteArray>
#include <QtGlobal>

namespace zok {

// A cursor over received bytes. Reading past the end yields 0 and clears the
// owner's validity flag, so a reader of a short datagram finishes its walk and
// looks at the flag once.
class VospaByteReader
{
public:
    VospaByteReader(const QByteArray& bytes, VospaByteOrder order, bool& valid);

    quint8 readByte();
    quint16 read16();
    quint32 read32();
    // count bytes; the missing ones of a short array read as zero.
    QByteArray readBytes(int count);
    // Moves on by count bytes, stopping at the end.
    void skip(int count);
    // One text character: only bytes below 0x80 are accepted. Any other byte
    // clears the validity flag and raises the caller's error flag.
    char readChar(bool& error);
    // Everything from the cursor on, leaving the cursor at the end.
    QByteArray readRest();

    VospaByteOrder order() const { return order_; }
    int position() const { return position_; }
    int remaining() const { return int(bytes_.size()) - position_; }
    bool atEnd() const { return remaining() <= 0; }
    bool valid() const { return valid_; }
    void invalidate() { valid_ = false; }

private:
    const QByteArray& bytes_;
    VospaByteOrder order_;
    bool& valid_;
    int position_ = 0;
};

} // namespace zok
