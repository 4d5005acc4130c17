/*
 * Keeps a lamp in step with the Dante device whose id its binding holds, and passes that device's
 * state on as parameter sync and module health. A changed binding or a newly added device leads to
 * refresh(), which looks the device up by id and hands it to setDevice(); changes within the
 * device ask for the deferred update. That update runs handleAsyncUpdate(), which checks the sync
 * and then files the health report. The device listened to may be null at any time, and a token of
 * -1 stands for no entry with the sync or health service.
 */
#include "network/NetworkDanteStatusItem.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "shell/services/ModuleHealthReports.h"
#include "shell/services/ParameterSyncSources.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <memory>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

// Bits of the mask given to driverCount(), so all three bands together are 1 | 2 | 4 = 7. They are
// not the band numbers 0 to 2 that cellOfNumber() gives.
constexpr int lowBand = 1;
constexpr int midBand = 2;
constexpr int highBand = 4;
constexpr int allBands = lowBand | midBand | highBand;
constexpr int syncStateInStep = 0;
// A state other than these two counts as out of step and starts no new check by itself.
constexpr int syncStateUndecided = 2;

std::vector<CellHealth> cellList(int count)
{
    // A negative count gives an empty list instead of a huge size after the cast.
    std::vector<CellHealth> cells(size_t(std::max(count, 0)));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].index = std::int32_t(i);
    return cells;
}

} // namespace

NetworkDanteStatusItem::NetworkDanteStatusItem(QWidget* view, NetworkDanteDevice* binding)
    : NetworkStatusItem(view, binding), danteBinding(binding)
{
    if (DanteManager* manager = DanteManager::instance())
        manager->addListener(this);
    if (ModuleHealthReports* reports = healthReports())
        healthToken = reports->takeReportToken();
    refresh();
    // refresh() returns before its own request when there is no binding, so the first update is
    // asked for here in either case.
    requestUpdate();
}

NetworkDanteStatusItem::~NetworkDanteStatusItem()
{
    if (ModuleHealthReports* reports = healthReports()) {
        reports->removeReport(healthToken, true);
        healthToken = -1;
    }
    // Also stops listening to the device and gives up the sync source, so neither keeps an entry
    // for a destroyed item.
    setDevice(nullptr);
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
}

bool NetworkDanteStatusItem::networkRunning() const
{
    const DanteManager* manager = DanteManager::existingInstance();
    return manager && manager->isWorkerRunning();
}

bool NetworkDanteStatusItem::devicePresent() const
{
    const DanteManager* manager = DanteManager::existingInstance();
    return binding() && hasDeviceId() && manager && manager->findDeviceById(binding()->id());
}

void NetworkDanteStatusItem::setUnresponsive(bool u)
{
    // Polls repeat the same answer, so the log, the repaint and the new tooltip happen only when
    // the state turns.
    if (u == unresponsive)
        return;
    qDebug() << "SET PING TIMED OUT:" << unresponsive << "=>" << u;
    unresponsive = u;
    update();
    QString tip = followed ? followed->name() : bindingId();
    if (u)
        tip += tr(": UNRESPONSIVE");
    setToolTip(tip);
}

bool NetworkDanteStatusItem::matches(const DanteDevice* device) const
{
    return device && hasDeviceId() && device->id() == bindingId();
}

void NetworkDanteStatusItem::requestUpdate()
{
    triggerAsyncUpdate(0, updateDelayMs, true);
}

void NetworkDanteStatusItem::refresh()
{
    if (!binding()) {
        setToolTip(QString());
        return;
    }
    DanteManager* manager = DanteManager::existingInstance();
    DanteDevice* found = manager && hasDeviceId() ? manager->findDeviceById(binding()->id()) : nullptr;
    // Must come before the tooltip is set, because a change of device can write a tooltip of its
    // own through setUnresponsive().
    setDevice(found);
    if (found)
        setToolTip(found->name());
    else
        setToolTip(bindingName().isEmpty() ? bindingId() : bindingName());
    requestUpdate();
}

void NetworkDanteStatusItem::clearExcludedCells()
{
    if (LineArrayItem* module = binding() ? findParentLineArrayItem(binding()) : nullptr)
        module->setExcludedCells({});
}

void NetworkDanteStatusItem::setDevice(DanteDevice* device)
{
    // A refresh that finds the same device ends here, so the module's excluded cells survive it.
    if (device == followed)
        return;
    if (followed) {
        if (ParameterSyncSources* sources = syncSources()) {
            sources->removeSource(syncToken);
            syncToken = -1;
        }
        followed->removeListener(this);
        // Let go before the tooltip is redone: it names the binding, not the old device.
        followed = nullptr;
    }
    setUnresponsive(false);
    clearExcludedCells();
    followed = device;
    if (!followed)
        return;
    followed->addListener(this);
    // The flag tells whether the device has Yub specifics; it is false too when it has none at
    // all.
    if (ParameterSyncSources* sources = syncSources())
        syncToken = sources->addSource(dynamic_cast<DanteDeviceSpecificsYub*>(followed->specifics()) != nullptr);
    if (DanteDeviceSpecifics* specifics = followed->specifics()) {
        // The device may have been silent before this item began to follow it, so the count is
        // read now rather than at the next notice. One missed poll still passes, two do not.
        setUnresponsive(specifics->governorSilentCount() >= unresponsivePolls);
        checkParameterSync();
    }
}

void NetworkDanteStatusItem::checkParameterSync()
{
    DanteDeviceSpecifics* specifics = followed ? followed->specifics() : nullptr;
    if (!specifics)
        return;
    const LineArrayItem* module = binding() ? findParentLineArrayItem(binding()) : nullptr;
    QSet<QString> excludedCells;
    if (module) {
        // The specifics take the cells as text, so cell 3 is passed as "3".
        for (int cell : module->excludedCells())
            excludedCells.insert(QString::number(cell));
    }
    const bool excluded = module && module->excluded;
    const int state = specifics->syncState(excludedCells);
    // An undecided answer asks for another deferred update, which comes back here, so the check
    // repeats at the update delay until the specifics decide. Until then the source is set as not
    // in step.
    if (state == syncStateUndecided)
        requestUpdate();
    if (ParameterSyncSources* sources = syncSources())
        sources->setSourceState(syncToken, state == syncStateInStep, excluded);
}

// With 2 low and 4 mid cells, number 5 passes the low band and falls within 2 + 4, giving band 1,
// index 5 - 2 - 1 = 2; number 7 gives band 2, index 0. The high band has no upper limit here and a
// number below 1 gives a negative index, so the caller checks the index against its list.
void NetworkDanteStatusItem::cellOfNumber(int number, int lowCells, int midCells, int& band, int& index)
{
    if (number <= lowCells) {
        band = 0;
        index = number - 1;
    } else if (number <= lowCells + midCells) {
        band = 1;
        index = number - lowCells - 1;
    } else {
        band = 2;
        index = number - lowCells - midCells - 1;
    }
}

// The first creator that matches the name decides: if it makes nothing or something outside the
// Yub family, the result is null and later creators are not asked. The caller owns the object
// returned.
DanteDeviceSpecifics* NetworkDanteStatusItem::specificsForProduct(const QString& product)
{
    for (DeviceSpecificsCreator* creator : registeredCreators()) {
        if (!creator->matchesName(product))
            continue;
        DanteDeviceSpecifics* made = creator->createByName(product);
        if (!dynamic_cast<DanteDeviceSpecificsYub*>(made)) {
            delete made;
            return nullptr;
        }
        made->loadParameterDefinitions();
        return made;
    }
    return nullptr;
}

// Builds the report from the live device's specifics, or from temporary ones made for the module's
// product when no device is followed, so that an offline module still shows its cells. Nothing is
// filed without a parent module or Yub specifics.
void NetworkDanteStatusItem::reportHealth()
{
    LineArrayItem* module = binding() ? findParentLineArrayItem(binding()) : nullptr;
    if (!module)
        return;
    ModuleHealth report;
    report.moduleNode = module;
    report.columnNode = findParentLineArray(module);
    report.arrayNode = report.columnNode ? findParentLineArrayGroup(report.columnNode) : nullptr;
    report.responsiveness = 0.0f;
    report.assigned = binding()->hasDevice();
    report.excluded = module->excluded;

    std::unique_ptr<DanteDeviceSpecifics> temporary;
    DanteDeviceSpecificsYub* specifics = nullptr;
    if (followed) {
        specifics = dynamic_cast<DanteDeviceSpecificsYub*>(followed->specifics());
        if (!specifics)
            return;
        const int polls = specifics->governorSilentCount();
        report.online = true;
        report.responding = polls < unresponsivePolls;
        // Health falls evenly with each missed poll: 3 missed give (12 - 3) / 12 = 0.75, and 12 or
        // more give 0. The cast to float keeps the division from being cut to a whole number.
        report.responsiveness = float(healthPolls - std::min(polls, healthPolls)) / healthPolls;
    } else {
        temporary.reset(specificsForProduct(module->productName()));
        specifics = dynamic_cast<DanteDeviceSpecificsYub*>(temporary.get());
        if (!specifics)
            return;
    }

    const int lowCells = specifics->driverCount(lowBand);
    const int midCells = specifics->driverCount(midBand);
    report.lfCells = cellList(lowCells);
    report.mfCells = cellList(midCells);
    report.hfCells = cellList(specifics->driverCount(highBand));
    // The order must match the band numbers of cellOfNumber(), since they index this array.
    std::vector<CellHealth>* bands[] = {&report.lfCells, &report.mfCells, &report.hfCells};
    const QSet<int> faulty = specifics->faultChannels();
    const std::set<int>& excludedCells = module->excludedCells();
    const int total = specifics->driverCount(allBands);
    // Fault channels and excluded cells are both looked up by this running number from 1, not by
    // the place within a band.
    for (int number = 1; number <= total; ++number) {
        int band = 0;
        int index = 0;
        cellOfNumber(number, lowCells, midCells, band, index);
        std::vector<CellHealth>& cells = *bands[band];
        // A total larger than the bands' own counts names cells no band has.
        if (index < 0 || size_t(index) >= cells.size())
            continue;
        cells[size_t(index)].faulty = faulty.contains(number);
        cells[size_t(index)].excluded = excludedCells.count(number) != 0;
    }
    report.responsiveness = std::clamp(report.responsiveness, 0.0f, 1.0f);

    ModuleHealthReports* reports = healthReports();
    if (reports && healthToken != -1) {
        // The earlier report under the token is taken out before the new one is set, and the
        // overall health is worked out once, after both steps.
        reports->removeReport(healthToken, false);
        reports->setReport(healthToken, report);
        reports->updateHealth();
    }
    if (temporary)
        temporary->setParent(nullptr);
}

void NetworkDanteStatusItem::handleAsyncUpdate()
{
    if (followed && followed->specifics())
        checkParameterSync();
    reportHealth();
}

void NetworkDanteStatusItem::nodeChanged(const Notice& notice)
{
    // A true result ends the call before any member of this item is read.
    if (deletedForBindingRemoval(notice))
        return;
    if (notice.kind == Notice::Removed && followed && notice.source == followed) {
        setDevice(nullptr);
        requestUpdate();
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    // No return here: refresh() may have changed or cleared the followed device, so the tests
    // below look at it afresh.
    if (binding() && notice.source == binding()) {
        refresh();
        update();
    }
    if (!followed || !notice.source)
        return;
    // The source is known not to be null at this point, so a match also proves that the device has
    // specifics.
    if (notice.source == followed->specifics())
        setUnresponsive(followed->specifics()->governorSilentCount() >= unresponsivePolls);
    // Any node below the device counts, which can bring many notices at once; they are gathered by
    // the deferred update.
    if ((notice.source == followed || notice.source->hasAncestor(followed)) && followed->specifics())
        requestUpdate();
}

void NetworkDanteStatusItem::danteStopped()
{
    update();
}

void NetworkDanteStatusItem::danteStarted()
{
    // After a start the source stands as not in step until the next check has compared the
    // parameters.
    if (ParameterSyncSources* sources = syncSources())
        sources->setSourceState(syncToken, false, false);
    update();
}

void NetworkDanteStatusItem::deviceAdded(DanteDevice* device)
{
    if (!matches(device))
        return;
    // The device is looked up by the binding's id rather than taken from the argument, so
    // refresh() stays the one way a device is adopted.
    refresh();
    update();
}

void NetworkDanteStatusItem::deviceRemoved(DanteDevice* device)
{
    // The record may still be in the table during the call: it is let go rather
    // than looked up again.
    if (device && device == followed) {
        setDevice(nullptr);
        requestUpdate();
        update();
    } else if (matches(device)) {
        refresh();
        update();
    }
}

void NetworkDanteStatusItem::deviceChanged(DanteDevice* device)
{
    if (matches(device))
        refresh();
}

void NetworkDanteStatusItem::danteStatusMessage(DanteDevice* device, const quint8*, quint16)
{
    // The content of the message is ignored; its arrival alone makes the lamp flash. A device that
    // has no name yet does not flash it.
    if (device && !device->name().isEmpty() && matches(device))
        flash();
}

void NetworkDanteStatusItem::vendorMessage(DanteDevice* device, const quint8*, quint16)
{
    if (device && !device->name().isEmpty() && matches(device))
        flash();
}

} // namespace zok
