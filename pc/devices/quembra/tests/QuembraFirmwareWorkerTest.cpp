#include "core/WorkspaceSettings.h"
#include "devices/quembra/GenericRebootGuard.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraFirmwareWorker.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "service/FirmwareUpgradeWorker.h"
#include "testing/MessageCapture.h"

#include "QuembraDeviceFixture.h"
#include "QuembraFirmwarePackage.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

namespace zok {
namespace {

using namespace quembra_test;
using Package = FirmwarePackage;
using zipkit::testing::TestEntry;

// The worker's time: factor times faster than real time, and faster still from
// when the test has seen the message whose silence it waits out, so that the waits
// before that one keep the time a loaded machine needs for their answers. A waiting
// worker looks at the time every few milliseconds and so notices the change.
class FirmwareClock : public VospaClock
{
public:
    static constexpr int lookMs = 5;

    explicit FirmwareClock(int factor) : factor_(factor) { elapsed_.start(); }

    qint64 nowMs() const override
    {
        QMutexLocker lock(&mutex_);
        return passedMs_ + (elapsed_.elapsed() - changedAtMs_) * factor_;
    }
    int timerIntervalFor(qint64 spanMs) const override
    {
        QMutexLocker lock(&mutex_);
        return spanMs <= 0 ? 0 : int(qMin<qint64>(lookMs, qint64(std::ceil(double(spanMs) / factor_))));
    }
    void setFactor(int factor)
    {
        QMutexLocker lock(&mutex_);
        const qint64 real = elapsed_.elapsed();
        passedMs_ += (real - changedAtMs_) * factor_;
        changedAtMs_ = real;
        factor_ = factor;
    }

private:
    mutable QMutex mutex_;
    QElapsedTimer elapsed_;
    qint64 passedMs_ = 1000000;
    qint64 changedAtMs_ = 0;
    int factor_;
};

// One worker run on a thread of its own, with what it reports recorded.
class FirmwareRun
{
public:
    // A device without a connection has no model from discovery: the worker is then
    // made for the fixture's model and wired by hand.
    FirmwareRun(QuembraDevice* device, const QString& package, int factor) : clock_(factor)
    {
        if (device->connection()) {
            worker_.reset(QuembraFirmwareWorker::create(&item_, device, package, &clock_));
        } else {
            worker_ = std::make_unique<QuembraFirmwareWorker>(&item_, device, QFileInfo(package),
                QStringLiteral("KVQ7126"), 61, &clock_);
            QObject::connect(worker_.get(), &QuembraFirmwareWorker::firmwareMessageTx, device,
                &QuembraDevice::firmwareMessageRx);
            QObject::connect(device, &QuembraDevice::firmwareMessageTx, worker_.get(),
                &QuembraFirmwareWorker::firmwareMessageRx, Qt::DirectConnection);
        }
        if (!worker_)
            return;
        QObject::connect(worker_.get(), &QuembraFirmwareWorker::firmwareUpgradeSetProgress, worker_.get(),
            [this](float value) {
                QMutexLocker lock(&mutex_);
                progress_.push_back(value);
            },
            Qt::DirectConnection);
        QObject::connect(worker_.get(), &QuembraFirmwareWorker::firmwareUpgradeFinished, worker_.get(),
            [this](int code) { result_ = code; }, Qt::DirectConnection);
        thread_.reset(QThread::create([this] { worker_->upgrade(); }));
    }
    ~FirmwareRun()
    {
        if (thread_) {
            worker_->setAborted(true);
            thread_->wait();
        }
    }

    QuembraFirmwareWorker* worker() const { return worker_.get(); }
    void start() { thread_->start(); }
    bool finished(int timeoutMs) { return vospa_test::waitUntil([&] { return thread_->isFinished(); }, timeoutMs); }
    int result() const { return result_; }
    std::vector<float> progress()
    {
        QMutexLocker lock(&mutex_);
        return progress_;
    }
    qint64 nowMs() const { return clock_.nowMs(); }
    void speedUp(int factor) { clock_.setFactor(factor); }

private:
    FirmwareClock clock_;
    DanteThreadItem item_;
    std::unique_ptr<QuembraFirmwareWorker> worker_;
    std::unique_ptr<QThread> thread_;
    QMutex mutex_;
    std::vector<float> progress_;
    std::atomic<int> result_{-1};
};

bool near(float a, float b)
{
    return std::fabs(a - b) < 0.0005f;
}

QByteArray acknowledgement(quint8 code, quint32 token)
{
    COAPMessage answer(COAPMessage::Acknowledgement, code);
    answer.setToken(token, VospaConnection::tokenLength);
    return answer.toByteArray();
}

class QuembraFirmwareWorkerTest : public QuembraDeviceFixture
{
protected:
    void SetUp() override
    {
        QuembraDeviceFixture::SetUp();
        ASSERT_TRUE(folder_.isValid());
        // The link's timers ten times faster, so that it gives up on a message the
        // amplifier leaves unanswered before the next one is due.
        ASSERT_NE(makeDevice(sim_, 10), nullptr);
        // The amplifier confirms its reboot with 2.03 in upgrade mode.
        ASSERT_TRUE(sim_.command(QStringLiteral("command-answer 0x43")));
    }

    void TearDown() override
    {
        WorkspaceSettings::instance()->settings->remove(QString::fromLatin1(QuembraFirmwareWorker::packagePasswordKey));
        QuembraDeviceFixture::TearDown();
    }

    // Governor sections 1 (1300 bytes) and 2 (600); preset section 5 (700).
    QString fullPackage(const std::string& password = QuembraFirmwareWorker::defaultPackagePassword)
    {
        const QByteArray governor = Package::library({{1, 1300}, {2, 600}});
        const QByteArray preset = Package::library({{5, 700}});
        return Package::write(folder_.path(), QStringLiteral("full.zokfw"),
            {{"manifest.xml", Package::manifest(Package::component(QStringLiteral("governor"), QStringLiteral("app.vsu")) +
                                                Package::component(QStringLiteral("preset"), QStringLiteral("lib.zip")))},
                {"app.vsu", governor.toStdString()}, {"lib.zip", Package::presetArchive(preset, password)}});
    }

    // The sim's lines from the first lock on.
    QStringList upgradeLines() const
    {
        QStringList lines;
        bool started = false;
        for (const QString& line : sim_.lines()) {
            started = started || line.startsWith(QLatin1String("firmware lock observe=0"));
            if (started && !line.startsWith(QLatin1String("opts ")) && !line.startsWith(QLatin1String("echo "))
                && !line.startsWith(QLatin1String("rx ")))
                lines << line;
        }
        return lines;
    }

    int count(const QString& pattern) const { return sim_.count(rx(pattern)); }

    // The requests the amplifier received whose line ends as the pattern says, each
    // once however often the link repeated it for an answer that came late.
    int requests(const QString& pattern) const
    {
        const QRegularExpression line(QStringLiteral("^rx \\w+ .* token=(\\w+) ") + pattern);
        QSet<QString> tokens;
        for (const QString& received : sim_.lines()) {
            const QRegularExpressionMatch match = line.match(received);
            if (match.hasMatch())
                tokens.insert(match.captured(1));
        }
        return tokens.size();
    }

    QTemporaryDir folder_;
    SimAmpProcess sim_{simArguments()};
};

TEST_F(QuembraFirmwareWorkerTest, APackageIsSentInOrderBetweenLockAndReboot)
{
    ASSERT_TRUE(connectAndWait());
    FirmwareRun run(device_.get(), fullPackage(), 1);
    ASSERT_NE(run.worker(), nullptr);
    run.start();
    ASSERT_TRUE(run.finished(20000));
    EXPECT_EQ(run.result(), QuembraFirmwareWorker::Succeeded);

    const QStringList expected = {
        "firmware lock observe=0",
        "block path=.vospa/firmware/1 num=0 more=1 bytes=512",
        "block path=.vospa/firmware/1 num=1 more=1 bytes=512",
        "block path=.vospa/firmware/1 num=2 more=0 bytes=276",
        "transfer path=.vospa/firmware/1 bytes=1300 match=1",
        "block path=.vospa/firmware/2 num=0 more=1 bytes=512",
        "block path=.vospa/firmware/2 num=1 more=0 bytes=88",
        "transfer path=.vospa/firmware/2 bytes=600 match=1",
        "block path=.vospa/firmware/5 num=0 more=1 bytes=512",
        "block path=.vospa/firmware/5 num=1 more=0 bytes=188",
        "transfer path=.vospa/firmware/5 bytes=700 match=1",
        "firmware lock observe=1",
        "command path=.vospa/reboot payload=09c4",
    };
    EXPECT_EQ(upgradeLines().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    const std::vector<float> progress = run.progress();
    ASSERT_GE(progress.size(), 7u);
    EXPECT_TRUE(near(progress[0], 0.0f) && near(progress[1], 0.01f) && near(progress[2], 0.02f));
    const std::vector<float> tail(progress.end() - 4, progress.end());
    EXPECT_TRUE(near(tail[0], 0.98f) && near(tail[1], 0.98f) && near(tail[2], 0.99f) && near(tail[3], 1.0f));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_NE(std::find_if(progress.begin(), progress.end(), [](float p) { return near(p, 0.66f); }), progress.end());
    // The governor's sections end at two thirds of the span.
    const auto afterGovernor = std::find_if(progress.begin(), progress.end(), [](float p) { return p > 0.6605f; });
    ASSERT_NE(afterGovernor, progress.end());
    EXPECT_GT(*afterGovernor, 0.67f);
}

TEST_F(QuembraFirmwareWorkerTest, ComponentsThatCannotBeSentAreSkipped)
{
    ASSERT_TRUE(connectAndWait());
    const QByteArray good = Package::library({{1, 100}});
    const auto governor = [](const char* file) {
        return Package::manifest(Package::component(QStringLiteral("governor"), QString::fromLatin1(file)));
    };
    struct Case
    {
        const char* name;
        std::vector<TestEntry> entries;
    };
    const Case cases[] = {
        {"a governor ending in .bin", {{"manifest.xml", governor("app.bin")}, {"app.bin", good.toStdString()}}},
        {"a missing entry", {{"manifest.xml", governor("app.VSU")}}},
        {"an unreadable library", {{"manifest.xml", governor("app.VSU")}, {"app.VSU", "not a library"}}},
        {"a library of another model",
            {{"manifest.xml", governor("app.VSU")}, {"app.VSU", Package::library({{1, 100}}, 0x80, 62).toStdString()}}},
        {"a library of another maker",
            {{"manifest.xml", governor("app.VSU")}, {"app.VSU", Package::library({{1, 100}}, 0x20).toStdString()}}},
        {"a preset under another password",
            {{"manifest.xml", Package::manifest(Package::component(QStringLiteral("preset"), QStringLiteral("p.zip")))},
                {"p.zip", Package::presetArchive(good, "Wrong0Password1")}}},
        {"a damaged inner archive",
            {{"manifest.xml", Package::manifest(Package::component(QStringLiteral("preset"), QStringLiteral("p.zip")))},
                {"p.zip", "PK\x03\x04 damaged"}}},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareRun run(device_.get(), Package::write(folder_.path(), QStringLiteral("skip.zokfw"), c.entries), 1);
        run.start();
        ASSERT_TRUE(run.finished(10000));
        ++runs;
        EXPECT_EQ(run.result(), QuembraFirmwareWorker::Succeeded);
        EXPECT_TRUE(near(run.progress().back(), 1.0f));
        EXPECT_EQ(requests(QStringLiteral("observe=0 path=.vospa/firmware/lock ")), runs);
        EXPECT_EQ(requests(QStringLiteral("observe=1 path=.vospa/firmware/lock ")), runs);
        EXPECT_TRUE(sim_.waitForLine(rx(QStringLiteral("^command path=.vospa/reboot")), 1000));
        EXPECT_EQ(requests(QStringLiteral("observe=- path=.vospa/reboot payload=09c4$")), runs);
    }
    EXPECT_EQ(count(QStringLiteral("^block path=.vospa/firmware")), 0);
}

TEST_F(QuembraFirmwareWorkerTest, PackageErrorsEndBeforeTheDeviceIsTouched)
{
    ASSERT_TRUE(connectAndWait());
    const QString parts = Package::component(QStringLiteral("governor"), QStringLiteral("a.VSU"));
    struct Case
    {
        const char* name;
        QString path;
        int result;
    };
    QFile damaged(folder_.filePath(QStringLiteral("damaged.zokfw")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromStdString(zipkit::testing::buildZip({{"manifest.xml", Package::manifest(parts)}}))
                      .left(40));
    damaged.close();
    const Case cases[] = {
        {"a damaged package", damaged.fileName(), KVQFirmwareSupport::NoFittingProduct},
        {"no manifest", Package::write(folder_.path(), QStringLiteral("none.zokfw"), {{"a.VSU", "x"}}),
            KVQFirmwareSupport::NoManifest},
        {"another model", Package::write(folder_.path(), QStringLiteral("other.zokfw"),
                              {{"manifest.xml", Package::manifest(parts, QStringLiteral("62"))}}),
            KVQFirmwareSupport::NoFittingProduct},
        {"nothing it knows", Package::write(folder_.path(), QStringLiteral("odd.zokfw"),
                                 {{"manifest.xml", Package::manifest(Package::component(QStringLiteral("dsp"),
                                                       QStringLiteral("a.VSU")))}}),
            KVQFirmwareSupport::PackageFits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareRun run(device_.get(), c.path, 1);
        ASSERT_NE(run.worker(), nullptr);
        run.start();
        ASSERT_TRUE(run.finished(5000));
        EXPECT_EQ(run.result(), c.result);
    }
    EXPECT_EQ(FirmwareRun(device_.get(), folder_.filePath(QStringLiteral("absent.zokfw")), 1).worker(), nullptr);
    EXPECT_EQ(count(QStringLiteral("^firmware lock")), 0);
    EXPECT_EQ(GenericRebootGuard<QuembraFirmwareWorker>::holders(), 0);
}

TEST_F(QuembraFirmwareWorkerTest, ADeviceNotConnectedIsConnectedFirst)
{
    QStringList told;
    QObject::connect(device_.get(), &QuembraDevice::firmwareMessageTx,
        [&](int value) { told << QString::number(value); });
    ASSERT_FALSE(device_->isConnected());
    FirmwareRun run(device_.get(), fullPackage(), 1);
    run.start();
    ASSERT_TRUE(run.finished(20000));
    EXPECT_EQ(run.result(), QuembraFirmwareWorker::Succeeded);
    EXPECT_EQ(told, QStringList{QStringLiteral("4")});
    EXPECT_EQ(count(QStringLiteral("^transfer path=.vospa/firmware/5 bytes=700 match=1$")), 1);
}

TEST_F(QuembraFirmwareWorkerTest, WithoutAConnectionTheUpgradeEndsWithEight)
{
    QuembraDevice unlinked(nullptr);
    FirmwareRun run(&unlinked, fullPackage(), 100000);
    const qint64 started = run.nowMs();
    run.start();
    ASSERT_TRUE(run.finished(5000));
    EXPECT_EQ(run.result(), QuembraFirmwareWorker::NotConnected);
    EXPECT_GE(run.nowMs() - started, QuembraFirmwareWorker::connectionWaitMs);
    EXPECT_EQ(GenericRebootGuard<QuembraFirmwareWorker>::holders(), 0);
}

TEST_F(QuembraFirmwareWorkerTest, FailuresEndWithTheirCodes)
{
    ASSERT_TRUE(connectAndWait());
    struct Case
    {
        const char* name;
        QStringList faults;
        // The amplifier's line after which only the unanswered wait is left: from
        // there the worker's time runs a hundred times faster. Empty: real time.
        const char* unansweredFrom;
        int result;
        // Whether the amplifier heard the unlock and the reboot, and whether anything
        // of the package was sent at all.
        bool unlockHeard;
        bool rebootHeard;
        bool packageSent;
    };
    const Case cases[] = {
        // The silent amplifier's unlock is not heard either.
        {"an unanswered lock", {"silent .vospa/firmware/lock on"}, "^rx .*path=.vospa/firmware/lock ",
            QuembraFirmwareWorker::Unanswered, false, true, false},
        {"a lock taken but not answered", {"lock-answer off"}, "^firmware lock observe=0$",
            QuembraFirmwareWorker::Unanswered, true, true, false},
        {"4.08 for a block", {"block-answer 0x88"}, "", QuembraFirmwareWorker::Aborted, true, true, true},
        {"an unanswered reboot", {"silent .vospa/reboot on"}, "^rx .*path=.vospa/reboot ",
            QuembraFirmwareWorker::Unanswered, true, false, true},
        {"an unanswered block", {"silent .vospa/firmware/1 on"}, "^rx .*path=.vospa/firmware/1 ",
            QuembraFirmwareWorker::Unanswered, true, true, true},
        {"an unanswered closing", {"closing-answer off"}, "^transfer path=.vospa/firmware/1 ",
            QuembraFirmwareWorker::Unanswered, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& fault : c.faults)
            ASSERT_TRUE(sim_.command(fault));
        const int reboots = count(QStringLiteral("^command path=.vospa/reboot"));
        const int unlocks = count(QStringLiteral("^firmware lock observe=1$"));
        const QString packagePattern = QStringLiteral("^rx .*path=.vospa/firmware/[0-9]");
        const int packageMessages = count(packagePattern);
        const QString unansweredFrom = QString::fromLatin1(c.unansweredFrom);
        const int before = unansweredFrom.isEmpty() ? 0 : count(unansweredFrom);
        FirmwareRun run(device_.get(), fullPackage(), 1);
        run.start();
        if (!unansweredFrom.isEmpty()) {
            ASSERT_TRUE(vospa_test::waitUntil([&] { return count(unansweredFrom) > before; }, 15000));
            run.speedUp(100);
        }
        ASSERT_TRUE(run.finished(15000));
        EXPECT_EQ(run.result(), c.result);
        EXPECT_TRUE(near(run.progress().back(), 1.0f));
        // Messages the link still repeats for an unanswered one come late.
        vospa_test::waitUntil([&] { return count(QStringLiteral("^command path=.vospa/reboot")) > reboots; },
            c.rebootHeard ? 8000 : 300);
        // An unanswered unlock is repeated by the link.
        EXPECT_EQ(count(QStringLiteral("^firmware lock observe=1$")) > unlocks, c.unlockHeard);
        EXPECT_EQ(count(QStringLiteral("^command path=.vospa/reboot")) - reboots, c.rebootHeard ? 1 : 0);
        EXPECT_EQ(count(packagePattern) > packageMessages, c.packageSent);
        for (const char* reset : {"silent .vospa/firmware/lock off", "lock-answer on", "block-answer normal",
                 "silent .vospa/firmware/1 off", "closing-answer on", "silent .vospa/reboot off"})
            ASSERT_TRUE(sim_.command(QLatin1String(reset)));
    }
}

TEST_F(QuembraFirmwareWorkerTest, AnAbortEndsTheWaitAndStillUnlocks)
{
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/firmware/1 on")));
    FirmwareRun run(device_.get(), fullPackage(), 1);
    run.start();
    // The first block is on its way and will never be answered.
    ASSERT_TRUE(vospa_test::waitUntil([&] { return run.progress().size() >= 3; }, 5000));
    vospa_test::pause(100);
    run.worker()->setAborted(true);
    ASSERT_TRUE(run.finished(10000));
    EXPECT_EQ(run.result(), QuembraFirmwareWorker::Aborted);
    ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/firmware/1 off")));
    EXPECT_TRUE(sim_.waitForLine(rx(QStringLiteral("^firmware lock observe=1$")), 8000));
}

TEST_F(QuembraFirmwareWorkerTest, OldAnswersNeitherWakeNorCount)
{
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/firmware/1 on")));
    QLoggingCategory::setFilterRules(QStringLiteral("sonoplexis.vospa.debug=true"));
    testing::MessageCapture capture;
    // Twenty times faster: the lock's answer still has a fifth of a second, and the
    // block's silence passes in under five.
    FirmwareRun run(device_.get(), fullPackage(), 20);
    QuembraFirmwareWorker* worker = run.worker();
    // A late answer to an earlier block and one to an earlier closing message come
    // in while the first block waits.
    std::atomic<bool> injected{false};
    QObject::connect(worker, &QuembraFirmwareWorker::sendMessage, worker,
        [&](const QByteArray& message) {
            if (injected || COAPMessage::rawCode(message) != COAPMessage::codePut)
                return;
            injected = true;
            const quint32 token = quint32(COAPMessage::rawToken(message));
            worker->onMessageReceived(acknowledgement(COAPMessage::codeContinue, token - 1));
            worker->onMessageReceived(acknowledgement(COAPMessage::codeValid, token - 1));
        },
        Qt::DirectConnection);
    run.start();
    ASSERT_TRUE(run.finished(10000));
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(run.result(), QuembraFirmwareWorker::Unanswered);
    // The old 2.31 is named, the old 2.03 is no error at all. (A link that lost a
    // heartbeat on a loaded machine registers the lock once more, and its second
    // answer is old and unexpected too.)
    EXPECT_EQ(capture.lines.count(QStringLiteral("=== QuembraFirmwareWorker: UNEXPECTED ERROR 1")), 1);
    EXPECT_GE(capture.lines.count(QStringLiteral("--> OLD MESSAGE, PROBABLY RETRANSMISSION ACK")), 1);
    EXPECT_EQ(capture.lines.count(QStringLiteral("=== QuembraFirmwareWorker: UNEXPECTED ERROR 5")), 0);
    EXPECT_GE(capture.lines.count(QStringLiteral("QuembraFirmwareWorker: *** TIMEOUT ***")), 1);
    ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/firmware/1 off")));
}

TEST_F(QuembraFirmwareWorkerTest, ALinkConnectedAgainIsNoConfirmation)
{
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(sim_.command(QStringLiteral("closing-answer off")));
    FirmwareRun run(device_.get(), fullPackage(), 50);
    run.start();
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("^transfer path=.vospa/firmware/1 ")), 5000));
    VospaConnection* link = device_->connection();
    link->disconnect();
    link->netConnect();
    ASSERT_TRUE(run.finished(15000));
    EXPECT_EQ(run.result(), QuembraFirmwareWorker::Unanswered);
    ASSERT_TRUE(sim_.command(QStringLiteral("closing-answer on")));
}

TEST_F(QuembraFirmwareWorkerTest, ThePasswordIsASettingAndNeverLogged)
{
    ASSERT_TRUE(connectAndWait());
    const QString configured = QStringLiteral("Zz9Other8Secret");
    WorkspaceSettings::instance()->settings->setValue(
        QString::fromLatin1(QuembraFirmwareWorker::packagePasswordKey), configured);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    testing::MessageCapture capture;
    {
        // The configured password opens its package.
        FirmwareRun run(device_.get(), fullPackage(configured.toStdString()), 1);
        run.start();
        ASSERT_TRUE(run.finished(20000));
        EXPECT_EQ(run.result(), QuembraFirmwareWorker::Succeeded);
        EXPECT_EQ(count(QStringLiteral("^transfer path=.vospa/firmware/5 bytes=700 match=1$")), 1);
    }
    {
        // A package made with the default password fails to open, and its run fails.
        ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/reboot on")));
        FirmwareRun run(device_.get(), fullPackage(), 1);
        run.start();
        ASSERT_TRUE(run.finished(20000));
        EXPECT_EQ(run.result(), QuembraFirmwareWorker::Unanswered);
        EXPECT_EQ(count(QStringLiteral("^transfer path=.vospa/firmware/5 ")), 1);
        ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/reboot off")));
    }
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(capture.lines.isEmpty());
    for (const QString& line : capture.lines) {
        EXPECT_FALSE(line.contains(configured)) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String(QuembraFirmwareWorker::defaultPackagePassword))) << line.toStdString();
    }
}

TEST_F(QuembraFirmwareWorkerTest, TwoUpgradesUnlockAndRebootTogether)
{
    ASSERT_TRUE(connectAndWait());
    const QString small = Package::write(folder_.path(), QStringLiteral("small.zokfw"),
        {{"manifest.xml", Package::manifest(Package::component(QStringLiteral("governor"), QStringLiteral("a.VSU")))},
            {"a.VSU", Package::library({{1, 100}}).toStdString()}});
    const QString large = Package::write(folder_.path(), QStringLiteral("large.zokfw"),
        {{"manifest.xml", Package::manifest(Package::component(QStringLiteral("governor"), QStringLiteral("b.VSU")))},
            {"b.VSU", Package::library({{2, 40 * 512}}).toStdString()}});
    FirmwareRun first(device_.get(), small, 1);
    FirmwareRun second(device_.get(), large, 1);
    // The large transfer waits for the small one, however slowly each thread runs: its
    // first request is held before it can reach the amplifier.
    ASSERT_TRUE(sim_.command(QStringLiteral("hold .vospa/firmware/2 on")));
    second.start();
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("^held path=.vospa/firmware/2 ")), 5000));
    first.start();
    ASSERT_TRUE(sim_.waitForLine(rx(QStringLiteral("^transfer path=.vospa/firmware/1 bytes=100 match=1$")), 20000));
    ASSERT_TRUE(sim_.command(QStringLiteral("hold .vospa/firmware/2 off")));
    ASSERT_TRUE(first.finished(20000) && second.finished(20000));
    EXPECT_EQ(first.result(), QuembraFirmwareWorker::Succeeded);
    EXPECT_EQ(second.result(), QuembraFirmwareWorker::Succeeded);
    const QStringList lines = upgradeLines();
    const int smallDone = lines.indexOf(QStringLiteral("transfer path=.vospa/firmware/1 bytes=100 match=1"));
    const int largeDone = lines.indexOf(QStringLiteral("transfer path=.vospa/firmware/2 bytes=20480 match=1"));
    const int firstUnlock = lines.indexOf(QStringLiteral("firmware lock observe=1"));
    ASSERT_GE(smallDone, 0);
    ASSERT_GE(largeDone, 0);
    EXPECT_LT(smallDone, largeDone);
    // The small upgrade waited for the large one before it unlocked.
    EXPECT_GT(firstUnlock, largeDone);
    EXPECT_EQ(lines.count(QStringLiteral("firmware lock observe=1")), 2);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^command path=.vospa/reboot"))).size(), 2);
    EXPECT_EQ(GenericRebootGuard<QuembraFirmwareWorker>::holders(), 0);
}

TEST_F(QuembraFirmwareWorkerTest, TheUpgradeWorkerRunsTheTransferOnItsThread)
{
    ASSERT_TRUE(connectAndWait());
    int started = 0;
    QObject::connect(device_.get(), &QuembraDevice::firmwareUpgradeStarted, [&] { ++started; });
    struct Case
    {
        const char* name;
        QString file;
        QuembraDevice* device;
        int result;
    };
    const Case cases[] = {
        {"an upgrade", fullPackage(), device_.get(), QuembraFirmwareWorker::Succeeded},
        {"no file", folder_.filePath(QStringLiteral("absent.zokfw")), device_.get(), FirmwareUpgradeWorker::notStarted},
        {"no device", fullPackage(), nullptr, FirmwareUpgradeWorker::notStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareUpgradeWorker worker;
        worker.firmwareFile = c.file;
        worker.device = c.device;
        QThread thread;
        QObject::connect(&thread, &QThread::started, &worker, &FirmwareUpgradeWorker::runUpgrade);
        std::vector<int> results;
        float last = -1.0f;
        QObject::connect(&worker, &FirmwareUpgradeWorker::upgradeFinished, device_.get(),
            [&](int code) { results.push_back(code); });
        QObject::connect(&worker, &FirmwareUpgradeWorker::progress, device_.get(), [&](float p) { last = p; });
        worker.moveToThread(&thread);
        thread.start(QThread::InheritPriority);
        ASSERT_TRUE(vospa_test::waitUntil([&] { return !results.empty(); }, 20000));
        thread.quit();
        thread.wait();
        vospa_test::pause(50);
        EXPECT_EQ(results, std::vector<int>{c.result});
        if (c.result == QuembraFirmwareWorker::Succeeded) {
            EXPECT_TRUE(near(last, 1.0f));
        }
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(count(QStringLiteral("^command path=.vospa/reboot payload=09c4$")), 1);
}

TEST_F(QuembraFirmwareWorkerTest, TheUpgradeWorkersAbortActsOnlyWhileTheTransferRuns)
{
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/firmware/1 on")));
    FirmwareUpgradeWorker worker;
    worker.firmwareFile = fullPackage();
    worker.device = device_.get();
    // Before the thread starts there is no transfer to stop.
    worker.abort();
    QThread thread;
    QObject::connect(&thread, &QThread::started, &worker, &FirmwareUpgradeWorker::runUpgrade);
    std::vector<int> results;
    int progressed = 0;
    QObject::connect(&worker, &FirmwareUpgradeWorker::upgradeFinished, device_.get(),
        [&](int code) { results.push_back(code); });
    QObject::connect(&worker, &FirmwareUpgradeWorker::progress, device_.get(), [&](float) { ++progressed; });
    worker.moveToThread(&thread);
    thread.start(QThread::InheritPriority);
    thread.quit();
    // The first block is on its way and will never be answered.
    ASSERT_TRUE(vospa_test::waitUntil([&] { return progressed >= 3; }, 5000));
    vospa_test::pause(100);
    EXPECT_TRUE(results.empty());
    worker.abort();
    ASSERT_TRUE(vospa_test::waitUntil([&] { return !results.empty(); }, 10000));
    ASSERT_TRUE(thread.wait(10000));
    vospa_test::pause(50);
    EXPECT_EQ(results, std::vector<int>{QuembraFirmwareWorker::Aborted});
    // The ended transfer is gone: a later abort touches nothing.
    worker.abort();
    vospa_test::pause(50);
    EXPECT_EQ(results.size(), 1u);
    ASSERT_TRUE(sim_.command(QStringLiteral("silent .vospa/firmware/1 off")));
}

} // namespace
} // namespace zok
