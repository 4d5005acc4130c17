// The online-devices tree: its life with the device managers and the document, the
// rebuild and the merge into the items, and the amplifier families' rows.

#include "network/OnlineDevicesListManager.h"

#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaConnectionManager.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "network/AmplifierRowStyles.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/DeviceListModel.h"
#include "network/NetworkDeviceItem.h"

#include <QPushButton>
#include <QStandardItem>
#include <QTreeView>

#include <algorithm>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

// The one request id that requestRebuild passes to the updater. handleAsyncUpdate never looks at
// an id, so each deferred call means a full rebuild.
constexpr int rebuildRequest = 0;
// showDanteError compares the start of an error text with this. It is deliberately outside tr(),
// because it has to match the text that the Dante layer delivers and not what the user reads.
const QString connectionFailurePrefix = QStringLiteral("Could not connect to the ConMon");

// The walk begins at the node itself, so a notice sent by an array passes isArrayNode just as one
// sent by something deep inside it does. A null node yields false.
bool hasAncestorOf(const node::BaseNode* node, bool (*test)(const node::BaseNode*))
{
    for (; node; node = node->parent()) {
        if (test(node))
            return true;
    }
    return false;
}

bool isArrayNode(const node::BaseNode* node)
{
    return dynamic_cast<const LineArrayGroup*>(node) || dynamic_cast<const LineArray*>(node);
}

bool isProcessorNode(const node::BaseNode* node)
{
    return dynamic_cast<const Processor*>(node) != nullptr;
}

// The device a row of that kind stands for, when the item is of that kind.
bool itemMatchesRow(QStandardItem* item, const DeviceRow* row)
{
    // Rows are compared with items by device pointer, never by name, so a renamed device keeps its
    // item. The device kinds are tried in the same order as in createItem; an item made there for
    // a row therefore matches that row at the next rebuild. A null item fails each test.
    if (row->danteDevice) {
        auto* dante = dynamic_cast<NetworkDanteDeviceItem*>(item);
        return dante && dante->device() == row->danteDevice;
    }
    if (row->quembraDevice) {
        auto* quembra = dynamic_cast<NetworkQuembraDeviceItem*>(item);
        return quembra && quembra->device() == row->quembraDevice;
    }
    if (row->haverstrandDevice) {
        auto* haverstrand = dynamic_cast<NetworkHaverstrandDeviceItem*>(item);
        return haverstrand && haverstrand->device() == row->haverstrandDevice;
    }
    // The Tarix rows use the general online item, which the casts for the Quembra and Haverstrand
    // items have to rule out first. Without that, an item of another family could reach the
    // comparison of device pointers.
    if (row->tarixDevice) {
        auto* online = dynamic_cast<NetworkOnlineDeviceItem*>(item);
        return online && !dynamic_cast<NetworkQuembraDeviceItem*>(item)
               && !dynamic_cast<NetworkHaverstrandDeviceItem*>(item) && online->device() == row->tarixDevice;
    }
    // A row without a device has nothing but its text to be known by. If the text changes from one
    // rebuild to the next, the old item no longer matches and a new one is made, so it does not
    // inherit the expanded state.
    return item && !dynamic_cast<NetworkDeviceItem*>(item) && dynamic_cast<NaturalSortStandardItem*>(item)
           && item->text() == row->text;
}

// Runs on reused and new items alike. The roles are emptied before the row's data goes in, since
// row->data lists just the roles this row has: a device that lost its key would otherwise keep the
// old one.
void applyRowToItem(const DeviceRow* row, QStandardItem* item)
{
    // The warning symbol too: a row whose warning went must not keep showing it.
    for (int role : {deviceroles::key, deviceroles::array, deviceroles::mixed, int(Qt::DecorationRole)})
        item->setData(QVariant(), role);
    item->setText(row->text);
    item->setEditable(false);
    item->setDragEnabled(row->dragEnabled);
    if (row->foreground.isValid())
        item->setForeground(QBrush(row->foreground));
    item->setToolTip(row->toolTip);
    if (row->hasFont)
        item->setFont(row->font);
    for (const auto& [value, role] : row->data)
        item->setData(value, role);
}

// What the view shows of an item's branch, to be given back once the item is moved.
struct BranchState
{
    // Items are kept here, not model indexes: the indexes turn invalid when the row is taken out,
    // while the item objects survive the move and can be asked for their new index.
    std::vector<QStandardItem*> expanded;
    std::vector<QStandardItem*> selected;
};

// Collects the item and everything below it, parents before children. It must run while the item
// is still in the model, because the view answers by index.
void collectBranchState(QTreeView* tree, QStandardItem* item, BranchState& state)
{
    const QModelIndex index = item->index();
    if (tree->isExpanded(index))
        state.expanded.push_back(item);
    if (tree->selectionModel() && tree->selectionModel()->isSelected(index))
        state.selected.push_back(item);
    for (int row = 0; row < item->rowCount(); ++row) {
        if (QStandardItem* child = item->child(row))
            collectBranchState(tree, child, state);
    }
}

// Must run after the item is back in the model, when index() is valid again. Select adds to the
// selection without clearing it, so rows selected elsewhere stay selected.
void restoreBranchState(QTreeView* tree, const BranchState& state)
{
    for (QStandardItem* item : state.expanded)
        tree->setExpanded(item->index(), true);
    if (QItemSelectionModel* selection = tree->selectionModel()) {
        for (QStandardItem* item : state.selected)
            selection->select(item->index(), QItemSelectionModel::Select);
    }
}

} // namespace

// Asks for the existing manager, so the question itself does not create one. No manager counts as
// not running.
bool isDanteLayerRunning()
{
    const DanteManager* manager = DanteManager::existingInstance();
    return manager && manager->isWorkerRunning();
}

bool isTarixDiscoveryRunning()
{
    return WEXADiscoveryService::instance()->isRunning();
}

// The comparison is exact, including upper and lower case, so the caller must pass the key in the
// form the binding stores. The key is converted once, ahead of the loop. An empty key is refused
// early; otherwise it would match a binding whose id is empty.
bool isDeviceBoundInDesign(const Model* model, const QString& key)
{
    if (!model || key.isEmpty())
        return false;
    const std::string wanted = key.toLatin1().toStdString();
    for (const AbstractNetworkDevice* binding : bindingsInTree(*model)) {
        if (binding->id() == wanted)
            return true;
    }
    return false;
}

// Each binding's id goes through TarixManager::deviceKey before the comparison, but the key
// argument does not. Callers therefore have to pass a key already in the manager's form, as
// addTarixDevices does with the keys of the device map.
bool isTarixDeviceBoundInDesign(const Model* model, const QString& key)
{
    if (!model || key.isEmpty())
        return false;
    // A binding may name the MAC in either case; the manager's key form decides.
    for (const AbstractNetworkDevice* binding : bindingsInTree(*model)) {
        if (TarixManager::deviceKey(QString::fromStdString(binding->id())) == key)
            return true;
    }
    return false;
}

// Without a view the text colour falls back to black. The Dante, Tarix and Haverstrand managers
// are made here if they do not exist yet; the Quembra manager is merely joined when it is already
// there.
NetworkView::OnlineDevicesListManager::OnlineDevicesListManager(NetworkView* view, Model* model, QStandardItem* root)
    : view(view), document(model), rootItem(root),
      defaultColour(view ? view->palette().color(QPalette::WindowText) : QColor(Qt::black))
{
    DeviceRowBuilder::setStartColour(defaultColour);
    registerSelfRecognizedArrayMetaType();
    DanteManager::instance()->addListener(this);
    TarixManager::instance()->addListener(this);
    HaverstrandDeviceManager::instance()->addListener(this);
    listenToAmplifierManagers();
}

// Called again at the start of each rebuild, which is how a manager made after the constructor ran
// gets this listener.
void NetworkView::OnlineDevicesListManager::listenToAmplifierManagers()
{
    // The Quembra manager is not made here: it takes its discovery settings when it
    // is made, which the network's connect does. A manager made again after its
    // shut-down is heard too; adding is once per listener.
    if (QuembraManager* quembra = QuembraManager::existingInstance())
        quembra->addListener(this);
    if (HaverstrandDeviceManager* haverstrand = HaverstrandDeviceManager::existingInstance())
        haverstrand->addListener(this);
    if (TarixManager* tarix = TarixManager::existingInstance())
        tarix->addListener(this);
}

// The managers are reached through existingInstance, so tearing the list down does not bring back
// one that has already been shut down. The document must still be alive or have been set to null
// by nodeChanged.
NetworkView::OnlineDevicesListManager::~OnlineDevicesListManager()
{
    if (document)
        document->removeListener(this);
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->removeListener(this);
    if (TarixManager* tarix = TarixManager::existingInstance())
        tarix->removeListener(this);
    if (QuembraManager* quembra = QuembraManager::existingInstance())
        quembra->removeListener(this);
    if (HaverstrandDeviceManager* haverstrand = HaverstrandDeviceManager::existingInstance())
        haverstrand->removeListener(this);
}

void NetworkView::OnlineDevicesListManager::setModel(Model* model)
{
    if (model == document)
        return;
    if (document)
        document->removeListener(this);
    document = model;
    // The items are switched at once because the rebuild comes later. Until then they would still
    // refer to the old document, which the caller may delete after this returns.
    setModelOnItems(rootItem, model);
    if (document)
        document->addListener(this);
    requestRebuild();
}

// Goes through the whole branch depth first. A missing child needs no check of its own: the cast
// gives null and the recursive call ends at the null parent.
void NetworkView::OnlineDevicesListManager::setModelOnItems(QStandardItem* parent, Model* model)
{
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        if (auto* device = dynamic_cast<NetworkDeviceItem*>(child))
            device->setDocument(model);
        setModelOnItems(child, model);
    }
}

void NetworkView::OnlineDevicesListManager::requestRebuild()
{
    triggerAsyncUpdate(rebuildRequest, 0);
}

void NetworkView::OnlineDevicesListManager::handleAsyncUpdate()
{
    rebuild();
}

void NetworkView::OnlineDevicesListManager::setWarningsHidden(bool hidden)
{
    if (hidden == hideWarnings)
        return;
    hideWarnings = hidden;
    // Runs directly instead of through requestRebuild, so the rows already show the new setting
    // when the caller continues.
    rebuild();
}

void NetworkView::OnlineDevicesListManager::nodeChanged(const Notice& notice)
{
    // The document goes before the view is given another.
    if (notice.source && notice.source == document && notice.kind == Notice::Removed) {
        // The pointer is cleared before the rebuild is requested, so that rebuild finds every
        // device unbound instead of searching a document that is going away.
        document = nullptr;
        setModelOnItems(rootItem, nullptr);
        requestRebuild();
        return;
    }
    // Changes outside arrays and processors ask for nothing here. Array edits matter to the Dante
    // rows, so they are ignored while the Dante layer is down.
    if (hasAncestorOf(notice.source, isArrayNode)) {
        if (isDanteLayerRunning())
            requestRebuild();
    } else if (hasAncestorOf(notice.source, isProcessorNode)) {
        if (isTarixDiscoveryRunning())
            requestRebuild();
    }
}

// Removing the rows at once keeps items from naming devices of a set that is gone until the
// deferred rebuild runs. That rebuild then fills in what the other managers still report.
void NetworkView::OnlineDevicesListManager::clearRows()
{
    removeRowsFrom(rootItem, 0);
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::forgetDanteRecords()
{
    arrays.clear();
    looseDevices.clear();
}

void NetworkView::OnlineDevicesListManager::danteStopped()
{
    // The kept arrays and loose devices are dropped along with the rows, because recognizedArrays
    // and looseDanteDevices hand them out to callers between rebuilds.
    forgetDanteRecords();
    clearRows();
}

void NetworkView::OnlineDevicesListManager::danteStarted()
{
    clearRows();
}

// The three added, removed and changed callbacks exist once per device family and are told apart
// by parameter type alone. None touches a row itself; the rebuild reads the current state from the
// managers, so the device argument is not needed.
void NetworkView::OnlineDevicesListManager::deviceAdded(DanteDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceRemoved(DanteDevice*)
{
    // The kept arrays and devices would name a record about to be freed.
    forgetDanteRecords();
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceChanged(DanteDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::danteError(const char* text)
{
    showDanteError(QString::fromUtf8(text));
}

void NetworkView::OnlineDevicesListManager::stopped()
{
    clearRows();
}

void NetworkView::OnlineDevicesListManager::started()
{
    clearRows();
}

void NetworkView::OnlineDevicesListManager::deviceAdded(TarixDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceRemoved(TarixDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceChanged(TarixDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::devicesRemoved()
{
    clearRows();
}

void NetworkView::OnlineDevicesListManager::devicesReset()
{
    clearRows();
}

void NetworkView::OnlineDevicesListManager::deviceAdded(QuembraDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceRemoved(QuembraDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceChanged(QuembraDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::networkDisconnected()
{
    clearRows();
}

void NetworkView::OnlineDevicesListManager::networkConnected()
{
    clearRows();
}

void NetworkView::OnlineDevicesListManager::deviceAdded(HaverstrandDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceRemoved(HaverstrandDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::deviceChanged(HaverstrandDevice*)
{
    requestRebuild();
}

void NetworkView::OnlineDevicesListManager::showDanteError(const QString& text)
{
    // Any other error gets a plain box with an OK button. The prefix is compared without regard to
    // case, and the rest of the text is free to vary.
    if (!text.startsWith(connectionFailurePrefix, Qt::CaseInsensitive)) {
        showThemedMessageBox(QMessageBox::Warning, tr("Network Error"), text, QMessageBox::Ok, view);
        return;
    }
    // CustomizeWindowHint switches off the default title bar buttons, and no close button is among
    // the hints given, so the title bar offers no way past the two choices below.
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(
        view, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    box->setObjectName(QStringLiteral("danteErrorBox"));
    box->setIcon(QMessageBox::Critical);
    box->setWindowTitle(tr("Network Error"));
    box->setText(text);
    QPushButton* configure = box->addButton(tr("Configure Dante..."), QMessageBox::ActionRole);
    box->addButton(tr("Ok"), QMessageBox::AcceptRole);
    box->exec();
    // exec() returns after a button was pressed, and a custom button is recognised by its pointer.
    // With no opener registered, choosing to configure just closes the box.
    if (box->clickedButton() == configure) {
        if (DeviceWindowOpener* opener = deviceWindowOpener())
            opener->runDanteConfiguration(view);
    }
}

// Describes the wanted tree completely before any item is touched. The Dante rows have to come
// first: the amplifier passes call adoptDanteRow to claim the row of their built-in Dante
// interface, which must exist by then. A family that is not running adds no rows, and the merge
// then removes its old ones.
void NetworkView::OnlineDevicesListManager::rebuild()
{
    listenToAmplifierManagers();
    builder.reset();
    addDanteDevices(builder);
    addQuembraDevices(builder);
    addHaverstrandDevices(builder);
    addTarixDevices(builder);
    toExpand.clear();
    mergeRows(rootItem, builder.root(), 0);
    // Opening waits until the merge is over, when the new items have received their children. The
    // list holds plain pointers to items the model owns, so it is emptied straight afterwards and
    // not kept between rebuilds.
    if (view && view->treeView()) {
        for (QStandardItem* item : toExpand)
            view->treeView()->expand(item->index());
    }
    toExpand.clear();
}

void NetworkView::OnlineDevicesListManager::addQuembraDevices(DeviceRowBuilder& rows)
{
    QuembraManager* manager = QuembraManager::existingInstance();
    if (!manager || !manager->discovery().isDiscovering())
        return;
    const int start = int(rows.root()->children.size());
    // Copied under the manager's lock.
    for (QuembraDevice* device : manager->devices())
        addQuembraRow(rows, device, false, start);
    // Devices being updated come from a list of their own and are added after the others.
    for (QuembraDevice* device : manager->updatingDevices())
        addQuembraRow(rows, device, true, start);
}

void NetworkView::OnlineDevicesListManager::addQuembraRow(DeviceRowBuilder& rows, QuembraDevice* device,
                                                          bool updating, int start)
{
    if (!device)
        return;
    DeviceRow* row = rows.makeRow();
    row->quembraDevice = device;
    // An updating device is styled by its name alone and gets no key, so the row offers nothing
    // under deviceroles::key to find the device by. It is appended, while ordinary rows are
    // inserted in sorted order.
    if (updating) {
        styleUpdatingQuembraRow(*row, device->displayName());
        DeviceRow::insertChild(rows.root(), row, DeviceRow::Append, start);
    } else {
        row->text = device->displayName();
        // The same text serves as the row's key, behind the processor prefix, and as the id looked
        // up in the document, where it goes without the prefix.
        const QString key = COAPMessage::hexString(device->uid(), ':');
        row->data.emplace_back(QLatin1String(DeviceLibraryMimeData::processorPrefix) + key, deviceroles::key);
        QuembraRowState state;
        state.offline = device->isOffline();
        state.handshaking = device->isHandshaking();
        const VospaConnection* connection = device->connection();
        // A missing connection and one in any state but Connected both count as not connected.
        state.connected = connection && connection->state() == VospaConnection::Connected;
        state.stale = device->isStale();
        state.featureLevel = device->firmwareFeatureLevel();
        state.bound = isDeviceBoundInDesign(document, key);
        styleQuembraRow(*row, state, hideWarnings, defaultColour);
        DeviceRow::insertChild(rows.root(), row, DeviceRow::Sorted, start);
    }
    // Done for updating rows too, so the Dante row stays under its amplifier during an update
    // instead of appearing at the top level.
    if (const SystemDanteI* dante = device->systemInfo().danteInfo())
        rows.adoptDanteRow(dante->danteMacText(), row);
}

void NetworkView::OnlineDevicesListManager::addHaverstrandDevices(DeviceRowBuilder& rows)
{
    HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
    if (!manager || !manager->isOnNetwork())
        return;
    const int start = int(rows.root()->children.size());
    for (HaverstrandDevice* device : manager->readyDevices()) {
        DeviceRow* row = rows.makeRow();
        row->haverstrandDevice = device;
        row->text = device->displayName();
        // Haverstrand devices are keyed by serial, and a binding has to carry exactly that serial
        // for the row to count as bound.
        const QString key = device->serial();
        row->data.emplace_back(QLatin1String(DeviceLibraryMimeData::processorPrefix) + key, deviceroles::key);
        HaverstrandRowState state;
        state.alive = device->isResponsive();
        state.connected = device->connection().isRunning();
        state.bound = isDeviceBoundInDesign(document, key);
        styleHaverstrandRow(*row, state, defaultColour);
        DeviceRow::insertChild(rows.root(), row, DeviceRow::Sorted, start);
        rows.adoptDanteRow(device->danteMac(), row);
    }
}

void NetworkView::OnlineDevicesListManager::addTarixDevices(DeviceRowBuilder& rows)
{
    if (!isTarixDiscoveryRunning())
        return;
    // Only the records the manager holds: looking a name up would make a record, and
    // the manager would announce it to everyone following it.
    const TarixManager::DeviceMap records = TarixManager::instance()->devices();
    // Discovery reports names while the manager files its records by key, so this table leads from
    // one to the other. If two records share a name, the one visited last wins.
    QHash<QString, QString> keysByName;
    for (auto record = records.cbegin(); record != records.cend(); ++record)
        keysByName.insert(record.value()->discoveryName(), record.key());
    const int start = int(rows.root()->children.size());
    for (const QString& name : WEXADiscoveryService::instance()->deviceNames()) {
        // A name without a record is passed over. It can show up in a later rebuild, once the
        // manager holds a record for it.
        if (!keysByName.contains(name))
            continue;
        // The key the manager, the drop and the bindings find the device by.
        const QString key = keysByName.value(name);
        // The key was taken from this same copy of the map, so the lookup finds its record even if
        // the manager's own map changes meanwhile.
        TarixDevice* device = records.value(key);
        DeviceRow* row = rows.makeRow();
        row->tarixDevice = device;
        row->text = device->displayName();
        row->data.emplace_back(QLatin1String(DeviceLibraryMimeData::processorPrefix) + key, deviceroles::key);
        TarixRowState state;
        state.responding = device->isOnline();
        state.firmwareSupported = device->isFirmwareSupported();
        state.bound = isTarixDeviceBoundInDesign(document, key);
        styleTarixRow(*row, state, hideWarnings, defaultColour);
        DeviceRow::insertChild(rows.root(), row, DeviceRow::Sorted, start);
        rows.adoptDanteRow(device->danteId(), row);
    }
}

// After each step the items from 0 to index agree with the rows. With items A, B, C and rows A, C,
// A stays, C is taken from position 2 to 1 and gives A, C, B, and the final call removes B.
// Reusing items this way is what preserves the selection and the open branches.
void NetworkView::OnlineDevicesListManager::mergeRows(QStandardItem* parent, const DeviceRow* row, int start)
{
    int index = 0;
    for (const DeviceRow* child : row->children) {
        QStandardItem* item = parent->child(index);
        if (!item || !itemMatchesRow(item, child)) {
            // The search starts behind the current place, since the items before it are already
            // matched to earlier rows.
            item = takeMatchingItem(parent, child, index + 1, parent, index);
            // A Dante device that moved under an amplifier or into an array finds its
            // old item among the later top-level rows.
            if (!item && child->danteDevice && parent != rootItem)
                item = takeMatchingItem(rootItem, child, start, parent, index);
            // A new item goes into the tree before its children are merged, so they are added to
            // an item that already has a valid index.
            if (!item) {
                item = createItem(child);
                parent->insertRow(index, item);
                if (child->expand)
                    toExpand.push_back(item);
            }
        }
        applyRowToItem(child, item);
        // The start value protects finished top-level rows from the search above. While top-level
        // row 1 is merged, 2 is passed down, so nested rows may take items from position 2 on but
        // not from 0 or 1. Deeper levels hand the same value on.
        mergeRows(item, child, parent == rootItem ? index + 1 : start);
        ++index;
    }
    removeRowsFrom(parent, index);
}

QStandardItem* NetworkView::OnlineDevicesListManager::takeMatchingItem(QStandardItem* parent, const DeviceRow* row,
                                                                      int from, QStandardItem* into, int at)
{
    for (int index = from; index < parent->rowCount(); ++index) {
        QStandardItem* item = parent->child(index);
        if (!itemMatchesRow(item, row))
            continue;
        // Taking the row out forgets what the view showed of its branch.
        QTreeView* tree = view ? view->treeView() : nullptr;
        BranchState state;
        if (tree)
            collectBranchState(tree, item, state);
        // takeRow releases the item without deleting it, and insertRow gives it back to the model.
        // Within one parent the target lies before the row taken, so removing that row does not
        // shift the target; from the top level, the search starts behind the branch being filled.
        parent->takeRow(index);
        into->insertRow(at, item);
        if (tree)
            restoreBranchState(tree, state);
        return item;
    }
    return nullptr;
}

// The caller receives an item that nobody owns yet and has to insert it.
QStandardItem* NetworkView::OnlineDevicesListManager::createItem(const DeviceRow* row)
{
    if (row->danteDevice)
        return new NetworkDanteDeviceItem(document, row->danteDevice, row->text);
    if (row->quembraDevice)
        return new NetworkQuembraDeviceItem(document, row->quembraDevice, row->text);
    if (row->haverstrandDevice)
        return new NetworkHaverstrandDeviceItem(document, row->haverstrandDevice, row->text);
    if (row->tarixDevice)
        return new NetworkOnlineDeviceItem(document, row->tarixDevice, row->text);
    return new NaturalSortStandardItem(row->text);
}

// Works from the bottom up: each child is detached and emptied before removeRows deletes it. The
// parent's own rows go after the loop, so the index stays right while it runs. A start at or past
// the end removes nothing.
void NetworkView::OnlineDevicesListManager::removeRowsFrom(QStandardItem* parent, int start)
{
    if (!parent)
        return;
    for (int index = start; index < parent->rowCount(); ++index) {
        QStandardItem* item = parent->child(index);
        if (auto* dante = dynamic_cast<NetworkDanteDeviceItem*>(item))
            dante->detach();
        removeRowsFrom(item, 0);
    }
    if (start < parent->rowCount())
        parent->removeRows(start, parent->rowCount() - start);
}

} // namespace zok
