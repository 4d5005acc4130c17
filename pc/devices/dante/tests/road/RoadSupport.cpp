#include "devices/dante/tests/road/RoadSupport.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/wire/Crc32.h"
#include "devices/dante/DanteSpecificsPrototypes.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace zok::roadtest {

namespace {

// The governor's layout of its state image and files.
enum : quint32 {
    StateFileVersion = 4,
    StateWords = 3083,
    ApplicationBase = 16,
    SnapshotWords = 3049
};

const char governorAppFolder[] = "governor/home/user/LoskGovernorApp/Current";

quint32 wordsCrc(const quint32* words, quint32 count)
{
    return Crc32_compute(reinterpret_cast<const uint8_t*>(words), 4u * count);
}

bool readStateFile(const QString& path, CurrentStateFile& file)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    quint32 header[4];
    if (bytes.size() < int(sizeof header))
        return false;
    std::memcpy(header, bytes.constData(), sizeof header);
    file.path = path;
    file.version = header[0];
    file.generation = header[1];
    file.count = header[2];
    file.crc = header[3];
    if (file.version != StateFileVersion || file.count != StateWords
        || bytes.size() != int(sizeof header + 4u * file.count))
        return false;
    file.words.resize(file.count);
    std::memcpy(file.words.data(), bytes.constData() + sizeof header, 4u * file.count);
    // A file caught while it is replaced does not count.
    return wordsCrc(file.words.data(), file.count) == file.crc;
}

} // namespace

QString roadBase()
{
    return qEnvironmentVariable("SONOPLEXIS_ROAD_BASE");
}

QString readyValue(const QString& name)
{
    QFile ready(QDir(roadBase()).filePath(name + QStringLiteral("/ready")));
    if (!ready.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(ready.readAll()).trimmed();
}

std::vector<CurrentStateFile> currentStateFiles()
{
    std::vector<CurrentStateFile> files;
    const QDir folder(QDir(roadBase()).filePath(QString::fromLatin1(governorAppFolder)));
    for (int index = 0; index < 2; ++index) {
        CurrentStateFile file;
        if (readStateFile(folder.filePath(QStringLiteral("CurrentState%1.dat").arg(index)), file))
            files.push_back(file);
    }
    std::sort(files.begin(), files.end(),
              [](const CurrentStateFile& a, const CurrentStateFile& b) { return a.generation > b.generation; });
    return files;
}

bool newestApplicationWord(int parameter, quint32& word, quint32* generation)
{
    const std::vector<CurrentStateFile> files = currentStateFiles();
    if (files.empty() || parameter < 0 || ApplicationBase + quint32(parameter) >= StateWords)
        return false;
    word = files.front().words[ApplicationBase + quint32(parameter)];
    if (generation)
        *generation = files.front().generation;
    return true;
}

bool newestSnapshotBlockCrc(quint32& crc)
{
    const std::vector<CurrentStateFile> files = currentStateFiles();
    if (files.empty())
        return false;
    crc = wordsCrc(files.front().words.data() + ApplicationBase + 1, SnapshotWords);
    return true;
}

bool roadProcess(const QStringList& arguments, QString* printed, int timeoutMs)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(ROAD_PROCESS_SCRIPT), arguments.value(0), roadBase()} + arguments.mid(1));
    const bool finished = script.waitForFinished(timeoutMs);
    if (!finished)
        script.kill();
    script.waitForFinished(5000);
    if (printed)
        *printed = QString::fromUtf8(script.readAll());
    return finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

bool writeDemoDefinitions(QString& failure)
{
    const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    QProcess script;
    script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), folder});
    if (!script.waitForFinished(60000) || script.exitCode() != 0) {
        failure = QString::fromUtf8(script.readAllStandardError());
        return false;
    }
    return true;
}

void ForeignReplyCounter::vendorMessage(DanteDevice*, const quint8* body, quint16 length)
{
    if (length < CMWRAP_HEADER_SIZE + MANDOLIN_HEADER_SIZE || !(body[1] & CMWRAP_FLAG_REPLY))
        return;
    quint64 client = 0;
    for (int i = 4; i < 12; ++i)
        client = client << 8 | body[i];
    const quint8 mandolinFlags = body[CMWRAP_HEADER_SIZE + 4];
    if (client != 0 && client != DanteDeviceSpecificsYub::mandolinClientId() && (mandolinFlags & MANDOLIN_FLAG_REPLY))
        ids.push_back(body[CMWRAP_HEADER_SIZE + 5]);
}

int ForeignReplyCounter::count(quint8 messageId) const
{
    return int(std::count(ids.begin(), ids.end(), messageId));
}

RoadPc::RoadPc(const QString& pcName)
{
    registerDeviceSpecificsPrototypes();
    const QString hub = QStringLiteral("127.0.0.1:") + readyValue(QStringLiteral("hub"));
    qputenv("SONOPLEXIS_DANTE_HUB", hub.toUtf8());
    qputenv("SONOPLEXIS_DANTE_NAME", pcName.toUtf8());
    manager = DanteManager::instance();
    manager->connectNetwork();
}

RoadPc::~RoadPc()
{
    manager->disconnectNetwork();
    delete manager;
    qunsetenv("SONOPLEXIS_DANTE_HUB");
    qunsetenv("SONOPLEXIS_DANTE_NAME");
}

DanteDeviceSpecificsLosk* RoadPc::waitForLoudspeaker(int timeoutMs)
{
    DanteDeviceSpecificsLosk* losk = nullptr;
    testing::runEventLoopUntil(
        [&] {
            DanteDevice* device = manager->getDevice(QString::fromLatin1(loudspeakerName));
            losk = device ? dynamic_cast<DanteDeviceSpecificsLosk*>(device->specifics()) : nullptr;
            return losk && losk->parameterDictionary();
        },
        timeoutMs);
    return losk;
}

int runOnWorker(const std::function<int(DanteThreadItem*)>& operation, int boundMs, qint64* elapsedMs)
{
    DanteThreadItem worker;
    std::atomic<bool> done{false};
    int result = -100;
    QElapsedTimer clock;
    clock.start();
    std::thread thread([&] {
        result = operation(&worker);
        done = true;
    });
    const bool inTime = testing::runEventLoopUntil([&] { return done.load(); }, boundMs);
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    if (!inTime) {
        worker.cancel();
        testing::runEventLoopUntil([&] { return done.load(); }, 20000);
    }
    thread.join();
    return inTime ? result : -100;
}

quint32 floatBits(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace zok::roadtest
