// The processor item's ways of binding a device: its context menu with the devices
// of its family not yet used in the document, and drops from the online-devices tree.
#include "network/NetworkProcessor.h"

#include "core/SelectionManager.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "gui/ContextMenuBuilder.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/ProductCode.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QMenu>
#include <QMimeData>

#include <set>

namespace zok {

namespace {

const QString droppedDevicePrefix = QStringLiteral("PID:");

// The id a drag from the online-devices tree carries; empty for any other drag.
QString droppedDeviceId(const QMimeData* mime)
{
    if (!mime || !mime->hasText())
        return QString();
    // The prefix is cut off: "PID:77" gives "77". Text without it gives an empty string, which the
    // drop handlers take as a foreign drag.
    const QString text = mime->text();
    return text.startsWith(droppedDevicePrefix) ? text.mid(droppedDevicePrefix.size()) : QString();
}

} // namespace

// Lists devices of the processor's family that no node of the document holds yet. The list is
// empty while the discovery service isn't running, for each of the families.
std::vector<NetworkProcessor::AssignableDevice> NetworkProcessor::assignableDevices(const Model* model) const
{
    std::vector<AssignableDevice> found;
    WEXADiscoveryService* discovery = WEXADiscoveryService::instance();
    if (!processorNode || !discovery || !discovery->isRunning())
        return found;
    // Ids held by nodes with a device, gathered from the whole model, this item's own processor
    // included.
    std::set<QString> used;
    for (const AbstractNetworkDevice* node : node::findDescendants<AbstractNetworkDevice>(model))
        if (node->hasDevice())
            used.insert(QString::fromStdString(node->id()));
    // Ids offered here are compared with those of the bound nodes, so each family must write them
    // in the same form as its nodes do; otherwise a device in use would be offered again.
    const auto offer = [&found, &used](const QString& id, const QString& label) {
        if (!id.isEmpty() && used.count(id) == 0)
            found.push_back({id, label});
    };
    const QString modelName = processorNode->productName();
    if (processorNode->isTovra()) {
        const OnlineDeviceManager::DeviceMap devices = OnlineDeviceManager::instance()->devicesOfModel(modelName);
        for (auto it = devices.cbegin(); it != devices.cend(); ++it)
            offer(it.value()->deviceName(), it.value()->deviceLabel());
    } else if (processorNode->isQuembra()) {
        if (QuembraManager* manager = QuembraManager::existingInstance())
            for (QuembraDevice* device : manager->devices())
                offer(COAPMessage::hexString(device->uid(), ':'), device->displayName());
    } else if (processorNode->isHaverstrand()) {
        if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
            for (HaverstrandDevice* device : manager->readyDevices())
                if (device->model() == modelName)
                    offer(device->serial(), device->displayName());
    }
    return found;
}

// Builds the menu from the builder's entries, puts the binding entry in front of them, and then
// carries out the choice. An item with a device offers to release it; one without offers the list
// of free devices.
void NetworkProcessor::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!processorNode)
        return;
    std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(view);
    QMenu menu(view);
    if (builder)
        builder->buildContextMenu(&menu, processorNode);
    SelectionManager::instance()->select(processorNode, false);
    AbstractNetworkDevice* binding = processorNode->networkDevice();
    QAction* unassign = nullptr;
    if (binding) {
        // Null when the builder added nothing; Qt then appends instead of inserting, so the same
        // calls serve an empty menu.
        QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().first();
        if (binding->hasDevice()) {
            unassign = new QAction(tr("Unassign"), &menu);
            menu.insertAction(first, unassign);
        } else {
            auto* assign = new QMenu(tr("Assign"), &menu);
            assign->setObjectName(QStringLiteral("AssignMenu"));
            for (const AssignableDevice& device : assignableDevices(processorNode->findModel())) {
                QAction* action = assign->addAction(device.label);
                // The id travels in the action's data, as the label shown needn't be the id.
                action->setData(device.id);
            }
            menu.insertMenu(first, assign);
        }
        menu.insertSeparator(first);
    }
    if (menu.actions().isEmpty())
        return;
    // Gives null if the menu is closed without a choice. Events are handled while it is open, so
    // state read before this line may be stale after it.
    QAction* chosen = menu.exec(event->screenPos());
    // The menu may have outlived the processor: a chosen entry can remove it.
    if (!chosen || !processorNode)
        return;
    // The unassign action is null when it wasn't offered, and the choice isn't null here, so the
    // two can't match by mistake.
    if (chosen == unassign) {
        // The binding is fetched again rather than taken from before the menu opened.
        if (processorNode->networkDevice())
            processorNode->networkDevice()->clearDevice();
        return;
    }
    // The builder is asked first; what it doesn't handle is taken as a device entry below.
    if (builder && builder->executeAction(chosen))
        return;
    const QString id = chosen->data().toString();
    if (AbstractNetworkDevice* current = processorNode ? processorNode->networkDevice() : nullptr)
        if (!id.isEmpty())
            current->setDevice(id.toStdString(), chosen->text().toStdString());
}

// Asks the families' managers in turn and takes the first hit. The product code and name are
// written only when it returns true.
bool NetworkProcessor::findDroppedDevice(const QString& id, quint64& productCode, QString& name) const
{
    if (id.isEmpty())
        return false;
    if (OnlineDevice* device = OnlineDeviceManager::instance()->findTarixDevice(id)) {
        productCode = device->productCode();
        name = device->deviceName();
        return true;
    }
    if (QuembraManager* manager = QuembraManager::existingInstance())
        if (QuembraDevice* device = manager->deviceByUid(id)) {
            productCode = device->productCode();
            name = device->deviceName();
            return true;
        }
    if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
        if (HaverstrandDevice* device = manager->findDevice(id)) {
            // Here the product code is worked out from the model name, so that it can be compared
            // like the other families' codes.
            productCode = ProductCode(device->model()).code();
            name = device->deviceName();
            return true;
        }
    return false;
}

// True only for an item with a binding that is still free, and a known device whose product code
// equals the processor's.
bool NetworkProcessor::acceptsDrop(const QMimeData* mime)
{
    const AbstractNetworkDevice* binding = processorNode ? processorNode->networkDevice() : nullptr;
    if (!binding || binding->hasDevice())
        return false;
    quint64 productCode = 0;
    QString name;
    return findDroppedDevice(droppedDeviceId(mime), productCode, name) && productCode == processorNode->productCode();
}

void NetworkProcessor::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const bool accepted = acceptsDrop(event->mimeData());
    event->setAccepted(accepted);
    setDropHighlight(accepted);
    update();
}

void NetworkProcessor::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // While the drag moves, only the prefix is looked at; the lookup and the product code test are
    // done on entry and again on the drop.
    event->setAccepted(!droppedDeviceId(event->mimeData()).isEmpty());
    update();
}

void NetworkProcessor::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->ignore();
    setDropHighlight(false);
    update();
}

void NetworkProcessor::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // Refused first, so the early return below leaves the event ignored; assignDroppedDevice
    // accepts it once the product code fits.
    event->ignore();
    setDropHighlight(false);
    // An item already bound keeps its device, whatever is dropped on it.
    if (!acceptsDrop(event->mimeData()))
        return;
    const QString id = droppedDeviceId(event->mimeData());
    quint64 productCode = 0;
    QString name;
    // Looked up again because acceptsDrop keeps the code and name it found to itself.
    if (findDroppedDevice(id, productCode, name))
        assignDroppedDevice(id, productCode, name, event);
}

// Tests the product code itself, so it doesn't rely on acceptsDrop having run. The event may be
// null, in which case the device is bound without answering a drag.
void NetworkProcessor::assignDroppedDevice(const QString& id, quint64 productCode, const QString& name,
                                           QGraphicsSceneDragDropEvent* event)
{
    if (!processorNode || productCode != processorNode->productCode())
        return;
    if (event)
        event->accept();
    if (AbstractNetworkDevice* binding = processorNode->networkDevice())
        binding->setDevice(id.toStdString(), name.toStdString());
}

} // namespace zok
