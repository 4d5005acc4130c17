#include "devices/dante/DiagnosticQueryThread.h"

#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "service/services/DanteThreadItem.h"
#include "win/DebugOutput.h"
#include "win/SystemInfo.h"

#include <QDateTime>
#include <QMetaObject>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QSettings>
#include <QSharedPointer>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace zok {

namespace {

using Thread = DanteManager::DiagnosticQueryThread;

constexpr int kRuleLength = 80;
constexpr int kVersionParts = 4;
constexpr int kPollMs = 25;
constexpr int kFinalSteps = 100;
constexpr int kHexDigits = 8;
constexpr int kMemoryPrecision = 2;
constexpr double kBytesPerGiB = 1024.0 * 1024.0 * 1024.0;
constexpr quint32 kArchitectureMask = 0xFFFF;

// The loudspeaker's nodes in the order they are asked, by processor bit.
struct Node
{
    int bit;
    const char* text;
};
const Node kNodes[] = {{1, "Brooklyn2"}, {2, "Governor"}, {4, "DSP1"}, {8, "DSP2"}};

const char* const kApplicationNames[] = {"APPID_UNDEFINED", "APPID_DEDAREVU", "APPID_GOVNAPP", "APPID_BROOKLYNAPP",
                                         "APPID_DSPBOOT",   "APPID_DSPOS",    "APPID_DSPTST"};
const char* const kFirmwareNames[] = {"FIRM_UNDEFINED", "FIRM_MINI_OS", "FIRM_MINI_APP",  "FIRM_MINI_INTERFACE",
                                      "FIRM_OS",        "FIRM_APP",     "FIRM_INTERFACE", "FIRM_DSP"};

template <size_t N>
QString nameOf(const char* const (&names)[N], quint32 id)
{
    return id < N ? QString::fromLatin1(names[id]) : QString();
}

QString hexVersion(quint32 version)
{
    return QStringLiteral("%1").arg(version, kHexDigits, 16, QLatin1Char('0')).toUpper();
}

QString macText(const uint8_t* mac)
{
    QString text = QStringLiteral(" (%1:%2:%3:%4:%5:%6)");
    for (int i = 0; i < 6; ++i)
        text = text.arg(mac[i], 2, 16, QLatin1Char('0'));
    return text;
}

// The ConMon service's figures, gathered on the ConMon thread, where the
// kit's clients must be used.
class VersionQueryTask : public DanteManager::PrivateImpl::Job
{
public:
    void run(CmcContext* context) override
    {
        auto* full = static_cast<CmcManagerContext*>(context);
        uint32_t version[3] = {};
        cmm_client_get_version(full->managerClient, version);
        managerVersion =
            QStringLiteral("ConMon Manager Version: %1.%2.%3").arg(version[0]).arg(version[1]).arg(version[2]);
        uint32_t server[4] = {};
        cmm_client_get_server_version(full->managerClient, server);
        serverVersion = QStringLiteral("ConMon Server Version: %1.%2.%3.%4")
                            .arg(server[0])
                            .arg(server[1])
                            .arg(server[2])
                            .arg(server[3]);
        available = QStringLiteral("Available Network Interfaces:");
        const uint32_t count = cmm_client_interface_count(full->managerClient);
        for (uint32_t i = 0; i < count; ++i) {
            const cmm_interface_info* info = cmm_client_interface_at(full->managerClient, i);
            const QString name = QString::fromWCharArray(info->name);
            win::outputDebugString(name + QLatin1Char('\n'));
            available += QLatin1Char('\n') + name + macText(info->mac);
        }
        current = QStringLiteral("Current Network Interfaces:");
        if (const conmon_interface_list* list = context->client ? conmon_client_interfaces(context->client) : nullptr) {
            const uint32_t used = std::min<uint32_t>(list->count, CONMON_INTERFACES_MAX);
            for (uint32_t i = 0; i < used; ++i) {
                const conmon_interface_info& info = list->interfaces[i];
                const QString name = interfaceName(full->managerClient, info.interfaceIndex);
                win::outputDebugString(name + QLatin1Char('\n'));
                current += QLatin1Char('\n') + name + macText(info.mac);
            }
        }
        pending = QStringLiteral("Pending requests: %1")
                      .arg(context->client ? conmon_client_requests_in_flight(context->client) : 0);
        done = true;
    }

    QString managerVersion;
    QString serverVersion;
    QString available;
    QString current;
    QString pending;
    std::atomic<bool> done{false};

private:
    // The ConMon client knows its interfaces by index; the manager names them.
    static QString interfaceName(cmm_client* manager, uint32_t index)
    {
        const cmm_interface_info* info = cmm_client_interface_by_index(manager, index);
        return info ? QString::fromWCharArray(info->name) : QString();
    }
};

// The worker of the software-information queries: its progress and
// cancellation are the report's.
class PrivateThreadItem : public DanteThreadItem
{
public:
    explicit PrivateThreadItem(Thread* owner) : thread(owner) {}
    void reportProgress(float fraction) override { thread->progress = fraction; }
    bool isCancelled() override { return thread->cancelled.load() != 0; }

private:
    Thread* thread;
};

// What the report needs of the GUI thread's device tables, copied there.
struct SelectedCopy
{
    bool found = false;
    QString name;
    QSharedPointer<DanteDeviceSpecifics> specifics;
};

struct DevicesCopy
{
    QStringList withMac;
    QStringList withoutMac;
    QStringList details;
};

// Runs the copy on the manager's thread, which alone changes the tables.
template <typename Copy>
void onGuiThread(DanteManager* manager, Copy copy)
{
    if (QThread::currentThread() == manager->thread())
        copy();
    else
        QMetaObject::invokeMethod(manager, copy, Qt::BlockingQueuedConnection);
}

class ReportWriter
{
public:
    explicit ReportWriter(QString& text) : report(text) {}

    void line(const QString& text)
    {
        if (started)
            report += QLatin1Char('\n');
        report += text;
        started = true;
    }

    void section(const QString& header)
    {
        const QString rule(kRuleLength, QLatin1Char('='));
        line(rule);
        line(header);
        line(rule);
    }

private:
    QString& report;
    bool started = false;
};

void writeSystem(ReportWriter& out)
{
    out.section(QStringLiteral("Operating System Information"));
    win::OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    win::GetVersionExA(&version);
    out.line(QStringLiteral("Windows Version: %1.%2.%3 %4")
                 .arg(version.dwMajorVersion)
                 .arg(version.dwMinorVersion)
                 .arg(version.dwBuildNumber)
                 .arg(QString::fromLatin1(version.szCSDVersion,
                                          int(qstrnlen(version.szCSDVersion, sizeof version.szCSDVersion)))));
    out.line(QString());

    win::SYSTEM_INFO system{};
    win::GetSystemInfo(&system);
    out.line(QStringLiteral("CPU Info:\n\tArchitecture %1\n\tProcessor Level: %2\n\tProcessor Revision: %3\n\t"
                            "Num Processors: %4")
                 .arg(system.dwOemId & kArchitectureMask)
                 .arg(system.wProcessorLevel)
                 .arg(system.wProcessorRevision)
                 .arg(system.dwNumberOfProcessors));
    out.line(QString());

    win::MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    win::GlobalMemoryStatusEx(&memory);
    out.line(QStringLiteral("Mem Info:\n\tTotal Ram: %2GB\n\tAvailable RAM: %1GB")
                 .arg(double(memory.ullAvailPhys) / kBytesPerGiB, 0, 'g', kMemoryPrecision)
                 .arg(double(memory.ullTotalPhys) / kBytesPerGiB, 0, 'g', kMemoryPrecision));
    out.line(QString());

    out.line(QStringLiteral("Network Interfaces:"));
    out.line(QString());
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        if (!interface.isValid() || entries.isEmpty())
            continue;
        out.line(interface.humanReadableName() + QLatin1Char('(') + interface.hardwareAddress() +
                 QStringLiteral(") - Index: ") + QString::number(interface.index()));
        for (const QNetworkAddressEntry& entry : entries) {
            out.line(QLatin1Char('\t') + entry.ip().toString());
            out.line(QLatin1Char('\t') + entry.netmask().toString());
        }
        out.line(QString());
    }
}

void writeSettings(ReportWriter& out)
{
    out.section(QStringLiteral("Application Settings"));
    QSettings* settings = WorkspaceSettings::instance()->settings;
    if (!settings)
        return;
    for (const QString& key : settings->allKeys())
        out.line(key + QStringLiteral(": ") + settings->value(key).toString());
}

// True when the task ran; false when the wait ran out and the task was
// taken back unrun.
bool waitForJob(DanteManager::PrivateImpl* worker, VersionQueryTask& task, int waitMs)
{
    for (int waited = 0; waited < waitMs && !task.done; waited += kPollMs)
        QThread::msleep(kPollMs);
    if (task.done)
        return true;
    {
        QMutexLocker locker(&worker->jobMutex);
        auto& queue = worker->jobQueue;
        const auto queued = std::find(queue.begin(), queue.end(), &task);
        if (queued != queue.end()) {
            queue.erase(queued);
            return false;
        }
    }
    // The ConMon thread has the task and is running it now.
    while (!task.done)
        QThread::msleep(kPollMs);
    return true;
}

void writeConMon(ReportWriter& out, DanteManager::PrivateImpl* worker, int waitMs)
{
    out.section(QStringLiteral("ConMon Information"));
    if (!worker->isRunning() || isDebugDeviceListEnabled())
        return;
    VersionQueryTask task;
    worker->queueJob(&task);
    if (!waitForJob(worker, task, waitMs))
        return;
    out.line(task.managerVersion);
    out.line(QString());
    out.line(task.serverVersion);
    out.line(task.pending);
    out.line(QString());
    out.line(task.available);
    out.line(QString());
    out.line(task.current);
    out.line(QString());
    out.line(QString());
}

void writeNode(ReportWriter& out, DanteDeviceSpecificsYub& yub, const Node& node, PrivateThreadItem& item)
{
    std::vector<quint32> applications;
    std::vector<quint32> versions;
    int result = 0;
    const QString text = QString::fromLatin1(node.text);
    if (!yub.softwareInfo(node.bit, applications, versions, result, &item)) {
        out.line(QStringLiteral("ERROR: %1 not responding").arg(text));
        return;
    }
    if (result != 0) {
        out.line(QStringLiteral("ERROR: %1 Software Info Response ERROR: %2").arg(text).arg(result));
        return;
    }
    out.line(text + QStringLiteral(" Versions:"));
    const size_t count = std::min(applications.size(), versions.size());
    for (size_t i = 0; i < count; ++i) {
        if (i == 0)
            out.line(QStringLiteral("\tXML Version: %1").arg(hexVersion(versions[i])));
        else
            out.line(QLatin1Char('\t') +
                     (i == 1 ? nameOf(kApplicationNames, applications[i]) : nameOf(kFirmwareNames, applications[i])) +
                     QStringLiteral(" Version: %1").arg(hexVersion(versions[i])));
    }
}

void writeSelected(ReportWriter& out, Thread& thread)
{
    SelectedCopy selected;
    DanteManager::PrivateImpl* worker = thread.manager->worker();
    const QString name = thread.selectedDeviceName;
    onGuiThread(thread.manager, [&] {
        const DanteDevice* device = worker->lookupTable().value(name, nullptr);
        if (!device)
            return;
        selected.found = true;
        selected.name = device->name();
        selected.specifics = device->sharedSpecifics();
    });
    if (!selected.found)
        return;
    out.section(QStringLiteral("Selected Device Information"));
    out.line(QStringLiteral("Name: ") + selected.name);
    out.line(QString());
    auto* yub = dynamic_cast<DanteDeviceSpecificsYub*>(selected.specifics.data());
    if (!yub)
        return;
    PrivateThreadItem item(&thread);
    for (const Node& node : kNodes) {
        if (thread.cancelled)
            break;
        writeNode(out, *yub, node, item);
    }
}

void writeDevices(ReportWriter& out, Thread& thread)
{
    DevicesCopy copy;
    DanteManager::PrivateImpl* worker = thread.manager->worker();
    onGuiThread(thread.manager, [&] {
        using Table = QMap<QString, DanteDevice*>;
        const Table& known = worker->lookupTable();
        const Table& unidentified = worker->unidentifiedTable;
        copy.withMac = known.keys();
        copy.withoutMac = unidentified.keys();
        for (const Table* table : {&known, &unidentified}) {
            for (const DanteDevice* device : *table)
                copy.details << (device ? device->dumpText() : QString());
        }
    });
    out.section(QStringLiteral("All Network Devices"));
    out.line(QStringLiteral("Discovered Devices: %1").arg(copy.withMac.size() + copy.withoutMac.size()));
    out.line(QStringLiteral("Devices with MAC address:"));
    for (const QString& name : copy.withMac)
        out.line(name);
    out.line(QString());
    out.line(QStringLiteral("Devices without MAC Address:"));
    for (const QString& name : copy.withoutMac)
        out.line(name);
    out.line(QString());
    out.line(QStringLiteral("Device Details:"));
    for (const QString& details : copy.details) {
        out.line(details);
        out.line(QString());
    }
}

} // namespace

DanteManager::DiagnosticQueryThread::DiagnosticQueryThread(DanteManager* owner, const QString& selectedName)
    : manager(owner), selectedDeviceName(selectedName)
{
}

DanteManager::DiagnosticQueryThread::~DiagnosticQueryThread()
{
    wait();
}

void DanteManager::DiagnosticQueryThread::run()
{
    report.clear();
    ReportWriter out(report);
    out.line(QStringLiteral("Zok Sonoplexis ") + versionString(kVersionParts) +
             QStringLiteral(" Diagnostic Information"));
    out.line(QStringLiteral("Date: ") +
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    out.line(QString());
    writeSystem(out);
    writeSettings(out);
    writeConMon(out, manager->worker(), conmonWaitMs);
    writeSelected(out, *this);
    writeDevices(out, *this);
    if (cancelled)
        return;
    for (int step = 0; step < kFinalSteps && !cancelled; ++step) {
        progress = float(step) / kFinalSteps;
        msleep(kPollMs);
    }
}

} // namespace zok
