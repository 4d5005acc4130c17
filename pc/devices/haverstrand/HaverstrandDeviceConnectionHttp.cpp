/*
 * Speaks HTTP to the amplifier's web server, beside the line protocol. Each request gets a network
 * manager of its own, which is deleted once its reply has finished. A GET is remembered in
 * pendingFiles_ as its id and reply; the finished slot finds the id by the reply and emits rxFile
 * with it. A POST is not remembered, and its outcome is not reported.
 */
#include "devices/haverstrand/HaverstrandDeviceConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zok {

namespace {
const QByteArray fileContentType("application/gzip");
const QByteArray postContentType("application/octet-stream");
const QByteArray postAccept("application/json, text/plain, */*");
const QByteArray postConnection("keep-alive");
const QByteArray postUserAgent("Zok Sonoplexis");
} // namespace

QString HaverstrandDeviceConnection::origin() const
{
    return QStringLiteral("http://%1").arg(address_.toString());
}

// The path comes without a leading slash, as the slash is added here: on port 8080, "cfg" gives a
// URL ending in ":8080/cfg".
QUrl HaverstrandDeviceConnection::deviceUrl(const QString& path) const
{
    QUrl url(QStringLiteral("%1/%2").arg(origin(), path));
    if (httpPort_ != defaultHttpPort)
        url.setPort(httpPort_);
    return url;
}

int HaverstrandDeviceConnection::getFile(const QString& path)
{
    auto* access = new QNetworkAccessManager(this);
    connect(access, &QNetworkAccessManager::finished, this, &HaverstrandDeviceConnection::slotFileGetReplyFinished);
    QNetworkRequest request(deviceUrl(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, fileContentType);
    const int id = ++fileRequestCounter_;
    pendingFiles_.append(qMakePair(id, access->get(request)));
    return id;
}

void HaverstrandDeviceConnection::slotFileGetReplyFinished(QNetworkReply* reply)
{
    const bool success = reply->error() == QNetworkReply::NoError;
    const QByteArray data = success ? reply->readAll() : QByteArray();
    for (int i = 0; i < pendingFiles_.size(); ++i) {
        if (pendingFiles_.at(i).second != reply)
            continue;
        // Taken out before the signal, so that a slot calling getFile from rxFile finds the list
        // in order. The index may be stale afterwards, hence the break.
        const int id = pendingFiles_.takeAt(i).first;
        emit rxFile(id, success, data);
        break;
    }
    QNetworkAccessManager* access = reply->manager();
    // Deferred, because the manager is still delivering its finished signal for this reply.
    reply->deleteLater();
    access->deleteLater();
}

void HaverstrandDeviceConnection::postJson(const QByteArray& body, const QString& path)
{
    auto* access = new QNetworkAccessManager(this);
    connect(access, &QNetworkAccessManager::finished, access, [access](QNetworkReply* reply) {
        reply->deleteLater();
        access->deleteLater();
    });
    QNetworkRequest request = postRequest(path);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    access->post(request, body);
}

QNetworkRequest HaverstrandDeviceConnection::postRequest(const QString& path) const
{
    QNetworkRequest request(deviceUrl(path));
    const QByteArray page = origin().toLatin1();
    request.setHeader(QNetworkRequest::ContentTypeHeader, postContentType);
    request.setRawHeader("Accept", postAccept);
    request.setRawHeader("Connection", postConnection);
    request.setRawHeader("User-Agent", postUserAgent);
    request.setRawHeader("Origin", page);
    request.setRawHeader("Referer", page);
    return request;
}

} // namespace zok
