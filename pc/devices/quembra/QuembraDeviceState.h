#pragma once

#include "core/BaseNode.h"
#include "devices/quembra/vospa/VospaPayloadListener.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>

namespace zok {

class QuembraDataMap;
class QuembraDevice;

// Subscribes every path-table resource the device's API level admits and the map
// has, with the map as listener; nothing without either.
void subscribePathTable(QuembraDevice* device, QuembraDataMap* map);

// One capture of a bound amplifier's state: a one-shot read of every path-table
// resource its firmware has, compared with the design once all arrived, and the
// question which side wins when they differ. While it runs the design hears nothing
// from the device. GUI thread only; the mutex guards the entries, the pending count
// and the device against the answers.
class QuembraDeviceState : public QObject, public VospaPayloadListener, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The results of compareAndAsk.
    enum Result : int { Cancelled = 0, Pushed = 1, Pulled = 2, InStep = 3 };
    // Silence after the last answer that ends the capture.
    static constexpr int timeoutMs = 8192;

    struct Entry
    {
        QString path;
        QByteArray bytes;
        bool received = false;
        bool skipCompare = false;
    };

    QuembraDeviceState(QuembraDevice* device, QuembraDataMap* map);
    ~QuembraDeviceState() override;

    // Reads every applicable resource once; the answers go to the listener, or to
    // this capture without one.
    void capture(VospaPayloadListener* listener = nullptr);
    // Forgets the device and closes an open question.
    void stop();
    QuembraDevice* device() const { return device_; }
    QuembraDataMap* dataMap() const { return map_; }
    const std::map<int, Entry>& entries() const { return entries_; }
    int pending() const { return pending_; }
    bool timedOut() const { return timedOut_; }
    QTimer& timer() { return timer_; }

    void payloadReceived(int payloadId, const QByteArray& bytes) override { onPayload(payloadId, bytes); }
    void onPayload(int payloadId, const QByteArray& bytes);
    void nodeChanged(const node::BaseNode::Notice& notice) override;

    // In step the data map follows the device at once; otherwise the user decides.
    int compareAndAsk();
    // The design's payloads that differ from the captured bytes, in id order.
    void pushDifferences();
    // Rich text of why pushing is impossible; empty when it is allowed.
    QString pushRefusal() const;

signals:
    void stateCaptured(bool success);
    void onlineDeviceChanged();
    void closeMessageBox();

private slots:
    void timeout();

private:
    void detach();
    bool differs() const;
    // The data map listens to the device again and follows its resources.
    void follow();

    QuembraDevice* device_ = nullptr;
    QuembraDataMap* map_ = nullptr;
    std::map<int, Entry> entries_;
    int pending_ = 0;
    QMutex mutex_;
    QTimer timer_;
    bool timedOut_ = false;
};

} // namespace zok
