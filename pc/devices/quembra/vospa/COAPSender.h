#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <list>

namespace zok {

class VospaClock;

// Turns encoded CoAP messages into transmissions: one message is outstanding at
// a time; a Confirmable one is repeated with growing randomised intervals until
// it is acknowledged or has gone out four times, anything else goes out once.
// Each transmission is a sendMessage signal for the owner's socket worker; the
// owner feeds the ids of incoming Acknowledgements back through acknowledge.
// Replacing mode (discovery) abandons the message in flight for a new one;
// queueing mode (a device link) keeps later messages waiting. Reporting mode
// tells failedToSend of a message never acknowledged; silent mode goes on.
class COAPSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int transmissionCount = 4;
    // The first timeout is baseTimeoutMs + jitter + timeoutMarginMs, each next
    // one twice the last + timeoutMarginMs + jitter, the jitter uniform in
    // 0..timeoutJitterMs.
    static constexpr int baseTimeoutMs = 200;
    static constexpr int timeoutJitterMs = 50;
    static constexpr int timeoutMarginMs = 50;
    // A step this early still counts as on time.
    static constexpr int dueToleranceMs = 5;
    // The pause before the next queued message follows a single transmission.
    static constexpr int nextMessageDelayMs = 1;

    enum State { Idle = 0, Transmitting = 1, Failed = 2 };

    // Queueing and reporting, as a device link uses it.
    explicit COAPSender(QObject* parent = nullptr);
    COAPSender(bool silent, bool queueing, QObject* parent = nullptr);

    // Hands a message over; nothing at all happens while blocked.
    void send(const QByteArray& bytes);
    // Ends the current message when the id is its own and starts the next one.
    void acknowledge(quint16 messageId);
    // Back to idle with an empty queue; the current message and the block stay.
    void clear();
    // Leaves the failed state and starts the next queued message.
    void clearFailure();

    bool blocked() const { return blocked_; }
    void setBlocked(bool blocked) { blocked_ = blocked; }
    State state() const { return state_; }
    bool isSilent() const { return silent_; }
    bool isQueueing() const { return queueing_; }
    int queuedCount() const;

    // The clock stays the caller's; the steady clock unless set.
    void setClock(const VospaClock& clock);

signals:
    void sendMessage(QByteArray bs);
    void failedToSend(uint16_t msg_id);

public slots:
    // The transmission step.
    void rescan();

private:
    void step();
    void startTransmission(const QByteArray& bytes);
    int nextTimeout(qint64 previous) const;
    void startTimer(qint64 spanMs);

    mutable QMutex queueMutex_;
    std::list<QByteArray> queue_;
    QTimer* timer_;
    const bool silent_;
    const bool queueing_;
    bool blocked_ = false;
    State state_ = Idle;
    QByteArray current_;
    qint64 timeoutMs_ = 0;
    int transmissionsLeft_ = 0;
    // On the clock's scale; 0 means at once.
    qint64 nextTransmissionMs_ = 0;
    // Counts the messages started, so that a step notices one started under it.
    quint64 generation_ = 0;
    bool inStep_ = false;
    bool stepAgain_ = false;
    const VospaClock* clock_;
};

} // namespace zok
