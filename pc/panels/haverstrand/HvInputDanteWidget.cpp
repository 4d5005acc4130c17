/*
 * Lets the user see and choose the Dante transmitter that feeds an input. The panel holds a box
 * with one selector, or with two for the first input of a pair. Each selector is a read-only line
 * that finds the amplifier's own Dante device by its MAC text, shows the subscription of one
 * receive channel and opens a picker on a press. Choosing and clearing only send a subscription;
 * the text changes when the device is read again, after a notice from the Dante manager or the
 * processor.
 */
#include "panels/haverstrand/HvInputDanteWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "gui/Theme.h"
#include "panels/BoxyWidget.h"
#include "panels/DanteSelector.h"
#include "panels/IdentNum.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

const char* const hvDanteSourceIdentity = "SYSTEM.DANTE.MAC";
const char* const hvDanteSourceTitleStyle = "font-size:9pt;font-weight:bold;";
const char* const hvDanteSourceShown = "background-color:white;color:black;";
const char* const hvDanteSourceGrey = "background-color:white;color:lightGray;";
const char* const hvDanteSourceMissing = "background-color:white;color:red;";

// A row starts without a parent; its widgets get theirs when addLayout puts the row into a
// widget's layout.
QHBoxLayout* hvDanteSourceRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The Dante layer's name for the amplifier's own device: what the live amplifier
// reports as its module's MAC address.
QString hvDanteSourceIdentityOf(const HaverstrandProcessor* processor)
{
    const HaverstrandDevice* device = processor ? processor->device() : nullptr;
    return device ? device->danteMac() : QString();
}

} // namespace

HvInputDanteWidget::HvInputDanteWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent)
    : HvWidget(processor, channel, parent, true)
{
    setObjectName(QStringLiteral("inputDante%1").arg(channel.index()));
    setMinimumWidth(dpiScaleRounded(minimumPanelWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new HvDanteSelectorWidget(processor, channel);
    layout->addWidget(wrapInBoxyWidget(box));
}

HvInputDanteWidget::~HvInputDanteWidget() = default;

HvDanteSelectorWidget::HvDanteSelectorWidget(HaverstrandProcessor* hv, HvChannelInfo input, QWidget* parent)
    : QWidget(parent), processor(hv), channel(input)
{
    QHBoxLayout* title = hvDanteSourceRow();
    auto* heading = new QLabel(tr("Dante Source"));
    heading->setStyleSheet(QLatin1String(hvDanteSourceTitleStyle));
    title->addWidget(heading);
    clear = new QToolButton;
    clear->setObjectName(QStringLiteral("danteSourceClear"));
    clear->setToolButtonStyle(Qt::ToolButtonIconOnly);
    clear->setIcon(theme::icon(QStringLiteral("cancel-circle")));
    connect(clear, &QToolButton::clicked, this, &HvDanteSelectorWidget::onCancelClicked);
    title->addWidget(clear);

    QHBoxLayout* firstLine = hvDanteSourceRow();
    // Channels count from 0 inside and from 1 on screen: index 2 shows 3, and its partner below
    // shows 4.
    firstNumber = new IdentNum(QString::number(channel.index() + 1));
    first = new HvDanteChannelSelectorWidget(processor, channel);
    firstLine->addWidget(firstNumber);
    firstLine->addWidget(first, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(title);
    layout->addLayout(firstLine);
    // An input with an odd index is the second of its pair and gets a single line. It has no
    // second selector and no stereo parameter, which is why the methods below test second before
    // using it.
    if (channel.index() % 2 != 0)
        return;

    // The first of a pair leads the second while they are joined.
    if (HaverstrandDataMap* map = processor ? processor->dataMap() : nullptr)
        stereoHandle.reset(map->getChannelParameter(channel, QStringLiteral("STEREO")), this);
    QHBoxLayout* secondLine = hvDanteSourceRow();
    secondNumber = new IdentNum(QString::number(channel.index() + 2));
    second = new HvDanteChannelSelectorWidget(processor, HvChannelInfo(HvChannelInfo::Dante, channel.index() + 1));
    secondLine->addWidget(secondNumber);
    secondLine->addWidget(second, 1);
    layout->addLayout(secondLine);
    // Must come after addLayout: until then the two widgets have no parent, and making them
    // visible would open them as windows of their own.
    updateSecondRow();
}

HvDanteSelectorWidget::~HvDanteSelectorWidget() = default;

void HvDanteSelectorWidget::updateSecondRow()
{
    if (!second)
        return;
    const bool stereo = stereoHandle.toBool(false);
    // isHidden() equal to stereo means the widget is in the wrong state: hidden while joined, or
    // not hidden while separate. It reports the widget's own flag, so the test also works before
    // the panel is on screen.
    if (second->isHidden() == stereo)
        second->setVisible(stereo);
    if (secondNumber->isHidden() == stereo)
        secondNumber->setVisible(stereo);
}

void HvDanteSelectorWidget::valueChanged(int parameterId, const QVariant&)
{
    if (parameterId != 0 && parameterId == stereoHandle.id())
        updateSecondRow();
}

void HvDanteSelectorWidget::onCancelClicked()
{
    first->clearSubscription();
    // While the pair is separate the second line is hidden, and its subscription is left alone.
    if (second && stereoHandle.toBool(false))
        second->clearSubscription();
}

HvDanteChannelSelectorWidget::HvDanteChannelSelectorWidget(HaverstrandProcessor* hv, HvChannelInfo channel,
                                                           QWidget* parent)
    : QLineEdit(parent), processor(hv), hvChannel(channel)
{
    setReadOnly(true);
    setObjectName(QStringLiteral("danteSource%1").arg(channel.index()));
    if (processor) {
        processor->addListener(this);
        // The name has to be set before refresh() below, which looks the device up by it.
        setDanteDeviceName(hvDanteSourceIdentityOf(processor));
    }
    if (DanteManager* manager = DanteManager::instance())
        manager->addListener(this);
    refresh();
    setFocus();
}

// Undoes both registrations, since the manager and the processor can outlive this field, and
// closes a picker that is still open: it was created without a parent, so it would not go with the
// field.
HvDanteChannelSelectorWidget::~HvDanteChannelSelectorWidget()
{
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
    if (processor)
        processor->removeListener(this);
    if (picker)
        picker->close();
}

DanteSelector* HvDanteChannelSelectorWidget::selector() const
{
    return picker.data();
}

void HvDanteChannelSelectorWidget::refresh()
{
    DanteManager* manager = DanteManager::existingInstance();
    // Without a manager or a matching device the line is emptied rather than left showing an old
    // source.
    if (DanteDevice* device = manager ? manager->findDeviceByName(danteDeviceName()) : nullptr)
        deviceChanged(device);
    else
        clear();
}

void HvDanteChannelSelectorWidget::deviceChanged(DanteDevice* device)
{
    // The device passed in need not be the amplifier's own, so the look-up has to return this very
    // object before its channels are read.
    DanteManager* manager = DanteManager::existingInstance();
    // The amplifier knows its Dante device by the module's MAC text, the network by
    // the device's name: the manager's look-up takes either.
    if (!device || !manager || manager->findDeviceByName(danteDeviceName()) != device)
        return;
    // A receive channel beyond the list, or an empty slot in it, leaves the text as it is: with 16
    // receivers, index 15 is the last that is shown.
    const int index = rxIndex();
    const auto& receivers = device->rxChannels();
    if (index >= int(receivers.size()) || !receivers[size_t(index)])
        return;
    const DanteRxChannel& receiver = *receivers[size_t(index)];
    // The source counts as missing when the manager has no device under the subscribed name. An
    // empty name needs no care here, as showSource tests for it before looking at this flag.
    const bool missing = !manager->getDevice(receiver.subscribedDevice);
    showSource(receiver.subscribedDevice, receiver.subscribedChannel, manager->isWorkerRunning(), missing);
}

void HvDanteChannelSelectorWidget::showSource(const QString& txDevice, const QString& txChannel, bool running,
                                              bool missing)
{
    // Device and channel are kept apart from the text because the picker starts from them and
    // setTextColour compares the device name.
    shownDevice = txDevice;
    if (txDevice.isEmpty()) {
        shownChannel.clear();
        setStyleSheet(QLatin1String(hvDanteSourceShown));
        setText(QLatin1String(noSource));
        return;
    }
    // The order matters: while the worker is stopped the line is grey even if the source is
    // missing, and red appears only with the worker running. Device Stage with channel 02 reads as
    // "Stage => 02".
    const char* style = !running ? hvDanteSourceGrey : missing ? hvDanteSourceMissing : hvDanteSourceShown;
    setStyleSheet(QLatin1String(style));
    shownChannel = txChannel;
    setText(QStringLiteral("%1 => %2").arg(txDevice, txChannel));
}

void HvDanteChannelSelectorWidget::clearSubscription()
{
    // Sends empty device and channel names, which showSource displays as no source. The line
    // itself is not changed here.
    setDanteRxSubscription(danteDeviceName(), rxIndex(), QString(), QString());
}

void HvDanteChannelSelectorWidget::onDanteChanged(int rx, const QString& txDevice, const QString& txChannel)
{
    // The receive index comes back from the picker, which was opened with rxIndex().
    setDanteRxSubscription(danteDeviceName(), rx, txDevice, txChannel);
}

void HvDanteChannelSelectorWidget::danteStopped()
{
    setEnabled(false);
    // Disabling the field does not choose its style; refresh() does, by asking the manager again
    // whether the worker is running.
    refresh();
}

void HvDanteChannelSelectorWidget::danteStarted()
{
    setEnabled(true);
    refresh();
}

void HvDanteChannelSelectorWidget::setTextColour(const DanteDevice* device, const QColor& colour)
{
    // This concerns the source, not the amplifier: the device is compared with the transmitter
    // shown, so other devices that come and go in the network change nothing.
    if (!device || shownDevice.isEmpty() || device->name() != shownDevice)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}

void HvDanteChannelSelectorWidget::deviceAdded(DanteDevice* device)
{
    setTextColour(device, Qt::black);
}

void HvDanteChannelSelectorWidget::deviceRemoved(DanteDevice* device)
{
    setTextColour(device, Qt::red);
}

void HvDanteChannelSelectorWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!processor || notice.source != processor.data())
        return;
    HaverstrandDataMap* map = processor->dataMap();
    // There are three cases. With no map, or no MAC parameter in it, the name is emptied; with a
    // live device it is read again; with a map but no device the last name stays, and the look-up
    // goes on using it.
    if (!map || !map->findParameter(QLatin1String(hvDanteSourceIdentity)))
        setDanteDeviceName(QString());
    else if (processor->device())
        setDanteDeviceName(hvDanteSourceIdentityOf(processor));
    refresh();
}

void HvDanteChannelSelectorWidget::mousePressEvent(QMouseEvent* event)
{
    // The picker opens once the press is over, so the press does not close it again.
    QTimer::singleShot(0, this, &HvDanteChannelSelectorWidget::onEditClicked);
    // QLineEdit's own handler is not called, so the press neither moves a cursor nor starts a
    // selection.
    event->accept();
}

void HvDanteChannelSelectorWidget::onEditClicked()
{
    // Keeps a field to one picker: an earlier one is closed before picker is pointed at the new
    // one.
    if (picker)
        picker->close();
    auto* popup = new DanteSelector(rxIndex(), shownDevice, shownChannel);
    popup->setWindowFlags(Qt::Popup);
    // Puts the picker's top left corner at the field's lower left one: for a field 24 high, the
    // local point (0, 24) is turned into screen coordinates.
    popup->move(mapToGlobal(QPoint(0, height())));
    connect(popup, &DanteSelector::accepted, this, &HvDanteChannelSelectorWidget::onDanteChanged);
    picker = popup;
    popup->show();
}

} // namespace zok::processor_ui
