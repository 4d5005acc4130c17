#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandTrackedMessage.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <vector>

namespace zok {

class HaverstrandDevice;

// One value an amplifier gave for a synchronisation pattern.
struct HvStateEntry
{
    QString name;
    QVariant value;
    char type = HaverstrandValue::numberKind;
    bool gettable = true;
    bool settable = false;
};

// A query sent and not yet answered.
struct HvPendingQuery
{
    QString text;
    bool gettable = true;
    bool settable = false;
    // The names the pattern stands for, '*' any run and '?' one character.
    QRegularExpression names;
};

// A snapshot of what synchronisation cares about on one amplifier: a "GET" for each
// synchronisation pattern, every value of the answers gathered in arrival order.
// Lives on the GUI thread.
class HaverstrandDeviceState : public QObject, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    static constexpr int timeoutMs = 8192;

    explicit HaverstrandDeviceState(HaverstrandDevice* device);
    ~HaverstrandDeviceState() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

    // Starts over: the queries go out when the device is connected, and an earlier
    // result is discarded.
    void capture();
    void setDevice(HaverstrandDevice* device);
    void detach();

    HaverstrandDevice* device() const { return device_; }

    // Set when answers were missing at the timeout.
    bool failed = false;
    QMap<QString, HvPendingQuery> pendingQueries;
    std::vector<HvStateEntry> capturedEntries;

signals:
    void stateCaptured(bool success);
    void onlineDeviceChanged();
    void closeMessageBox();

private slots:
    void timeout();
    void onRxMsg(zok::HaverstrandTrackedMessage msg);

private:
    void sendQueries();
    void releaseDevice();

    HaverstrandDevice* device_ = nullptr;
    QMutex mutex_;
    QTimer timer_;
};

} // namespace zok
