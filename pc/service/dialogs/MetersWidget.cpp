/*
 * Lays out the level meters of one device from its product definition, feeds them with incoming
 * values and keeps the input scale in dBu or dBFS. setDevice is the hub: it detaches from the old
 * device, registers with the next, rebuilds the grid and starts watching the input. Values then
 * arrive in meterValue, which finds the meter by id in the map that buildMeterItem filled. News of
 * the input source comes by several routes, as a type, a mode and routing, or a text, and they
 * meet in setInputUnits. Metering is switched on and off by showing and hiding the widget.
 */
#include "service/dialogs/MetersWidget.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "service/GovernorSpecifics.h"
#include "service/InputTypeChangeWatcher.h"
#include "service/dialogs/MeterWidgetItem.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <memory>

namespace zok {

namespace {

// Indexed by the group number in buildMeterGroups, so the order must match the group constants.
const char* const groupCaptions[MeterGroupCount] = {"Input", "LF", "MF", "HF"};
constexpr int analogInputType = 1;
constexpr int kestorAutomaticMode = 1;
constexpr int kestorDanteMode = 3;
constexpr int kestorDanteRouting = 3000;

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color : #EEE; }"));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Reads networkData without a check, so the caller must have made sure that it is there;
// rebuildMeters does.
QVector<MeterParameter> meterParameters(const ZokDefinitionFile& definition)
{
    QVector<MeterParameter> parameters;
    for (const LoudspeakerParameterFile::Meter& meter : definition.networkData->loudspeakerParameters.allMeters())
        parameters.append({meter.id, meter.position});
    return parameters;
}

// The first selected level scale of a plan, else its first level scale.
const MeterScale& leadingScale(const MeterSpec& spec)
{
    for (std::size_t j = FirstLevelSlot; j < spec.scales.size(); ++j) {
        if (spec.scales[j].selected)
            return spec.scales[j];
    }
    // Reached when no level scale is selected. The slot is read unchecked, so a plan must have at
    // least its first level slot.
    return spec.scales[FirstLevelSlot];
}

} // namespace

// The device is set first because rebuildMeters creates the input meter and scale that
// applyInputTypeText then adjusts. setDevice also writes followsBinding, so the value for a DMV
// product has to be set after it. Without a binding the empty text leaves the choice to the Kestor
// routing, or to dBu when there is none.
MetersWidget::MetersWidget(QWidget* parent, DanteDevice* shown, LineArrayItem* item)
    : QWidget(parent), lineArrayItem(item)
{
    setObjectName(QStringLiteral("MetersWidget"));
    setDevice(shown);
    const ZokDefinitionFile* product = lineArrayItem && lineArrayItem->speaker() ? lineArrayItem->definition() : nullptr;
    if (product && isDmvProductLine(*product)) {
        followsBinding = true;
        binding = lineArrayItem->networkDevice();
        applyInputTypeText(binding ? QString::fromStdString(binding->inputType()) : QString());
        if (binding)
            binding->addListener(this);
    }
}

// Both registrations are undone here, since the device and the binding can outlive the widget and
// would go on calling it.
MetersWidget::~MetersWidget()
{
    setDevice(nullptr);
    if (binding)
        binding->removeListener(this);
}

DanteDeviceSpecificsKestor* MetersWidget::kestorSpecifics() const
{
    return device ? dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr;
}

bool MetersWidget::hasOwnMetering() const
{
    return device && device->providesOwnMeters();
}

// A device with its own meters is told which widget asks, and for that reason setDevice does not
// register a meter listener with it. Other devices have one plain switch.
void MetersWidget::setMetering(bool on)
{
    if (!device)
        return;
    if (hasOwnMetering())
        device->setMeteringFor(this, on);
    else
        device->setMetering(on);
}

void MetersWidget::setDevice(DanteDevice* next)
{
    if (next == device)
        return;
    if (device) {
        // The steps down to stopInputWatch work through the device member, so they must run before
        // it is replaced.
        if (isVisible())
            setMetering(false);
        if (!hasOwnMetering())
            device->removeMeterListener(this);
        device->removeListener(this);
        stopInputWatch();
    }
    device = next;
    // With no next device the function ends here and leaves the map and the items alone, which is
    // why the meters stay on screen with their last values.
    if (!device)
        return;
    followsBinding = kestorSpecifics() != nullptr;
    if (isVisible())
        setMetering(true);
    if (!hasOwnMetering())
        device->addMeterListener(this);
    device->addListener(this);
    rebuildMeters();
    // Started after the rebuild, so that a reported change finds the new input meter and scale.
    setInputWatch(true);
}

// A watcher exists only for a device without Kestor specifics, so at most one of the two branches
// has something to undo. It needs the device that the watch was started on.
void MetersWidget::stopInputWatch()
{
    if (watcher) {
        watcher->disconnect(this);
        delete watcher;
        watcher = nullptr;
    } else if (DanteDeviceSpecificsKestor* kestor = kestorSpecifics()) {
        kestor->removeInputListener(this);
    }
}

void MetersWidget::setInputWatch(bool on)
{
    // Stopping first keeps a repeated call from registering twice or losing the earlier watcher.
    stopInputWatch();
    if (!on || !device)
        return;
    if (DanteDeviceSpecificsKestor* kestor = kestorSpecifics()) {
        kestor->addInputListener(this);
        return;
    }
    watcher = new InputTypeChangeWatcher(device);
    connect(watcher, &InputTypeChangeWatcher::inputTypeChanged, this, &MetersWidget::handleInputTypeChange);
}

// takeAt hands the item over to the caller, so it is deleted here. Widgets go through deleteLater,
// as one of them may still have events under way. A nested layout is its own item, so it must be
// emptied before the delete.
void MetersWidget::emptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        if (QLayout* nested = item->layout())
            emptyLayout(nested);
        delete item;
    }
}

// Needs a device. The map and both pointers are cleared first because the items they name are
// about to be deleted. The old layout must be deleted too, since Qt refuses a second layout on a
// widget that has one. Without a definition or network data the widget gets an empty grid.
void MetersWidget::rebuildMeters()
{
    meters.clear();
    inputMeter = nullptr;
    scaleItem = nullptr;
    if (QLayout* old = layout()) {
        emptyLayout(old);
        delete old;
    }
    auto* grid = new QGridLayout;
    DanteDeviceSpecifics* specifics = device->specifics();
    std::shared_ptr<const ZokDefinitionFile> definition;
    if (specifics && DefinitionLibrary::instance())
        definition = DefinitionLibrary::instance()->sharedByIdent(specifics->productName());
    if (definition && definition->networkData) {
        MeterLayout layoutOfMode;
        if (const MeterLayout* layout = meterLayoutFor(lineArrayItem, definition->acousticData.get()))
            layoutOfMode = *layout;
        const QVector<MeterParameter> parameters = meterParameters(*definition);
        if (auto* yub = dynamic_cast<DanteDeviceSpecificsYub*>(specifics)) {
            buildMeterGroups(buildYubMeterSpecs(parameters, layoutOfMode, yub->driverCount(LowBand),
                                                yub->driverCount(MidBand)),
                             grid, true);
        } else if (dynamic_cast<DanteDeviceSpecificsKestor*>(specifics) && definition->acousticData) {
            buildMeterGroups(buildKestorMeterSpecs(parameters, layoutOfMode), grid, false);
        }
    }
    setLayout(grid);
}

void MetersWidget::buildMeterGroups(const std::vector<MeterSpec>& specs, QGridLayout* grid, bool numbered)
{
    int column = 0;
    for (int group = InputMeterGroup; group < MeterGroupCount; ++group)
        column = buildMeterGroup(grid, specs, group, column, QLatin1String(groupCaptions[group]), numbered,
                                 group == InputMeterGroup);
}

// Adds the meters of one group and returns the next free column; row 0 holds the meters, row 1
// their numbers and row 2 the caption. The specs of a group must be adjacent, as the loop ends at
// the first one of another group. With one input meter and two LF meters, the scale takes column
// 0, the input 1, LF 2 and 3, and the next group starts at 4. An empty group uses no column.
int MetersWidget::buildMeterGroup(QGridLayout* grid, const std::vector<MeterSpec>& specs, int group, int column,
                                  const QString& caption, bool numbered, bool withScale)
{
    auto first = std::find_if(specs.begin(), specs.end(), [group](const MeterSpec& spec) { return spec.group == group; });
    if (first == specs.end())
        return column;
    if (withScale) {
        scaleItem = new ScaleWidgetItem(this);
        const MeterScale& scale = leadingScale(*first);
        scaleItem->setRange(scale.max, scale.min);
        grid->addWidget(scaleItem, 0, column);
        ++column;
    }
    if (!caption.isEmpty())
        grid->addWidget(captionLabel(QStringLiteral("<b>") + caption + QStringLiteral("</b>"), this), 2, column);
    int place = 1;
    for (auto spec = first; spec != specs.end() && spec->group == group; ++spec, ++place, ++column) {
        if (numbered)
            grid->addWidget(captionLabel(QString::number(place), this), 1, column);
        MeterWidgetItem* meter = buildMeterItem(*spec);
        meter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        grid->addWidget(meter, 0, column);
        if (withScale)
            inputMeter = meter;
    }
    return column;
}

// One item can be entered under two ids, that of its level and that of its gain reduction, and
// setValue tells them apart by the id. The level id comes from the first level scale, while the
// starting level is the default of the last selected scale, or of the first when no later one is
// selected.
MeterWidgetItem* MetersWidget::buildMeterItem(const MeterSpec& spec)
{
    auto* item = new MeterWidgetItem(this);
    const MeterScale& levelScale = spec.scales[FirstLevelSlot];
    const int id = levelScale.id;
    float initial = levelScale.defaultLevel;
    item->addScale(levelScale);
    for (std::size_t j = FirstLevelSlot + 1; j < spec.scales.size(); ++j) {
        item->addScale(spec.scales[j]);
        if (spec.scales[j].selected)
            initial = spec.scales[j].defaultLevel;
    }
    item->setMeterId(id);
    item->setLevel(initial);
    // Id 0 is no meter of the device: a plan without a level scale.
    if (id > 0)
        meters[id] = item;
    const MeterScale& reduction = spec.scales[GainReductionSlot];
    if (reduction.id > 0) {
        item->setGainReduction(reduction.id, reduction.min, reduction.max, reduction.defaultLevel);
        meters[reduction.id] = item;
    }
    return item;
}

void MetersWidget::onMuteChanged(bool muted)
{
    for (MeterWidgetItem* item : meters) {
        item->setMuted(muted);
        // setMuted does not repaint by itself.
        item->update();
    }
}

void MetersWidget::handleInputTypeChange(int type)
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    setInputUnits(specifics ? specifics->supportsInputType(type) : type != analogInputType);
}

void MetersWidget::inputChanged(int mode, int routing, bool)
{
    // Mode 3 gives dBFS whatever the routing; mode 1 does so only with routing 3000, and other
    // combinations give dBu.
    setInputUnits(mode == kestorDanteMode || (mode == kestorAutomaticMode && routing == kestorDanteRouting));
}

void MetersWidget::applyInputTypeText(const QString& text)
{
    bool dbfs = false;
    if (text == QLatin1String("analog") || text == QLatin1String("Analog")) {
        dbfs = false;
    } else if (text == QLatin1String("dante") || text == QLatin1String("Dante")) {
        // Other texts, such as "auto", say nothing of the source, so the routing of a Kestor
        // device decides. If it can't be read, or there is no such device, the units are dBu.
        dbfs = true;
    } else if (DanteDeviceSpecificsKestor* kestor = kestorSpecifics()) {
        int mode = 0;
        int routing = 0;
        dbfs = kestor->inputModeAndRouting(mode, routing) && routing == kestorDanteRouting;
    }
    setInputUnits(dbfs);
}

void MetersWidget::setInputUnits(bool dbfs)
{
    const QString wanted = dbfs ? QStringLiteral("dbfs") : QStringLiteral("dbu");
    const int index = inputMeter ? inputMeter->indexOfScale(wanted) : -1;
    const int mode = dbfs ? ScaleWidgetItem::DbfsUnits : ScaleWidgetItem::DbuUnits;
    // The labels are touched only when the mode changes, and keep their range if the input meter
    // has no scale of the wanted name. The meter itself is switched below on every call that finds
    // the scale.
    if (scaleItem && scaleItem->unitsModeValue() != mode) {
        scaleItem->setUnitsMode(mode);
        if (index >= 0) {
            const MeterScale& scale = inputMeter->scaleList()[std::size_t(index)];
            scaleItem->setRange(scale.max, scale.min);
        }
        scaleItem->update();
    }
    if (index >= 0)
        inputMeter->selectScale(index);
}

void MetersWidget::meterValue(quint32 id, quint32 value)
{
    // Larger ids would turn negative as an int and could not be keys of the map.
    if (id > quint32(std::numeric_limits<int>::max()))
        return;
    MeterWidgetItem* item = meters.value(int(id), nullptr);
    if (!item)
        return;
    item->setValue(int(id), meterWordLevel(value));
}

void MetersWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    // The pointer is dropped with the registration, so the destructor does not use a node that is
    // gone.
    if (notice.source == binding && binding && notice.kind == node::BaseNode::Notice::Removed) {
        binding->removeListener(this);
        binding = nullptr;
        return;
    }
    if (device && notice.source == device) {
        if (notice.kind == node::BaseNode::Notice::Removed)
            setDevice(nullptr);
        return;
    }
    // A change below the device while the widget is visible turns metering back on if the device
    // has stopped it.
    if (device && device->isAncestorOf(notice.source)) {
        if (isVisible() && !device->isMetering())
            setMetering(true);
        return;
    }
    if (followsBinding) {
        if (auto* node = dynamic_cast<NetworkDanteDevice*>(notice.source))
            applyInputTypeText(QString::fromStdString(node->inputType()));
    }
}

void MetersWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // setDevice covers the other case, a device that is replaced while the widget is already
    // visible.
    setMetering(true);
}

void MetersWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setMetering(false);
}

void MetersWidget::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), metersGround());
}

} // namespace zok
