/*
 * Runs a Dornet loudspeaker's output driver check from three buttons and a label. Run sends the
 * start command straight to the device's specifics, while Previous and Next travel as
 * driverTestCommand signals to the notifier. The notifier reports the playing driver to
 * OnDriverChanged(), which turns the number into a low or high driver and starts finishTimer when
 * the sequence ends. The timer's timeout puts the buttons back. A disabled Run button is the mark
 * that a check is under way; there is no separate flag.
 */
#include "service/dialogs/DornetDriverTestWidget.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/OutputDriverTestNotifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zok {

namespace {

// The variant with fewer, larger HF drivers.
const QByteArray compactModelPrefix = QByteArrayLiteral("QK3");
constexpr int compactLowDrivers = 8;
constexpr int compactHighDrivers = 24;
// The command word that starts the check.
constexpr int startCommand = 0;

// Null stands both for a missing device and for one whose specifics are of another kind, so
// callers need a single test.
DanteDeviceSpecificsDornetHP* dornetOf(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) : nullptr;
}

// The id's ASCII letters, packed big-endian and padded with zeros.
QByteArray modelText(quint64 modelId)
{
    QByteArray text;
    // Goes from the top byte down and skips zero bytes: 0x514B330000000000 reads as QK3.
    for (int shift = 56; shift >= 0; shift -= 8)
        if (const char letter = char((modelId >> shift) & 0xff))
            text.append(letter);
    return text;
}

} // namespace

DornetDriverTestWidget::DornetDriverTestWidget(DanteDevice* device)
    : QWidget(nullptr),
      device(device),
      runButton(new QPushButton(tr("Run"))),
      previousButton(new QPushButton(tr("<< Previous"))),
      nextButton(new QPushButton(tr("Next >>"))),
      driverLabel(new QLabel(QStringLiteral("0")))
{
    setObjectName(QStringLiteral("dornetDriverTestWidget"));
    runButton->setObjectName(QStringLiteral("runButton"));
    previousButton->setObjectName(QStringLiteral("previousButton"));
    nextButton->setObjectName(QStringLiteral("nextButton"));
    driverLabel->setObjectName(QStringLiteral("driverLabel"));
    // Without version data, or with another prefix, the defaults of 6 low and 30 high drivers
    // stand.
    if (device && device->versions() && modelText(device->versions()->modelId).startsWith(compactModelPrefix)) {
        lfCount = compactLowDrivers;
        hfCount = compactHighDrivers;
    }

    auto* layout = new QVBoxLayout(this);
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    // The buttons and the label were made without a parent; adding them to this layout makes the
    // row their owner.
    rowLayout->addWidget(runButton);
    rowLayout->addWidget(previousButton);
    rowLayout->addWidget(nextButton);
    rowLayout->addWidget(driverLabel);
    rowLayout->addItem(new QSpacerItem(5, 5, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    layout->addWidget(row);
    layout->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    previousButton->setEnabled(false);
    nextButton->setEnabled(false);

    finishTimer.setSingleShot(true);
    connect(runButton, &QPushButton::clicked, this, &DornetDriverTestWidget::OnTestOutputCheckRun);
    connect(previousButton, &QPushButton::clicked, this, &DornetDriverTestWidget::OnTestOutputCheckPrev);
    connect(nextButton, &QPushButton::clicked, this, &DornetDriverTestWidget::OnTestOutputCheckNext);
    connect(&finishTimer, &QTimer::timeout, this, &DornetDriverTestWidget::driverTestTimeout);
    if (DanteDeviceSpecificsDornetHP* dornet = dornetOf(device)) {
        OutputDriverTestNotifier* notifier = dornet->driverTestNotifier();
        // A queued connection can carry the command only if its type is registered, so this comes
        // before the connections.
        qRegisterMetaType<DornetOutputDriverTestCmd>("DornetOutputDriverTestCmd");
        connect(notifier, &OutputDriverTestNotifier::driverChanged, this, &DornetDriverTestWidget::OnDriverChanged);
        // Previous and Next reach the loudspeaker through the notifier.
        connect(this, &DornetDriverTestWidget::driverTestCommand, notifier,
                &OutputDriverTestNotifier::OnDriverTestCommand);
    }
}

void DornetDriverTestWidget::OnTestOutputCheckRun()
{
    DanteDeviceSpecificsDornetHP* dornet = dornetOf(device);
    if (!dornet)
        return;
    // driverTestTimeout() reads this disabled state to tell that a check is running.
    runButton->setEnabled(false);
    previousButton->setEnabled(true);
    nextButton->setEnabled(true);
    driverLabel->setText(tr("Starting"));
    dornet->sendDriverTestCommand(startCommand);
}

void DornetDriverTestWidget::OnTestOutputCheckPrev()
{
    emit driverTestCommand(DornetDriverTestPrevious);
}

void DornetDriverTestWidget::OnTestOutputCheckNext()
{
    emit driverTestCommand(DornetDriverTestNext);
}

void DornetDriverTestWidget::OnDriverChanged(int driver_num)
{
    // The number comes from the loudspeaker: any value outside the drivers
    // ends the check.
    if (driver_num < 0 || driver_num > lfCount + hfCount) {
        // Starting a running timer restarts it, so such a number after the last driver cuts the
        // wait from 3072 to 128 ms.
        finishTimer.start(outOfRangeMs);
        return;
    }
    if (driver_num <= lfCount) {
        driverLabel->setText(tr("Driver: LF %1").arg(driver_num));
        return;
    }
    // Low drivers are numbered first. With 8 low and 24 high ones, 9 shows as HF 1 and 32 as HF
    // 24, which starts the final wait; 33 is already outside.
    const int high = driver_num - lfCount;
    driverLabel->setText(tr("Driver: HF %1").arg(high));
    if (high == hfCount)
        finishTimer.start(lastDriverMs);
}

void DornetDriverTestWidget::driverTestTimeout()
{
    finishTimer.stop();
    // With Run enabled no check is under way, so the label must not change to Finished.
    if (runButton->isEnabled())
        return;
    runButton->setEnabled(true);
    previousButton->setEnabled(false);
    nextButton->setEnabled(false);
    driverLabel->setText(tr("Finished"));
}

} // namespace zok
