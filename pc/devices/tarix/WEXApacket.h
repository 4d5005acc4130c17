#pragma once

#include <QByteArray>
#include <QMetaType>

namespace zok {

// The bytes of one discovery reply, with the address of the interface that
// received it written in.
class WEXApacket
{
public:
    WEXApacket() = default;
    explicit WEXApacket(const QByteArray& bytes) : data(bytes) {}

    const QByteArray& bytes() const { return data; }

private:
    QByteArray data;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::WEXApacket)
