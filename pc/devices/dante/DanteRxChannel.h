#pragma once

#include "core/BaseNode.h"

#include <QString>
#include <QtGlobal>

namespace zok {

// One receive channel of a device and its subscription.
class DanteRxChannel : public node::BaseNode
{
public:
    DanteRxChannel() = default;
    DanteRxChannel(const DanteRxChannel& other);
    ~DanteRxChannel() override;

    quint32 id = 0;
    QString name;
    quint32 sampleRate = 0;
    bool muted = false;
    bool stale = true;
    bool selfSubscribed = false;
    QString subscribedDevice;
    QString subscribedChannel;
    quint32 subscriptionLatency = 0;
    quint32 subscriptionStatus = 0;

    // True for the status codes that the kit counts as settled (its first
    // category): 0, 4, 9, 10 and 14.
    bool subscriptionSettled() const;

    // Routing jobs for the Dante manager's worker, for this channel of the
    // parent device.
    void subscribe(const QString& txDevice, const QString& txChannel);
    void unsubscribe();

    bool equals(const DanteRxChannel& other) const;
    // Every field, each changed one announcing a change of this channel.
    bool assignFrom(const DanteRxChannel& other);
    QString dumpText() const;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
};

} // namespace zok
