#include "devices/tarix/TarixDeviceFtpManager.h"

#include "devices/tarix/services/TarixLog.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace zok {

QString withoutSecret(QString text, const QString& secret)
{
    if (secret.isEmpty())
        return text;
    const QString hidden = QStringLiteral("***");
    text.replace(secret, hidden);
    text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), hidden, Qt::CaseInsensitive);
    return text;
}

TarixDeviceFtpManager::TarixDeviceFtpManager(const QByteArray& data) : data(data), watchdog(new QTimer)
{
    watchdog->setSingleShot(true);
}

TarixDeviceFtpManager::~TarixDeviceFtpManager()
{
    if (reply)
        reply->deleteLater();
    if (access)
        access->deleteLater();
    watchdog->deleteLater();
}

void TarixDeviceFtpManager::start(const QUrl& url)
{
    if (data.isEmpty())
        return;
    password = url.password();
    access = new QNetworkAccessManager(this);
    reply = access->put(QNetworkRequest(url), data);
    watchdog->start(firstProgressTimeoutMs);
    connect(reply, &QNetworkReply::uploadProgress, this, &TarixDeviceFtpManager::ftpUploadProgress);
    connect(reply, &QNetworkReply::finished, this, &TarixDeviceFtpManager::ftpUploadFinished);
    connect(watchdog, &QTimer::timeout, this, &TarixDeviceFtpManager::ftpTransferTimeout);
}

void TarixDeviceFtpManager::abortTransfer(bool asTimeout)
{
    timedOut = asTimeout;
    if (reply)
        reply->abort();
}

void TarixDeviceFtpManager::ftpUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    if (watchdog->isActive())
        watchdog->start(progressTimeoutMs);
    emit ftpTransferProgress(bytesTotal > 0 ? float(bytesSent) / float(bytesTotal) : 0.0f);
}

void TarixDeviceFtpManager::ftpTransferTimeout()
{
    timedOut = true;
    if (reply)
        reply->abort();
}

void TarixDeviceFtpManager::ftpUploadFinished()
{
    if (watchdog->isActive())
        watchdog->stop();
    const QNetworkReply::NetworkError error = reply ? reply->error() : QNetworkReply::UnknownNetworkError;
    const QString errorText = reply ? reply->errorString() : QString();
    qCDebug(tarixLog).noquote() << "Ftp File Transfer Complete! " + withoutSecret(errorText, password)
                                << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    if (error == QNetworkReply::NoError || (error == QNetworkReply::OperationCanceledError && !timedOut))
        QThread::msleep(settleDelayMs);
    emit ftpTransferComplete(int(error));
}

} // namespace zok
