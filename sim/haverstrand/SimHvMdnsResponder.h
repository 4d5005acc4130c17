#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUdpSocket>

namespace sim {

// The amplifier's mDNS announcement, sent back to whoever asks for the service on
// the responder's own address. The switches spoil it the ways that foreign or faulty
// responders do.
class SimHvMdnsResponder : public QObject
{
    Q_OBJECT

public:
    SimHvMdnsResponder(const QHostAddress& address, quint16 linePort, QObject* parent = nullptr);
    bool listen(quint16 port);
    quint16 port() const { return socket_.localPort(); }

    // One switch line after "mdns": "silent on|off", "aaaa on|off", "nsec on|off",
    // "foreign on|off", "class3 on|off", "pointer back|self|forward", "port <n>",
    // "host <label>", "name <instance>", "second <serial>|off", "txt <key>=<value>",
    // "txt-remove <key>".
    bool apply(const QString& line);
    // No answers for the time, as while the amplifier restarts.
    void pause(int milliseconds);

    // The answer as it would go out now, for the serial given (the host-name label
    // and the TXT serial are both that serial unless the switches set them apart).
    QByteArray answer(const QString& hostLabel, const QString& txtSerial) const;

private:
    void readQueries();

    QHostAddress address_;
    quint16 linePort_;
    QUdpSocket socket_;
    bool silent_ = false;
    bool paused_ = false;
    bool aaaa_ = false;
    bool nsec_ = false;
    bool foreign_ = false;
    bool class3_ = false;
    QString pointer_ = QStringLiteral("back");
    quint16 announcedPort_ = 0;
    QString hostLabel_ = QStringLiteral("2226000001");
    QString instance_ = QStringLiteral("Stage Left");
    QString secondSerial_;
    QMap<QByteArray, QByteArray> txt_;
};

} // namespace sim
