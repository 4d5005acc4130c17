#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>

namespace zok {

class DanteDevice;

// Stores one preset slot as the module's numbered snapshot, or has the module load
// it again and routes its first receive channel to the source the preset names.
// Runs on a thread pool, which never deletes it; up to three attempts, progress in
// thirds after each and 1 at the end.
class PresetWorker : public QObject, public DanteThreadItem, public QRunnable
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    static constexpr int attempts = 3;

    PresetWorker();

    Q_INVOKABLE void run() override;
    void reportProgress(float fraction) override;
    // The run has come to its end and touches the worker no more, so that its
    // owner may delete it.
    bool hasReturned() const { return returned; }

    // Set before the worker starts and only read by it.
    DanteDevice* device = nullptr;
    bool deleteWhenFinished = false;
    bool store = true;
    int presetNumber = 0;
    int rxChannelIndex = 0;
    // Empty: the channel listens to nothing after a recall.
    QString sourceDeviceName;
    // The transmit channel's name or label.
    QString sourceChannelName;
    bool sourceIsMulticast = false;

    // Written by the job and read by its creator.
    std::atomic<bool> running{false};
    std::atomic<bool> succeeded{false};
    std::atomic<float> lastProgress{0.0f};

signals:
    void finished(bool acknowledged);
    void progress(float fraction);

private:
    bool attempt();
    void routeReceiveChannel();

    std::atomic<bool> returned{false};
};

} // namespace zok
