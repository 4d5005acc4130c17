#pragma once

namespace zok {

// The durations by which the Kestor connection manager finds, keeps and
// visits its links, in milliseconds. Tests shorten them.
struct KestorLinkTiming
{
    // A host query unanswered this long counts the device as silent...
    int replyMs = 1000;
    // ...and every open query goes again this much later.
    int queryRetryMs = 10000;
    // A connection attempt is given up after this.
    int connectTimeoutMs = 2000;
    // A link the document binds or an upgrade holds tries again this much
    // after an attempt failed.
    int connectRetryMs = 3000;
    // Such a link reconnects this much after it dropped...
    int reconnectMs = 5000;
    // ...or, when an upgrade held it as it connected and its host is
    // link-local, this much: the device restarts into its other image and
    // takes a new address, so reconnecting early would only meet silence.
    int heldLinkLocalReconnectMs = 72000;
    // Any other link is visited this often and closed this long after each
    // visit connected.
    int visitPeriodMs = 30000;
    int visitCloseMs = 2000;
    // Queued bytes leave one message per device per tick.
    int sendTickMs = 10;

    int reconnectDelay(bool heldAtConnect, bool linkLocalHost) const
    {
        return heldAtConnect && linkLocalHost ? heldLinkLocalReconnectMs : reconnectMs;
    }
};

} // namespace zok
