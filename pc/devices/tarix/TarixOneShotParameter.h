#pragma once

#include <QObject>
#include <QTimer>
#include <QVariant>

namespace zok {

class OnlineDeviceListener;

// The one parameter write a Tarix device makes while it is not connected: the
// value to write and read back once the link is up, the listener of the answer, and
// the wait for it.
class TarixOneShotParameter : public QObject
{
    Q_OBJECT

public:
    static constexpr int waitMs = 2000;

    explicit TarixOneShotParameter(QObject* parent);
    ~TarixOneShotParameter() override;

    // Takes the exchange and starts the wait.
    void arm(int id, const QVariant& value, OnlineDeviceListener* listener);
    void disarm();
    // Starts the wait afresh, if it runs.
    void restartWait();

    bool isActive() const { return active; }
    bool isWaiting() const { return timer.isActive(); }
    int parameterId() const { return id; }
    const QVariant& value() const { return written; }
    OnlineDeviceListener* listener() const { return answerListener; }

signals:
    void oneShotTimeout();

private:
    bool active = false;
    OnlineDeviceListener* answerListener = nullptr;
    int id = -1;
    QVariant written;
    QTimer timer;
};

} // namespace zok
