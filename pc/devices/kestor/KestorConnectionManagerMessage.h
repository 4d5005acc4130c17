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
        // Look again at which links the document binds and which devices
        // hold theirs for an upgrade.
        Rescan = 1,
        // Close the named device's connection and make a new one at once.
        Reconnect = 2,
        // Find the named device's address again, on a link-local address only
        // when linkLocalOnly is set.
        ResolveAddress = 3
    };

    int kind = SendBytes;
    QString deviceName;
    QByteArray bytes;
    // Carried by a rescan for whoever asked; the manager does not read it.
    bool flag = false;
    bool linkLocalOnly = false;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::KestorConnectionManagerMessage)
