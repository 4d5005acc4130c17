#pragma once

#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/haverstrand/HaverstrandTrackedMessage.h"

#include <QList>
#include <QString>

namespace zok {

// Turns blocks of received lines into completed exchanges: "+" notices gather values
// and meters, "*" echoes complete the message in flight, "#" lines carry its errors.
// Works in place on the block with one position in it and one in the text in flight.
class HaverstrandMessageHandler
{
public:
    // Integer and fraction parts of a number hold at most this many digits; a longer
    // run is refused.
    static constexpr int maxNumberDigits = 9;

    const HaverstrandTrackedMessage& inFlight() const { return inFlight_; }
    bool hasInFlight() const { return inFlight_.serial != 0; }
    void setInFlight(const HaverstrandTrackedMessage& message) { inFlight_ = message; }
    void markInFlightRetried() { inFlight_.retried = true; }
    void dropInFlight() { inFlight_ = HaverstrandTrackedMessage(); }

    // One block of complete lines: the meters go back to their floors, then the block
    // is parsed against the text in flight.
    void handleRx(const QString& block);
    // The messages the last block completed, in order.
    const QList<HaverstrandTrackedMessage>& completed() const { return completed_; }
    HaverstrandMeterFrame& receivedMeters() { return meters_; }
    const HaverstrandMeterFrame& receivedMeters() const { return meters_; }
    // Whether the last block held a meter notice.
    bool metersSeen() const { return metersSeen_; }

    // Parses rx against the expected text, gathering values and errors and filing what
    // completes into the completed list. Any text is safe: a malformed line is logged
    // and skipped to its newline, and nothing is read past either text.
    void parseStream(const QString& expected, const QString& rx, QList<HaverstrandValue>& values,
                     QList<HaverstrandError>& errors);

private:
    struct Cursor;

    void parseNotification(Cursor& cursor, QList<HaverstrandValue>& values);
    void parseError(Cursor& cursor, QList<HaverstrandValue>& values, QList<HaverstrandError>& errors);
    void finishMessage(QList<HaverstrandValue>& values, QList<HaverstrandError>& errors, bool complete);

    HaverstrandTrackedMessage inFlight_;
    QList<HaverstrandTrackedMessage> completed_;
    HaverstrandMeterFrame meters_;
    bool metersSeen_ = false;
};

} // namespace zok
