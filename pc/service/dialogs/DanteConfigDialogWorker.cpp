#include "service/dialogs/DanteConfigDialogWorker.h"

#include "win/DebugOutput.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <cstdio>
#include <string>

namespace zok {

namespace {

const uint8_t noMac[6] = {};

// One interface line of the reports, on standard output; its name also to
// the debug output.
void printInterface(const wchar_t* name, const uint8_t* mac)
{
    std::printf("  %ls(%02x:%02x:%02x:%02x:%02x:%02x)\n", name, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    win::outputDebugString(QString::fromWCharArray(name));
}

// The names of a configuration's entries, primary first; an empty slot,
// or an index the machine no longer lists, has an empty name.
QStringList printEntries(cmm_client* manager, const cmm_system_config& config)
{
    QStringList names;
    for (const cmm_interface_entry& entry : config.interfaces) {
        const cmm_interface_info* info = cmm_client_interface_by_index(manager, entry.interfaceIndex);
        printInterface(info ? info->name : L"", info ? info->mac : noMac);
        names << (info ? QString::fromWCharArray(info->name) : QString());
    }
    return names;
}

} // namespace

DanteConfigDialog::PrivateImpl::PrivateImpl(DanteConfigDialog* dialog) : owner(dialog)
{
    cmc_init_context(&context);
    context.useConMon = 0;
    context.owner = this;
    context.callbackShouldStop = stopRequested;
    context.callbackPeriodic = sendPendingConfiguration;
    context.callbackSleep = sleepMilliseconds;
    context.callbackOptionsChanged = reportAvailableInterfaces;
    context.callbackConfigurationChanged = reportSystemConfiguration;
}

DanteConfigDialog::PrivateImpl::~PrivateImpl()
{
    {
        // A confirmed configuration goes out before the dialog does, unless
        // nothing can send it any more.
        QMutexLocker lock(&pendingMutex);
        const QDeadlineTimer bound(DanteConfigDialog::sendWaitMs);
        while (!pendingConfig.isEmpty() && !loopEnded && !bound.hasExpired())
            pendingTaken.wait(&pendingMutex, QDeadlineTimer(std::min<qint64>(DanteConfigDialog::sendCheckMs,
                                                                             bound.remainingTime())));
    }
    stopFlag = true;
    wait();
}

void DanteConfigDialog::PrivateImpl::setPendingConfig(const QStringList& names)
{
    QMutexLocker lock(&pendingMutex);
    pendingConfig = names;
}

void DanteConfigDialog::PrivateImpl::run()
{
    cmc_thread_func(&context);
    QMutexLocker lock(&pendingMutex);
    loopEnded = true;
    pendingTaken.wakeAll();
}

DanteConfigDialog::PrivateImpl* DanteConfigDialog::PrivateImpl::of(CmcContext* context)
{
    return static_cast<PrivateImpl*>(context->owner);
}

int DanteConfigDialog::PrivateImpl::stopRequested(CmcContext* context)
{
    return of(context)->stopFlag ? 1 : 0;
}

void DanteConfigDialog::PrivateImpl::sleepMilliseconds(CmcContext*, uint32_t milliseconds)
{
    QThread::msleep(milliseconds);
}

void DanteConfigDialog::PrivateImpl::sendPendingConfiguration(CmcContext* context)
{
    PrivateImpl* self = of(context);
    QStringList names;
    {
        QMutexLocker lock(&self->pendingMutex);
        names.swap(self->pendingConfig);
        if (names.isEmpty())
            return;
        self->pendingTaken.wakeAll();
    }
    cmm_client* manager = self->context.managerClient;
    cmm_system_config config;
    cmm_system_config_init(manager, &config);
    cmm_system_config_clear_interfaces(&config);
    for (const QString& name : qAsConst(names)) {
        const std::wstring wide = name.toStdWString();
        const cmm_interface_info* info = cmm_client_find_interface(manager, wide.c_str());
        if (!info)
            win::outputDebugString("Unknown interface!\n");
        cmm_system_config_add_interface(&config, info);
    }
    while (config.interfaceCount < CMM_INTERFACE_ENTRIES)
        cmm_system_config_add_interface(&config, nullptr);
    const aud_result result = cmm_client_set_system_config(manager, &config, CMM_SYSTEM_CONFIG_INTERFACES);
    if (result != AUD_RESULT_OK)
        win::outputDebugString(QStringLiteral("Error sending config: ") + QLatin1String(aud_error_message(result)));
}

void DanteConfigDialog::PrivateImpl::reportAvailableInterfaces(CmcContext* context)
{
    PrivateImpl* self = of(context);
    cmm_client* manager = self->context.managerClient;
    if (!manager)
        return;
    const uint32_t count = cmm_client_interface_count(manager);
    QStringList names;
    for (uint32_t i = 0; i < count; ++i) {
        const cmm_interface_info* info = cmm_client_interface_at(manager, i);
        printInterface(info->name, info->mac);
        names << QString::fromWCharArray(info->name);
    }
    std::fflush(stdout);
    emit self->owner->availableInterfacesChanged(names);
}

void DanteConfigDialog::PrivateImpl::reportSystemConfiguration(CmcContext* context)
{
    PrivateImpl* self = of(context);
    cmm_client* manager = self->context.managerClient;
    const cmm_system_config* config = cmm_client_system_config(manager);
    if (!config)
        return;
    std::printf("System status: %s (%04x)\n", cmm_system_status_name(config->status), unsigned(config->status));
    std::printf("Dante device name: %s\n", config->deviceName);
    std::printf("Current config:\n");
    const QStringList names = printEntries(manager, *config);
    emit self->owner->configChanged(names);
    std::printf("Pending config:\n");
    if (const cmm_system_config* pending = cmm_client_pending_system_config(manager))
        printEntries(manager, *pending);
    std::printf("Processes:\n");
    std::fflush(stdout);
}

} // namespace zok
