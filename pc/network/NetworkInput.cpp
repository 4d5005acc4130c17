/*
 * Draws the input box, works out its text from the bindings of the modules and leads a double
 * click or a drop to the input dialog. updateWatchedDevices() turns the current bindings into the
 * set of live devices listened to, and refreshText() picks buildDmvText() or buildNetworkText()
 * for text and tooltip. The constructor and setMode() run these two in that order. Node notices
 * reach the text by way of refreshLater() and handleAsyncUpdate(), while a Kestor input change
 * rebuilds it at once.
 */
#include "network/NetworkInput.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "network/DeviceLibraryMimeData.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneDragDropEvent>
#include <QPainter>
#include <QTextDocument>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

constexpr double inputWidth = 130;
constexpr double inputHeight = 20;
constexpr double iconSide = 16;
constexpr double iconCentreX = 12;
constexpr double iconCentreY = 10;
constexpr double cornerRadius = 5;
// Counted in corner radii: at a scale of 1 the text starts at 5 * 5 = 25, clear of the icon, whose
// right edge lies at 12 + 8 = 20 at most.
constexpr int textIndentRadii = 5;
constexpr int danteRouting = 3000;

QString tr(const char* text)
{
    return QCoreApplication::translate("NetworkInput", text);
}

QString fromStd(const std::string& value)
{
    return QString::fromStdString(value);
}

// Gives null for an empty id, without a manager or for an unknown device, so callers need a single
// test for "not online".
DanteDevice* liveDevice(const std::string& id)
{
    DanteManager* manager = DanteManager::existingInstance();
    return manager && !id.empty() ? manager->findDeviceById(id) : nullptr;
}

// Tests for steerable modules in any mode but DmvModules, so AllModules must be dealt with before,
// as bindings() does. An item without a definition belongs to neither choice.
bool isOfMode(const LineArrayItem* item, int mode)
{
    const ZokDefinitionFile* definition = item->definition();
    if (!definition)
        return false;
    if (mode == NetworkInput::DmvModules)
        return isDmvProductLine(*definition);
    return definition->acousticData && definition->acousticData->steerable;
}

// Device texts in a tooltip are shown as they are: one that Qt would take for
// markup is escaped first.
QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The style keeps runs of spaces and line breaks, which HTML would otherwise fold.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

NetworkInput::Colours& NetworkInput::colours()
{
    static Colours shared;
    return shared;
}

QRectF NetworkInput::defaultSize()
{
    return QRectF(0, 0, dpiScaleRounded(inputWidth), dpiScaleRounded(inputHeight));
}

NetworkInput::NetworkInput(LineArrayGroup* group, LineArray* array, QWidget* view, SonoplexisNotificationArea* area,
                           int mode)
    : group(group), array(array), view(view), rectangle(defaultSize()), notificationArea(area), inputMode(mode)
{
    if (node::BaseNode* owner = node())
        owner->addListener(this);
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    if (DanteManager* manager = DanteManager::instance())
        manager->addListener(this);
    const int side = dpiScaleRounded(iconSide);
    const QPixmap icon = QPixmap(theme::imagePath(QStringLiteral("line-in")))
                             .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto* iconItem = new QGraphicsPixmapItem(icon, this);
    // Places the icon by its centre: at a scale of 1, a 16 by 16 icon gets its corner at 12 - 8 =
    // 4 and 10 - 8 = 2.
    iconItem->setPos(dpiScaleRounded(iconCentreX) - icon.width() / 2.0, dpiScaleRounded(iconCentreY) - icon.height() / 2.0);
    updateWatchedDevices();
    refreshText();
}

NetworkInput::~NetworkInput()
{
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
    if (showsDmvText())
        setKestorListening(watched, false);
    for (DanteDevice* device : watched)
        device->removeListener(this);
    if (node::BaseNode* owner = node())
        owner->removeListener(this);
}

// The group goes before the array when both are set. With neither, the result is null, which is
// why callers that register or select test it.
node::BaseNode* NetworkInput::node() const
{
    return group ? static_cast<node::BaseNode*>(group) : static_cast<node::BaseNode*>(array);
}

// AllModules collects the bindings anywhere below the node. The other modes go through the speaker
// items of the array and leave out items without a network device, so with a group alone they give
// an empty list.
std::vector<NetworkDanteDevice*> NetworkInput::bindings() const
{
    if (inputMode == AllModules)
        return node::findDescendants<NetworkDanteDevice>(node());
    std::vector<NetworkDanteDevice*> found;
    if (!array)
        return found;
    for (const LineArrayItem* item : array->speakerItems(array->containsSubwoofer())) {
        if (isOfMode(item, inputMode) && item->networkDevice())
            found.push_back(item->networkDevice());
    }
    return found;
}

void NetworkInput::setMode(int mode)
{
    if (mode == inputMode)
        return;
    // showsDmvText() depends on inputMode, so the Kestor listeners must go before the mode
    // changes. Afterwards the test could turn false and leave them registered.
    if (showsDmvText())
        setKestorListening(watched, false);
    inputMode = mode;
    updateWatchedDevices();
    refreshText();
}

void NetworkInput::setWidth(float width)
{
    if (qFuzzyCompare(float(rectangle.width()), width))
        return;
    // Qt needs this call before the bounding rectangle changes, or the scene's index keeps the old
    // one.
    prepareGeometryChange();
    rectangle.setWidth(width);
    if (auto* parent = dynamic_cast<BoundsUpdater*>(parentItem()))
        parent->updateBounds();
}

bool NetworkInput::hasOnlineModules() const
{
    for (const NetworkDanteDevice* binding : bindings()) {
        if (liveDevice(binding->id()))
            return true;
    }
    return false;
}

// A group alone never shows the DMV text. An array does in DmvModules mode, when all its items are
// DMV, or when it has at least one such item and uses no ground stack plate.
bool NetworkInput::showsDmvText() const
{
    return array && (inputMode == DmvModules || array->allItemsDmv() ||
                     (!array->usesGroundStackPlate() && array->hasDmvItem(AbstractLineArray::AnyDmv)));
}

void NetworkInput::refreshText()
{
    if (showsDmvText())
        buildDmvText();
    else
        buildNetworkText();
    update();
}

// Types that start with "net" take their audio from another device; the rest count as direct. For
// "net", "analog", "net", with the analog module named "Left 1", direct ends at 1 and the text is
// "analog - Left 1". With two direct modules it is just the type of the first. With none it is
// "net - " and the source of the first binding.
void NetworkInput::buildNetworkText()
{
    const std::vector<NetworkDanteDevice*> list = bindings();
    int direct = 0;
    QString typeText;
    QString deviceText;
    for (const NetworkDanteDevice* binding : list) {
        const QString type = fromStd(binding->inputType());
        if (type.startsWith(QLatin1String("net")))
            continue;
        // The first direct binding supplies the texts, but counting goes on, because the device
        // name is added only when there is exactly one among several bindings.
        if (direct++ == 0) {
            typeText = type;
            if (type != QLatin1String("none")) {
                const DanteDevice* device = liveDevice(binding->id());
                // An offline module is shown under the name stored in its binding.
                deviceText = device ? device->name() : fromStd(binding->name());
            }
        }
    }
    if (list.empty()) {
        shownText.clear();
    } else if (direct > 0) {
        shownText = typeText;
        if (direct == 1 && list.size() > 1 && !deviceText.isEmpty())
            shownText += QStringLiteral(" - ") + deviceText;
    } else {
        const NetworkDanteDevice* first = list.front();
        const DanteDevice* source = liveDevice(first->danteSourceId());
        shownText = QStringLiteral("net - ") + (source ? source->name() : fromStd(first->danteSourceName()));
    }
    setToolTip(plainToolTip(shownText));
}

// Compares type and source of each binding with the first. If they differ, with "dante" first, the
// box shows "dante*" and the tooltip "dante (mixed)". If they agree, the routing decides the
// ending: 3000 with the source "Desk" gives "dante - Desk", while another routing, or none read,
// gives the Analog ending.
void NetworkInput::buildDmvText()
{
    bool mixed = false;
    bool first = true;
    QString firstType;
    QString firstSource;
    bool routingRead = false;
    int routing = 0;
    for (const NetworkDanteDevice* binding : bindings()) {
        const QString type = fromStd(binding->inputType());
        const QString source = fromStd(binding->danteSourceName());
        if (first) {
            firstType = type;
            firstSource = source;
            first = false;
        } else if (type != firstType || source != firstSource) {
            mixed = true;
        }
        const DanteDevice* device = liveDevice(binding->id());
        auto* kestor = device ? dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr;
        int mode = 0;
        int value = 0;
        // The first Kestor device that answers supplies the routing for the whole array. Once
        // routingRead is set, the others are not asked.
        if (kestor && !routingRead && kestor->inputModeAndRouting(mode, value)) {
            routing = value;
            routingRead = true;
        }
    }
    shownText = firstType;
    // first is still true when there were no bindings, so the text and the tooltip are then empty.
    if (first || mixed) {
        if (mixed) {
            // The tooltip is set before the star is added, so it spells out the mix without the
            // star.
            setToolTip(plainToolTip(tr("%1 (mixed)").arg(shownText)));
            shownText += QLatin1Char('*');
        } else {
            setToolTip(plainToolTip(shownText));
        }
        return;
    }
    if (routingRead && routing == danteRouting)
        shownText += firstSource.isEmpty() ? tr(" - Dante") : QStringLiteral(" - ") + firstSource;
    else
        shownText += tr(" - Analog");
    setToolTip(plainToolTip(shownText));
}

// Changes the registrations by difference: going from devices A and B to B and C adds C, removes A
// and leaves B alone. Must run whenever the bindings or the live devices may have changed.
void NetworkInput::updateWatchedDevices()
{
    std::set<DanteDevice*> collected;
    for (const NetworkDanteDevice* binding : bindings()) {
        if (DanteDevice* device = liveDevice(binding->id()))
            collected.insert(device);
    }
    for (DanteDevice* device : collected) {
        if (!watched.count(device))
            device->addListener(this);
    }
    for (DanteDevice* device : watched) {
        if (!collected.count(device))
            device->removeListener(this);
    }
    const std::set<DanteDevice*> before = watched;
    watched = collected;
    if (showsDmvText()) {
        // The Kestor listeners are taken off the whole old set and put on the whole new one. A
        // device in both sets is thus not registered twice, and one whose Kestor specifics
        // appeared after it was first watched is picked up too.
        setKestorListening(before, false);
        setKestorListening(watched, true);
    }
}

void NetworkInput::setKestorListening(const std::set<DanteDevice*>& devices, bool on)
{
    for (DanteDevice* device : devices) {
        if (auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics())) {
            if (on)
                kestor->addInputListener(this);
            else
                kestor->removeInputListener(this);
        }
    }
}

void NetworkInput::refreshLater()
{
    triggerAsyncUpdate(0, refreshDelayMs);
}

void NetworkInput::handleAsyncUpdate()
{
    refreshText();
}

// The cases are tried in order and the first that fits ends the handler: a binding, then an array
// on its own, then a group and what lies below it, and last the Dante device tree.
void NetworkInput::nodeChanged(const Notice& notice)
{
    node::BaseNode* source = notice.source;
    if (!source)
        return;
    if (dynamic_cast<NetworkDanteDevice*>(source)) {
        refreshLater();
        return;
    }
    node::BaseNode* owner = node();
    const bool belowOwner = owner && source != owner && source->hasAncestor(owner);
    const bool specificsAdded = notice.kind == Notice::Added && dynamic_cast<DanteDeviceSpecifics*>(source);
    if (array && !group) {
        // New Kestor specifics count wherever they appear, since the device needs its input
        // listener before it can report changes.
        const bool kestorAdded = notice.kind == Notice::Added && dynamic_cast<DanteDeviceSpecificsKestor*>(source);
        if (belowOwner || kestorAdded) {
            updateWatchedDevices();
            refreshLater();
        }
        return;
    }
    if (source == owner || belowOwner) {
        updateWatchedDevices();
        // Changes of the group itself, and plain Changed notices below it, update the watched set
        // but do not ask for new text.
        if (source != owner && notice.kind != Notice::Changed)
            refreshLater();
        return;
    }
    // For a group, news from the Dante side matters only when the node lies in a device: a changed
    // receive channel or newly added specifics can alter the source shown.
    const bool rxChanged = notice.kind == Notice::Changed && dynamic_cast<DanteRxChannel*>(source);
    if ((specificsAdded || rxChanged) && findParentDanteDevice(source))
        refreshLater();
}

void NetworkInput::deviceAdded(DanteDevice*)
{
    updateWatchedDevices();
}

void NetworkInput::deviceRemoved(DanteDevice* device)
{
    // The record goes once the notice is over, so it is dropped now whatever the
    // bindings say.
    if (watched.erase(device)) {
        // Reached only if the device was in the set, so listeners are removed just where they were
        // added.
        device->removeListener(this);
        if (auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()))
            kestor->removeInputListener(this);
    }
    updateWatchedDevices();
}

void NetworkInput::inputChanged(int, int, bool)
{
    // The arguments are not used, as the text is read anew from all bindings. The DMV text can be
    // built directly because Kestor listeners are added only when showsDmvText() holds.
    buildDmvText();
    update();
}

QRectF NetworkInput::boundingRect() const
{
    // The frame is drawn centred on the rectangle's edge, so part of the pen falls outside it. At
    // a scale of 1, a box of 130 by 20 reports 132 by 22.
    const double margin = dpiScale(1);
    return rectangle.adjusted(-margin, -margin, margin, margin);
}

void NetworkInput::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const Colours& set = colours();
    const QPen pen = framePen(set.selection, set.themedPen);
    const int radius = int(dpiScale(cornerRadius));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(set.fill);
    painter->drawRoundedRect(rectangle, radius, radius);
    painter->setPen(set.text);
    const int indent = textIndentRadii * radius;
    const QRectF textArea = rectangle.adjusted(indent, 0, 0, 0);
    // The width left for the text is that of the box less the indent, 130 - 25 = 105 at a scale of
    // 1. Cutting in the middle keeps both the type at the start and the end of the device name.
    const QString elided = painter->fontMetrics().elidedText(shownText, Qt::ElideMiddle, int(rectangle.width()) - indent);
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, elided);
}

void NetworkInput::selectNode()
{
    if (node::BaseNode* owner = node())
        SelectionManager::instance()->select(owner, false);
}

QVariant NetworkInput::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Comes after Qt has changed the state, so value holds the new one. Each change still goes on
    // to the base class.
    if (change == ItemSelectedHasChanged)
        followSelection(node(), value.toBool());
    return NetworkChildItem::itemChange(change, value);
}

void NetworkInput::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    selectNode();
    if (hasOnlineModules()) {
        openInputDialog(node(), nullptr);
        return;
    }
    showThemedMessageBox(QMessageBox::Warning, tr("Modules are offline or unassigned."),
                         tr("To select array input, the array must have online and assigned modules."),
                         QMessageBox::Ok, view);
}

// Does nothing without a window opener. A null preselected device opens the dialog with no device
// chosen in advance.
void NetworkInput::openInputDialog(node::BaseNode* target, DanteDevice* preselected)
{
    if (DeviceWindowOpener* opener = deviceWindowOpener())
        opener->runInputDialog(target, inputMode, preselected, view);
}

// Needs an online module in the array as well as a dragged key that the manager can resolve, so an
// offline array refuses every drag.
bool NetworkInput::acceptsDrop(const QMimeData* mime)
{
    if (!mime || !hasOnlineModules())
        return false;
    const QString key = danteKeyOfDrag(mime);
    DanteManager* manager = DanteManager::existingInstance();
    return !key.isEmpty() && manager && manager->findDeviceById(key);
}

void NetworkInput::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // Refused first and accepted only after the test, because Qt sends an item the later move and
    // drop events only if it accepted the enter event.
    event->setAccepted(false);
    const bool accepted = acceptsDrop(event->mimeData());
    if (accepted)
        event->accept();
    setDropHighlight(accepted);
}

void NetworkInput::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (qobject_cast<const DeviceLibraryMimeData*>(event->mimeData()))
        event->accept();
    update();
}

void NetworkInput::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    setDropHighlight(false);
    update();
}

void NetworkInput::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // Cleared before the key is tested, so that a drop without a Dante key ends the highlight too.
    setDropHighlight(false);
    const QString key = danteKeyOfDrag(event->mimeData());
    if (key.isEmpty())
        return;
    event->accept();
    DanteManager* manager = DanteManager::existingInstance();
    DanteDevice* device = manager ? manager->findDeviceById(key) : nullptr;
    selectNode();
    openInputDialog(node(), device);
}

} // namespace zok
