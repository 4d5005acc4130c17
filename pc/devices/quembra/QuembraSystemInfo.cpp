/*
 * Runs the requests for the amplifier's system records. fetch() must come before the connection
 * reports Connected: it files each record under its token in pending_, onConnectionChanged() sends
 * what waits there, and onMessageReceived() takes the record out again and has it decode its
 * answer. fetched_ and extras_ own the records, while pending_ and registered_ hold plain pointers
 * to them.
 */
#include "devices/quembra/QuembraSystemInfo.h"

#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaChecksum.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaRequests.h"

#include <algorithm>

namespace zok {

QuembraSystemInfo::QuembraSystemInfo(QObject* parent) : QObject(parent) {}

QuembraSystemInfo::~QuembraSystemInfo() = default;

void QuembraSystemInfo::fetch(const QuembraParameterDefinitionFile* file, VospaConnection* connection)
{
    connection_ = connection;
    // A fetch starts the records afresh; the extras stay, registered anew.
    registered_.clear();
    fetched_.clear();
    for (auto& record : createSystemRecords()) {
        // Only a registered record is kept. Moving the unique_ptr leaves the object in place, so
        // the pointers just stored by addRecord() stay good.
        if (addRecord(file, connection, record.get()))
            fetched_.push_back(std::move(record));
    }
    for (const auto& extra : extras_)
        addRecord(file, connection, extra.get());
}

bool QuembraSystemInfo::addRecord(const QuembraParameterDefinitionFile* file, VospaConnection* connection,
    SystemInfoI* record)
{
    const QuembraPDFGroup* entry = file && record ? file->findParameterByPath(record->path) : nullptr;
    if (!entry || !connection)
        return false;
    record->id = entry->id;
    pending_.emplace(connection->nextRequestToken(), record);
    registered_.push_back(record);
    return true;
}

bool QuembraSystemInfo::addExtraRecord(std::unique_ptr<SystemInfoI> record)
{
    // Only the extras are compared. An extra with the path of a built-in record is accepted, but
    // recordByPath() finds the built-in one first while that is registered.
    const bool known = std::any_of(extras_.begin(), extras_.end(),
        [&](const std::unique_ptr<SystemInfoI>& extra) { return extra->path == record->path; });
    if (known)
        return false;
    extras_.push_back(std::move(record));
    return true;
}

SystemInfoI* QuembraSystemInfo::recordByPath(const QString& path) const
{
    const auto found = std::find_if(registered_.begin(), registered_.end(),
        [&](const SystemInfoI* record) { return record->path == path; });
    return found == registered_.end() ? nullptr : *found;
}

SystemFirmwareRev* QuembraSystemInfo::firmwareRevision() const
{
    return record<SystemFirmwareRev>(QStringLiteral("system/rev"));
}

SystemDanteI* QuembraSystemInfo::danteInfo() const
{
    const auto found = std::find_if(registered_.begin(), registered_.end(),
        [](const SystemInfoI* record) { return record->isDante(); });
    // The cast relies on isDante() being true only for classes derived from SystemDanteI.
    return found == registered_.end() ? nullptr : static_cast<SystemDanteI*>(*found);
}

void QuembraSystemInfo::onConnectionChanged(VospaConnection::State state)
{
    if (state.current != VospaConnection::Connected || pending_.empty())
        return;
    // Sent entries stay until their answer comes, so a new Connected state sends them again. Token
    // 0 or a connection lost on the way drops the entry.
    for (auto entry = pending_.begin(); entry != pending_.end();) {
        qCDebug(vospaLog) << "GET:" << entry->first << entry->second->path;
        if (entry->first != 0 && connection_ && connection_->state() == VospaConnection::Connected) {
            connection_->sendMessage(vospa::buildResourceGet(entry->first, entry->second->path, vospa::observeNone));
            ++entry;
        } else {
            entry = pending_.erase(entry);
        }
    }
}

void QuembraSystemInfo::onMessageReceived(QByteArray message)
{
    if (pending_.empty())
        return;
    const quint64 token = COAPMessage::rawToken(message);
    // A token above 32 bits is turned away before the cast, which would make 0x100000005 match
    // request 5.
    const auto entry = token <= 0xFFFFFFFFu ? pending_.find(quint32(token)) : pending_.end();
    if (entry == pending_.end())
        return;
    SystemInfoI* record = entry->second;
    // The request counts as answered whatever follows: a failed checksum only marks the record
    // invalid, and a 4.04 ends its registration while its owner keeps the object.
    pending_.erase(entry);
    if (COAPMessage::rawCode(message) == codeNotFound) {
        registered_.erase(std::remove(registered_.begin(), registered_.end(), record), registered_.end());
    } else {
        QByteArray payload;
        if (vospa::extractCheckedPayload(message, payload, true) == vospa::payloadRejected) {
            qCWarning(vospaLog) << "QuembraSystemInfo: failed CRC" << COAPMessage(message);
            record->valid = false;
        } else {
            record->parse(payload);
        }
    }
    if (pending_.empty()) {
        qCDebug(vospaLog) << "SYSTEM INFO COMPLETED ++ TRUE";
        emit completed();
    }
}

} // namespace zok
