#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace zok {

// One request to the Kestor connection manager, carried by value so that
// whoever posts it owns nothing afterwards.
struct KestorConnectionManagerMessage
{
    enum Kind : int {
        // Send the bytes over the named device's direct link.
        SendBytes = 0,
        // Find the named device's address again, on a link-local address only
        // when linkLocalOnly is set.
        ResolveAddress = 3
    };

    int kind = SendBytes;
    QString deviceName;
    QByteArray bytes;
    bool linkLocalOnly = false;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::KestorConnectionManagerMessage)
