/*
 * Builds a row of four channel strips with a hidden routing diagram beside them and keeps both in
 * step with the amplifier. Parameter changes arrive in valueChanged, renamed inputs in
 * payloadChanged and levels in metersUpdated, and each passes the work to an update method that
 * walks the strips. The manager's device callbacks decide whether the meters are active. Ties to
 * the data map end in leaveDataMap, reached from the processor's removal notice or from the
 * destructor, so code that runs later has to cope with a null processor and map.
 */
#include "panels/quembra/ChannelRoutingWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/services/ProcEnumI.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/QuembraSystemRecords.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SingleChannelWidget.h"
#include "panels/quembra/TinyMeter.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>

#include <cmath>

namespace zok::processor_ui {

namespace {

constexpr double routingTabMinimumWidth = 680.0;
constexpr int routingSpacerSize = 4;
constexpr int routingStripStretch = 1;
constexpr int routingDiagramStretch = 3;
constexpr int routingChannelShift = 8;
constexpr int routingCompactMode = 4;
const char* const routingModePath = "ampli/0/bkp_sett/mode";
const char* const routingDigitalInputsPath = "ampli/din_en/enable";
const char* const routingStatusPath = "status/ampli/base";
const char* const routingLabelsPath = "ampli/dev_labels";
// Names channel A's value only. The other channels are read from the positions that follow it, see
// feedRoutedSignal.
const char* const routingSignalPath = "status/ampli/base/routed_signal_ChA";
// The enumeration of channel A's main input supplies the candidates for the main and backup lists
// of all four strips.
const char* const routingInputListPath = "ampli/routing_mtx/main_input_ChA";
// %1 takes the kind of input and %2 its digit, so analog input 1 is looked up as
// "ampli/dev_labels/analog_input#1_name".
const char* const routingLabelPattern = "ampli/dev_labels/%1_input#%2_name";

// Turns an input value into the row that carries it as user data. The loop runs to the end, so the
// last of several matching rows wins, and 0 is returned when no row matches or the box is empty.
int routingRow(QComboBox* box, int value)
{
    int row = 0;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i, Qt::UserRole).toInt() == value)
            row = i;
    return row;
}

} // namespace

// The strips and the diagram are created before the data map is read, because fillRoutingModes and
// applyOutputMode walk the strips and the latter may also re-point the diagram. With a null
// processor the map is null too, and the tab is built without lists or parameter listeners.
ChannelRoutingWidget::ChannelRoutingWidget(QuembraProcessor* quembra, AudioChannelInfo channel)
    : processor(quembra), map(quembra ? quembra->dataMap() : nullptr)
{
    setMinimumWidth(int(dpiScale(routingTabMinimumWidth)));
    setAutoFillBackground(false);
    auto* row = new QHBoxLayout(this);
    for (int i = 0; i < stripCount; ++i) {
        auto* strip = new SingleChannelWidget(quembra, int(AudioChannelInfo(AudioChannelInfo::Input, int16_t(i)).bits));
        // The strip keeps its own height at the top; the column below it stays empty.
        strip->setSizePolicy(strip->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        // Only an input channel can mark a strip as current; for any other kind of channel no
        // strip is marked.
        strip->current = channel.kind() == AudioChannelInfo::Input && channel.index() == i;
        strip->updateTitleStyle();
        connect(strip, &SingleChannelWidget::routingModeShowClicked, this,
                &ChannelRoutingWidget::onChannelRoutingShowClicked);
        connect(strip, &SingleChannelWidget::prevChannelClicked, this, &ChannelRoutingWidget::onPrevChannelClicked);
        connect(strip, &SingleChannelWidget::nextChannelClicked, this, &ChannelRoutingWidget::onNextChannelClicked);
        auto* container = new QWidget;
        auto* column = new QVBoxLayout(container);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(strip, 0, Qt::AlignTop);
        column->addItem(new QSpacerItem(routingSpacerSize, routingSpacerSize, QSizePolicy::MinimumExpanding,
                                        QSizePolicy::Preferred));
        row->addWidget(container, routingStripStretch);
        // Strip and container are kept together because showing and hiding act on the container,
        // which takes the strip and its spacer out of the row as one.
        strips[size_t(i)] = {strip, container};
        // Either meter of a strip may be missing. Null pointers are left out here so that
        // metersUpdated can walk the list without checking.
        for (TinyMeter* meter : {strip->backupLevel(), strip->mainLevel()})
            if (meter)
                meters.push_back(meter);
    }
    diagram = new SignalRoutingDiagram(quembra, channel, true, true);
    diagram->hide();
    for (const DiagramBlock* block : {&diagram->main(), &diagram->backup(), &diagram->aux()})
        if (block->meter)
            meters.push_back(block->meter);
    row->addWidget(diagram, routingDiagramStretch);
    if (map) {
        fillRoutingModes(*map);
        if ((digitalInputsParam = map->getParameter(QLatin1String(routingDigitalInputsPath))))
            digitalInputsParam->addListener(this);
        // Only the group's id is noted. The levels are not subscribed to until
        // setStatusListening(true) is called.
        if (const QuembraPayload* status = map->findPayload(QLatin1String(routingStatusPath)))
            statusGroupId = status->id();
        labelsPayloadId = map->addPayloadListener(QLatin1String(routingLabelsPath), this);
        if (const QuembraParameter* routed = map->getParameter(QLatin1String(routingSignalPath)))
            routedSignalIndex = routed->indexInPayload();
        if ((outputModeParam = map->getParameter(QLatin1String(QuembraDataMap::outputModePath)))) {
            outputModeParam->addListener(this);
            // Applied once by hand so that titles and visible bodies fit the present mode before
            // any change is reported.
            applyOutputMode(outputModeParam->uintAt(0));
        }
    }
    // Opening the tab only shows the device's state: the fallbacks of a digital main
    // input or an AES mode wait for a change of the inputs.
    for (const StripSlot& slot : strips) {
        slot.strip->digitalInputsEnabled = digitalInputsOn();
        slot.strip->refreshAesRow();
    }
    updateInputLists();
    if (processor)
        processor->addListener(this);
    QuembraManager::instance()->addListener(this);
    const QuembraDevice* device = processor ? processor->device() : nullptr;
    const bool live = device && !device->isOffline();
    // Applied even when it equals the stored state, so every meter starts right.
    connected = !live;
    setConnected(live);
    setFocus();
}

// If nodeChanged has already run, processor and map are null and only the manager's listener is
// left to remove.
ChannelRoutingWidget::~ChannelRoutingWidget()
{
    QuembraManager::instance()->removeListener(this);
    if (processor)
        processor->removeListener(this);
    leaveDataMap();
}

// Undoes every registration made with the data map and forgets the ids. A second call finds map
// null and returns, so both the removal notice and the destructor may call it.
void ChannelRoutingWidget::leaveDataMap()
{
    if (!map)
        return;
    for (QuembraParameter* parameter : {digitalInputsParam, outputModeParam})
        if (parameter)
            parameter->removeListener(this);
    digitalInputsParam = nullptr;
    outputModeParam = nullptr;
    // Has to run while map and statusGroupId are still set: setStatusListening returns early
    // without them, and the meter listener would stay registered. That is why map is cleared last.
    setStatusListening(false);
    if (labelsPayloadId >= 0)
        map->removePayloadListener(labelsPayloadId, this);
    labelsPayloadId = -1;
    statusGroupId = -1;
    routedSignalIndex = -1;
    map = nullptr;
}

QuembraProcessor* ChannelRoutingWidget::boundProcessor() const
{
    return processor;
}

// Acts only on the removal of the processor this tab is bound to. The listeners are taken off
// first, then the strips and the diagram drop the processor, and the pointer is cleared at the
// end. From then on followDevice and deviceRemoved ignore every device.
void ChannelRoutingWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind != node::BaseNode::Notice::Removed || !processor || notice.source != processor.data())
        return;
    processor->removeListener(this);
    leaveDataMap();
    for (const StripSlot& slot : strips)
        slot.strip->dropProcessor();
    diagram->dropProcessor();
    processor = nullptr;
}

QuembraDataMap* ChannelRoutingWidget::dataMap() const
{
    return map.data();
}

// Reads the mode enumeration once, from a single parameter, and fills the routing box of all four
// strips with the same rows. Without that parameter or its enumeration the boxes end up empty.
void ChannelRoutingWidget::fillRoutingModes(QuembraDataMap& data)
{
    std::vector<InputItem> items;
    int aesRow = -1;
    const QuembraParameter* mode = data.getParameter(QLatin1String(routingModePath));
    if (const ProcEnumI* modes = mode ? mode->enumeration() : nullptr) {
        for (int i = 0; i < modes->count(); ++i) {
            const ProcEnumI::Item entry = modes->item(i);
            // Remembers the first entry whose text contains "AES". If that is the third entry,
            // aesRow becomes 2; with no such entry it stays -1.
            if (aesRow < 0 && entry.displayText().contains(QLatin1String("AES")))
                aesRow = i;
            items.emplace_back(entry.displayText(), entry.value);
        }
    }
    for (const StripSlot& slot : strips) {
        QComboBox* box = slot.strip->routingBox();
        // Clearing and refilling a combo box changes its current index. Without the blocker each
        // step would be signalled as if the user had picked another row.
        const QSignalBlocker blocker(box);
        box->clear();
        for (const InputItem& item : items)
            box->addItem(item.first, item.second);
        slot.strip->aesModeRow = aesRow;
        if (const QuembraParameter* bound = slot.strip->routingModeParameter())
            box->setCurrentIndex(int(bound->uintAt(0)));
    }
}

// A missing parameter counts as digital inputs switched off; any value other than 0 counts as on.
bool ChannelRoutingWidget::digitalInputsOn() const
{
    return digitalInputsParam && digitalInputsParam->uintAt(0) != 0;
}

// Each strip gets the new flag before its main input handler runs, so the handler already sees the
// new state. The index passed still refers to the old rows, as the lists are rebuilt only
// afterwards; rebuilding first would make the same index mean a different input.
void ChannelRoutingWidget::updateDigitalInputs()
{
    const bool on = digitalInputsOn();
    for (const StripSlot& slot : strips) {
        slot.strip->digitalInputsEnabled = on;
        slot.strip->onMainInputChanged(slot.strip->mainInputBox()->currentIndex());
    }
    updateInputLists();
}

// Turns the input enumeration into list entries, leaving out the inputs that the device's present
// state does not offer. The entry text gives the kind of input and its last character the number:
// "A1" is analog input 1, and if its label is "Mic" the entry reads "A1: Mic". No map, parameter
// or enumeration gives an empty list.
std::vector<ChannelRoutingWidget::InputItem> ChannelRoutingWidget::inputItems() const
{
    std::vector<InputItem> items;
    const QuembraDataMap* data = dataMap();
    const QuembraParameter* list = data ? data->getParameter(QLatin1String(routingInputListPath)) : nullptr;
    const ProcEnumI* inputs = list ? list->enumeration() : nullptr;
    if (!inputs)
        return items;
    const QuembraDevice* device = processor ? processor->device() : nullptr;
    const SystemDanteI* danteRecord = device ? device->systemInfo().danteInfo() : nullptr;
    // Dante entries are offered only when the device has a Dante record and that record reports
    // Dante; a missing device or record counts as no.
    const bool dante = danteRecord && danteRecord->hasDante();
    const bool digital = digitalInputsOn();
    for (int i = 0; i < inputs->count(); ++i) {
        const ProcEnumI::Item entry = inputs->item(i);
        QString text = entry.displayText();
        if (text.isEmpty())
            continue;
        const QChar last = text.back();
        QString kind;
        if (text.size() == 2) {
            if (text.front() == QLatin1Char('A')) {
                // With digital inputs on, only A1 and A2 remain of the analog inputs. The
                // comparison is between characters, so '3' and '4' are greater than '2' and are
                // skipped.
                if (digital && last > QLatin1Char('2'))
                    continue;
                kind = QStringLiteral("analog");
            } else if (text.front() == QLatin1Char('N')) {
                if (!dante)
                    continue;
                kind = QStringLiteral("dante");
            } else {
                // A two-character text that starts with neither A nor N counts as digital, and is
                // listed only while the digital inputs are on.
                if (!digital)
                    continue;
                kind = QStringLiteral("digital");
            }
        } else if (text.startsWith(QLatin1String("Dnt")) && dante) {
            // The long form is shortened to match the two-character names: "Dnt3" becomes "N3" and
            // takes its label from dante_input#3_name.
            kind = QStringLiteral("dante");
            text = QStringLiteral("N%1").arg(last);
        } else {
            continue;
        }
        const QuembraParameter* label =
            data->getParameter(QLatin1String(routingLabelPattern).arg(kind).arg(last.digitValue()));
        const QString name = label ? label->value().toString() : QString();
        // An input nobody named reads as its source alone, not "A1: ".
        items.emplace_back(name.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, name), entry.value);
    }
    return items;
}

// Refills the main and backup lists of every strip and selects each again from its parameter, not
// from the row selected before. A strip without the parameter is treated as having value 0.
// Without a data map the lists keep their present contents.
void ChannelRoutingWidget::updateInputLists()
{
    if (!dataMap())
        return;
    const std::vector<InputItem> items = inputItems();
    for (const StripSlot& slot : strips) {
        const QuembraParameter* main = slot.strip->mainInputParameter();
        const QuembraParameter* backup = slot.strip->backupInputParameter();
        const std::pair<QComboBox*, int> boxes[] = {
            {slot.strip->mainInputBox(), main ? int(main->uintAt(0)) : 0},
            {slot.strip->backupInputBox(), backup ? int(backup->uintAt(0)) : 0},
        };
        for (const auto& [box, value] : boxes) {
            const QSignalBlocker blocker(box);
            box->clear();
            for (const InputItem& item : items)
                box->addItem(item.first, item.second);
            // Row and value differ once inputItems has skipped entries. If values 0 to 5 lose 2
            // and 3, value 4 sits in row 2, so the row has to be looked up by value.
            box->setCurrentIndex(routingRow(box, value));
        }
    }
}

// The compact diagram takes over the present connection state at once, because setConnected acts
// only on a change and might not run again for a long time. Null detaches the diagram. It is held
// in a QPointer, so its deletion elsewhere leaves null here.
void ChannelRoutingWidget::setMainPageDiagram(SignalRoutingDiagram* compact)
{
    mainPageDiagram = compact;
    if (compact)
        compact->setMetersActive(connected);
}

int ChannelRoutingWidget::shownStrip() const
{
    for (int i = 0; i < stripCount; ++i)
        if (!strips[size_t(i)].strip->isRoutingHidden())
            return i;
    return -1;
}

// Sets titles and visible bodies for the output mode, then moves the routing view if it was
// showing a strip whose body has just been hidden. SeparateOutputs and JoinedAll are compared as
// whole values and return, so the bit tests further down see only the remaining modes.
void ChannelRoutingWidget::applyOutputMode(unsigned mode)
{
    SingleChannelWidget* a = strips[0].strip;
    SingleChannelWidget* b = strips[1].strip;
    SingleChannelWidget* c = strips[2].strip;
    SingleChannelWidget* d = strips[3].strip;
    if (mode == QuembraDataMap::SeparateOutputs) {
        for (int i = 0; i < stripCount; ++i) {
            strips[size_t(i)].strip->setTitle(tr("Channel %1").arg(QChar('A' + i)));
            strips[size_t(i)].strip->setBodyVisible(true);
        }
        return;
    }
    if (mode == QuembraDataMap::JoinedAll) {
        for (const StripSlot& slot : strips)
            slot.strip->setTitle(tr("Channel ABCD"));
        // Strip A is not in this list because it stands for all four outputs; no branch of this
        // method hides its body.
        for (SingleChannelWidget* strip : {b, c, d})
            strip->setBodyVisible(false);
        for (int i = 1; i < stripCount; ++i) {
            if (!strips[size_t(i)].strip->isRoutingHidden()) {
                moveShownChannel(i, 0);
                break;
            }
        }
        return;
    }
    const bool pairAB = mode & QuembraDataMap::JoinedAB;
    const bool pairCD = mode & QuembraDataMap::JoinedCD;
    if (pairAB) {
        a->setTitle(tr("Channel AB"));
        b->setTitle(tr("Channel AB"));
        a->setBodyVisible(true);
        b->setBodyVisible(false);
    }
    if (pairCD) {
        c->setTitle(tr("Channel CD"));
        d->setTitle(tr("Channel CD"));
        c->setBodyVisible(true);
        d->setBodyVisible(false);
    }
    // A joined pair is represented by its first strip, so a view on D moves to C (3 to 2) and one
    // on B moves to A (1 to 0). One move is enough, since the tab shows the routing of one channel
    // at a time.
    if (pairCD && !d->isRoutingHidden())
        moveShownChannel(3, 2);
    else if (pairAB && !b->isRoutingHidden())
        moveShownChannel(1, 0);
}

// Hands the routing view from one strip to another: containers and button texts are swapped and
// both diagrams are pointed at the new channel. The large diagram is neither shown nor hidden
// here. An index outside 0 to 3 changes nothing.
void ChannelRoutingWidget::moveShownChannel(int from, int to)
{
    if (from < 0 || from >= stripCount || to < 0 || to >= stripCount)
        return;
    const StripSlot& old = strips[size_t(from)];
    old.container->hide();
    old.strip->routingShowButton()->setText(tr("Show"));
    old.strip->updateTitleStyle();
    const StripSlot& next = strips[size_t(to)];
    next.container->show();
    next.strip->routingShowButton()->setText(tr("Hide"));
    next.strip->updateTitleStyle();
    const AudioChannelInfo channel(AudioChannelInfo::Input, int16_t(to));
    diagram->setChannel(channel);
    if (mainPageDiagram)
        mainPageDiagram->setChannel(channel);
}

// The text passed in decides the direction. "Hide" brings back all four strips with state 0. Any
// other text shows the diagram beside the strip that sent the signal, giving that strip state 1
// and the others state 2. The second case relies on sender(), so a direct call finds no strip and
// does nothing.
void ChannelRoutingWidget::onChannelRoutingShowClicked(const QString& text)
{
    if (text == QLatin1String("Hide")) {
        diagram->hide();
        for (const StripSlot& slot : strips) {
            slot.container->show();
            slot.strip->setRoutingShown(0);
        }
        return;
    }
    const int shown = stripOf(sender());
    if (shown < 0)
        return;
    diagram->show();
    for (int i = 0; i < stripCount; ++i) {
        const StripSlot& slot = strips[size_t(i)];
        slot.container->setVisible(i == shown);
        slot.strip->setRoutingShown(i == shown ? 1 : 2);
    }
    diagram->setChannel(AudioChannelInfo(AudioChannelInfo::Input, int16_t(shown)));
}

// Compares by address, so a null pointer or an object that is not one of the strips gives -1.
int ChannelRoutingWidget::stripOf(QObject* object) const
{
    for (int i = 0; i < stripCount; ++i)
        if (object && strips[size_t(i)].strip == object)
            return i;
    return -1;
}

void ChannelRoutingWidget::onNextChannelClicked()
{
    const int from = stripOf(sender());
    if (from >= 0)
        stepShownChannel(from, 1);
}

void ChannelRoutingWidget::onPrevChannelClicked()
{
    const int from = stripOf(sender());
    if (from >= 0)
        stepShownChannel(from, -1);
}

// Looks for the next strip in the given direction whose body is shown, wrapping at both ends. With
// A and B joined, a step of 1 from A passes over B and lands on C. If no other strip qualifies,
// the search comes back to its start and nothing moves.
void ChannelRoutingWidget::stepShownChannel(int from, int step)
{
    if (from < 0 || from >= stripCount)
        return;
    int j = from;
    do {
        // The remainder of a negative number is negative in C++, hence the added stripCount: from
        // 0 with step -1, -1 % 4 is -1, plus 4 is 3, and the last % 4 keeps 3.
        j = ((j + step) % stripCount + stripCount) % stripCount;
    } while (j != from && !strips[size_t(j)].strip->isBodyShown());
    if (j != from)
        moveShownChannel(from, j);
}

// Switches the meters of the strips directly and those of the diagrams through setMetersActive. A
// call with the state already held does nothing, which spares the meters when the manager reports
// the same device repeatedly.
void ChannelRoutingWidget::setConnected(bool on)
{
    if (on == connected)
        return;
    connected = on;
    for (const StripSlot& slot : strips)
        for (TinyMeter* meter : {slot.strip->mainLevel(), slot.strip->backupLevel()})
            if (meter)
                meter->setActive(on);
    diagram->setMetersActive(on);
    if (mainPageDiagram)
        mainPageDiagram->setMetersActive(on);
}

// Registers with the meter group at most once, as a repeated call with the same state returns
// early. Without a group or a map the flag stays as it was, so isListeningToStatus does not claim
// a subscription that was never made.
void ChannelRoutingWidget::setStatusListening(bool on)
{
    if (on == statusListening || statusGroupId < 0 || !map)
        return;
    statusListening = on;
    if (!on) {
        map->removeMeterListener(statusGroupId, this);
        return;
    }
    map->addMeterListener(statusGroupId, this);
    // A group observed already sends nothing new until it changes.
    if (QuembraPayload* status = map->findPayload(QLatin1String(routingStatusPath)))
        if (QuembraMeters* levels = status->meters())
            metersUpdated(levels);
}

// The reported value is not used; both branches read the parameter again through its pointer. The
// pointers are null after leaveDataMap, and the checks then let nothing through.
void ChannelRoutingWidget::valueChanged(int parameterId, const QVariant&)
{
    if (digitalInputsParam && parameterId == digitalInputsParam->id())
        updateDigitalInputs();
    if (outputModeParam && parameterId == outputModeParam->id())
        applyOutputMode(outputModeParam->uintAt(0));
}

// Input names are part of the list texts, so a change of the labels payload means building the
// lists again.
void ChannelRoutingWidget::payloadChanged(QuembraPayload* payload)
{
    if (payload && labelsPayloadId >= 0 && payload->id() == labelsPayloadId)
        updateInputLists();
}

// Spreads one update of the status group over all meters of the tab and both diagrams. Updates of
// other groups are told apart by their payload id and ignored.
void ChannelRoutingWidget::metersUpdated(QuembraMeters* levels)
{
    if (!levels || statusGroupId < 0 || levels->payloadId() != statusGroupId)
        return;
    for (TinyMeter* meter : meters) {
        const double value = double(levels->value(meter->meterIndex()));
        // Only meters whose level differs are set, as one update covers the whole group and many
        // levels may be unchanged.
        if (value != meter->level())
            meter->setValue(value);
    }
    // 0 is a valid position; only -1 says the group has no routed signal.
    if (routedSignalIndex < 0)
        return;
    feedRoutedSignal(diagram, *levels);
    if (mainPageDiagram)
        feedRoutedSignal(mainPageDiagram, *levels);
}

// Finds the signal routed to the channel the diagram shows. The group holds one value per channel
// in a row, so with channel A at position 12, channel C (index 2) is read from position 14. If the
// group is too short for that position, the diagram keeps what it had.
void ChannelRoutingWidget::feedRoutedSignal(SignalRoutingDiagram* target, QuembraMeters& levels)
{
    const int channel = target->currentChannel().index();
    // Channel D too, when the group carries its value.
    const int position = routedSignalIndex + channel;
    if (channel < 0 || channel >= stripCount || position >= int(levels.records().size()))
        return;
    // Levels are floating-point numbers while the routed signal is a whole one; the fraction is
    // cut off, so 3.0 becomes 3.
    const int routed = int(std::trunc(levels.value(position)));
    if (routed == target->routed())
        return;
    // Reached only when the signal has changed, so the diagram is not refreshed with every level
    // update.
    target->setRoutedSignal(routed);
    target->refresh();
}

void ChannelRoutingWidget::devicesRemoved()
{
    setConnected(false);
}

// Takes the connection state from the device's link, but only for the device of the bound
// processor. A device without a connection object counts as disconnected.
void ChannelRoutingWidget::followDevice(QuembraDevice* device)
{
    if (!device || !processor || device != processor->device())
        return;
    const VospaConnection* link = device->connection();
    setConnected(link && link->state() == VospaConnection::Connected);
}

void ChannelRoutingWidget::deviceAdded(QuembraDevice* device)
{
    followDevice(device);
}

void ChannelRoutingWidget::deviceChanged(QuembraDevice* device)
{
    followDevice(device);
}

// The link is not asked here, unlike in followDevice: a device that leaves the manager switches
// the meters off whatever state its connection reports.
void ChannelRoutingWidget::deviceRemoved(QuembraDevice* device)
{
    if (device && processor && device == processor->device() && connected)
        setConnected(false);
}

} // namespace zok::processor_ui
