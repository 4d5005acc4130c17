#pragma once

#include "devices/tarix/OnlineDeviceListener.h"

#include <QObject>
#include <QTimer>
#include <QVariant>

#include <map>

namespace zok::OnDevState {

// A one-off snapshot of a device's parameters, collected with time-outs of its own: a
// longer allowance before the first answer, a shorter one after each answer, and a
// second chance when an allowance runs out. It reports once per collection, success
// when every value came, failure when the second allowance ran out too. The device
// state fills it (OnlineDeviceState::queryState); lives on the GUI thread.
class StateGetter : public QObject, public OnlineDeviceListener
{
    Q_OBJECT

public:
    static constexpr int defaultFirstWaitMs = 4096;
    static constexpr int defaultValueWaitMs = 1024;

    struct Awaited
    {
        bool received = false;
        QVariant value;
    };
    using AwaitedMap = std::map<int, Awaited>;

    explicit StateGetter(int firstWaitMs = defaultFirstWaitMs, int valueWaitMs = defaultValueWaitMs,
                         QObject* parent = nullptr);

    // Starts a collection from nothing: no timer, no values, nothing pending, nothing
    // completed, while the requests go out.
    void beginCollection();
    // The id is asked for (again): awaited, with no value yet.
    void await(int id);
    // The requests are all out: reports success at once when every value came while
    // they went out, else starts the first allowance.
    void endCollection();

    // Counts the first answer of each awaited id; any other answer is ignored, as is
    // every answer once the collection has reported.
    void parameterValue(OnlineDevice* device, int id, const QVariant& value) override;

    int firstWaitMs() const { return firstWait; }
    int valueWaitMs() const { return valueWait; }
    const QTimer& timer() const { return waitTimer; }
    bool isBatching() const { return batching; }
    bool hasCompletedDuringBatch() const { return completedDuringBatch; }
    bool hasTimedOutOnce() const { return timedOutOnce; }
    int pendingCount() const { return pending; }
    const AwaitedMap& awaited() const { return awaitedValues; }

signals:
    void success(bool succeeded);

public slots:
    // The first expiry gives a second allowance; the second one reports failure.
    void timeOut();

private:
    int firstWait;
    int valueWait;
    QTimer waitTimer;
    bool batching = false;
    bool completedDuringBatch = false;
    bool timedOutOnce = false;
    int pending = 0;
    AwaitedMap awaitedValues;
};

} // namespace zok::OnDevState
