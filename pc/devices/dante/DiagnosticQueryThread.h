#pragma once

#include "devices/dante/DanteManager.h"

#include <QString>
#include <QThread>
#include <QtGlobal>

#include <atomic>

namespace zok {

// Writes the plain-text report a user copies into a support request: this
// machine, its network, the program's settings, the ConMon service, one
// selected loudspeaker's software versions and every Dante device known.
// The caller starts it, polls progress and may set cancelled, and takes
// the report once the thread has ended.
class DanteManager::DiagnosticQueryThread : public QThread
{
public:
    DiagnosticQueryThread(DanteManager* manager, const QString& selectedDeviceName);
    ~DiagnosticQueryThread() override;

    DanteManager* manager;
    std::atomic<float> progress{0.0f};
    std::atomic<quint8> cancelled{0};
    QString report;
    QString selectedDeviceName;
    // How long the report waits for the ConMon thread to run its job; a
    // worker that stops first leaves the ConMon section empty.
    int conmonWaitMs = 5000;

protected:
    void run() override;
};

} // namespace zok
