#include "devices/processor/OnDevStateGetter.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/OEMBlob.h"
#include "devices/processor/services/OEMBlobBytes.h"
#include "devices/processor/tests/SynchroAnswer.h"
#include "devices/processor/tests/TovraBlobDevice.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "model/AbstractNetworkDevice.h"
#include "testing/ShotFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

namespace amp = tovraAmp;

// Closes every modal window that comes up, a message box with its first button, and
// keeps the titles and texts.
class ModalCloser
{
public:
    ModalCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            titles << modal->windowTitle();
            QString shot = modal->windowTitle().simplified().remove(QLatin1Char(':'));
            saveShot(modal, QStringLiteral("tovra-") + shot.replace(QLatin1Char(' '), QLatin1Char('-')));
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->text();
                box->buttons().value(0)->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        timer.start();
    }
    QStringList titles;
    QStringList texts;
    QTimer timer;
};

class TovraSynchro : public TovraProcessors
{
protected:
    // A processor of the demo amplifier capturing its standby (the project's) and its
    // name (the device's), bound to the device through its node.
    void startCapture(TovraProcessor& processor)
    {
        OnlineDeviceState& state = *processor.deviceState();
        state.setChannelCounts(0, 0);
        state.addEntry(state.deviceValues(), amp::standby, OnDevState::ParmVec::ProcessorOwned);
        processor.networkDevice()->setDevice("id-1", "Amp7");
        processor.goOnline();
        processor.startSynchro(&device);
    }

    void settle(int ms = 50)
    {
        for (int i = 0; i < ms / 10; ++i)
            QTest::qWait(10);
    }

    ScriptedOnlineDevice device;
};

TEST_F(TovraSynchro, ACaptureThatAgreesBindsWithoutAskingAndSendsTheProjectsValues)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_NE(processor.deviceState(), nullptr);
    ModalCloser closer;
    device.answerAtOnce(amp::standby, true);
    startCapture(processor);
    settle();
    EXPECT_TRUE(closer.titles.isEmpty()) << closer.titles.join(", ").toStdString();
    EXPECT_EQ(processor.onlineDevice(), &device);
    ASSERT_FALSE(device.written.isEmpty());
    EXPECT_EQ(device.written.front().first, amp::standby);
    EXPECT_EQ(device.written.front().second.toBool(), false);
    EXPECT_EQ(processor.deviceState()->device(), nullptr) << "the state lets go after every decision";
}

TEST_F(TovraSynchro, ACaptureThatFellSilentIsReportedAndClearsTheBinding)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ModalCloser closer;
    startCapture(processor);
    processor.deviceState()->handleSyncTimeout();
    settle();
    EXPECT_EQ(closer.titles, QStringList{"Failed Sync"});
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts.front().startsWith("The Device '")) << closer.texts.front().toStdString();
    EXPECT_TRUE(closer.texts.front().endsWith("' failed to sync!"));
    EXPECT_EQ(processor.onlineDevice(), nullptr);
    EXPECT_TRUE(processor.networkDevice()->id().empty());
    EXPECT_TRUE(processor.networkDevice()->name().empty());
}

TEST_F(TovraSynchro, AHeldMouseButtonPutsTheDecisionOffUntilItIsReleased)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ModalCloser closer;
    QWidget window;
    window.show();
    QTest::mousePress(&window, Qt::LeftButton);
    device.answerAtOnce(amp::standby, false);
    startCapture(processor);
    settle(400);
    EXPECT_EQ(processor.onlineDevice(), nullptr);
    QTest::mouseRelease(&window, Qt::LeftButton);
    settle(400);
    EXPECT_EQ(processor.onlineDevice(), &device);
}

// The demo amplifier under a parameter-file key the program has no tables for: its
// processor has no parameter map and captures nothing.
class TovraWithoutTables : public TarixProductLibrary
{
protected:
    void SetUp() override
    {
        TarixProductLibrary::SetUp();
        ASSERT_TRUE(addAmplifierWithoutTables());
    }

    static bool addAmplifierWithoutTables()
    {
        return addTarixProductFile(QStringLiteral("KVQ7120"), AcousticType::Amplifier, tovraAmpProductPath(),
                                   MeterLayout(), QStringLiteral("kvq7120-parameters.xml"));
    }

    ScriptedOnlineDevice device;
};

TEST_F(TovraWithoutTables, TheDeviceIsFollowedWithoutAQuestionAndKeepsItsBinding)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_EQ(processor.paramMap(), nullptr);
    ModalCloser closer;
    device.name = QStringLiteral("Demo");
    EXPECT_EQ(processor.displayTitle(), QStringLiteral("KVQ7120: "));
    processor.networkDevice()->setDevice("Amp1", "Demo");
    processor.goOnline();
    processor.startSynchro(&device);
    for (int i = 0; i < 20; ++i)
        QTest::qWait(10);
    EXPECT_TRUE(closer.titles.isEmpty()) << closer.titles.join(", ").toStdString();
    EXPECT_EQ(processor.onlineDevice(), &device);
    EXPECT_EQ(processor.networkDevice()->id(), "Amp1");
    EXPECT_EQ(processor.deviceState()->device(), nullptr);
    EXPECT_TRUE(device.requests.isEmpty());
    // With no name parameter of its own, the device it follows names it.
    EXPECT_EQ(processor.displayTitle(), QStringLiteral("KVQ7120: Demo"));
}

OEMSection pullVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    OEMSection version;
    version.type = OEMSection::versionType;
    version.data = {1, 0, major, 0, minor, 0, patch, 0, 0, 0, 1};
    return version;
}

QByteArray pullBlob(const std::vector<OEMSection>& sections)
{
    OEMBlob blob;
    blob.valid = true;
    blob.sections = sections;
    const OEMBytes bytes = blob.serialize();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

QByteArray readableBlob()
{
    return pullBlob({pullVersion(2, 7, 0)});
}

// A processor whose capture holds the device's blob and name beside its standby.
class TovraPull : public TovraProcessors
{
protected:
    void startCapture(TovraProcessor& processor)
    {
        processor.paramMap()->insertParam(PParam(QStringLiteral("OEMDataBlob"), oemBlobId, QByteArray(), 0, 512));
        OnlineDeviceState& state = *processor.deviceState();
        state.setChannelCounts(0, 0);
        state.addEntry(state.deviceValues(), amp::standby, OnDevState::ParmVec::ProcessorOwned);
        state.addEntry(state.deviceValues(), amp::deviceName, OnDevState::ParmVec::Ordinary);
        state.addEntry(state.deviceValues(), oemBlobId, OnDevState::ParmVec::Ordinary);
        processor.networkDevice()->setDevice("id-1", "Amp7");
        processor.goOnline();
        processor.startSynchro(&device);
    }
    void answerCapture(const QByteArray& blob = readableBlob())
    {
        device.answer(amp::standby, true);
        device.answer(amp::deviceName, QStringLiteral("Remote"));
        device.answer(oemBlobId, blob);
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    }
    FirmwareDevice device;
};

TEST_F(TovraPull, PullIsOfferedForAFirmwareAndABlobVersionThatKeepSablinks)
{
    const struct
    {
        const char* product;
        quint16 build;
        QByteArray blob;
        bool pull;
    } cases[] = {
        {"KV72", 1461, readableBlob(), false},
        {"KV72", 1462, readableBlob(), true},
        {"KVQ7120", 1441, readableBlob(), false},
        {"KVQ7120", 1442, readableBlob(), true},
        {"KVQ7120", 1500, pullBlob({pullVersion(2, 6, 0)}), false},
        {"KVQ7120", 1500, pullBlob({pullVersion(2, 6, 1)}), true},
        {"KVQ7120", 1500, pullBlob({pullVersion(2, 7, 0)}), true},
        {"KVQ7120", 1500, pullBlob({pullVersion(3, 0, 0)}), true},
        {"KVQ7120", 1500, pullBlob({OEMSection::makeVersion()}), true},
        {"KVQ7120", 1500, pullBlob({}), false},
    };
    for (const auto& c : cases) {
        TovraProcessor processor(nullptr, QString::fromLatin1(c.product));
        SynchroAnswer answer(SynchroMessageBox::CancelChoice);
        device.build = c.build;
        startCapture(processor);
        answerCapture(c.blob);
        settle();
        EXPECT_EQ(answer.asked, 1) << c.product << " " << c.build;
        EXPECT_EQ(answer.pullOffered, c.pull) << c.product << " " << c.build << " " << c.blob.toHex().constData();
        EXPECT_EQ(processor.onlineDevice(), nullptr) << "cancelled";
    }
}

TEST_F(TovraPull, ADeviceChangeWhileTheQuestionIsOpenCancelsItAndUnbinds)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    FirmwareDevice other;
    bool changed = false;
    QTimer change;
    change.setInterval(10);
    QObject::connect(&change, &QTimer::timeout, [&] {
        if (!changed && qobject_cast<SynchroMessageBox*>(QApplication::activeModalWidget())) {
            changed = true;
            processor.deviceState()->setDevice(&other);
        }
    });
    change.start();
    startCapture(processor);
    answerCapture();
    settle();
    EXPECT_TRUE(changed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(processor.onlineDevice(), nullptr);
    EXPECT_TRUE(processor.networkDevice()->id().empty());
    EXPECT_TRUE(processor.networkDevice()->name().empty());
    processor.deviceState()->setDevice(nullptr);
}

TEST_F(TovraPull, ADeviceThatAnswersEveryRequestAtOnceCompletesThePullAtOnce)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ModalCloser closer;
    processor.pullOnNextSync();
    startCapture(processor);
    device.answerAtOnce(amp::standby, true);
    device.answerAtOnce(amp::deviceName, QStringLiteral("Remote"));
    device.answerAtOnce(oemBlobId, readableBlob());
    answerCapture();
    // The decision runs from a zero timer; the pull needs no timer of its own.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(closer.titles.isEmpty());
    EXPECT_EQ(processor.stateGetter(), nullptr);
    EXPECT_EQ(processor.deviceName(), QStringLiteral("Remote"));
    EXPECT_EQ(processor.onlineDevice(), &device);
}

TEST_F(TovraPull, ARequestedPullTakesTheDevicesValuesWithoutAsking)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ModalCloser closer;
    processor.pullOnNextSync();
    startCapture(processor);
    answerCapture();
    settle();
    ASSERT_NE(processor.stateGetter(), nullptr) << closer.titles.join(", ").toStdString();
    EXPECT_TRUE(closer.titles.isEmpty());
    EXPECT_FALSE(processor.deviceState()->isPullRequested());
    answerCapture();
    settle();
    EXPECT_EQ(processor.stateGetter(), nullptr);
    EXPECT_EQ(processor.deviceName(), QStringLiteral("Remote"));
    EXPECT_EQ(processor.onlineDevice(), &device);
}

TEST_F(TovraPull, APullWhoseValuesStopComingEndsWithTheMessageAndUnbinds)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ModalCloser closer;
    processor.pullOnNextSync();
    startCapture(processor);
    answerCapture();
    settle();
    OnDevState::StateGetter* getter = processor.stateGetter();
    ASSERT_NE(getter, nullptr);
    getter->timeOut();
    EXPECT_TRUE(closer.titles.isEmpty());
    getter->timeOut();
    settle();
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts.front().startsWith("Sonoplexis failed to sync with "));
    EXPECT_EQ(processor.stateGetter(), nullptr);
    EXPECT_EQ(processor.onlineDevice(), nullptr);
    EXPECT_TRUE(processor.networkDevice()->name().empty());
}

TEST_F(TovraPull, WithAnUnreadableBlobTheMarkStaysAndOnlyPushIsOffered)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    SynchroAnswer answer(SynchroMessageBox::PushChoice);
    processor.pullOnNextSync();
    startCapture(processor);
    device.answer(amp::standby, true);
    device.answer(amp::deviceName, QStringLiteral("Remote"));
    device.answer(oemBlobId, QByteArray::fromHex("0102"));
    settle();
    EXPECT_EQ(answer.asked, 1);
    EXPECT_FALSE(answer.pullOffered);
    EXPECT_TRUE(processor.deviceState()->isPullRequested());
    EXPECT_EQ(processor.onlineDevice(), &device);
}

} // namespace
} // namespace zok::testing
