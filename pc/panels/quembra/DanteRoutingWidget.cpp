/*
 * Shows eight Dante inputs with an editable name and the transmitter each one is subscribed to,
 * along with a delay switch and value. Names and delay come from the amplifier's data map,
 * subscriptions from the Dante manager, and each source reports changes through its own listener.
 * Edits are written to the parameters or sent as a subscription request. Each row remembers its
 * last transmitter, which the selection popup starts from and which keeps the routing visible
 * after the Dante layer stops.
 */
#include "panels/quembra/DanteRoutingWidget.h"

#include "ui_DanteRoutingWidget.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/QuembraSystemInfo.h"
#include "panels/BoxyWidget.h"
#include "panels/DanteSelector.h"

namespace zok::processor_ui {

namespace {

constexpr double danteTabMinimumWidth = 680;
const QString danteLabelsPath = QStringLiteral("ampli/dev_labels");
const QString danteDelayPath = QStringLiteral("ampli/comp_delay");
const QString danteNoRouting = QStringLiteral("---");

QuembraDevice* danteTabBoundDevice(const QuembraProcessor* processor)
{
    return processor ? processor->device() : nullptr;
}

} // namespace

// The rows are tied to their widgets first, then filled from the data map, and only then are the
// signals connected and the manager asked for the routing. Without a processor the rows still
// exist, but there are no parameters to write to.
DanteRoutingWidget::DanteRoutingWidget(QuembraProcessor* quembra, QWidget* parent)
    : QWidget(parent)
    , processor(quembra)
    , dataMap(quembra ? quembra->dataMap() : nullptr)
    , ui(std::make_unique<Ui::DanteRoutingWidget>())
{
    ui->setupUi(this);
    setMinimumWidth(int(dpiScale(danteTabMinimumWidth)));
    setAutoFillBackground(false);
    replaceWidgetWithBoxyWidget(ui->widgetDanteNames, ui->widgetHorizontal);
    replaceWidgetWithBoxyWidget(ui->widgetDanteRouting, ui->widgetHorizontal);
    replaceWidgetWithBoxyWidget(ui->widgetDanteDelay, ui->widgetDelayRow);
    ui->horizontalLayout->setStretch(0, 1);
    ui->horizontalLayout->setStretch(1, 2);

    // The four arrays share one order: index 0 holds the widgets of N1 and index 7 those of N8, so
    // a single row number reaches all of them.
    const std::array<QLabel*, danteRows> labels = {ui->labelN1, ui->labelN2, ui->labelN3, ui->labelN4,
                                                   ui->labelN5, ui->labelN6, ui->labelN7, ui->labelN8};
    const std::array<QLineEdit*, danteRows> names = {ui->lineEditName1, ui->lineEditName2, ui->lineEditName3,
                                                     ui->lineEditName4, ui->lineEditName5, ui->lineEditName6,
                                                     ui->lineEditName7, ui->lineEditName8};
    const std::array<QLineEdit*, danteRows> routes = {ui->lineEditChan1, ui->lineEditChan2, ui->lineEditChan3,
                                                      ui->lineEditChan4, ui->lineEditChan5, ui->lineEditChan6,
                                                      ui->lineEditChan7, ui->lineEditChan8};
    const std::array<QToolButton*, danteRows> buttons = {ui->toolButtonN1, ui->toolButtonN2, ui->toolButtonN3,
                                                         ui->toolButtonN4, ui->toolButtonN5, ui->toolButtonN6,
                                                         ui->toolButtonN7, ui->toolButtonN8};
    for (int i = 0; i < danteRows; ++i) {
        DanteChannelRow& entry = rows[size_t(i)];
        entry.shortName = QStringLiteral("Dnt%1").arg(i + 1);
        entry.nameLabel = labels[size_t(i)];
        entry.nameEdit = names[size_t(i)];
        entry.routingEdit = routes[size_t(i)];
        entry.editButton = buttons[size_t(i)];
    }

    if (processor) {
        setDanteDeviceName(boundDanteName());
        if (QuembraDataMap* map = liveMap()) {
            // The ids are kept because payloadUpdated tells the two payloads apart by them.
            labelsPayloadId = map->addPayloadListener(danteLabelsPath, this);
            delayPayloadId = map->addPayloadListener(danteDelayPath, this);
            for (int i = 0; i < danteRows; ++i) {
                DanteChannelRow& entry = rows[size_t(i)];
                // Parameter names count from 1 and rows from 0, so row 0 is bound to
                // "dante_input#1_name". The input lists of the channel routing tab take their
                // Dante names from the same path.
                entry.nameParameter =
                    map->getParameter(QStringLiteral("ampli/dev_labels/dante_input#%1_name").arg(i + 1));
                if (entry.nameParameter)
                    entry.nameEdit->setText(entry.nameParameter->value().toString());
            }
            delayEnable = map->getParameter(danteDelayPath + QStringLiteral("/enable"));
            delay = map->getParameter(danteDelayPath + QStringLiteral("/delay"));
            if (delayEnable)
                ui->checkBoxDanteDelayEnable->setChecked(delayEnable->value().toUInt() != 0);
            if (delay)
                ui->doubleSpinBoxDanteDelay->setValue(delay->value().toDouble());
        }
        setRoutingAvailable(routingAvailable());
        processor->addListener(this);
    }

    for (DanteChannelRow& entry : rows) {
        entry.routingEdit->setReadOnly(true);
        // The dashes last only where the module is found but lists no receive channel for the row.
        // If no module is found, refreshRouting below empties the field.
        entry.routingEdit->setText(danteNoRouting);
        connect(entry.editButton, &QToolButton::clicked, this, &DanteRoutingWidget::onEditClicked);
        connect(entry.nameEdit, &QLineEdit::editingFinished, this, &DanteRoutingWidget::onEditFinished);
    }
    // Connected after the stored delay has been put into the widgets. Setting a spin box or check
    // box emits its change signal, and an earlier connection would write the values just read back
    // to the amplifier.
    connect(ui->doubleSpinBoxDanteDelay, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DanteRoutingWidget::onDelayValueChanged);
    connect(ui->checkBoxDanteDelayEnable, &QCheckBox::stateChanged, this, &DanteRoutingWidget::onDelayEnableChanged);

    if (DanteManager* manager = DanteManager::instance())
        manager->addListener(this);
    refreshRouting();
    setFocus();
}

// Listeners are removed only from what still exists: a map, payload or processor that has gone
// needs no call.
DanteRoutingWidget::~DanteRoutingWidget()
{
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
    if (QuembraDataMap* map = liveMap()) {
        if (QuembraPayload* labels = map->findPayload(danteLabelsPath))
            labels->removeListener(this);
        if (QuembraPayload* delays = map->findPayload(danteDelayPath))
            delays->removeListener(this);
    }
    if (processor)
        processor->removeListener(this);
    // The popup was created without a parent, so Qt does not remove it together with this tab.
    if (selector)
        selector->close();
}

QString DanteRoutingWidget::boundDanteName() const
{
    // An amplifier that reports no module may still carry the MAC address of one that
    // is on the network: that module's routing is not this amplifier's to show.
    const QuembraDevice* device = danteTabBoundDevice(processor);
    return device && routingAvailable() ? device->danteDeviceName() : QString();
}

// True only when device, Dante record and module are all there; without a processor or record the
// answer is false.
bool DanteRoutingWidget::routingAvailable() const
{
    const QuembraDevice* device = danteTabBoundDevice(processor);
    const SystemDanteI* dante = device ? device->systemInfo().danteInfo() : nullptr;
    return dante && dante->isPresent();
}

// Covers the routing fields and their buttons only. The name fields stay editable, since names
// live in the amplifier and not in the module.
void DanteRoutingWidget::setRoutingAvailable(bool available)
{
    for (DanteChannelRow& entry : rows) {
        entry.routingEdit->setEnabled(available);
        entry.editButton->setEnabled(available);
    }
    ui->labelDanteChannel->setText(available ? tr("Dante Channel Routing")
                                             : tr("Dante Channel Routing -- Not Available"));
}

// Shows the routing of the module if the manager knows it by name, and otherwise forgets the
// stored subscriptions. After that danteStopped has nothing to redraw, and the selection popup
// starts with empty strings.
void DanteRoutingWidget::refreshRouting()
{
    DanteManager* manager = DanteManager::instance();
    if (DanteDevice* device = manager ? manager->findDeviceByName(danteDeviceName()) : nullptr) {
        showDeviceRouting(device);
        return;
    }
    // Nothing is known of the module's subscriptions any more.
    for (DanteChannelRow& entry : rows) {
        entry.txDevice.clear();
        entry.txChannel.clear();
        // An empty field means the routing is unknown, whereas the dashes stand for a channel
        // known to have no subscription.
        entry.routingEdit->clear();
    }
}

// May be called with any device, as deviceChanged passes on whatever the manager reports. The
// lookup by name lets only this amplifier's own module through.
void DanteRoutingWidget::showDeviceRouting(DanteDevice* device)
{
    DanteManager* manager = DanteManager::instance();
    // The amplifier knows its module by the module's MAC text, the network by its name.
    if (!device || !manager || manager->findDeviceByName(danteDeviceName()) != device)
        return;
    const bool running = manager->isWorkerRunning();
    for (const DanteRxChannel* channel : device->rxChannels()) {
        // Channel ids count from 1: id 1 goes to row 0 and id 8 to row 7. An id of 0 or one above
        // 8 has no row and is skipped.
        const int index = int(channel->id) - 1;
        if (index < 0 || index >= danteRows)
            continue;
        // Also true for a channel without a subscription, but showRowRouting returns before it
        // looks at the flag in that case.
        const bool missing = !manager->getDevice(channel->subscribedDevice);
        showRowRouting(index, channel->subscribedDevice, channel->subscribedChannel, running, missing);
    }
    // A module found on the network enables the controls, whatever the amplifier's own record said
    // before.
    setRoutingAvailable(true);
}

// Draws one row and stores its subscription. With the layer running, the text has the normal
// colour or red if the transmitter is missing. With the layer down, the disabled colours are used
// and the missing flag has no effect, as nothing can be said about the transmitter then. An empty
// transmitter name gives the dashes.
void DanteRoutingWidget::showRowRouting(int row, const QString& txDevice, const QString& txChannel,
                                        bool layerRunning, bool deviceMissing)
{
    if (row < 0 || row >= danteRows)
        return;
    DanteChannelRow& entry = rows[size_t(row)];
    entry.txDevice = txDevice;
    if (txDevice.isEmpty()) {
        entry.txChannel.clear();
        entry.routingEdit->setText(danteNoRouting);
        return;
    }
    // The tab's palette: the edit's own takes the colours of the style sheet set here.
    const QPalette& colours = palette();
    const QPalette::ColorGroup group = layerRunning ? QPalette::Active : QPalette::Disabled;
    const QColor background = colours.color(group, QPalette::Base);
    const QColor text = layerRunning && deviceMissing ? QColor(Qt::red) : colours.color(group, QPalette::Text);
    // Kept with the row because setRowTextColour later changes only the text colour and has to
    // repeat the same background.
    entry.background = background;
    setRowStyle(entry, text);
    entry.txChannel = txChannel;
    entry.routingEdit->setText(QStringLiteral("%1 => %2").arg(txDevice, txChannel));
}

// Brings changes made on the device into the widgets. The payload id decides which group is
// refreshed; any other payload is ignored.
void DanteRoutingWidget::payloadUpdated(QuembraPayload* payload)
{
    if (!payload)
        return;
    if (payload->id() == labelsPayloadId) {
        // Every name is read again, because the notice does not tell which one changed. QLineEdit
        // does not emit editingFinished on setText, so this does not write the names back.
        for (DanteChannelRow& entry : rows)
            if (entry.nameParameter)
                entry.nameEdit->setText(entry.nameParameter->value().toString());
    } else if (payload->id() == delayPayloadId) {
        if (QuembraParameter* enable = payload->findMemberByName(QStringLiteral("enable")))
            ui->checkBoxDanteDelayEnable->setChecked(enable->value().toUInt() != 0);
        if (QuembraParameter* value = payload->findMemberByName(QStringLiteral("delay")))
            ui->doubleSpinBoxDanteDelay->setValue(value->value().toDouble());
    }
}

// Runs for every kind of notice from the bound processor. The name has to be set before
// refreshRouting, which looks the module up by it; an amplifier that reports no module gives an
// empty name.
void DanteRoutingWidget::processorChanged(const node::BaseNode::Notice& notice)
{
    if (!processor || notice.source != processor.data())
        return;
    setRoutingAvailable(routingAvailable());
    setDanteDeviceName(boundDanteName());
    refreshRouting();
}

void DanteRoutingWidget::danteStopped()
{
    // The worker forgets every device as it ends, before its listeners hear of the
    // stop: the routing last seen stays in view, in the colours of a layer that is down.
    DanteManager* manager = DanteManager::instance();
    // If the manager still finds the module, its channels can be read as usual and refreshRouting
    // draws them in the colours of the worker's present state.
    if (manager && !manager->findDeviceByName(danteDeviceName())) {
        for (int i = 0; i < danteRows; ++i) {
            const DanteChannelRow& entry = rows[size_t(i)];
            // Rows without a subscription keep their text. The strings passed are references to
            // the row's own, so showRowRouting assigns them to themselves; clearing the row there
            // before reading them would lose the routing that is to stay visible.
            if (!entry.txDevice.isEmpty())
                showRowRouting(i, entry.txDevice, entry.txChannel, false, false);
        }
        return;
    }
    refreshRouting();
}

void DanteRoutingWidget::danteStarted()
{
    refreshRouting();
}

// Recolours the rows subscribed to the given transmitter, matched by name; several rows may share
// one. A row with a transmitter has been through showRowRouting, so its background is already set
// when the style is written again.
void DanteRoutingWidget::setRowTextColour(const DanteDevice* device, const QColor& colour)
{
    if (!device)
        return;
    for (DanteChannelRow& entry : rows) {
        if (entry.txDevice.isEmpty() || entry.txDevice != device->name())
            continue;
        QPalette colours = entry.routingEdit->palette();
        colours.setColor(QPalette::Text, colour);
        entry.routingEdit->setPalette(colours);
        // The row's style sheet names its text colour, which a palette alone cannot override.
        setRowStyle(entry, colour);
    }
}

// Both colours are written each time because setStyleSheet replaces the previous sheet as a whole;
// naming only the text colour would drop the background.
void DanteRoutingWidget::setRowStyle(DanteChannelRow& entry, const QColor& text)
{
    entry.routingEdit->setStyleSheet(QStringLiteral("background-color:%1;color:%2;")
                                         .arg(colorToRgbString(entry.background), colorToRgbString(text)));
}

// The device here is a possible transmitter, not the amplifier's module: rows subscribed to it
// lose the red of a missing device.
void DanteRoutingWidget::deviceAdded(DanteDevice* device)
{
    setRowTextColour(device, Qt::black);
}

void DanteRoutingWidget::deviceRemoved(DanteDevice* device)
{
    // The same red that showRowRouting uses for a missing transmitter, so both paths look alike.
    setRowTextColour(device, Qt::red);
}

void DanteRoutingWidget::deviceChanged(DanteDevice* device)
{
    showDeviceRouting(device);
}

void DanteRoutingWidget::payloadChanged(QuembraPayload* payload)
{
    payloadUpdated(payload);
}

void DanteRoutingWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    processorChanged(notice);
}

// Finds the row by the button that sent the signal and opens a popup holding the row's present
// subscription.
void DanteRoutingWidget::onEditClicked()
{
    for (int i = 0; i < danteRows; ++i) {
        DanteChannelRow& entry = rows[size_t(i)];
        if (entry.editButton != sender())
            continue;
        auto* popup = new DanteSelector(i, entry.txDevice, entry.txChannel);
        popup->setWindowFlags(Qt::Popup);
        // The point (0, height) is the lower left corner of the field, so the popup opens directly
        // beneath it.
        popup->move(entry.routingEdit->mapToGlobal(QPoint(0, entry.routingEdit->height())));
        connect(popup, &DanteSelector::accepted, this, &DanteRoutingWidget::onDanteChanged);
        // Kept so that the destructor can close a popup that is still open.
        selector = popup;
        popup->show();
        return;
    }
}

void DanteRoutingWidget::onEditFinished()
{
    for (DanteChannelRow& entry : rows) {
        if (entry.nameEdit == sender()) {
            // The map is checked before the parameter is used, because the pointer was obtained
            // from that map. A parameter that does not hold a string is left alone.
            if (entry.nameParameter && liveMap() && entry.nameParameter->isString())
                entry.nameParameter->setText(entry.nameEdit->text());
            break;
        }
    }
    // Takes the keyboard focus out of the name field, so that finishing an edit also ends typing
    // in it.
    setFocus();
}

// Only sends the request, with the row still counted from 0. The field keeps its old text until
// the routing is read from the manager again, for example through deviceChanged.
void DanteRoutingWidget::onDanteChanged(int row, const QString& device, const QString& channel)
{
    setDanteRxSubscription(danteDeviceName(), row, device, channel);
}

// The spin box works in double and the parameter in float, so the value is narrowed before it is
// written to element 0.
void DanteRoutingWidget::onDelayValueChanged(double value)
{
    if (delay && liveMap())
        delay->setFloat(0, float(value));
}

// Qt reports a checked box as 2 and a partly checked one as 1; the parameter gets 1 for both and 0
// for unchecked.
void DanteRoutingWidget::onDelayEnableChanged(int state)
{
    if (delayEnable && liveMap())
        delayEnable->setUInt(0, state != 0 ? 1u : 0u);
}

} // namespace zok::processor_ui
