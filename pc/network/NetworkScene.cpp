/*
 * Turns the arrays, groups and processors of a document into scene items and turns drops on empty
 * space into new document content. Items are made by rebuild when a model is set and by
 * nodeChanged when a node is added, and both go through placeItem for a position. A drop does not
 * create items directly: it triggers an application action or adds an array to the document, whose
 * add notice then brings the item. While a drag is under way, canAcceptDrop keeps its last answer
 * by drag key, because move events come far more often than the answer changes.
 */
#include "network/NetworkScene.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "gui/ApplicationActions.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkView.h"

#include <QAction>
#include <QDebug>
#include <QGraphicsItem>
#include <QGraphicsSceneDragDropEvent>
#include <QRegion>
#include <QTransform>

#include <memory>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

// Applied to the occupied rectangles and to the new item alike, so an item fitted into a gap stays
// at least 10 away from its neighbours.
constexpr int placementMargin = 5;
// Number of characters cut off the drag text to get the key. The prefixes compared against that
// text must have this length, or the key comes out wrong.
constexpr int dragPrefixLength = 4;
constexpr float droppedAirlossIntensity = 5.0f;
constexpr const char* addLineArrayAction = "actionAddLineArray";
constexpr const char* addProcessorAction = "actionAddProcessor";

// With the margin of 5, a rectangle at 0,0 of 100 by 50 becomes one at -5,-5 of 110 by 60.
QRect grown(const QRect& rect)
{
    return rect.adjusted(-placementMargin, -placementMargin, placementMargin, placementMargin);
}

// The model of the amplifier the tree knows by that key, first hit by family; empty
// when no manager knows it. Only the Tarix records held are asked: looking up one
// the manager lacks would make it, and announce it, for a drag.
QString draggedAmplifierProduct(const QString& key)
{
    if (const TarixManager* tarix = TarixManager::existingInstance()) {
        if (const TarixDevice* device = tarix->devices().value(TarixManager::deviceKey(key)))
            return device->modelName();
    }
    if (QuembraManager* quembra = QuembraManager::existingInstance()) {
        if (const QuembraDevice* device = quembra->deviceByUid(key))
            return productNameFromCode(device->productCode());
    }
    if (const HaverstrandDeviceManager* haverstrand = HaverstrandDeviceManager::existingInstance()) {
        if (const HaverstrandDevice* device = haverstrand->findDevice(key))
            return device->model();
    }
    return QString();
}

// Empty when the manager, the device or its specifics are missing, which isOwnedDragProduct then
// refuses.
QString draggedDanteProduct(const QString& key)
{
    const DanteManager* manager = DanteManager::existingInstance();
    const DanteDevice* device = manager ? manager->findDeviceById(key) : nullptr;
    return device && device->specifics() ? device->specifics()->productName() : QString();
}

// The product must be listed in the inventory setting and also have a definition in the library.
// Both are read afresh on each call.
bool isOwnedDragProduct(const QString& product)
{
    if (product.isEmpty())
        return false;
    const QStringList inventory = WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
    return inventory.contains(product) && DefinitionLibrary::instance()->findByIdent(product);
}

// Null for mime data of another class, which is how drags that did not start in the device tree
// are told apart.
const DeviceLibraryMimeData* sceneDragData(const QMimeData* mime)
{
    return qobject_cast<const DeviceLibraryMimeData*>(mime);
}

// A new array of the document starts with the air-loss range and intensity of a
// new design.
void resetDroppedAirloss(AbstractLineArray* array)
{
    array->resetAirlossFractions();
    array->changeAirlossIntensity(droppedAirlossIntensity);
}

} // namespace

NetworkScene::NetworkScene(NetworkView* view) : QGraphicsScene(view), owner(view) {}

NetworkScene::~NetworkScene()
{
    forgetModel();
}

// Stops listening before the pointer is dropped, then deletes the items. Without a document it
// just empties the scene, so it can be called at any time.
void NetworkScene::forgetModel()
{
    if (document)
        document->removeListener(this);
    document = nullptr;
    clear();
}

void NetworkScene::setModel(Model* model)
{
    // Also when the same model is set again: the listener is taken off before it is added, so it
    // is never registered twice.
    forgetModel();
    document = model;
    if (document)
        document->addListener(this);
    rebuild();
}

void NetworkScene::rebuild()
{
    clear();
    if (!document)
        return;
    // Nodes that are neither a group nor a line array get no item, and neither do processors for
    // which createNetworkProcessor returns null.
    for (AbstractLineArray* node : document->arrays()) {
        if (auto* group = dynamic_cast<LineArrayGroup*>(node))
            placeItem(new NetworkLineArrayGroup(group, owner, notificationArea));
        else if (auto* array = dynamic_cast<LineArray*>(node))
            placeItem(new NetworkLineArray(array, owner, notificationArea));
    }
    for (ProcessorNode* node : document->processors().processors()) {
        if (NetworkProcessor* item = createNetworkProcessor(dynamic_cast<Processor*>(node), owner))
            placeItem(item);
    }
}

void NetworkScene::placeItem(QGraphicsItem* item)
{
    QPointF position;
    auto* child = dynamic_cast<NetworkChildItem*>(item);
    // The free position is worked out before the item joins the scene, so that it does not count
    // as an obstacle to itself.
    if (!child || !child->storedPosition(position))
        position = findFreePosition(item);
    item->setPos(position);
    addItem(item);
}

// Builds a region of all grown top-level items and searches the holes inside its outline for the
// left-most one that takes the grown item. Only the outline is searched; when no hole fits, the
// start values give a place at its right edge.
QPointF NetworkScene::findFreePosition(const QGraphicsItem* item) const
{
    QRegion occupied;
    for (const QGraphicsItem* other : items()) {
        // Child items are skipped because their pos is relative to the parent, not to the scene.
        if (other->parentItem() || other == item)
            continue;
        const QRectF bounds = other->boundingRect();
        occupied += grown(QRectF(other->pos(), bounds.size()).toRect());
    }
    const QRect outline = occupied.boundingRect();
    const QRegion free = QRegion(outline).subtracted(occupied);
    const QRect candidate = grown(item->boundingRect().toRect());
    // Fallback when nothing fits. With a single item of 100 by 50 at 0,0 the outline starts at
    // -5,-5 and is 110 wide, so bestX is 104 and the new item goes to 109,0.
    int bestX = outline.left() + outline.width() - 1;
    int bestY = outline.top();
    for (const QRect& column : free) {
        // A region is stored as many small rectangles, and a fitting place may span several. So
        // the left of each one is paired with the top of each other one, and the whole candidate
        // is tested against the region.
        for (const QRect& row : free) {
            QRect moved = candidate;
            moved.moveTopLeft(QPoint(column.left(), row.top()));
            // The strict comparison keeps the first fitting row among places with the same left
            // edge.
            if (column.left() < bestX && QRegion(moved).subtracted(free).isEmpty()) {
                bestX = column.left();
                bestY = row.top();
            }
        }
    }
    // The candidate was grown, so the margin is added back to get from its corner to that of the
    // item itself.
    return QPointF(bestX + placementMargin, bestY + placementMargin);
}

void NetworkScene::nodeChanged(const Notice& notice)
{
    // The document itself is going, so the listener and the pointer must be given up now, before
    // anything can use them again.
    if (notice.source == document && notice.kind == Notice::Removed) {
        forgetModel();
        return;
    }
    if (notice.kind != Notice::Added || !notice.source)
        return;
    if (auto* group = dynamic_cast<LineArrayGroup*>(notice.source)) {
        placeItem(new NetworkLineArrayGroup(group, owner, notificationArea));
        return;
    }
    if (auto* array = dynamic_cast<LineArray*>(notice.source)) {
        // A column of a group is shown by the group's item.
        if (!findParentLineArrayGroup(array))
            placeItem(new NetworkLineArray(array, owner, notificationArea));
        return;
    }
    if (auto* processor = dynamic_cast<Processor*>(notice.source)) {
        if (NetworkProcessor* item = createNetworkProcessor(processor, owner))
            placeItem(item);
    }
}

bool NetworkScene::canAcceptDrop(const QMimeData* data)
{
    const DeviceLibraryMimeData* mime = sceneDragData(data);
    if (!mime)
        return false;
    // Move events of one drag share a key and stop here. A change of the inventory during the drag
    // is therefore not noticed until the next key.
    if (mime->dragId == cachedKey)
        return cachedAnswer;
    ++lookups;
    // A drag that carries a recognised array is accepted without any lookup; otherwise the text
    // prefix decides which manager is asked for the product.
    bool answer = mime->hasArray;
    if (!answer) {
        const QString text = mime->text();
        const QString key = text.mid(dragPrefixLength);
        if (text.startsWith(QLatin1String(DeviceLibraryMimeData::dantePrefix)))
            answer = isOwnedDragProduct(draggedDanteProduct(key));
        else if (text.startsWith(QLatin1String(DeviceLibraryMimeData::processorPrefix)))
            answer = isOwnedDragProduct(draggedAmplifierProduct(key));
    }
    // Refusals are kept as well, so an unwanted drag is looked up just once too.
    cachedKey = mime->dragId;
    cachedAnswer = answer;
    return answer;
}

// The flag on counts only without mime data. With data each child item answers for itself, so some
// may light up while others stay dark.
void NetworkScene::highlightDropTargets(bool on, const QMimeData* mime)
{
    for (QGraphicsItem* item : items()) {
        if (auto* child = dynamic_cast<NetworkChildItem*>(item))
            child->setDropHighlight(mime ? child->acceptsDrop(mime) : on);
    }
}

bool NetworkScene::itemUnder(const QPointF& scenePosition) const
{
    return itemAt(scenePosition, QTransform()) != nullptr;
}

// Shared by enter and move. Over an item the base class passes the event on and the item decides;
// over empty space the scene decides and refreshes the highlights.
void NetworkScene::dragOver(QGraphicsSceneDragDropEvent* event, bool entering)
{
    if (!event->mimeData()) {
        event->ignore();
        return;
    }
    // A move starts out refused, so acceptance at an earlier cursor position does not carry over
    // to this one.
    if (!entering)
        event->setAccepted(false);
    if (itemUnder(event->scenePos())) {
        if (entering)
            QGraphicsScene::dragEnterEvent(event);
        else
            QGraphicsScene::dragMoveEvent(event);
        return;
    }
    if (canAcceptDrop(event->mimeData()))
        event->setAccepted(true);
    highlightDropTargets(true, event->mimeData());
}

void NetworkScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    dragOver(event, true);
}

void NetworkScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    dragOver(event, false);
}

void NetworkScene::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setAccepted(false);
    highlightDropTargets(false, nullptr);
    if (itemUnder(event->scenePos()))
        QGraphicsScene::dragLeaveEvent(event);
    event->setAccepted(true);
}

void NetworkScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!event->mimeData()) {
        event->ignore();
        return;
    }
    event->setAccepted(false);
    // Cleared before the drop is handled, since the early returns below would otherwise leave
    // items highlighted.
    highlightDropTargets(false, nullptr);
    if (itemUnder(event->scenePos())) {
        QGraphicsScene::dropEvent(event);
        return;
    }
    const DeviceLibraryMimeData* mime = sceneDragData(event->mimeData());
    if (!mime)
        return;
    event->setAccepted(true);
    const QString text = mime->text();
    qDebug() << text;
    // The prefixes are tested before hasArray, so a text with a known prefix takes the action
    // route even when the data also holds an array.
    if (text.startsWith(QLatin1String(DeviceLibraryMimeData::libraryPrefix))
        || text.startsWith(QLatin1String(DeviceLibraryMimeData::dantePrefix))) {
        const QString payload = text.mid(dragPrefixLength);
        if (!payload.isEmpty())
            triggerAction(addLineArrayAction, payload);
    } else if (text.startsWith(QLatin1String(DeviceLibraryMimeData::processorPrefix))) {
        const QString payload = text.mid(dragPrefixLength);
        // The action receives the key behind a marker: a key of A1 arrives as drop/A1.
        if (!payload.isEmpty())
            triggerAction(addProcessorAction, QStringLiteral("drop/%1").arg(payload));
    } else if (mime->hasArray) {
        dropRecognisedArray(*mime);
    }
}

void NetworkScene::triggerAction(const char* objectName, const QVariant& data)
{
    if (!owner)
        return;
    QAction* action = findApplicationAction(QLatin1String(objectName));
    if (!action)
        return;
    // The payload travels in the action's data. It is cleared after trigger has returned, so that
    // a later use of the same action from elsewhere does not see the key of an old drop.
    action->setData(data);
    action->trigger();
    action->setData(QVariant());
}

// The dialog works on a copy. When it is cancelled, or when there is no opener, false is returned
// and the caller's array stays as it was.
bool NetworkScene::chooseOrientation(SelfRecognizedArray& array)
{
    DeviceWindowOpener* opener = deviceWindowOpener();
    SelfRecognizedArray chosen = array;
    if (!opener || !opener->runOrientationDialog(chosen, owner))
        return false;
    array = chosen;
    return true;
}

void NetworkScene::dropRecognisedArray(const DeviceLibraryMimeData& mime)
{
    if (!document)
        return;
    SelfRecognizedArray array = mime.array;
    // Subwoofers ask for an orientation only when the opposite flip state builds a group;
    // cancelling ends the drop with nothing added.
    if (array.isSubwooferArray() && array.buildsGroup(!array.isFlipped())) {
        if (!chooseOrientation(array))
            return;
    } else if (array.isKestor()) {
        // The number of candidates decides: none gives the warning and no array, exactly one is
        // taken without asking, and two or more open the orientation dialog.
        const std::vector<SelfRecognizedArray> arrangements = array.candidates();
        if (arrangements.empty()) {
            showThemedMessageBox(QMessageBox::Warning, QStringLiteral("Unable to Create Array"),
                                 QStringLiteral("The detected array is in an unsupported or invalid configuration. "
                                                "To work around this, you may try assigning each device "
                                                "individually to an existing array."),
                                 QMessageBox::Ok, owner);
            return;
        }
        if (arrangements.size() == 1)
            array = arrangements.front();
        else if (!chooseOrientation(array))
            return;
    }
    // Reset before the copy joins the document, whose add notice is then the one
    // undo step of the drop.
    if (LineArrayGroup* group = array.lineArrayGroup()) {
        auto* copy = new LineArrayGroup(*group);
        resetDroppedAirloss(copy);
        document->addArray(copy);
    } else if (LineArray* line = array.lineArray(false)) {
        auto* copy = new LineArray(*line);
        // A line without steerable items keeps the air-loss values it was copied with, whereas a
        // group is reset in every case.
        if (copy->hasSteerableItem())
            resetDroppedAirloss(copy);
        document->addArray(copy);
    }
}

} // namespace zok
