#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zok {

// One firmware file written to a device over FTP. Lives on the thread that made it
// (the firmware worker's), which runs its network access and which the settle wait
// after a successful transfer blocks. A watchdog aborts a transfer that makes no
// progress: first within 10000 ms, then within 20000 ms of the last progress.
class TarixDeviceFtpManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int firstProgressTimeoutMs = 10000;
    static constexpr int progressTimeoutMs = 20000;
    // The device takes the file only a while after the transfer.
    static constexpr int settleDelayMs = 5000;

    explicit TarixDeviceFtpManager(const QByteArray& data);
    ~TarixDeviceFtpManager() override;

    bool isTimedOut() const { return timedOut; }
    // Starts the upload of the data; nothing for empty data.
    void start(const QUrl& url);
    // Aborts the running transfer, which then reports the cancel error.
    void abortTransfer(bool asTimeout);

signals:
    void ftpTransferComplete(int networkError);
    void ftpTransferProgress(float fraction);

private slots:
    void ftpTransferTimeout();
    void ftpUploadFinished();
    void ftpUploadProgress(qint64 bytesSent, qint64 bytesTotal);

private:
    bool timedOut = false;
    QByteArray data;
    // What the transfer has sent of the data: a put the server answered without
    // taking the bytes is no upload.
    qint64 sentBytes = 0;
    // Its password never reaches a log line, not even inside an error text.
    QUrl target;
    QNetworkAccessManager* access = nullptr;
    QPointer<QNetworkReply> reply;
    QTimer* watchdog = nullptr;
};

// The text with the address's password taken out, in every form Qt writes it.
QString withoutSecret(QString text, const QUrl& url);

} // namespace zok
