/*
 * Builds the box of an array group, keeps its layout and mute state in step with the model, and
 * shows the level of one Dante device bound within the group. Model notices enter through
 * nodeChanged, which adds column items, asks for a new layout or chooses the device again. Adding
 * or removing a child leads through itemChange to layoutChildren, which places the children and
 * then resizes the box with updateBounds. The choice of a device ends in setMeterDevice, which
 * moves the listeners from the old device to the new one. Mute clicks go to the equalizers, whose
 * signals come back to set the button.
 */
#include "network/NetworkLineArrayGroup.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeterLayout.h"
#include "definitions/OperatingMode.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteMeterListener.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "network/ArrayMeterSettings.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkDropTargets.h"
#include "network/NetworkInput.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMute.h"
#include "panels/services/AudioMeterSettings.h"

#include <QPainter>

// Lets layoutChildren read a BaseNode pointer back from the QVariant in an item's data slot 0.
Q_DECLARE_METATYPE(zok::node::BaseNode*)

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

// The input type after which a module is asked whether its input is digital.
constexpr int firstInputType = 1;
// Units are kept in lower case, since applyMeterSettings lowers a product's unit before comparing
// it with these.
const QString danteUnit = QStringLiteral("dbfs");
const QString analogUnit = QStringLiteral("dbu");
const QString preDspMeter = QStringLiteral("predsp");
const QString gainReduction = QStringLiteral("comp_gainreduce");

// The operating mode's meter layout of the group's first module, or the product's
// first mode when that module has no speaker.
const MeterLayout* groupMeterLayout(const LineArrayGroup* group, const ZokDefinitionFile& product)
{
    const std::vector<LineArray*> columns = group->columns();
    const std::vector<LineArrayItem*> modules =
        columns.empty() ? std::vector<LineArrayItem*>() : columns.front()->getItems(false);
    const LineArrayItem* first = modules.empty() ? nullptr : modules.front();
    // A speaker without an operating mode gives null; the product's first mode stands in only when
    // there is no module or no speaker.
    if (first && first->speaker()) {
        const OperatingMode* mode = first->speaker()->operatingModeDefinition();
        return mode ? &mode->meters : nullptr;
    }
    const QVector<OperatingMode>& modes = product.acousticData->operatingModes;
    return modes.isEmpty() ? nullptr : &modes.first().meters;
}

} // namespace

// A null group gives a box of minimum size with no input, meter or mute, which is why the other
// methods test these pointers. The members are assigned before setParentItem is called, because
// that call already runs itemChange and layoutChildren.
NetworkLineArrayGroup::NetworkLineArrayGroup(LineArrayGroup* group, QWidget* view, SonoplexisNotificationArea* area)
    : NetworkMeteredBox(group, ItemIsMovable),
      groupNode(group),
      rect(0, 0, dpiScaleRounded(startWidth), dpiScaleRounded(startHeight)),
      view(view),
      notificationArea(area),
      targets(new CNetworkDropTargets())
{
    if (groupNode) {
        inputItem = new NetworkInput(groupNode, nullptr, view, notificationArea, NetworkInput::AllModules);
        inputItem->setParentItem(this);
        const int side = dpiScaleRounded(muteSide);
        mute = new NetworkMute(QRectF(0, 0, side, side));
        mute->setMute(groupNode->equalizer()->isMuted());
        connect(mute, &NetworkMute::muteClicked, this, &NetworkLineArrayGroup::handleMuteClicked);
        connect(groupNode->equalizer(), &EQData::muted, this, &NetworkLineArrayGroup::handleGroupEQMuted);
        // The meter item takes the mute button, so later changes of the mute state go through
        // meterItem->setMute.
        meterItem = new NetworkLabelledMeter(mute, NetworkMeterFlag::ArrayGroupMeter,
                                             QRectF(0, 0, dpiScaleRounded(meterWidth), dpiScaleRounded(meterHeight)));
        meterItem->setParentItem(this);
        meterItem->bar()->setInactive(true);
        for (LineArray* column : groupNode->columns())
            addColumnItem(column);
        // Comes after the meter item exists, because setMeterDevice stops early without one and
        // would leave the bar and its scales unset.
        chooseMeterDevice();
    }
    updateBounds();
    if (groupNode) {
        groupNode->addListener(this);
        name = QString::fromStdString(groupNode->name());
    }
    DanteManager::instance()->addListener(this);
}

// The child items are still alive in this body, since QGraphicsItem deletes its children in its
// own, later destructor. That lets setMeterDevice reset the bar while it takes this box off the
// device.
NetworkLineArrayGroup::~NetworkLineArrayGroup()
{
    delete targets;
    targets = nullptr;
    setMeterDevice(nullptr);
    // Asks for an existing manager only, so that destroying a box late does not create a new one.
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
    if (groupNode)
        groupNode->removeListener(this);
}

// Null columns and columns that already have an item are ignored, so repeated Added notices do no
// harm.
void NetworkLineArrayGroup::addColumnItem(LineArray* column)
{
    if (!column || columnItem(column))
        return;
    auto* item = new NetworkLineArray(column, view, notificationArea);
    item->setGraphicsEffect(nullptr);
    // The connection runs from the column's equalizer to this box and so outlives the column's
    // item. A column that gets a new item later would otherwise be connected twice.
    connect(column->equalizer(), &EQData::muted, this, &NetworkLineArrayGroup::handleArrayEQMuted,
            Qt::UniqueConnection);
    // Comes last, because it triggers a layout that needs the finished item.
    item->setParentItem(this);
}

// The scene's child list is the only record of the column items, so there is no second list to
// keep in step. Returns null for a column without an item.
NetworkLineArray* NetworkLineArrayGroup::columnItem(const LineArray* column) const
{
    for (QGraphicsItem* child : childItems()) {
        auto* item = dynamic_cast<NetworkLineArray*>(child);
        if (item && item->array() == column)
            return item;
    }
    return nullptr;
}

// Puts the meter at the left below the title, the input beside it, and the columns below the input
// in the rows of the group's grid. All columns get the width of the widest one. With a gap of 5,
// columns starting at x = 50 and a widest item of 100, the columns stand at 50, 155 and 260.
void NetworkLineArrayGroup::layoutChildren()
{
    // The first child is added while the meter item is still null, so a layout can be asked for
    // before there is enough to place.
    if (!meterItem || !inputItem)
        return;
    const double g = dpiScale(5);
    int x = int(g);
    int y = int(6 * g);
    meterItem->setPos(x, y);
    x = int(x + g + meterItem->boundingRect().width());
    inputItem->setPos(x, y);
    // A provisional width that does not depend on the box. The width from the last layout would
    // otherwise count in the new bounds and keep the box wide after columns have gone.
    inputItem->setWidth(float(int(26 * g)));
    y = int(y + inputItem->boundingRect().height() + int(2 * g));
    double w = 0;
    for (QGraphicsItem* child : childItems()) {
        if (dynamic_cast<NetworkLineArray*>(child) && child->data(0).value<node::BaseNode*>())
            w = std::max(w, child->boundingRect().width());
    }
    ColumnGrid grid;
    if (groupNode)
        groupNode->columnGrid(grid);
    int placed = 0;
    for (const std::deque<LineArray*>& row : grid) {
        double rowHeight = 0;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // An empty cell, or a column whose item does not exist yet, leaves its place free but
            // uses up no number in data slot 1.
            NetworkLineArray* item = row[c] ? columnItem(row[c]) : nullptr;
            if (!item)
                continue;
            item->setPos(int(double(c) * w + x + double(c) * g), y);
            item->setData(1, placed++);
            rowHeight = std::max(rowHeight, item->boundingRect().height());
        }
        y = int(y + rowHeight) + int(g);
    }
    updateBounds();
    // Stretches the input to the box only after updateBounds has found the width that the columns
    // need.
    inputItem->setWidth(float(rect.width() - inputItem->x() - 6 * dpiScale(1)));
}

// Joins the rectangles of the visible children with a minimum size and adds a margin at the right
// and bottom. At a scale of 1 the minimum is 120 by 30, so an empty box ends up 125 by 35.
void NetworkLineArrayGroup::updateBounds()
{
    const double g = dpiScale(5);
    QRectF bounds(0, 0, 24 * g, 6 * g);
    for (QGraphicsItem* child : childItems()) {
        if (child->isVisible())
            bounds |= child->mapRectToParent(child->boundingRect());
    }
    bounds.setWidth(bounds.width() + 5 * dpiScale(1));
    bounds.setHeight(bounds.height() + 5 * dpiScale(1));
    // Stops here when nothing changed, which also keeps the parents from being resized for no
    // reason.
    if (bounds == rect)
        return;
    // Qt needs this call before the value behind boundingRect changes, or the scene's index goes
    // stale.
    prepareGeometryChange();
    rect = bounds;
    if (auto* parent = dynamic_cast<BoundsUpdater*>(parentItem()))
        parent->updateBounds();
}

QRectF NetworkLineArrayGroup::boundingRect() const
{
    // The frame's pen is centred on the edge of rect, so part of it falls outside.
    const int grow = dpiScaleRounded(1);
    return rect.adjusted(-grow, -grow, grow, grow);
}

void NetworkLineArrayGroup::handleAsyncUpdate()
{
    layoutChildren();
}

// Writes to the model only: to the group's equalizer when the group uses its own, otherwise to the
// equalizer of each column.
void NetworkLineArrayGroup::handleMuteClicked(bool muted)
{
    if (!groupNode)
        return;
    if (groupNode->usesOwnEqualizer()) {
        groupNode->equalizer()->setMuted(muted);
        return;
    }
    for (LineArray* column : groupNode->columns())
        column->equalizer()->setMuted(muted);
}

// Ignored while the group does not use its own equalizer, because the button then follows the
// columns.
void NetworkLineArrayGroup::handleGroupEQMuted(bool muted)
{
    if (groupNode && groupNode->usesOwnEqualizer() && mute && mute->isMuted() != muted)
        meterItem->setMute(muted);
}

// The argument is not used, since one column's state does not decide the button. It shows muted
// only when all columns are: with two of three muted it shows unmuted. A group without columns
// counts as muted.
void NetworkLineArrayGroup::handleArrayEQMuted(bool)
{
    if (!groupNode || groupNode->usesOwnEqualizer() || !mute)
        return;
    bool all = true;
    for (LineArray* column : groupNode->columns())
        all = all && column->equalizer()->isMuted();
    if (mute->isMuted() != all)
        meterItem->setMute(all);
}

// Keeps the metered device as long as a binding in the group still names it, so changes elsewhere
// do not make the meter jump. Otherwise the last device found wins: with bindings to A, B and C, a
// metered B stays, but with none metered C is taken. With no usable device the meter is released.
void NetworkLineArrayGroup::chooseMeterDevice()
{
    if (!groupNode)
        return;
    DanteManager* manager = DanteManager::existingInstance();
    DanteDevice* chosen = nullptr;
    for (const NetworkDanteDevice* binding : node::findDescendants<NetworkDanteDevice>(groupNode)) {
        DanteDevice* device = manager && binding->hasDevice() ? manager->findDeviceById(binding->id()) : nullptr;
        // The device in leaving may still be found by its id, but must not be chosen again.
        if (!device || device == leaving)
            continue;
        if (device == meteredDevice) {
            chosen = device;
            break;
        }
        chosen = device;
    }
    setMeterDevice(chosen);
}

// Detaches the old device before the new one is stored, then sets up the bar, the scales and the
// listeners for the new one. Null releases the device and makes the bar inactive.
void NetworkLineArrayGroup::setMeterDevice(DanteDevice* device)
{
    // The same device needs no new set-up, but its metering is switched on again if it has
    // stopped.
    if (device == meteredDevice) {
        if (device && !device->isMetering())
            device->setMetering(true);
        return;
    }
    // A device that is going away is only forgotten.
    if (DanteDevice* old = meteredDevice; old && old != leaving) {
        old->removeListener(this);
        old->removeMeterListener(this);
        old->setMetering(false);
    }
    meteredDevice = device;
    if (!meterItem)
        return;
    meterItem->bar()->setInactive(device == nullptr);
    meterItem->bar()->resetLevels();
    if (device) {
        applyMeterSettings(device);
        device->setMetering(true);
        device->addListener(this);
        device->addMeterListener(this);
    }
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    // No device, or one without specifics, counts as analog and so gets the dbu scale.
    const int mode = specifics && specifics->supportsInputType(firstInputType) ? NetworkLabelledMeter::DanteInput
                                                                              : NetworkLabelledMeter::AnalogInput;
    meterItem->setInputUnitMode(mode);
    // The records were replaced: the bar takes the scale of its unit from them.
    meterItem->selectSettingsByUnit(mode == NetworkLabelledMeter::DanteInput ? danteUnit : analogUnit);
    if (device)
        applyReductionRange(device);
    meterItem->setInputSource(device);
}

// Looks up the product by the device's product name and takes the name and unit of the layout's
// first input meter. Two scales are added in each case, and a missing layout adds them unfilled.
void NetworkLineArrayGroup::applyMeterSettings(DanteDevice* device)
{
    // One device's records at a time: appending would leave the first device's
    // scales in effect and grow the list with every change.
    meterItem->clearSettings();
    QString meterName;
    QString unit;
    const MeterLayout* layout = nullptr;
    if (auto* yub = dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics())) {
        const ZokDefinitionFile* product = DefinitionLibrary::instance()->findByIdent(yub->productName());
        if (product && product->acousticData)
            layout = groupMeterLayout(groupNode, *product);
        if (layout && !layout->inputs.isEmpty()) {
            meterName = layout->inputs.first().display.name;
            unit = layout->inputs.first().display.ref.toLower();
        }
    }
    QString first = danteUnit;
    QString second = analogUnit;
    // Without a usable name or unit, the pre-DSP meter is used in dbfs and dbu. A unit of "dBu"
    // becomes "dbu" and fills both scales, while "dBFS" keeps the pair of dbfs and dbu.
    if (meterName.isEmpty() || unit.isEmpty())
        meterName = preDspMeter;
    else if (unit != danteUnit)
        first = second = unit;
    for (const QString& recordUnit : {first, second}) {
        AudioMeterSettings settings;
        if (layout)
            inputMeterSettings(*layout, meterName, recordUnit, settings);
        meterItem->addScale(settings);
    }
}

// Leaves the bar's reduction range as it was when the device has no product definition or its
// layout has no gain reduction meter.
void NetworkLineArrayGroup::applyReductionRange(DanteDevice* device)
{
    auto* yub = dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics());
    const ZokDefinitionFile* product =
        yub ? DefinitionLibrary::instance()->findByIdent(yub->productName()) : nullptr;
    const MeterLayout* layout = product && product->acousticData ? groupMeterLayout(groupNode, *product) : nullptr;
    AudioMeterSettings reduction;
    if (layout && inputMeterSettings(*layout, gainReduction, QString(), reduction))
        meterItem->bar()->setReductionRange(reduction.bottom, reduction.top);
}

// The device reports several values by id; only the level is shown, after its raw word has been
// converted.
void NetworkLineArrayGroup::meterValue(quint32 id, quint32 value)
{
    if (id == levelMeterId && meterItem)
        meterItem->setLevel(meterWordLevel(value));
}

void NetworkLineArrayGroup::chooseMeter()
{
    chooseMeterDevice();
}

void NetworkLineArrayGroup::releaseMeterDevice()
{
    setMeterDevice(nullptr);
}

// Tests from the most specific source to the most general. The two follow calls come first, and a
// notice that they handle goes no further.
void NetworkLineArrayGroup::nodeChanged(const Notice& notice)
{
    node::BaseNode* source = notice.source;
    if (!groupNode || !source || followOwnNode(notice, groupNode) || followMeteredDevice(notice))
        return;
    if (auto* column = dynamic_cast<LineArray*>(source)) {
        // Only Added creates an item, but a column's other notices lead to a new layout as well.
        if (notice.kind == Notice::Added)
            addColumnItem(column);
        triggerAsyncUpdate(0, 0);
        return;
    }
    if (dynamic_cast<Equalizer*>(source) && source != groupNode->equalizer()) {
        handleArrayEQMuted(false);
        return;
    }
    // Any other change below the group may have altered a device binding, so the device is chosen
    // again.
    if (source->hasAncestor(groupNode))
        chooseMeterDevice();
}

void NetworkLineArrayGroup::selectionChanged(int kind, node::BaseNode* node)
{
    followSelectionNotice(kind, node, groupNode);
}

bool NetworkLineArrayGroup::storedPosition(QPointF& out) const
{
    return storedPositionOf(groupNode, out);
}

void NetworkLineArrayGroup::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const NetworkItemColours& colours = networkItemColourSet();
    const int radius = int(dpiScale(5));
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen = framePen(colours.selection, colours.groupFill.darker(themedFrameDarker));
    // When single columns are the targets, they show the highlight, so the box drops its own frame
    // pen.
    if (dropHighlight() && !wholeHighlight)
        pen = QPen();
    painter->setPen(pen);
    painter->setBrush(colours.groupFill);
    painter->drawRoundedRect(rect, radius, radius);
    if (!groupNode)
        return;
    QFont font = painter->font();
    font.setWeight(boldWeight);
    painter->setFont(font);
    painter->setPen(colours.text);
    const QRectF title = rect.adjusted(2 * radius, int(dpiScale(7)), 0, 0);
    // The title starts two radii in and is cut to leave one radius at the right: at a width of 200
    // and a radius of 5 it runs from 10 to at most 195.
    painter->drawText(title, painter->fontMetrics().elidedText(name, Qt::ElideRight, int(rect.width() - 3 * radius)));
}

void NetworkLineArrayGroup::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (groupNode)
        runNodeMenu(groupNode, view, event);
}

void NetworkLineArrayGroup::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    if (groupNode)
        SelectionManager::instance()->select(groupNode, false);
}

QVariant NetworkLineArrayGroup::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        layoutChildren();
    } else if (change == ItemPositionHasChanged) {
        storePosition(groupNode);
    } else if (change == ItemSelectedHasChanged && groupNode) {
        const bool selected = value.toBool();
        // Selecting the input takes the selection off this box. That deselection is not passed on,
        // because the input stands for the same group node.
        if (selected || !(inputItem && inputItem->isSelected()))
            followSelection(groupNode, selected);
    }
    return NetworkChildItem::itemChange(change, value);
}

} // namespace zok
