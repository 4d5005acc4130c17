#pragma once

#include "devices/quembra/QuembraSystemRecords.h"
#include "devices/quembra/vospa/VospaConnection.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace zok {

class QuembraParameterDefinitionFile;

// The system records of one Quembra amplifier, fetched during its device's
// handshake: a GET per record when the connection becomes Connected, answers
// matched by token, payloads tested against their checksum before they are
// decoded, and completed() once no request waits any more. Everything runs on the
// GUI thread. Owns its records; they stay registered after the handshake, except
// one the amplifier answered with 4.04.
class QuembraSystemInfo : public QObject
{
    Q_OBJECT

public:
    static constexpr quint8 codeNotFound = 0x84;

    explicit QuembraSystemInfo(QObject* parent = nullptr);
    ~QuembraSystemInfo() override;

    // Creates and registers the six system records, then the extra records.
    void fetch(const QuembraParameterDefinitionFile* file, VospaConnection* connection);
    // False, leaving the record unregistered, when the definition file knows
    // neither its path nor its parent path; else the record waits under a new
    // request token of the connection. The record stays the caller's.
    bool addRecord(const QuembraParameterDefinitionFile* file, VospaConnection* connection, SystemInfoI* record);
    // Registered at every fetch; false when a record of that path is there already.
    bool addExtraRecord(std::unique_ptr<SystemInfoI> record);
    void clearPending() { pending_.clear(); }
    int pendingCount() const { return int(pending_.size()); }

    // The first registered record of the path, or null.
    SystemInfoI* recordByPath(const QString& path) const;
    template <typename Record>
    Record* record(const QString& path) const
    {
        return dynamic_cast<Record*>(recordByPath(path));
    }
    // The "system/rev" record, or null.
    SystemFirmwareRev* firmwareRevision() const;
    // The first registered Dante record, or null.
    SystemDanteI* danteInfo() const;
    const std::vector<SystemInfoI*>& records() const { return registered_; }

public slots:
    void onConnectionChanged(zok::VospaConnection::State state);
    void onMessageReceived(QByteArray message);

signals:
    void completed();

private:
    QPointer<VospaConnection> connection_;
    std::map<quint32, SystemInfoI*> pending_;
    std::vector<std::unique_ptr<SystemInfoI>> extras_;
    std::vector<SystemInfoI*> registered_;
    std::vector<std::unique_ptr<SystemInfoI>> fetched_;
};

} // namespace zok
