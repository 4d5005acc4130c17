// What the user does in the online-devices tree: a selection becomes the design's,
// a device row opens its diagnostics window, and the root row refreshes the
// loudspeakers' neighbour lists.
#include "network/NetworkView.h"

#include "core/SelectionManager.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraProcessor.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/DeviceListModel.h"
#include "network/NetworkDeviceItem.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QMenu>

namespace zok {

namespace {

// Room kept around an item the user drags towards the view's edge.
constexpr int itemMovingMargin = 50;

// The device a row's key names, looked up afresh; all null when it names none.
struct KeyedDevice
{
    DanteDevice* dante = nullptr;
    QuembraDevice* quembra = nullptr;
    HaverstrandDevice* haverstrand = nullptr;

    bool found() const { return dante || quembra || haverstrand; }
};

KeyedDevice deviceOfKey(const QString& key)
{
    KeyedDevice device;
    const QLatin1String dantePrefix(DeviceLibraryMimeData::dantePrefix);
    const QLatin1String amplifierPrefix(DeviceLibraryMimeData::processorPrefix);
    if (key.startsWith(dantePrefix)) {
        if (DanteManager* manager = DanteManager::existingInstance())
            device.dante = manager->findDeviceById(key.mid(dantePrefix.size()));
    } else if (key.startsWith(amplifierPrefix)) {
        const QString rest = key.mid(amplifierPrefix.size());
        if (QuembraManager* quembra = QuembraManager::existingInstance())
            device.quembra = quembra->deviceByUid(rest);
        if (!device.quembra) {
            if (HaverstrandDeviceManager* haverstrand = HaverstrandDeviceManager::existingInstance())
                device.haverstrand = haverstrand->findDevice(rest);
        }
    }
    return device;
}

// The first processor of the family in the document whose device this is.
template <class FamilyProcessor, class Device>
FamilyProcessor* processorOfDevice(const Model* model, const Device* device)
{
    if (!model)
        return nullptr;
    for (auto* processor : node::findDescendants<FamilyProcessor>(&model->processors()))
        if (processor->device() == device)
            return processor;
    return nullptr;
}

} // namespace

LineArrayItem* NetworkView::findLineArrayItemForDevice(const DanteDevice* device, const Model* model)
{
    if (!device || !model)
        return nullptr;
    for (const AbstractLineArray* array : model->arrays()) {
        for (LineArrayItem* item : array->getItems()) {
            const NetworkDanteDevice* binding = item->networkDevice();
            if (binding && QString::fromLatin1(binding->id().c_str()) == device->id())
                return item;
        }
    }
    return nullptr;
}

void NetworkView::deviceItemsBelow(QStandardItem* parent, std::vector<NetworkDeviceItem*>& found)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        if (auto* device = dynamic_cast<NetworkDeviceItem*>(child))
            found.push_back(device);
        else if (child->hasChildren())
            deviceItemsBelow(child, found);
    }
}

void NetworkView::selectionChanged(QItemSelection selected, QItemSelection)
{
    std::vector<NetworkDeviceItem*> items;
    const QString rootText = tr("Online Devices");
    for (const QModelIndex& index : selected.indexes()) {
        QStandardItem* item = deviceListModel_->itemFromIndex(index);
        if (!item)
            continue;
        auto* device = dynamic_cast<NetworkDeviceItem*>(item);
        if (device && device->hasDevice())
            items.push_back(device);
        else if (!device && item->hasChildren() && item->text() != rootText)
            deviceItemsBelow(item, items);
    }
    SelectionManager* selection = SelectionManager::instance();
    if (items.empty()) {
        selection->select(nullptr, false);
        return;
    }
    bool extend = false;
    for (NetworkDeviceItem* item : items) {
        selection->select(item->deviceNode(), extend);
        extend = true;
    }
}

void NetworkView::showDeviceWindow(QWidget* window)
{
    if (!window)
        return;
    applyThemedTitleBar(window);
    window->show();
    window->activateWindow();
}

void NetworkView::treeViewDoubleClicked(QModelIndex index)
{
    const KeyedDevice device = deviceOfKey(index.data(deviceroles::key).toString());
    DeviceWindowOpener* opener = deviceWindowOpener();
    if (!device.found() || !opener)
        return;
    // A plain double click does not ask which processor of the design is meant.
    if (device.dante)
        showDeviceWindow(opener->openDiagnostics(device.dante, this, findLineArrayItemForDevice(device.dante, model_)));
    else if (device.quembra)
        showDeviceWindow(opener->openQuembraDiagnostics(device.quembra, this, nullptr));
    else
        showDeviceWindow(opener->openHaverstrandDiagnostics(device.haverstrand, this, nullptr));
}

void NetworkView::treeViewContextMenuRequest(QPoint pos)
{
    QStandardItem* item = deviceListModel_->itemFromIndex(treeView_->indexAt(pos));
    if (!item)
        return;
    QMenu menu(treeView_);
    if (item->text() == tr("Online Devices")) {
        DanteManager* manager = DanteManager::existingInstance();
        const bool running = manager && manager->isWorkerRunning();
        QAction* update = menu.addAction(tr("Update Neighbor List"));
        QAction* refresh = menu.addAction(tr("Refresh Neighbor List"));
        update->setEnabled(running);
        refresh->setEnabled(running);
        QAction* chosen = menu.exec(treeView_->mapToGlobal(pos));
        // The layer may have stopped while the menu was open.
        if (!chosen || !manager || !manager->isWorkerRunning())
            return;
        manager->refreshNeighbours(chosen == refresh);
        return;
    }
    // The row may be rebuilt while the menu is open; its key stays.
    const QString key = item->data(deviceroles::key).toString();
    if (!deviceOfKey(key).found())
        return;
    QAction* diagnostics = menu.addAction(tr("Diagnostic View"));
    if (menu.exec(treeView_->mapToGlobal(pos)) != diagnostics)
        return;
    // Looked up again: the device may have gone while the menu was open.
    const KeyedDevice still = deviceOfKey(key);
    DeviceWindowOpener* opener = deviceWindowOpener();
    if (!still.found() || !opener)
        return;
    if (still.dante)
        showDeviceWindow(opener->openDiagnostics(still.dante, this, findLineArrayItemForDevice(still.dante, model_)));
    else if (still.quembra)
        showDeviceWindow(opener->openQuembraDiagnostics(
            still.quembra, this, processorOfDevice<QuembraProcessor>(model_, still.quembra)));
    else
        showDeviceWindow(opener->openHaverstrandDiagnostics(
            still.haverstrand, this, processorOfDevice<HaverstrandProcessor>(model_, still.haverstrand)));
}

void NetworkView::itemMoving(QGraphicsItem* item)
{
    if (item)
        graphicsView_->ensureVisible(item, itemMovingMargin, itemMovingMargin);
}

} // namespace zok
