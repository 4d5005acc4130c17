#pragma once

#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

namespace zok {

class VospaConnection;
class VospaPayloadListener;

// The bookkeeping of one Quembra device's requests: which resource observations
// are registered, under which token, for which parameter group and listeners, and
// which one-shot GETs still wait for their answer. Called from the GUI thread and
// from workers that send requests. The observation maps and the pending map have
// one mutex each; no call holds both, and listeners are called with neither held,
// so a listener may register or remove observations.
class VospaRequestRegistry
{
public:
    struct ObservationRecord
    {
        quint32 token = 0;
        QString path;
        int groupId = 0;
        // Not owned, each once.
        std::vector<VospaPayloadListener*> listeners;
    };
    using PendingRequest = ObservationRecord;
    using ListenerList = std::vector<VospaPayloadListener*>;

    VospaRequestRegistry() = default;
    VospaRequestRegistry(const VospaRequestRegistry&) = delete;
    VospaRequestRegistry& operator=(const VospaRequestRegistry&) = delete;

    // An observed group takes the listener into its record; a token already in use
    // stays with the record it names.
    void addObservation(quint32 token, const QString& path, int groupId, VospaPayloadListener* listener);
    // False when the group has no observation.
    bool addObservationListener(int groupId, VospaPayloadListener* listener);
    // True when that was the observation's last listener: the record is gone then.
    bool removeObservationListener(int groupId, VospaPayloadListener* listener);
    // Nothing when the token is waiting already.
    void addPendingRequest(quint32 token, const QString& path, int groupId, VospaPayloadListener* listener);
    // Observations and requests left without listeners are dropped; nothing is sent.
    void removeListenerEverywhere(VospaPayloadListener* listener);
    // The token of the first observation of the path in ascending token order, or 0.
    quint32 tokenOfPath(const QString& path) const;
    bool isObserved(int groupId) const;
    int observationCount() const;
    int pendingCount() const;

    // Delivers a payload to the extra listeners first, then to those of the
    // observation or the pending request of the token; a pending request is
    // answered once. A token that names neither reaches nobody.
    void dispatch(quint64 token, const QByteArray& payload, const ListenerList& extraListeners);
    // After a reconnection: every observation and pending request goes out again
    // under a new token, observations in ascending group order; old tokens reach
    // nobody afterwards.
    void renewAll(VospaConnection& connection);

private:
    mutable QMutex observationMutex_;
    mutable QMutex pendingMutex_;
    std::map<quint32, ObservationRecord*> observationsByToken_;
    std::map<int, std::unique_ptr<ObservationRecord>> observationsByGroup_;
    std::map<quint32, PendingRequest> pendingByToken_;
};

} // namespace zok
