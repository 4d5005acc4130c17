/*
 * Connects the road's tests to daemons that run outside the test process. The base folder named in
 * the environment leads to the ready files, from which the hub's address is built, and is handed
 * to the script that controls the daemons. The suite shares one PC and one loudspeaker in static
 * members: startPc fills them, SetUp checks them before each test, and stopPc releases them.
 */
#include "devices/dante/tests/road/RoadSupport.h"

#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/wire/CMWrap.h"
#include "devices/dante/wire/MandolinMsg.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <iostream>

namespace zok::roadtest {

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

QString roadHub()
{
    return QStringLiteral("127.0.0.1:") + readyValue(QStringLiteral("hub"));
}

bool roadProcess(const QStringList& arguments, QString* printed, int timeoutMs)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    // The base folder goes in behind the command word: stop, governor becomes stop, BASE,
    // governor.
    script.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(ROAD_PROCESS_SCRIPT), arguments.value(0), roadBase()} + arguments.mid(1));
    const bool finished = script.waitForFinished(timeoutMs);
    if (!finished)
        script.kill();
    // Gives a killed script time to end, so its output can still be read; the result stays false.
    script.waitForFinished(5000);
    if (printed)
        *printed = QString::fromUtf8(script.readAll());
    return finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

void ForeignReplyCounter::vendorMessage(DanteDevice*, const quint8* body, quint16 length)
{
    if (length < CMWRAP_HEADER_SIZE + MANDOLIN_HEADER_SIZE || !(body[1] & CMWRAP_FLAG_REPLY))
        return;
    // Bytes 4 to 11 hold the client id, highest byte first: six zeros, then 1 and 2, give 258.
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

std::unique_ptr<RoadPc> LoskRoadSuite::pc;
QSharedPointer<DanteDeviceSpecificsLosk> LoskRoadSuite::losk;

void LoskRoadSuite::startPc(const QString& pcName)
{
    constexpr int listedWithinMs = 30000;
    // Leaves losk null, for which SetUp skips the tests; with a base set, a null losk fails them.
    if (roadBase().isEmpty())
        return;
    QString failure;
    if (!writeDemoDefinitions(failure)) {
        std::cerr << "demo definitions not written: " << failure.toStdString() << '\n';
        return;
    }
    pc = std::make_unique<RoadPc>(pcName, roadHub());
    losk = pc->waitForLoudspeaker(listedWithinMs);
}

void LoskRoadSuite::stopPc()
{
    // Released before the PC, since this shared pointer would otherwise keep the specifics alive
    // beyond it.
    losk.reset();
    pc.reset();
    DefinitionLibrary::deleteInstance();
}

void LoskRoadSuite::SetUp()
{
    if (roadBase().isEmpty())
        GTEST_SKIP() << "runs in the CTest road, which starts the daemons";
    ASSERT_TRUE(losk) << "the loudspeaker was not listed with Losk specifics and a dictionary";
}

QString LoskRoadSuite::loskDeviceId()
{
    return losk->withDevice([](const DanteDevice* device) { return device ? device->id() : QString(); });
}

bool LoskRoadSuite::fileHolds(quint32 word)
{
    const int withinMs = 20000;
    return testing::runEventLoopUntil(
        [&] {
            // The governor saves a change with a delay, so each pass reads the file anew until the
            // word matches or time runs out.
            quint32 held = 0;
            return newestApplicationWord(roadBase(), snapshotParameter, held) && held == word;
        },
        withinMs);
}

} // namespace zok::roadtest
