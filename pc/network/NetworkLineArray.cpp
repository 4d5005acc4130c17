/*
 * Shows one line array as a framed box and keeps its child items in step with the model. Model
 * notices lead to rebuildParts, which reads the module kinds, makes, reuses or deletes inputs,
 * mutes and the meter, and lets transferMutes move mute state between equalizers. layoutChildren
 * then stacks the parts, and updateBounds fits the frame and tells the parent item. The rebuilding
 * flag holds layout back meanwhile, because a child that comes or goes asks for a layout itself.
 * The watched set and the metered device share one listener registration per device. Drag handling
 * keeps its answer per drag in targets.
 */
#include "network/NetworkLineArray.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkDropTargets.h"
#include "network/NetworkInput.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkLineArrayItem.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMute.h"

#include <QDebug>
#include <QGraphicsSceneDragDropEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

// Unscaled; layoutChildren passes it through n() before adding the width of a mute.
constexpr double inputColumnWidth = 130;

int n(double value)
{
    return dpiScaleRounded(value);
}

// The order of the tests decides: a module that passes both product tests counts as Qk5Kind. A
// missing definition or missing acoustic data gives PlainKind, so NoKind is left for steerable
// modules of neither product line.
int mainKindOf(const ZokDefinitionFile* definition)
{
    if (definition && isQk5Module(*definition))
        return NetworkLineArray::Qk5Kind;
    if (definition && isDmvProductLine(*definition))
        return NetworkLineArray::DmvKind;
    if (!definition || !definition->acousticData || !definition->acousticData->steerable)
        return NetworkLineArray::PlainKind;
    return NetworkLineArray::NoKind;
}

// Has no Qk5 test, so a subwoofer never yields Qk5Kind; rebuildParts relies on DmvKind being the
// one subwoofer kind with an input.
int subKindOf(const ZokDefinitionFile* definition)
{
    if (definition && isDmvProductLine(*definition))
        return NetworkLineArray::DmvKind;
    if (!definition || !definition->acousticData || !definition->acousticData->steerable)
        return NetworkLineArray::PlainKind;
    return NetworkLineArray::NoKind;
}

Equalizer* speakerEqualizer(const LineArrayItem* item)
{
    return item->speaker() ? item->speaker()->equalizer() : nullptr;
}

// Takes the pointer by reference so that the caller's member itself becomes null. A null pointer
// passes through harmlessly, so callers need no test.
template <class Item>
void deleteChild(Item*& item)
{
    // Cleared first: the child's removal relayouts the parent.
    Item* going = item;
    item = nullptr;
    delete going;
}

} // namespace

// Without an array the item stays an empty frame of the smallest size and registers with the
// notification area alone.
NetworkLineArray::NetworkLineArray(LineArray* array, QWidget* view, SonoplexisNotificationArea* area)
    : NetworkMeteredBox(array, {}),
      notificationArea(area),
      lineArray(array),
      box(0, 0, n(startWidth), n(startHeight)),
      view(view),
      targets(new CNetworkDropTargets())
{
    if (lineArray) {
        // Each setParentItem below reaches itemChange and from there layoutChildren; the flag
        // turns those layouts into no-ops until all modules are in.
        rebuilding = true;
        for (LineArrayItem* item : shownModules()) {
            moduleItems.push_back(new NetworkLineArrayItem(item, view, area));
            moduleItems.back()->setParentItem(this);
        }
        rebuilding = false;
        rebuildParts(true);
        // Connected after the first rebuild, so the setMuted calls that transferMutes makes on the
        // array's equalizer there do not come back through this connection.
        connect(lineArray->equalizer(), &EQData::muted, this, &NetworkLineArray::handleArrayEQMuted);
    }
    // Without an array no layout has run, so this call gives the frame its size.
    updateBounds();
    if (lineArray) {
        lineArray->addListener(this);
        name = QString::fromStdString(lineArray->name());
        DanteManager::instance()->addListener(this);
        updateWatchedDevices();
    }
    if (notificationArea)
        notificationArea->addListener(this);
}

NetworkLineArray::~NetworkLineArray()
{
    delete targets;
    // Taken out of the set first, so that the loop over watched further down does not handle the
    // metered device a second time.
    watched.erase(meteredDevice);
    setMeterSource(nullptr, nullptr);
    if (lineArray)
        lineArray->removeListener(this);
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
    if (notificationArea)
        notificationArea->removeListener(this);
    for (DanteDevice* device : watched)
        device->removeListener(this);
    if (notificationArea) {
        for (int id : messageIds) {
            // -1 marks a slot without a message.
            if (id != -1)
                notificationArea->removeMessage(id);
        }
    }
}

// The flag is true just for a ground-stacked array that contains a subwoofer. rebuildParts,
// subwooferEqualizers and acceptsDrop pass false instead, so this list is meant for placing items,
// not for reading kinds or mutes.
std::vector<LineArrayItem*> NetworkLineArray::shownModules() const
{
    if (!lineArray)
        return {};
    return lineArray->speakerItems(lineArray->isGroundStacked() && lineArray->containsSubwoofer());
}

// Narrower than the local mixed in rebuildParts: a Qk5Kind array with PlainKind subwoofers is
// mixed there but has no subwoofer mute, so this returns false.
bool NetworkLineArray::isMixed() const
{
    return subMute != nullptr;
}

// The first main module and the first subwoofer stand for all others of their sort. The old state
// is read before any part is created or deleted, because the parts themselves are the record of
// the previous layout.
void NetworkLineArray::rebuildParts(bool initial)
{
    if (!lineArray)
        return;
    rebuilding = true;
    int mainKind = NoKind;
    int subKind = NoKind;
    bool mainSet = false;
    bool subSet = false;
    Equalizer* arrayEqualizer = lineArray->equalizer();
    const bool arrayMuted = arrayEqualizer && arrayEqualizer->isMuted();
    bool subMuted = false;
    for (LineArrayItem* item : lineArray->speakerItems(false)) {
        if (mainSet && subSet)
            break;
        if (item->isSubwoofer()) {
            if (subSet)
                continue;
            subKind = subKindOf(item->definition());
            subSet = true;
            // A subwoofer without a speaker or equalizer leaves subMuted false.
            if (Equalizer* own = speakerEqualizer(item))
                subMuted = own->isMuted();
        } else if (!mainSet) {
            mainKind = mainKindOf(item->definition());
            mainSet = true;
        }
    }
    // Read now because the button may be deleted below, while transferMutes still needs its state.
    const bool subMuteOn = subMute && subMute->isMuted();
    // A meter without a mute button is the trace of an earlier mixed layout. This works because
    // mixed kinds always include Qk5Kind or DmvKind, which gives a meter, and because the unmixed
    // branch adds the button to any meter lacking one.
    const bool wasMixed = meterItem && !meterItem->muteButton();
    // Both sorts must be present with a known kind. Qk5Kind (1) with DmvKind (2) is mixed, DmvKind
    // with DmvKind is not, and an array without subwoofers leaves subKind at NoKind (0) and is not
    // mixed either.
    const bool mixed = mainKind != NoKind && subKind != NoKind && mainKind != subKind;

    if (mainKind == Qk5Kind || mainKind == DmvKind || subKind == DmvKind) {
        if (!meterItem) {
            meterItem = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ArrayMeter,
                                                 QRectF(0, 0, n(meterWidth), n(meterHeight)));
            meterItem->bar()->setInactive(true);
            // The lambda copies this pointer rather than reading meterItem later, so the click is
            // reported for the meter that sent it.
            NetworkLabelledMeter* meter = meterItem;
            connect(meterItem, &NetworkLabelledMeter::muteClicked, this,
                    [this, meter](int, bool muted) { muteClickedFrom(meter, muted); });
            meterItem->setParentItem(this);
            chooseMeterSource();
        }
    } else if (meterItem) {
        // The source is let go while the meter still exists; deleteChild comes second.
        setMeterSource(nullptr, nullptr);
        deleteChild(meterItem);
    }

    if (mixed) {
        // In a mixed array the mutes stand beside the inputs, so the meter gives up its own.
        if (meterItem && meterItem->muteButton())
            meterItem->removeOwnMute();
    } else {
        if (meterItem) {
            if (!meterItem->muteButton())
                meterItem->addOwnMute();
            meterItem->setMute(arrayMuted || subMuted);
        }
        deleteChild(mainMute);
        deleteChild(subMute);
    }

    if (mainKind == NoKind || mainKind == PlainKind) {
        deleteChild(mainInput);
        deleteChild(mainMute);
    } else {
        // The ModuleKind number is handed to NetworkInput as its mode, so the two numberings must
        // agree for Qk5Kind and DmvKind.
        const int mode = mixed ? mainKind : NetworkInput::AllModules;
        if (!mainInput) {
            mainInput = new NetworkInput(nullptr, lineArray, view, notificationArea, mode);
            mainInput->setParentItem(this);
        } else {
            mainInput->setMode(mode);
        }
        if (mixed)
            ensureMute(mainMute, arrayMuted);
    }

    if (subKind == DmvKind && mixed) {
        if (!subInput) {
            subInput = new NetworkInput(nullptr, lineArray, view, notificationArea, NetworkInput::DmvModules);
            subInput->setParentItem(this);
        } else {
            subInput->setMode(NetworkInput::DmvModules);
        }
        ensureMute(subMute, subMuted);
    } else if (subKind == DmvKind) {
        deleteChild(subMute);
        // mainInput is set here only when the main modules are DmvKind too. With no kind for the
        // main modules it was deleted above, so the branches below supply one.
        if (mainInput) {
            deleteChild(subInput);
        } else if (subInput) {
            // The subwoofer input is kept and promoted to serve the whole array instead of being
            // made again.
            mainInput = subInput;
            subInput = nullptr;
            mainInput->setMode(NetworkInput::AllModules);
        } else {
            mainInput = new NetworkInput(nullptr, lineArray, view, notificationArea, NetworkInput::AllModules);
            mainInput->setParentItem(this);
        }
    } else {
        deleteChild(subMute);
        deleteChild(subInput);
    }

    // Runs once the buttons are in place and while layout is still held back.
    transferMutes(wasMixed, mixed, initial, arrayMuted, subMuted, subMuteOn);
    // Must be cleared before the call below, which returns at once while the flag is set.
    rebuilding = false;
    layoutChildren();
}

// Acts only when the array enters or leaves the mixed state; an array that stays mixed keeps its
// mutes and just has new subwoofers connected.
void NetworkLineArray::transferMutes(bool wasMixed, bool mixed, bool initial, bool arrayMuted, bool subMuted,
                                     bool subMuteOn)
{
    Equalizer* arrayEqualizer = lineArray->equalizer();
    if (wasMixed && !mixed) {
        // The subwoofer button's state passes to the whole array and the subwoofers' own mutes are
        // released. With that button on, the array's equalizer ends muted and every subwoofer
        // equalizer unmuted.
        if (arrayEqualizer)
            arrayEqualizer->setMuted(subMuteOn);
        for (Equalizer* own : subwooferEqualizers())
            own->setMuted(false);
        return;
    }
    if (!mixed)
        return;
    // Repeated on every mixed rebuild to catch added subwoofers; the unique connection keeps the
    // earlier ones from being connected twice.
    for (Equalizer* own : subwooferEqualizers())
        connect(own, &EQData::muted, this, &NetworkLineArray::handleArrayEQMuted, Qt::UniqueConnection);
    if (wasMixed)
        return;
    // At construction the first subwoofer's stored mute is applied to all of them. When an
    // existing array becomes mixed, they take over the array's mute instead.
    for (Equalizer* own : subwooferEqualizers())
        own->setMuted(initial ? subMuted : arrayMuted);
    // Keeps the stored mute at construction. Later the array's equalizer is released: a muted
    // array that turns mixed ends with muted subwoofers and an unmuted array equalizer.
    if (arrayEqualizer)
        arrayEqualizer->setMuted(initial && arrayMuted);
}

// Subwoofers without a speaker or equalizer are skipped, so the list can be shorter than the
// number of subwoofers.
std::vector<Equalizer*> NetworkLineArray::subwooferEqualizers() const
{
    std::vector<Equalizer*> found;
    if (!lineArray)
        return found;
    for (LineArrayItem* item : lineArray->speakerItems(false)) {
        if (item->isSubwoofer()) {
            if (Equalizer* own = speakerEqualizer(item))
                found.push_back(own);
        }
    }
    return found;
}

// Creates the button on first use and stores it in the caller's member; an existing one is reused
// and set just when its state differs.
void NetworkLineArray::ensureMute(NetworkMute*& button, bool muted)
{
    if (!button) {
        button = new NetworkMute(QRectF(0, 0, n(muteSide), n(muteSide)));
        connect(button, &NetworkMute::muteClicked, this, &NetworkLineArray::handleMuteClicked);
        button->setParentItem(this);
    }
    if (button->isMuted() != muted)
        button->setMute(muted);
}

// Puts the mute against the input's right edge and moves the pen down past the row. With y at 30,
// an input 40 high, before 0 and after 2, y becomes 72. A null input leaves the pen alone, so an
// absent row takes no space.
void NetworkLineArray::placeRow(QPointF& pen, NetworkInput* input, NetworkMute* mute, double before,
                                double after) const
{
    if (!input)
        return;
    if (before > 0)
        pen.ry() += before;
    input->setPos(pen);
    // The position is in this item's coordinates, so a button with another parent must not be
    // moved.
    if (mute && mute->parentItem() == this)
        mute->setPos(pen.x() + input->boundingRect().width(), pen.y());
    pen.ry() += input->boundingRect().height() + after;
}

void NetworkLineArray::layoutChildren()
{
    if (rebuilding)
        return;
    const int m5 = n(5);
    const int m6 = n(6);
    const int m30 = n(30);
    const int gap = mainInput && subInput ? n(6) : n(10);
    const int m2 = n(2);
    // Starts below the strip that paint uses for the title.
    QPointF pen(m5, m30);
    if (meterItem) {
        meterItem->setPos(pen);
        // Inputs and modules go to the right of the meter. At scale one, a meter 20 wide moves x
        // from 5 to 30.
        pen.setX(m5 + meterItem->boundingRect().width() + m5);
    }
    const std::vector<LineArrayItem*> modules = shownModules();
    if (modules.empty()) {
        placeRow(pen, mainInput, mainMute, 0, gap);
        placeRow(pen, subInput, subMute, gap, gap);
    } else {
        // One input in AllModules mode serves subwoofers as well, so it also heads a stack that
        // begins with a subwoofer.
        const bool singleInput = !subInput && mainInput && mainInput->mode() == NetworkInput::AllModules;
        const bool twoInputs = mainInput && subInput;
        // ensureMute makes both buttons the same size, so either gives the width.
        NetworkMute* widthMute = mainMute ? mainMute : subMute;
        double width = n(inputColumnWidth) + (widthMute ? widthMute->boundingRect().width() : 0);
        // Never narrower than a module's text: a cut product name tells nothing.
        for (const QPointer<NetworkLineArrayItem>& module : moduleItems) {
            if (module)
                width = std::max(width, module->fittingWidth());
        }
        bool first = true;
        bool previousSub = false;
        for (LineArrayItem* module : modules) {
            const bool sub = module->isSubwoofer();
            // A row opens the stack, and with two inputs another opens wherever the modules change
            // between main and subwoofer.
            if (first || (twoInputs && sub != previousSub)) {
                NetworkInput* input = sub ? (singleInput ? mainInput : subInput) : mainInput;
                NetworkMute* mute = sub ? subMute : mainMute;
                if (first)
                    placeRow(pen, input, mute, 0, m2);
                else if (input)
                    placeRow(pen, input, mute, gap, m2);
                else
                    pen.ry() += 2 * m6;
            }
            first = false;
            previousSub = sub;
            // Items are matched by their module, not by index: moduleItems grows in order of
            // arrival, which need not be the array's order.
            for (QGraphicsItem* child : childItems()) {
                auto* item = dynamic_cast<NetworkLineArrayItem*>(child);
                if (!item || item->item() != module)
                    continue;
                item->setPos(pen);
                item->setWidth(width);
                pen.ry() += item->boundingRect().height() + m2;
                break;
            }
        }
    }
    updateBounds();
}

// Joins the visible children to a minimum rectangle and adds a margin at the right and bottom. At
// scale one the minimum is 120 by 30, so an empty box measures 125 by 35.
void NetworkLineArray::updateBounds()
{
    const double s = dpiScale(5);
    QRectF bounds(0, 0, std::trunc(24 * s), std::trunc(6 * s));
    for (QGraphicsItem* child : childItems()) {
        if (child->isVisible())
            bounds |= child->mapRectToParent(child->boundingRect());
    }
    bounds.setWidth(bounds.width() + s);
    bounds.setHeight(bounds.height() + s);
    // Stops here when nothing changed, which also spares the parent a recalculation.
    if (bounds == box)
        return;
    // Qt needs this call before the value behind boundingRect changes, or the scene's index goes
    // stale.
    prepareGeometryChange();
    box = bounds;
    if (auto* parent = dynamic_cast<BoundsUpdater*>(parentItem()))
        parent->updateBounds();
}

QRectF NetworkLineArray::boundingRect() const
{
    // The frame's pen straddles the edge of box, so the painted area reaches slightly beyond it.
    const double grow = dpiScale(1);
    return box.adjusted(-grow, -grow, grow, grow);
}

bool NetworkLineArray::storedPosition(QPointF& out) const
{
    return storedPositionOf(lineArray, out);
}

void NetworkLineArray::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const NetworkItemColours& colours = networkItemColourSet();
    const int m5 = n(5);
    const int m30 = n(30);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(framePen(colours.selection, colours.groupFill.darker(themedFrameDarker)));
    painter->setBrush(colours.arrayFill);
    painter->drawRoundedRect(box, m5, m5);
    if (!lineArray)
        return;
    QFont font = painter->font();
    font.setWeight(boldWeight);
    painter->setFont(font);
    painter->setPen(colours.text);
    const QRectF title = box.adjusted(m30, m5, 0, 0);
    // A box 125 wide leaves 90 for the name at scale one: 30 for the indent and 5 for the right
    // margin.
    const QString shown = painter->fontMetrics().elidedText(name, Qt::ElideRight, int(box.width() - m30 - m5));
    painter->drawText(title, Qt::AlignLeft | Qt::AlignTop, shown);
}

void NetworkLineArray::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (lineArray)
        runNodeMenu(lineArray, view, event);
}

QVariant NetworkLineArray::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // layoutChildren casts children to their class, so a child should get its parent after
    // construction, as the code here does. Qt would otherwise report it while it is only partly
    // built.
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        layoutChildren();
    } else if (change == ItemPositionHasChanged) {
        storePosition(lineArray);
    } else if (change == ItemSelectedHasChanged && lineArray) {
        const bool selected = value.toBool();
        // Clicking the main input deselects this item; that deselection is not passed on, so the
        // array's node stays selected.
        if (selected || !(mainInput && mainInput->isSelected()))
            followSelection(lineArray, selected);
    }
    return NetworkChildItem::itemChange(change, value);
}

void NetworkLineArray::selectionChanged(int kind, node::BaseNode* node)
{
    followSelectionNotice(kind, node, lineArray);
}

// Applies just the difference between the old and new sets and leaves the metered device's
// registration alone. With A and B watched, B and C collected and B metered, C gains the listener,
// A loses it and B is untouched.
void NetworkLineArray::updateWatchedDevices()
{
    std::set<DanteDevice*> collected;
    if (lineArray) {
        for (const AbstractNetworkDevice* binding : node::findDescendants<AbstractNetworkDevice>(lineArray)) {
            if (DanteDevice* device = liveDeviceOf(binding))
                collected.insert(device);
        }
    }
    for (DanteDevice* device : collected) {
        if (!watched.count(device) && device != meteredDevice)
            device->addListener(this);
    }
    for (DanteDevice* device : watched) {
        if (!collected.count(device) && device != meteredDevice)
            device->removeListener(this);
    }
    watched = collected;
}

// Null when there is no manager, the binding is null or has no device, the id is not listed, or
// the device is the one leaving.
DanteDevice* NetworkLineArray::liveDeviceOf(const AbstractNetworkDevice* binding) const
{
    DanteManager* manager = DanteManager::existingInstance();
    if (!manager || !binding || !binding->hasDevice())
        return nullptr;
    DanteDevice* device = manager->findDeviceById(binding->id());
    return device == leaving ? nullptr : device;
}

void NetworkLineArray::nodeChanged(const Notice& notice)
{
    node::BaseNode* source = notice.source;
    // The order counts: the first handler that returns true ends the notice, so the later ones do
    // not see it.
    if (!lineArray || !source || followOwnNode(notice, lineArray) || followMeteredDevice(notice))
        return;
    if (auto* item = dynamic_cast<LineArrayItem*>(source); item && item->speaker()) {
        if (notice.kind == Notice::Added) {
            bool shown = false;
            // A module may already have its item; a second one would be stacked over the same
            // position. Entries whose item has deleted itself are null and skipped.
            for (const QPointer<NetworkLineArrayItem>& module : moduleItems)
                shown = shown || (module && module->item() == item);
            if (!shown) {
                moduleItems.push_back(new NetworkLineArrayItem(item, view, notificationArea));
                moduleItems.back()->setParentItem(this);
            }
            rebuildParts(false);
        } else if (notice.kind == Notice::Removed) {
            // Undoes the connection made in transferMutes, so a subwoofer that has left no longer
            // reaches this item's mute handler.
            if (Equalizer* own = speakerEqualizer(item); own && item->isSubwoofer())
                disconnect(own, nullptr, this, nullptr);
            rebuildParts(false);
        }
        return;
    }
    if (!source->hasAncestor(lineArray))
        return;
    if (auto* binding = dynamic_cast<AbstractNetworkDevice*>(source)) {
        // The set is brought up to date before the meter source is chosen from the changed
        // bindings.
        updateWatchedDevices();
        chooseMeterSource();
        if (meterItem && binding == meterBinding)
            meterItem->setInputTypeName(QString::fromStdString(binding->inputType()));
        return;
    }
    chooseMeterSource();
}

void NetworkLineArray::danteStopped()
{
    if (lineArray) {
        for (LineArrayItem* item : lineArray->getItems(false)) {
            if (!item->excluded)
                continue;
            // Cleared before the notice goes out, so that listeners read the new value.
            item->excluded = false;
            item->notifyChanged(false, true);
        }
    }
    chooseMeterSource();
}

void NetworkLineArray::chooseMeter()
{
    chooseMeterSource();
}

// Needs a metered device, as the pointer is used unchecked. Erasing it from watched first keeps
// the set from listing a device whose listener is gone.
void NetworkLineArray::releaseMeterDevice()
{
    watched.erase(meteredDevice);
    meteredDevice->removeListener(this);
    setMeterSource(nullptr, nullptr);
}

void NetworkLineArray::devicesChanged()
{
    updateWatchedDevices();
}

// Decides once per drag and remembers the answer in targets, because move events arrive in quick
// succession.
bool NetworkLineArray::acceptsDrop(const QMimeData* data)
{
    const auto* mime = qobject_cast<const DeviceLibraryMimeData*>(data);
    if (!mime || !targets || !mime->hasArray || !lineArray)
        return false;
    // The key is stored before the checks run, so a refusal is remembered too, as an empty list.
    if (targets->key == mime->dragId)
        return !targets->list().isEmpty();
    targets->clear();
    targets->key = mime->dragId;
    std::vector<AbstractNetworkDevice*> bindings;
    for (LineArrayItem* item : lineArray->speakerItems(false)) {
        if (!item->networkDevice()) {
            // One module without a network device empties the list, which makes free 0 and refuses
            // any drag that carries modules.
            bindings.clear();
            break;
        }
        bindings.push_back(item->networkDevice());
    }
    int assigned = 0;
    for (const AbstractNetworkDevice* binding : bindings)
        assigned += binding->hasDevice() ? 1 : 0;
    const int free = int(bindings.size()) - assigned;
    const int modules = mime->array.moduleCount();
    qDebug().noquote() << "CAN ASSIGN:" << modules << assigned << free;
    // With 6 modules of which 2 have a device, 4 are free: a drag of 4 passes on and one of 5 is
    // refused. The array is matched with false here and with true in dropEvent.
    if (free < modules || !mime->array.matches(lineArray, false))
        return false;
    auto* target = new CNetworkDropTarget(this);
    target->addItem(this, nullptr);
    // dropEvent compares this address to make sure that the target hit belongs to this item.
    target->data = QVariant::fromValue(qulonglong(quintptr(this)));
    targets->append(target);
    return true;
}

void NetworkLineArray::dragOver(QGraphicsSceneDragDropEvent* event, bool entering)
{
    event->setAccepted(false);
    if (acceptsDrop(event->mimeData())) {
        const QPointF position = event->pos();
        const bool onTarget = targets->targetAt(&position) != nullptr;
        // Entering is accepted even beside the target, since Qt sends move events only to an item
        // that accepted the enter event.
        event->setAccepted(entering || onTarget);
        targets->highlight(true, onTarget ? &position : nullptr);
        setDropHighlight(true);
    }
    update();
}

void NetworkLineArray::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    dragOver(event, true);
}

void NetworkLineArray::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    dragOver(event, false);
}

void NetworkLineArray::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    // Left behind, the frame would keep showing a drop that can no longer come.
    setDropHighlight(false);
    // The targets are kept, so the same drag coming back is answered from the stored result.
    targets->highlight(false, nullptr);
    update();
}

void NetworkLineArray::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setAccepted(false);
    const auto* mime = qobject_cast<const DeviceLibraryMimeData*>(event->mimeData());
    // Goes on only for the drag that acceptsDrop examined last, so a drop never acts on another
    // drag's targets.
    if (mime && lineArray && targets->key == mime->dragId) {
        const QPointF position = event->pos();
        const CNetworkDropTarget* target = targets->targetAt(&position);
        if (target && target->data.toULongLong() == qulonglong(quintptr(this)))
            mime->array.matches(lineArray, true);
    }
    setDropHighlight(false);
    targets->clear();
}

} // namespace zok
