#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

namespace zok {

// The thread that asks the measurement program for the delay of one named
// measurement, one fresh TCP connection per request. Requests are counted
// under the mutex and served one by one; a network failure ends the thread,
// and the requests counted meanwhile wait for the next start.
class SmaartConnection : public QThread
{
    Q_OBJECT

public:
    enum {
        ConnectTimeoutMs = 1000,
        ReplyTimeoutMs = 3000,
        CollectRounds = 5,
        CollectWaitMs = 200,
        CollectWithoutWaitBytes = 2048,
        // The longest a reply's collection may take, however its bytes come.
        CollectDeadlineMs = 3000
    };

    SmaartConnection(QObject* parent, const QString& host, const QString& measurementName, quint16 port);
    // Stops the thread and waits for it.
    ~SmaartConnection() override;

    // One more delay wanted; the answer comes through result or error.
    void requestDelay();
    // Sets the stop flag and wakes the thread; an exchange in progress ends
    // within its own time-outs.
    void stop();

    const QString& host() const { return host_; }
    quint16 port() const { return port_; }

signals:
    void result(const double& delay);
    void error(int code, const QString& text);

protected:
    void run() override;

private:
    // False when the thread should end.
    bool exchange();

    QMutex mutex;
    QWaitCondition wanted;
    int pending = 0;
    bool stopping = false;
    const QString host_;
    const QString measurementName;
    const quint16 port_;
};

} // namespace zok
