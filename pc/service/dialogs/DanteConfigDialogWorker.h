#pragma once

#include "devices/dante/ConMonServices.h"
#include "service/dialogs/DanteConfigDialog.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace zok {

// The dialog's worker: the ConMon client module's loop with only the
// ConMon-manager client open (the machine's own ConMon client stays the
// Dante layer's), and the callbacks the loop calls on this thread. The
// kit's objects are used here only; the dialog hears of them through its
// two signals and hands over a configuration through pendingConfig.
class DanteConfigDialog::PrivateImpl : public QThread
{
public:
    explicit PrivateImpl(DanteConfigDialog* owner);
    // Waits until a confirmed configuration was taken to be sent, or the
    // loop has ended, or the dialog's bound has passed; then stops the loop
    // and waits for the thread.
    ~PrivateImpl() override;

    // Replaces what waits to be sent.
    void setPendingConfig(const QStringList& names);

protected:
    void run() override;

private:
    static PrivateImpl* of(CmcContext* context);
    static int stopRequested(CmcContext* context);
    static void sleepMilliseconds(CmcContext* context, uint32_t milliseconds);
    static void sendPendingConfiguration(CmcContext* context);
    static void reportAvailableInterfaces(CmcContext* context);
    static void reportSystemConfiguration(CmcContext* context);

    DanteConfigDialog* owner;
    std::atomic<bool> stopFlag{false};
    CmcManagerContext context;
    QStringList pendingConfig;
    bool loopEnded = false;
    QMutex pendingMutex;
    QWaitCondition pendingTaken;
};

} // namespace zok
