#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace zok {
namespace node {
class BaseNode;
}
class HaverstrandNetworkSupport;
class QuembraFirmwareWorker;
}

// Runs the firmware upgrade of one device on a thread of its own: the window
// moves it onto a new thread and calls runUpgrade when the thread starts. The
// transfer is chosen by the device's family: a loudspeaker's, a Quembra or a
// Haverstrand amplifier's runs here to its end; a Tarix amplifier drives its own
// on this thread's event loop and reports through its signals. Every run ends
// with upgradeFinished exactly once.
class FirmwareUpgradeWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    // The worker's own code for an upgrade that could not be started.
    static constexpr int notStarted = 11;

    FirmwareUpgradeWorker() = default;
    // The next identity of the process-wide count, from 1.
    static quint64 nextWorkerId();
    ~FirmwareUpgradeWorker() override;

    void reportMessage(const QString& text) override;
    void reportProgress(float fraction) override;

    // On the window's thread: only sets flags and wakes the waiting transfer. A
    // worker also cancelled (DanteThreadItem::cancel) stops a Quembra or
    // Haverstrand transfer not yet begun as soon as it begins.
    void abort();

    QString firmwareFile;
    zok::node::BaseNode* device = nullptr;
    quint64 workerId = 0;

signals:
    void upgradeFinished(int result);
    void progress(float percent);
    void progressMessage(QString msg);

public slots:
    void setProgressMessage(QString text);
    void setProgress(float fraction);
    void finishedUpgrade(int errorCode);
    void runUpgrade();

private:
    void runDante();
    void runTarix();
    void runQuembra();
    void runHaverstrand();
    // Runs make on the thread of home and waits for it to have run. False, with
    // make never run, once the worker is cancelled first: whoever cancels it may be
    // waiting for this thread on that one.
    bool runAt(QObject* home, const std::function<void()>& make);

    // Set and cleared on the worker's thread, read by abort on the window's.
    std::atomic<zok::QuembraFirmwareWorker*> quembraWorker{nullptr};
    // The last Haverstrand upgrade, kept until the next one or the worker's end;
    // it lives on its device's thread and is deleted there.
    std::atomic<zok::HaverstrandNetworkSupport*> haverstrandSupport{nullptr};
};
