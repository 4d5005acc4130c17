// The Dante part of the online-devices tree: the loudspeakers grouped by their
// neighbour links into arrays, named after the design array they match, then the
// loudspeakers that form none.

#include "network/OnlineDevicesListManager.h"

#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteNeighbor.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "network/AmplifierRowStyles.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/DeviceListModel.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPixmap>
#include <QStandardItem>

#include <algorithm>

namespace zok {

namespace {

const char* const warningSymbolPath = ":/images/warningSymbol.png";
// The links other families' loudspeakers stack by.
constexpr int stackingPositions[] = {DantePositionTop, DantePositionBottom, DantePositionTop2, DantePositionBottom2};
constexpr int firstPosition = DantePositionTop;
constexpr int lastPosition = DantePositionBottom2;

bool productsConnect(const QString& from, const QString& to)
{
    const DefinitionLibrary* library = DefinitionLibrary::existingInstance();
    if (!library)
        return false;
    static const bool flagPairs[][2] = {{true, false}, {false, false}, {false, true}};
    for (const auto& flags : flagPairs) {
        DefinitionLibrary::IdentSet listed;
        if (library->acousticConnections(from, listed, flags[0], flags[1]) && listed.count(to))
            return true;
    }
    return false;
}

bool linkAllowed(const DanteDevice& device, const DanteDevice& from, int position)
{
    const DanteDeviceSpecifics* own = device.specifics();
    const DanteDeviceSpecifics* theirs = from.specifics();
    if (!own || !theirs)
        return false;
    if (dynamic_cast<const DanteDeviceSpecificsYub*>(own))
        return own->productName() == theirs->productName();
    if (std::find(std::begin(stackingPositions), std::end(stackingPositions), position)
        == std::end(stackingPositions))
        return false;
    return productsConnect(own->productName(), theirs->productName())
           || productsConnect(theirs->productName(), own->productName());
}

bool sharesDevice(const std::set<DanteDevice*>& first, const std::set<DanteDevice*>& second)
{
    return std::any_of(first.begin(), first.end(), [&second](DanteDevice* device) { return second.count(device); });
}

QMap<QString, DanteDevice*> listedDanteDevices()
{
    const DanteManager* manager = DanteManager::existingInstance();
    return manager ? manager->devices() : QMap<QString, DanteDevice*>();
}

} // namespace

void collectLinkedDevices(DanteDevice* device, DanteDevice* from, int position, std::set<DanteDevice*>& linked)
{
    if (!device || linked.count(device))
        return;
    if (from && !linkAllowed(*device, *from, position))
        return;
    linked.insert(device);
    const DanteManager* manager = DanteManager::existingInstance();
    if (!manager)
        return;
    for (int next = firstPosition; next <= lastPosition; ++next) {
        const QString neighbour = device->neighbor(next).neighbor;
        if (!neighbour.isEmpty())
            collectLinkedDevices(manager->findDeviceById(neighbour), device, next, linked);
    }
}

void NetworkView::OnlineDevicesListManager::recognizeArrays(std::vector<SelfRecognizedArray>& found,
                                                            std::set<DanteDevice*>& loose) const
{
    // Each cluster with the device its walk began at, where recognition starts too.
    std::vector<std::set<DanteDevice*>> clusters;
    std::vector<DanteDevice*> starts;
    const QMap<QString, DanteDevice*> listed = listedDanteDevices();
    for (DanteDevice* device : listed) {
        if (!device)
            continue;
        const bool clustered = std::any_of(clusters.begin(), clusters.end(),
                                           [device](const std::set<DanteDevice*>& cluster) {
                                               return cluster.count(device) != 0;
                                           });
        if (clustered)
            continue;
        clusters.emplace_back();
        starts.push_back(device);
        collectLinkedDevices(device, nullptr, 0, clusters.back());
    }
    // A link seen from one side only lets two walks reach the same device.
    for (size_t i = 0; i < clusters.size(); ++i) {
        for (size_t j = i + 1; j < clusters.size(); ++j) {
            if (clusters[i].empty() || !sharesDevice(clusters[i], clusters[j]))
                continue;
            qDebug() << "ERROR 1: invalid connection data detected";
            loose.insert(clusters[i].begin(), clusters[i].end());
            loose.insert(clusters[j].begin(), clusters[j].end());
            clusters[i].clear();
            clusters[j].clear();
        }
    }
    for (std::set<DanteDevice*>& cluster : clusters) {
        if (sharesDevice(cluster, loose)) {
            qDebug() << "ERROR 2: invalid connection data detected";
            loose.insert(cluster.begin(), cluster.end());
            cluster.clear();
        }
    }
    for (size_t i = 0; i < clusters.size(); ++i) {
        const std::set<DanteDevice*>& cluster = clusters[i];
        if (cluster.empty())
            continue;
        if (cluster.size() == 1) {
            loose.insert(*cluster.begin());
            continue;
        }
        SelfRecognizedArray array;
        if (!array.recognize(starts[i])) {
            qDebug() << "ERROR 4: invalid connection data detected";
            loose.insert(cluster.begin(), cluster.end());
        } else if (size_t(array.moduleCount()) != cluster.size()) {
            qDebug() << "ERROR 3: invalid connection data detected";
            loose.insert(cluster.begin(), cluster.end());
        } else {
            found.push_back(nameFromDesign(array));
        }
    }
}

SelfRecognizedArray NetworkView::OnlineDevicesListManager::nameFromDesign(const SelfRecognizedArray& array) const
{
    SelfRecognizedArray named(array);
    if (!document)
        return named;
    // Each match leaves its orientation; only one with every item bound names it.
    const auto tryDesign = [&array, &named](AbstractLineArray* design) {
        SelfRecognizedArray result;
        bool allBound = false;
        if (!array.match(design, false, &result, &allBound))
            return false;
        const std::string kept = named.name();
        named = result;
        named.setName(allBound ? design->name() : kept);
        return allBound;
    };
    for (LineArrayGroup* group : node::findDescendants<LineArrayGroup>(document)) {
        if (tryDesign(group))
            break;
    }
    for (LineArray* line : node::findDescendants<LineArray>(document)) {
        bool inGroup = false;
        for (const node::BaseNode* up = line->parent(); up && !inGroup; up = up->parent())
            inGroup = dynamic_cast<const LineArrayGroup*>(up) != nullptr;
        if (!inGroup && tryDesign(line))
            break;
    }
    return named;
}

DeviceRow* NetworkView::OnlineDevicesListManager::danteDeviceRow(DeviceRowBuilder& rows, DanteDevice* device,
                                                                 const QString& text) const
{
    DeviceRow* row = rows.makeRow();
    row->danteDevice = device;
    row->text = text;
    row->data.emplace_back(QLatin1String(DeviceLibraryMimeData::dantePrefix) + device->id(), deviceroles::key);
    const bool bound = isDeviceBoundInDesign(document, device->id());
    row->foreground = bound ? boundRowColour() : defaultColour;
    row->dragEnabled = !bound;
    return row;
}

void NetworkView::OnlineDevicesListManager::addDanteDevices(DeviceRowBuilder& rows)
{
    if (!isDanteLayerRunning()) {
        DeviceRow* status = rows.makeRow();
        status->text = isTarixDiscoveryRunning() ? tr("Dante Network Offline") : tr("Not Online");
        DeviceRow::insertChild(rows.root(), status, DeviceRow::Sorted, 0);
        return;
    }
    std::vector<SelfRecognizedArray> found;
    std::set<DanteDevice*> loose;
    recognizeArrays(found, loose);
    arrays = found;
    // In the order of the Dante list, so that rebuilds list them alike.
    looseDevices.clear();
    for (DanteDevice* device : listedDanteDevices()) {
        if (loose.count(device))
            looseDevices.push_back(device);
    }
    for (size_t i = 0; i < arrays.size(); ++i)
        addArrayRows(rows, arrays[i], int(i) + 1);
    QPixmap warning;
    for (DanteDevice* device : looseDevices)
        addLooseDanteRow(rows, device, warning);
}

void NetworkView::OnlineDevicesListManager::addArrayRows(DeviceRowBuilder& rows, const SelfRecognizedArray& array,
                                                         int position)
{
    const bool grouped = array.buildsGroup(true);
    const QString title = array.name().empty() ? QStringLiteral("Array %1").arg(position)
                                               : QString::fromLocal8Bit(array.name().c_str());
    DeviceRow* arrayRow = nullptr;
    if (grouped) {
        arrayRow = rows.makeRow();
        arrayRow->text = title;
        arrayRow->setBold();
        arrayRow->foreground = defaultColour;
        arrayRow->expand = true;
        DeviceRow::insertChild(rows.root(), arrayRow, DeviceRow::Sorted, 0);
    }
    bool arrayDrag = true;
    // One set per array: a product named by an array listed before says nothing
    // about this one.
    std::set<QString> products;
    const auto dragData = [&array, &products](DeviceRow* row) {
        row->data.emplace_back(QVariant::fromValue(array), deviceroles::array);
        if (products.size() >= 2)
            row->data.emplace_back(mixedArrayText, deviceroles::mixed);
    };
    int depth = 0;
    int side = 0;
    int height = 0;
    array.dimensions(depth, side, height);
    for (int x = 0; x < depth; ++x) {
        for (int y = 0; y < side; ++y) {
            DeviceRow* column = nullptr;
            const auto columnRow = [&]() {
                if (column)
                    return column;
                column = rows.makeRow();
                column->text = grouped ? title + QStringLiteral("[col %1:%2]").arg(x + 1).arg(y + 1) : title;
                column->setBold();
                column->foreground = defaultColour;
                column->expand = true;
                DeviceRow::insertChild(arrayRow ? arrayRow : rows.root(), column, DeviceRow::Sorted, 0);
                return column;
            };
            for (int z = 0; z < height; ++z) {
                int angle = 0;
                DanteDevice* module = array.moduleAt(x, y, z, angle);
                int last = z;
                for (int below = z + 1; below < height; ++below) {
                    if (array.moduleAt(x, y, below, angle))
                        last = below;
                }
                const int number = array.isFlipped() ? last - z + 1 : z + 1;
                if (module) {
                    DeviceRow* row = danteDeviceRow(rows, module, QStringLiteral("%1: %2").arg(number).arg(module->name()));
                    if (isDeviceBoundInDesign(document, module->id()))
                        arrayDrag = false;
                    if (const DanteDeviceSpecifics* specifics = module->specifics()) {
                        if (dynamic_cast<const DanteDeviceSpecificsYub*>(specifics))
                            products.insert(specifics->productName());
                    }
                    DeviceRow::insertChild(columnRow(), row, DeviceRow::Append, 0);
                } else if (last == z) {
                    break;
                } else {
                    DeviceRow* missing = rows.makeRow();
                    if (hideWarnings) {
                        missing->text = QStringLiteral("%1: item").arg(number);
                    } else {
                        missing->text = QStringLiteral("%1: %2").arg(number).arg(tr("NOT DETECTED"));
                        missing->foreground = Qt::red;
                    }
                    DeviceRow::insertChild(columnRow(), missing, DeviceRow::Append, 0);
                }
            }
            if (!arrayRow && column) {
                column->dragEnabled = arrayDrag;
                if (arrayDrag)
                    dragData(column);
            }
        }
    }
    if (arrayRow) {
        arrayRow->dragEnabled = arrayDrag;
        if (arrayDrag)
            dragData(arrayRow);
    }
}

void NetworkView::OnlineDevicesListManager::addLooseDanteRow(DeviceRowBuilder& rows, DanteDevice* device,
                                                             QPixmap& warning)
{
    DeviceRow* row = danteDeviceRow(rows, device, device->name());
    if (dynamic_cast<const DanteDeviceSpecificsQuembra*>(device->specifics()))
        row->dragEnabled = false;
    auto* dornet = dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics());
    if (!hideWarnings && dornet && !dornet->softwareInfo.allVersionsEqual()) {
        if (warning.isNull()) {
            const int line = QFontMetrics(rootItem->font()).height();
            warning = QPixmap(QString::fromLatin1(warningSymbolPath)).scaledToHeight(line, Qt::SmoothTransformation);
        }
        row->data.emplace_back(warning, Qt::DecorationRole);
        row->toolTip = QStringLiteral("Firmware versions mismatch.\nFirmware upgrade required.");
    }
    DeviceRow::insertChild(rows.root(), row, DeviceRow::Append, 0);
    // Asked once: every rebuild would start another query otherwise.
    if (dornet && dornet->softwareInfo.pairs.empty() && !dornet->softwareInfo.worker)
        dornet->querySoftwareInfo();
}

} // namespace zok
