// Find Me driven through its form as a user would, against the simulated
// measurement program as a process on loopback and the simulated device
// list, with the parameter queue keeping what each loudspeaker was sent.
#include "service/dialogs/tests/FindMeFixture.h"

#include "measurement/SmaartConnection.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLayout>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

namespace zok::testing {
namespace {

const QString timedOutText = QStringLiteral(
    "Sonoplexis failed to connect to Smaart. Please verify that Smaart is running on this machine and General -> "
    "API is enabled.");

using FindMeForm = FindMeFixture;

TEST_F(FindMeForm, ListsTheGroupsColumnsInBothListsAndTheDebugDataInInternalMode)
{
    for (const char* list : {"column1ComboBox", "column2ComboBox"}) {
        auto* combo = child<QComboBox>(list);
        ASSERT_EQ(combo->count(), 2) << list;
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Left"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Right"));
        EXPECT_EQ(combo->currentIndex(), 0);
    }
    EXPECT_EQ(child<QLineEdit>("nameLineEdit")->text(), QStringLiteral("Internal"));
    EXPECT_EQ(dialog->form()->windowTitle(), QStringLiteral("Find Me"));
    EXPECT_TRUE(child<QGroupBox>("debugGroupBox")->isVisible());
    EXPECT_FALSE(child<QProgressBar>("progressBar")->isEnabled());

    settings->setValue("internal", false);
    TrilaterationDialog plain(nullptr, &model);
    plain.form()->show();
    EXPECT_FALSE(plain.form()->findChild<QGroupBox*>(QStringLiteral("debugGroupBox"))->isVisible());
    EXPECT_EQ(plain.form()->size(), plain.form()->minimumSize());
    // Neither form squeezes its rows: each is as tall as its contents need at its width.
    for (QDialog* form : {dialog->form(), plain.form()}) {
        QLayout* layout = form->layout();
        EXPECT_GE(form->height(), layout->totalHeightForWidth(form->width())) << form->height();
        EXPECT_GE(form->height(), form->minimumHeight());
    }
    EXPECT_GT(dialog->form()->height(), 433) << "the six debug rows need more than the form's first height";
}

TEST_F(FindMeForm, DiscoveryWithoutAHandshakeTimesOutAndALaterPressListensAgain)
{
    ASSERT_TRUE(meter.command(QStringLiteral("fault no-handshake")));
    QElapsedTimer clock;
    clock.start();
    press();
    auto* server = dialog->findChild<QTcpServer*>();
    ASSERT_TRUE(server && server->isListening());
    const quint16 listened = server->serverPort();
    // A second press while listening does nothing: no second datagram.
    press();
    ASSERT_TRUE(runEventLoopUntil([&] { return boxes.titles.contains(QStringLiteral("Connection timed out")); },
                                  20000));
    EXPECT_GE(clock.elapsed(), 5000 * 95 / 100);
    EXPECT_EQ(boxes.texts.value(0), timedOutText);
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Connection timed out")});
    ASSERT_EQ(meter.lines(QStringLiteral("datagram")).size(), 1);
    // The datagram names the port we listened on.
    QByteArray expected = QByteArray::fromHex("676e6970");
    char port[4];
    qToLittleEndian(quint32(listened), port);
    expected.append(port, 4);
    EXPECT_EQ(meter.lines(QStringLiteral("datagram")).at(0).text, QString::fromLatin1(expected.toHex()));
    EXPECT_FALSE(server->isListening());

    // Listening again on the same server, and this time the handshake comes.
    ASSERT_TRUE(meter.command(QStringLiteral("fault none")));
    press();
    // Both lists on the first column: the run that the handshake starts stops there.
    ASSERT_TRUE(ends({QStringLiteral("Insufficient columns")}, 30000));
    EXPECT_EQ(meter.lines(QStringLiteral("datagram")).size(), 2);
    EXPECT_EQ(meter.lines(QStringLiteral("handshake")).size(), 1);
    EXPECT_EQ(dialog->findChild<QTcpServer*>(), server);
}

TEST_F(FindMeForm, AShortHandshakeMakesNoLink)
{
    ASSERT_TRUE(meter.command(QStringLiteral("fault short-handshake")));
    press();
    ASSERT_GE(meter.waitFor(QStringLiteral("handshake"), QString(), 10000), 0);
    // The handshake's rounds end within a second; then nothing happens.
    runEventLoopUntil([] { return false; }, 1500);
    EXPECT_TRUE(boxes.titles.isEmpty());
    EXPECT_EQ(dialog->findChild<SmaartConnection*>(), nullptr);
    EXPECT_FALSE(dialog->findChild<QTcpServer*>()->isListening());
    EXPECT_TRUE(meter.requests().isEmpty());
}

TEST_F(FindMeForm, ListensOnLoopbackOnly)
{
    ASSERT_TRUE(meter.command(QStringLiteral("fault no-handshake")));
    press();
    auto* server = dialog->findChild<QTcpServer*>();
    ASSERT_TRUE(server && server->isListening());
    EXPECT_EQ(server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    // Through any other address of this machine the port is closed.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket stranger;
        stranger.connectToHost(address, server->serverPort());
        EXPECT_FALSE(stranger.waitForConnected(1000)) << address.toString().toStdString();
    }
}

TEST_F(FindMeForm, TooFewModulesOrOneColumnTwiceStopBeforeAnyWrite)
{
    // One column twice.
    child<QComboBox>("column2ComboBox")->setCurrentIndex(0);
    press();
    ASSERT_TRUE(ends({QStringLiteral("Insufficient columns")}));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("Please pick two different columns to use for trilateration."));

    // One bound module in each column.
    child<QComboBox>("column2ComboBox")->setCurrentIndex(1);
    columns[1]->items()[1]->networkDevice()->setDevice(std::string(), std::string());
    press();
    ASSERT_TRUE(ends({QStringLiteral("Insufficient devices")}));
    EXPECT_TRUE(boxes.texts.last().startsWith(
        QStringLiteral("The two columns provided do not have a total of three or more online devices. To use")));
    EXPECT_TRUE(queue->writes.empty());
    EXPECT_EQ(meter.requests().size(), 0);
}

TEST_F(FindMeForm, ARunMeasuresThreeModulesAndAddsALockedMicrophone)
{
    const Point3D microphone(12.0f, 1.5f, 1.2f);
    const std::array<double, 3> delays = delaysOf(microphone);
    // Module 1: a try that answers 0 does not count; the mean of the others.
    ASSERT_TRUE(meter.command(QStringLiteral("delay %1").arg(delays[0] - 0.25, 0, 'g', 12)));
    ASSERT_TRUE(meter.command(QStringLiteral("delay 0")));
    ASSERT_TRUE(meter.command(QStringLiteral("delay %1").arg(delays[0] + 0.25, 0, 'g', 12)));
    queueDelays({delays[1], delays[2]}, 3);

    QList<int> progress;
    QObject::connect(child<QProgressBar>("progressBar"), &QProgressBar::valueChanged,
                     [&](int value) { progress << value; });
    // While the system is muted, every Mirt module has global mute off and input 1 on.
    bool allMuted = false;
    boxes.actions[QStringLiteral("System Muting...")] = [&] {
        allMuted = true;
        for (LineArrayItem* item : measured)
            allMuted = allMuted && !on(item, "ePID_GLOBAL_MUTE") && on(item, "ePID_SNAPSHOT_INPUT1_MUTE");
    };
    bool aloneSounds = false;
    bool measuringDsp = false;
    boxes.actions[QStringLiteral("System Unmuting...")] = [&] {
        aloneSounds = !on(measured[0], "ePID_SNAPSHOT_INPUT1_MUTE") && !on(measured[0], "ePID_GLOBAL_MUTE")
                      && on(measured[1], "ePID_SNAPSHOT_INPUT1_MUTE") && on(measured[2], "ePID_SNAPSHOT_INPUT1_MUTE");
        measuringDsp = true;
        for (LineArrayItem* item : measured) {
            for (int output = 1; output <= 22; ++output) {
                const QByteArray name = "ePID_SNAPSHOT_OUTPUT" + QByteArray::number(output) + "_MUTE";
                measuringDsp = measuringDsp && on(item, name) == (output != 5 && output != 6);
            }
            for (const char* name :
                 {"ePID_SNAPSHOT_OUTPUT5_POLARITY", "ePID_SNAPSHOT_OUTPUT6_SUBDELAY_ENABLE",
                  "ePID_SNAPSHOT_OUTPUT6_COMP_ENABLE",
                  "ePID_SNAPSHOT_INPUT1_DELAY_ENABLE", "ePID_SNAPSHOT_INPUT1_POLARITY",
                  "ePID_SNAPSHOT_XOVER3_FIR384_ENABLE", "ePID_SNAPSHOT_XOVER1_POLARITY"})
                measuringDsp = measuringDsp && written(item, name) && !on(item, name);
            for (const char* name : {"ePID_SNAPSHOT_OUTPUT5_4PEQ_BYPASS", "ePID_SNAPSHOT_INPUT1_PEQ1_BYPASS",
                                     "ePID_SNAPSHOT_XOVER2_PEQ2_BYPASS"})
                measuringDsp = measuringDsp && on(item, name);
            measuringDsp = measuringDsp && kept(item, "ePID_SNAPSHOT_INPUT1_GAIN").toFloat() == 0.0f;
        }
    };
    // The group's equalizer: enabled, inverted, at -3 dB; one module's own mute on.
    Equalizer* equalizer = group->equalizer();
    equalizer->setEnabled(true);
    equalizer->setInvert(true);
    equalizer->setGain(-3.0f);
    measured[2]->speaker()->equalizer()->setMuted(true);

    run();
    ASSERT_TRUE(ends({QStringLiteral("Success"), QStringLiteral("Failed"), QStringLiteral("Error")}));
    EXPECT_EQ(boxes.titles, (QStringList{QStringLiteral("System Muting..."), QStringLiteral("System Unmuting..."),
                                         QStringLiteral("System restoring..."), QStringLiteral("Success")}));
    EXPECT_TRUE(allMuted);
    EXPECT_TRUE(aloneSounds);
    EXPECT_TRUE(measuringDsp);
    EXPECT_EQ(progress, (QList<int>{12, 25, 37, 50, 62, 75, 87, 100, 0}));
    EXPECT_FALSE(child<QProgressBar>("progressBar")->isEnabled());

    // Nine requests, each for "Internal" with the next counter.
    const QStringList requests = meter.requests();
    ASSERT_EQ(requests.size(), 9);
    const QByteArray first = QByteArray::fromHex("6D6164412D000000010000000100000001000000910100000000000015000000")
                             + QByteArray("meas:Internal\nauto:4") + '\0';
    EXPECT_EQ(requests.at(0), QString::fromLatin1(first.toHex()));

    // The mean of the non-zero tries.
    EXPECT_TRUE(child<QLineEdit>("speaker1LineEdit")->text().contains(
        QStringLiteral(" - Delay: ") + QString::number(delays[0], 'g', 6)))
        << child<QLineEdit>("speaker1LineEdit")->text().toStdString();

    // Restored: the equalizer's state, the module's own mute.
    for (LineArrayItem* item : measured) {
        EXPECT_FALSE(on(item, "ePID_GLOBAL_MUTE"));
        EXPECT_TRUE(on(item, "ePID_SNAPSHOT_INPUT1_POLARITY"));
        EXPECT_FLOAT_EQ(kept(item, "ePID_SNAPSHOT_INPUT1_GAIN").toFloat(), -3.0f);
        EXPECT_FALSE(on(item, "ePID_SNAPSHOT_INPUT1_PEQ1_BYPASS"));
        EXPECT_FALSE(on(item, "ePID_SNAPSHOT_OUTPUT1_MUTE"));
        EXPECT_TRUE(on(item, "ePID_SNAPSHOT_INPUT1_DELAY_ENABLE"));
        EXPECT_TRUE(on(item, "ePID_SNAPSHOT_XOVER1_FIR384_ENABLE"));
    }
    EXPECT_FALSE(on(measured[0], "ePID_SNAPSHOT_INPUT1_MUTE"));
    EXPECT_TRUE(on(measured[2], "ePID_SNAPSHOT_INPUT1_MUTE"));
    // The Losk module was waited for, never written.
    EXPECT_EQ(queue->writes.count(lone->items()[0]->networkDevice()), 0u);

    const std::vector<SpotMeasure*> found = results();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0]->isMovementLocked());
    EXPECT_NEAR(found[0]->position().x, microphone.x * 1000.0f, 10.0f);
    EXPECT_NEAR(found[0]->position().y, microphone.y * 1000.0f, 10.0f);
    EXPECT_NEAR(found[0]->position().z, microphone.z * 1000.0f, 10.0f);
    EXPECT_TRUE(child<QLineEdit>("finalLocationLineEdit")->text().contains(QStringLiteral("Computed mic location: {")));

    // Another run adds another microphone, on the same link.
    queueDelays({delays[0], delays[1], delays[2]});
    press();
    ASSERT_TRUE(runEventLoopUntil([&] { return boxes.titles.count(QStringLiteral("Success")) == 2; }, 60000));
    EXPECT_EQ(results().size(), 2u);
    EXPECT_EQ(meter.lines(QStringLiteral("handshake")).size(), 1);
    EXPECT_EQ(meter.lines(QStringLiteral("datagram")).size(), 1);
}

TEST_F(FindMeForm, ARefusedApiConnectionShowsErrorRestoresAndAddsNothing)
{
    boxes.actions[QStringLiteral("System Unmuting...")] = [&] { meter.command(QStringLiteral("fault refuse")); };
    run();
    ASSERT_TRUE(ends({QStringLiteral("Error"), QStringLiteral("Success"), QStringLiteral("Failed")}));
    EXPECT_EQ(boxes.titles.last(), QStringLiteral("Error"));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("A network error occurred. Please confirm Smaart is connected."));
    EXPECT_FALSE(boxes.titles.contains(QStringLiteral("System restoring...")));
    EXPECT_TRUE(results().empty());
    for (LineArrayItem* item : measured) {
        EXPECT_FALSE(on(item, "ePID_SNAPSHOT_INPUT1_MUTE"));
        EXPECT_FALSE(on(item, "ePID_SNAPSHOT_OUTPUT1_MUTE"));
        EXPECT_TRUE(on(item, "ePID_SNAPSHOT_INPUT1_DELAY_ENABLE"));
    }
    EXPECT_EQ(child<QProgressBar>("progressBar")->value(), 0);
    EXPECT_TRUE(child<QPushButton>("startButton")->isEnabled());
}

TEST_F(FindMeForm, AReplyWithNeitherValueNorErrorEndsAsANetworkError)
{
    ASSERT_TRUE(meter.command(QStringLiteral("fault bad-magic")));
    ASSERT_TRUE(meter.command(QStringLiteral("delay 5")));
    QElapsedTimer clock;
    boxes.actions[QStringLiteral("System Unmuting...")] = [&] { clock.start(); };
    run();
    ASSERT_TRUE(ends({QStringLiteral("Error"), QStringLiteral("Success"), QStringLiteral("Failed")}));
    EXPECT_EQ(boxes.titles.last(), QStringLiteral("Error"));
    // Within the link's own time-outs and a second more.
    EXPECT_LT(clock.elapsed(), SmaartConnection::ConnectTimeoutMs + SmaartConnection::ReplyTimeoutMs
                                   + SmaartConnection::CollectDeadlineMs + 1000 + 5000);
    EXPECT_TRUE(results().empty());
}

TEST_F(FindMeForm, ClosingTheFormDuringARunAbortsWithTheRestore)
{
    queueDelays({10, 11, 12});
    boxes.actions[QStringLiteral("System Unmuting...")] = [&] {
        QTimer::singleShot(0, dialog->form(), [this] { dialog->form()->reject(); });
    };
    run();
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            return boxes.titles.contains(QStringLiteral("System Unmuting..."))
                   && child<QPushButton>("startButton")->isEnabled();
        },
        60000));
    EXPECT_EQ(boxes.titles, (QStringList{QStringLiteral("System Muting..."), QStringLiteral("System Unmuting...")}));
    EXPECT_FALSE(dialog->form()->isVisible());
    EXPECT_TRUE(results().empty());
    for (LineArrayItem* item : measured) {
        EXPECT_FALSE(on(item, "ePID_SNAPSHOT_INPUT1_MUTE"));
        EXPECT_FALSE(on(item, "ePID_SNAPSHOT_OUTPUT2_MUTE"));
    }
}

} // namespace
} // namespace zok::testing
