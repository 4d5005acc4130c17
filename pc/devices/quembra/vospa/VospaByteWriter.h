#pragma once

#include "devices/quembra/vospa/VospaByteOrder.h"

#include <QByteArray>
#include <QtGlobal>

namespace zok {

// Appends numbers to a byte array in the protocol's forms.
class VospaByteWriter
{
public:
    VospaByteWriter(QByteArray& bytes, VospaByteOrder order);

    void writeByte(quint8 value);
    // In the writer's byte order.
    void write16(quint16 value);
    // The low count bytes of the value, most significant first. A count above 8
    // writes nothing.
    void writeBytesOf(quint64 value, int count);
    void writeBytes(const QByteArray& bytes);

    VospaByteOrder order() const { return order_; }

private:
    QByteArray& bytes_;
    VospaByteOrder order_;
};

} // namespace zok
