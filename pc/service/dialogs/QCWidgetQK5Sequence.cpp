// The station's operator-confirmed checks, the snapshot chain, the amplifier
// status test and the clearing of the module's logs.
#include "service/dialogs/QCWidgetQK5.h"

#include "core/Units.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "gui/ThemedMessageBox.h"
#include "service/QCWidgetQK5Worker.h"

#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace zok {

namespace {

constexpr int qcChainFirstSnapshot = 4;
constexpr int qcVerdictReadings = 36;
constexpr int qcLfReadings = 6;
constexpr qint8 qcNoReading = -128;
constexpr quint8 qcStatusFault = 1;

DanteDeviceSpecificsDornetHP* qcSequenceDornet(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) : nullptr;
}

// The largest reading (at least -100) minus the smallest (at most 100) of the range.
int qcTemperatureSpread(const std::vector<qint8>& readings, size_t from, size_t to)
{
    int highest = -100;
    int lowest = 100;
    for (size_t i = from; i < to && i < readings.size(); ++i) {
        highest = std::max<int>(highest, readings[i]);
        lowest = std::min<int>(lowest, readings[i]);
    }
    return highest - lowest;
}

const struct
{
    const char* title;
    const char* question;
    const char* passed;
    const char* failed;
} qcManualChecks[] = {
    {"QK5 Input Override Test - Pt 1",
     "Connect the test harness to the QK5.\nConnect 5V to input override pin.\nConnect audio source to Input "
     "2.\n\nDo you hear audio?",
     "Input Override Pt1 Passed\n", "Input Override Pt1 Failed\n"},
    {"QK5 Input Override Test - Pt 2", "Disconnect 5V to input override pin\nDid the audio disappear?",
     "Input Override Pt2 Passed\n", "Input Override Pt2 Failed\n"},
    {"QK5 NC NO Test",
     "Config logic pins.\nNO side LED will light up.\nWait 10 seconds.\nNC side LED will light up.\nIs this correct?",
     "NC NO Test Passed\n", "NC NO Test Failed\n"},
    {"QK5 Test Preset 1", "Turn on switch P1 only.\nDo you hear pink noise\nfrom the woofers?",
     "Preset 1 Test Passed\n", "Preset 1 Test Failed\n"},
    {"QK5 Test Preset 2", "Turn off switch P1.\nTurn on switch P2.\nDo you hear pink noise\nfrom the tweeters?",
     "Preset 2 Test Passed\n", "Preset 2 Test Failed\n"},
    {"QK5 Test Preset 3", "Turn on switch P1 and P2.\nDo you hear pink noise\nfrom the woofers and tweeters?",
     "Preset 3 Test Passed\n", "Preset 3 Test Failed\n"},
    {"QK5 Test Preset 4", "Unplug the phoenix connector.\nDid your audio disappear?", "Preset 4 Test Passed\n",
     "Preset 4 Test Failed\n"},
    {"QK5 Pass Through Test",
     "Unplug the phoenix connector.\nUse a multimeter to check conductivity\nfrom input to output (except "
     "5V).\nDid conductivity pass?",
     "Conductivity Test Passed\n", "Conductivity Test Failed\n"},
};

} // namespace

bool QCWidgetQK5::askQuestion(const QString& title, const QString& text)
{
    return showThemedMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this)
        == QMessageBox::Yes;
}

void QCWidgetQK5::testDantePorts()
{
    const QString title = tr("QK5 Dante Port Test");
    QString text = askQuestion(title, tr("Plug the secondary Ethernet cable\ninto the Bottom Secondary port.\nAre "
                                         "the network green and orange\nlights on?"))
                       ? QStringLiteral("Bottom Secondary Dante Port Passed\n")
                       : QStringLiteral("Bottom Secondary Dante Port Failed\n");
    dantePortsText->setPlainText(text);
    text += askQuestion(title, tr("Plug the secondary Ethernet cable\ninto the Top Primary port.\nDoes the network "
                                  "green icon\nshow on the screen?"))
                ? QStringLiteral("Top Primary Dante Port Passed\n")
                : QStringLiteral("Top Primary Dante Port Failed\n");
    dantePortsText->setPlainText(text);
    text += askQuestion(title, tr("Plug the secondary Ethernet cable\ninto the Top Secondary port.\nDoes the "
                                  "network green icon\nshow on the screen?"))
                ? QStringLiteral("Top Secondary Dante Port Passed")
                : QStringLiteral("Top Secondary Dante Port Failed");
    dantePortsText->setPlainText(text);
}

void QCWidgetQK5::testLed()
{
    device->specifics()->identify(true);
    ledText->setPlainText(askQuestion(tr("QK5 LED Test"), tr("Did the LED light up?")) ? QStringLiteral("LED Passed")
                                                                                       : QStringLiteral("LED Failed"));
}

void QCWidgetQK5::clearLogs()
{
    if (DanteDeviceSpecificsDornetHP* dornet = qcSequenceDornet(device))
        dornet->clearLogs(ClearAllLogsMask);
    showThemedMessageBox(QMessageBox::NoIcon, tr("QK5 Clear Logs"),
                         tr("Logs cleared.\nView the diagnostics tab to\nensure the log is cleared."),
                         QMessageBox::Ok, this);
}

void QCWidgetQK5::startSnapshotChain()
{
    currentSnapshot = qcChainFirstSnapshot;
    failedSnapshots.clear();
    uploadSnapshotFile(currentSnapshot);
}

void QCWidgetQK5::handleStoreSnapshotComplete(QString text)
{
    auto* job = qobject_cast<QCWidgetQK5Worker*>(sender());
    if (!job)
        return;
    snapshotStatus = text;
    refreshResults();
    job->deleteLater();
    if (text != QStringLiteral("Preset %1 stored").arg(currentSnapshot))
        failedSnapshots.push_back(currentSnapshot);
    if (currentSnapshot > 1) {
        --currentSnapshot;
        uploadSnapshotFile(currentSnapshot);
        return;
    }
    // The closing line stays as the operator knows it; what failed stands
    // before it rather than being hidden by it.
    QStringList failed;
    for (int number : failedSnapshots)
        failed << QString::number(number);
    snapshotStatus = failed.isEmpty()
                         ? QString()
                         : QStringLiteral("Snapshots not stored: %1\n").arg(failed.join(QStringLiteral(", ")));
    snapshotStatus += QStringLiteral("All four presets stored.");
    refreshResults();
    snapshotStatus.clear();
    runManualChecks();
}

void QCWidgetQK5::runManualChecks()
{
    bool first = true;
    for (const auto& check : qcManualChecks) {
        const QString line = QLatin1String(
            askQuestion(tr(check.title), tr(check.question)) ? check.passed : check.failed);
        snapshotStatus = first ? line : snapshotStatus + line;
        first = false;
        refreshResults();
    }
}

void QCWidgetQK5::startAmpStatus()
{
    // One timer however often the button is pressed: each press restarts it.
    if (!ampStatusTimer) {
        ampStatusTimer = new QTimer(this);
        ampStatusTimer->setObjectName(QStringLiteral("ampStatusTimer"));
        connect(ampStatusTimer, &QTimer::timeout, this, &QCWidgetQK5::queryStatusAmp);
    }
    ampStatusTimer->start(AmpStatusIntervalMs);
}

void QCWidgetQK5::queryStatusAmp()
{
    DanteDeviceSpecificsDornetHP* dornet = qcSequenceDornet(device);
    if (!dornet)
        return;
    std::vector<qint8> temperatures;
    std::vector<quint8> flags;
    dornet->amplifierTemperatures(temperatures);
    dornet->amplifierProtects(flags);
    QString text = ampTemperatureVerdict(temperatures);
    for (qint8 reading : temperatures)
        text += (reading == qcNoReading ? QStringLiteral("-") : formatTemperature(float(reading)))
              + QLatin1Char('\n');
    for (quint8 flag : flags)
        text += (flag == qcStatusFault ? QStringLiteral("Fail") : QStringLiteral("Ok")) + QLatin1Char('\n');
    ampStatusText->setPlainText(text);
}

QString QCWidgetQK5::ampTemperatureVerdict(const std::vector<qint8>& temperatures)
{
    const size_t count = std::min<size_t>(temperatures.size(), qcVerdictReadings);
    for (size_t i = 0; i < count; ++i)
        if (temperatures[i] > AmpTooHot)
            return QStringLiteral("FAILED - amp too hot.\n");
    if (qcTemperatureSpread(temperatures, 0, std::min<size_t>(count, qcLfReadings)) > LfSpreadLimit)
        return QStringLiteral("FAIL - LF amp temps differ by more than 5 C\n");
    if (qcTemperatureSpread(temperatures, qcLfReadings, count) > HfSpreadLimit)
        return QStringLiteral("FAIL - HF amp temps differ by more than 8 C\n");
    return QStringLiteral("PASSED\n");
}

} // namespace zok
