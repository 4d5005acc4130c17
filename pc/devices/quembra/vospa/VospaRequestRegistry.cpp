/*
 * Routes answers to listeners by request token. An observation sits in two maps: the group map
 * owns the record, and the token map points at it for dispatch, so an entry by token must go
 * before its record does. One-shot requests live in a map of their own and leave it when answered.
 * After a reconnection renewAll gives everything new tokens and sends it again.
 */
#include "devices/quembra/vospa/VospaRequestRegistry.h"

#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"
#include "devices/quembra/vospa/VospaRequests.h"

#include <QMutexLocker>
#include <algorithm>

namespace zok {

namespace {

// Ignores null as well as duplicates, so a stored list holds no null pointer, but a record made
// with a null listener starts with an empty list.
void addOnce(VospaRequestRegistry::ListenerList& listeners, VospaPayloadListener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

// Tells whether the listener was in the list, which removeListenerEverywhere needs to leave other
// records alone.
bool removeFrom(VospaRequestRegistry::ListenerList& listeners, VospaPayloadListener* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end())
        return false;
    listeners.erase(found);
    return true;
}

} // namespace

void VospaRequestRegistry::addObservation(quint32 token, const QString& path, int groupId,
    VospaPayloadListener* listener)
{
    QMutexLocker lock(&observationMutex_);
    const auto group = observationsByGroup_.find(groupId);
    // One record per group: the token and path passed in are not used when the group is already
    // observed.
    if (group != observationsByGroup_.end()) {
        addOnce(group->second->listeners, listener);
        return;
    }
    auto record = std::make_unique<ObservationRecord>();
    record->token = token;
    record->path = path;
    record->groupId = groupId;
    addOnce(record->listeners, listener);
    // emplace does not overwrite, so with a token already in use the new record is reachable by
    // group only, until renewAll gives it a token of its own. This line must precede the move
    // below, which empties the pointer.
    observationsByToken_.emplace(token, record.get());
    observationsByGroup_.emplace(groupId, std::move(record));
}

bool VospaRequestRegistry::addObservationListener(int groupId, VospaPayloadListener* listener)
{
    QMutexLocker lock(&observationMutex_);
    const auto group = observationsByGroup_.find(groupId);
    if (group == observationsByGroup_.end())
        return false;
    addOnce(group->second->listeners, listener);
    return true;
}

bool VospaRequestRegistry::removeObservationListener(int groupId, VospaPayloadListener* listener)
{
    QMutexLocker lock(&observationMutex_);
    const auto group = observationsByGroup_.find(groupId);
    if (group == observationsByGroup_.end())
        return false;
    removeFrom(group->second->listeners, listener);
    if (!group->second->listeners.empty())
        return false;
    const auto byToken = observationsByToken_.find(group->second->token);
    // The token may name another group's record, whose entry has to stay; hence the pointer
    // comparison. It runs before the group is erased, because that destroys the record.
    if (byToken != observationsByToken_.end() && byToken->second == group->second.get())
        observationsByToken_.erase(byToken);
    observationsByGroup_.erase(group);
    return true;
}

void VospaRequestRegistry::addPendingRequest(quint32 token, const QString& path, int groupId,
    VospaPayloadListener* listener)
{
    QMutexLocker lock(&pendingMutex_);
    // Requests are keyed by token and not by group, so one group can have several waiting at once.
    if (pendingByToken_.count(token) != 0)
        return;
    PendingRequest request;
    request.token = token;
    request.path = path;
    request.groupId = groupId;
    addOnce(request.listeners, listener);
    pendingByToken_.emplace(token, std::move(request));
}

void VospaRequestRegistry::removeListenerEverywhere(VospaPayloadListener* listener)
{
    {
        QMutexLocker lock(&observationMutex_);
        for (auto group = observationsByGroup_.begin(); group != observationsByGroup_.end();) {
            ObservationRecord& record = *group->second;
            // A record is dropped only if this listener was in it and was the last; one whose list
            // was empty before stays.
            if (!removeFrom(record.listeners, listener) || !record.listeners.empty()) {
                ++group;
                continue;
            }
            const auto byToken = observationsByToken_.find(record.token);
            if (byToken != observationsByToken_.end() && byToken->second == &record)
                observationsByToken_.erase(byToken);
            group = observationsByGroup_.erase(group);
        }
    }
    // The block above has ended and released the observation mutex, so the two locks are never
    // held together.
    QMutexLocker lock(&pendingMutex_);
    for (auto pending = pendingByToken_.begin(); pending != pendingByToken_.end();) {
        if (removeFrom(pending->second.listeners, listener) && pending->second.listeners.empty())
            pending = pendingByToken_.erase(pending);
        else
            ++pending;
    }
}

quint32 VospaRequestRegistry::tokenOfPath(const QString& path) const
{
    QMutexLocker lock(&observationMutex_);
    for (const auto& [token, record] : observationsByToken_) {
        if (record->path == path)
            return token;
    }
    return 0;
}

bool VospaRequestRegistry::isObserved(int groupId) const
{
    QMutexLocker lock(&observationMutex_);
    return observationsByGroup_.count(groupId) != 0;
}

int VospaRequestRegistry::observationCount() const
{
    QMutexLocker lock(&observationMutex_);
    return int(observationsByGroup_.size());
}

int VospaRequestRegistry::pendingCount() const
{
    QMutexLocker lock(&pendingMutex_);
    return int(pendingByToken_.size());
}

// Looks the token up among the observations first and among the pending requests only if that
// fails. The listeners are collected under the lock and called after it is released.
void VospaRequestRegistry::dispatch(quint64 token, const QByteArray& payload, const ListenerList& extraListeners)
{
    int groupId = 0;
    ListenerList taken;
    bool found = false;
    {
        QMutexLocker lock(&observationMutex_);
        // The range is checked before narrowing: 0x100000005 cut to 32 bits would be 5 and reach
        // the listeners of another request.
        const auto observation = token <= 0xFFFFFFFFu ? observationsByToken_.find(quint32(token))
                                                       : observationsByToken_.end();
        if (observation != observationsByToken_.end()) {
            groupId = observation->second->groupId;
            // Copied, since a listener may change the record's own list while the loop below runs.
            taken = observation->second->listeners;
            found = true;
        }
    }
    if (!found) {
        QMutexLocker lock(&pendingMutex_);
        const auto pending = token <= 0xFFFFFFFFu ? pendingByToken_.find(quint32(token)) : pendingByToken_.end();
        if (pending != pendingByToken_.end()) {
            groupId = pending->second.groupId;
            // Moved out and erased under one lock, so a repeated answer, even on another thread,
            // finds nothing.
            taken = std::move(pending->second.listeners);
            pendingByToken_.erase(pending);
            found = true;
        }
    }
    if (!found)
        return;
    // Reached only for a known token. The pointers are used unchecked, so the list must hold no
    // null, and a listener in both lists is called twice.
    for (VospaPayloadListener* listener : extraListeners)
        listener->payloadReceived(groupId, payload);
    for (VospaPayloadListener* listener : taken)
        listener->payloadReceived(groupId, payload);
}

// Tokens are drawn and messages sent while a registry mutex is held. QMutex is not recursive by
// default, so neither connection call may come back into the registry on the same thread.
void VospaRequestRegistry::renewAll(VospaConnection& connection)
{
    {
        QMutexLocker lock(&observationMutex_);
        for (auto& [groupId, record] : observationsByGroup_) {
            const auto old = observationsByToken_.find(record->token);
            // Erased only if the entry is this record's own: an earlier turn of the loop may have
            // stored another record under that number.
            if (old != observationsByToken_.end() && old->second == record.get())
                observationsByToken_.erase(old);
            record->token = connection.nextRequestToken();
            // Stored before sending, and the lock is kept, so a dispatch of the answer waits and
            // then finds the new token.
            observationsByToken_[record->token] = record.get();
            connection.sendMessage(vospa::buildResourceGet(record->token, record->path, vospa::observeRegister));
        }
    }
    QMutexLocker lock(&pendingMutex_);
    // Built aside, because new keys inserted into the map being walked could be visited and sent
    // again.
    std::map<quint32, PendingRequest> renewed;
    for (auto& [token, request] : pendingByToken_) {
        request.token = connection.nextRequestToken();
        connection.sendMessage(vospa::buildResourceGet(request.token, request.path, vospa::observeNone));
        renewed.emplace(request.token, std::move(request));
    }
    pendingByToken_ = std::move(renewed);
}

} // namespace zok
