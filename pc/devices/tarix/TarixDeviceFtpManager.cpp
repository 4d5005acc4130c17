#include "devices/tarix/TarixDeviceFtpManager.h"

#include "devices/tarix/services/TarixLog.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace zok {

QString withoutSecret(QString text, const QUrl& url)
{
    const QString password = url.password(QUrl::FullyDecoded);
    if (password.isEmpty())
        return text;
    // Whole addresses first, in every form Qt writes them, then the password alone.
    const QString shown = url.toDisplayString();
    for (const QUrl::FormattingOptions form : {QUrl::FormattingOptions(QUrl::PrettyDecoded),
                                               QUrl::FormattingOptions(QUrl::FullyEncoded)})
        text.replace(url.toString(form), shown);
    const QString hidden = QStringLiteral("***");
    for (const QString& form : {password, url.password(QUrl::PrettyDecoded), url.password(QUrl::FullyEncoded),
                                QString::fromLatin1(QUrl::toPercentEncoding(password))})
        text.replace(form, hidden);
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
    target = url;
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
    sentBytes = bytesSent;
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
    QNetworkReply::NetworkError error = reply ? reply->error() : QNetworkReply::UnknownNetworkError;
    QString errorText = reply ? reply->errorString() : QString();
    // The client may end without a failure though it never stored the file (a
    // server that offers no HELP): only a store that took every byte counts.
    if (error == QNetworkReply::NoError && sentBytes < data.size()) {
        error = QNetworkReply::ProtocolFailure;
        errorText = QStringLiteral("the server stored %1 of %2 bytes").arg(sentBytes).arg(data.size());
    }
    qCDebug(tarixLog).noquote() << "Ftp File Transfer Complete! " + withoutSecret(errorText, target)
                                << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    if (error == QNetworkReply::NoError || (error == QNetworkReply::OperationCanceledError && !timedOut))
        QThread::msleep(settleDelayMs);
    emit ftpTransferComplete(int(error));
}

} // namespace zok
