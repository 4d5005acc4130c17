/*
 * Draws one module of a line array as a bar and keeps its Dante warning current. Model notices and
 * Dante callbacks lead to updateStatus(), which works out a level and parks it in pendingLevel;
 * handleAsyncUpdate() later hands it to setWarning(), which creates or deletes the sign and the
 * symbol. The context menu and a drop both assign devices by writing to the object that binding()
 * returns. lineItem becomes null once the model removes the module, so code using it has to test
 * it, and danteRunning gates the device callbacks and the delayed update.
 */
#include "network/NetworkLineArrayItem.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/DanteDeviceBindings.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetworkDanteStatusItem.h"

#include <QDebug>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

Q_DECLARE_METATYPE(zok::node::BaseNode*)

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

constexpr double itemWidth = 120;
constexpr double itemHeight = 20;
constexpr double lampInset = 5;
constexpr double iconSide = 16;
constexpr double cornerRadius = 5;
// Counted in corner radii, not pixels: at a scale factor of 1 the label starts at 5 * 5 = 25,
// clear of the icon, which ends at 3 + 16 = 19 at most.
constexpr int textIndentRadii = 5;
constexpr int themedFrameFactor = 140;
// The type of a product definition's image that the module bar shows.
constexpr qint32 iconImageType = 3;

bool sameProduct(const DanteDevice* device, const QString& baseProduct)
{
    return device && device->specifics() && device->specifics()->productName() == baseProduct;
}

DanteManager* manager()
{
    return DanteManager::existingInstance();
}

} // namespace

NetworkLineArrayItem::NetworkLineArrayItem(LineArrayItem* item, QWidget* view, SonoplexisNotificationArea* area)
    : lineItem(item),
      box(0, 0, dpiScaleRounded(itemWidth), dpiScaleRounded(itemHeight)),
      view(view),
      notificationArea(area)
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    setData(0, QVariant::fromValue<node::BaseNode*>(item));
    if (lineItem) {
        const ZokDefinitionFile* definition = lineItem->definition();
        dmvLine = definition && isDmvProductLine(*definition);
        lineItem->addListener(this);
        if (DanteManager* dante = DanteManager::instance())
            dante->addListener(this);
    }
    buildChildren();
    danteRunning = manager() && manager()->isWorkerRunning();
    if (danteRunning)
        updateStatus(nullptr, nullptr);
}

// Both listener registrations were made with a raw this, so they end here; after a Removed notice
// lineItem is already null. The lamp and the icon are child items, which QGraphicsItem deletes
// with their parent.
NetworkLineArrayItem::~NetworkLineArrayItem()
{
    if (DanteManager* dante = manager())
        dante->removeListener(this);
    if (lineItem)
        lineItem->removeListener(this);
    deleteIndicators();
}

// Codes not listed count as no warning: 14 gives NoWarning, 15 and 33 give NetworkError, 34 gives
// NoWarning again. updateStatus() may still raise NoWarning to NotFinalized when the source device
// is absent.
int NetworkLineArrayItem::levelOfStatus(quint32 code)
{
    switch (code) {
    case 1:
    case 2:
    case 7:
    case 8:
        return NotFinalized;
    case 3:
        return NetworkError;
    default:
        break;
    }
    if ((code >= 15 && code <= 33) || (code >= 64 && code <= 68))
        return NetworkError;
    return NoWarning;
}

QString NetworkLineArrayItem::levelText(int level)
{
    if (level == NetworkError)
        return tr("A Dante network error has been\ndiscovered for this module. See\nDante Controller for more "
                  "information.");
    if (level == NotFinalized)
        return tr("The Dante network connection to this\nmodule has not been finalized yet. See\nDante Controller "
                  "for more information.");
    return QString();
}

QString NetworkLineArrayItem::dspMismatchText()
{
    return tr("DSP Software versions mismatch. Please reinstall firmware.");
}

NetworkDanteDevice* NetworkLineArrayItem::binding() const
{
    return lineItem ? lineItem->networkDevice() : nullptr;
}

// prepareGeometryChange() has to come before box changes, because boundingRect() is derived from
// box and the scene must still find the old area. buildChildren() then moves the lamp to the new
// right edge.
void NetworkLineArrayItem::setWidth(double width)
{
    prepareGeometryChange();
    box.setWidth(width);
    buildChildren();
}

QString NetworkLineArrayItem::labelText() const
{
    if (!lineItem)
        return QString();
    const LineArray* array = lineItem->parentArray();
    // The two-argument arg() fills both places in one pass, so a label that itself contains "%2"
    // is not substituted again.
    return QStringLiteral("%1: %2").arg(array ? array->itemLabel(lineItem) : QString(), lineItem->productDisplayName());
}

double NetworkLineArrayItem::fittingWidth() const
{
    // Painted in the font of the view that shows the scene, with a radius to spare
    // for the rounding of text widths.
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    QFont bold = views.isEmpty() ? QFont() : views.front()->font();
    bold.setWeight(QFont::Bold);
    const int radius = dpiScaleRounded(cornerRadius);
    const double lampRoom = lamp ? lamp->boundingRect().width() + dpiScaleRounded(lampInset) : 0.0;
    // The sum mirrors paint(): five radii of indent, one of gap before the lamp and the spare one.
    // At a scale factor of 1 a 100-wide label needs 7 * 5 + 100 = 135, plus the lamp's width and
    // its inset of 5.
    return (textIndentRadii + 2) * radius + QFontMetrics(bold).horizontalAdvance(labelText()) + lampRoom;
}

// Can be called repeatedly: the lamp and the icon are made once, when their data is first
// available, and afterwards are only put in place again. setWidth() and a change of the binding
// rely on this.
void NetworkLineArrayItem::buildChildren()
{
    if (NetworkDanteDevice* network = binding()) {
        if (!lamp)
            lamp = new NetworkDanteStatusItem(view, network);
        lamp->setParentItem(this);
        const int inset = dpiScaleRounded(lampInset);
        lamp->setPos(box.x() + box.width() - lamp->boundingRect().width() - inset, box.y() + inset);
    }
    if (!iconItem && lineItem) {
        const DefinitionLibrary* library = DefinitionLibrary::instance();
        const ZokDefinitionFile* definition = library ? library->findByIdent(lineItem->productId()) : nullptr;
        const QImage* image = nullptr;
        if (definition) {
            for (const DefinitionImage& entry : definition->images) {
                if (entry.view == iconImageType) {
                    image = definition->packageImage(entry.file);
                    break;
                }
            }
        }
        if (image) {
            const int side = dpiScaleRounded(iconSide);
            iconItem = new QGraphicsPixmapItem(
                QPixmap::fromImage(image->scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)), this);
        }
    }
    if (iconItem) {
        const QRectF icon = iconItem->boundingRect();
        // The icon is centred in a square as high as the bar, but kept 3 scaled units from the
        // edge: at a scale factor of 1, a 16-wide icon would get (20 - 16) / 2 = 2 and is put at
        // 3, a 10-wide one at 5.
        iconItem->setPos(std::max(3 * dpiScale(1), (box.height() - icon.width()) / 2), (box.height() - icon.height()) / 2);
    }
}

// Works out the warning level without showing it yet. changed and removed name the device a
// callback was about and are only compared, never dereferenced; both null asks for an
// unconditional recalculation. Unless the manager knows the bound device, nothing is touched.
void NetworkLineArrayItem::updateStatus(DanteDevice* changed, DanteDevice* removed)
{
    NetworkDanteDevice* network = binding();
    DanteManager* dante = manager();
    DanteDevice* device = network && dante && network->hasDevice() ? dante->findDeviceById(network->id()) : nullptr;
    if (!lineItem || !device)
        return;
    const QString inputType = QString::fromStdString(network->inputType());
    // The watched input types differ between product lines: "dante" counts on a DMV line and is
    // ignored elsewhere, where "net" and "netaux" count. With an unwatched type the level stays
    // NoWarning whatever the subscription says.
    const bool typeWatched = dmvLine ? (inputType == QLatin1String("auto") || inputType == QLatin1String("dante"))
                                     : (inputType == QLatin1String("net") || inputType == QLatin1String("netaux"));
    int level = NoWarning;
    if (!device->rxChannels().empty() && typeWatched) {
        const DanteRxChannel* channel = device->rxChannels().front();
        const DanteDevice* source =
            channel->subscribedDevice.isEmpty() ? nullptr : dante->getDevice(channel->subscribedDevice);
        // A notice about some other device leaves the module's warning as it is.
        if (changed && changed != device && changed != source)
            return;
        if (!channel->subscribedDevice.isEmpty()) {
            level = levelOfStatus(channel->subscriptionStatus);
            // A code without a warning is not enough, the source must be present too. Code 9 from
            // a known source stays NoWarning, but becomes NotFinalized when the source is unknown
            // or is the device being removed.
            if (level == NoWarning && (!source || source == removed))
                level = NotFinalized;
        }
    }
    auto* dornet = dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics());
    extraMessage = dornet && !dornet->softwareInfo.allVersionsEqual() ? dspMismatchText() : QString();
    // The delayed update reads these fields only when it runs, so a level overwritten before then
    // is not shown. The cleared pendingText makes setWarning() use the level's standard text.
    pendingLevel = level;
    pendingText.clear();
    triggerAsyncUpdate(0, warningDelayMs);
    update();
}

void NetworkLineArrayItem::handleAsyncUpdate()
{
    // An update still pending when the Dante layer stopped is void.
    if (danteRunning)
        setWarning(pendingLevel, pendingText);
}

void NetworkLineArrayItem::deleteIndicators()
{
    delete errorSignItem;
    errorSignItem = nullptr;
    delete warningSymbolItem;
    warningSymbolItem = nullptr;
}

QGraphicsPixmapItem* NetworkLineArrayItem::makeIndicator(const char* image, double height, const QString& tip)
{
    const QPixmap pixmap =
        QPixmap(QLatin1String(image)).scaledToHeight(qMax(1, qRound(height)), Qt::SmoothTransformation);
    auto* indicator = new QGraphicsPixmapItem(pixmap, this);
    const double x = dpiScaleRounded(1);
    indicator->setPos(box.x() + 3 * x, box.y() + 2 * x);
    indicator->setToolTip(tip);
    return indicator;
}

// NetworkError uses the sign and NotFinalized the symbol; an empty text is replaced by the level's
// own. extraMessage goes on the symbol, below that text: a network error with a DSP mismatch shows
// the sign with the error text and the symbol with both texts.
void NetworkLineArrayItem::setWarning(int level, QString text)
{
    const double x = dpiScaleRounded(1);
    bool renewSymbol = false;
    if (level == NoWarning || !danteRunning) {
        deleteIndicators();
    } else if (level == NetworkError) {
        if (text.isEmpty())
            text = levelText(NetworkError);
        delete warningSymbolItem;
        warningSymbolItem = nullptr;
        // levelShown still holds the previous level here, as it is written last. If the sign is
        // already up for this level only its tip changes, so the item is not made anew on each
        // update.
        if (errorSignItem && levelShown == NetworkError) {
            errorSignItem->setToolTip(text);
        } else {
            delete errorSignItem;
            errorSignItem = makeIndicator(errorSignImage, box.height() - 3 * x, text);
        }
    } else if (level == NotFinalized) {
        if (text.isEmpty())
            text = levelText(NotFinalized);
        delete errorSignItem;
        errorSignItem = nullptr;
        renewSymbol = !(warningSymbolItem && levelShown == NotFinalized);
    }
    if (!extraMessage.isEmpty()) {
        text = text.isEmpty() ? extraMessage : text + QStringLiteral("\n\n") + extraMessage;
        renewSymbol = true;
    }
    if (renewSymbol) {
        delete warningSymbolItem;
        warningSymbolItem = makeIndicator(warningSymbolImage, box.height(), text);
    }
    levelShown = level;
}

void NetworkLineArrayItem::nodeChanged(const Notice& notice)
{
    if (!lineItem)
        return;
    // The pointer is dropped at once, while deletion waits for the event loop because this runs
    // inside the model's notification. Callbacks that arrive in between find lineItem null.
    if (notice.source == lineItem && notice.kind == Notice::Removed) {
        lineItem->removeListener(this);
        lineItem = nullptr;
        deleteLater();
        return;
    }
    if (notice.kind != Notice::Changed)
        return;
    if (notice.source == lineItem) {
        if (lamp)
            lamp->triggerAsyncUpdate(0, 0);
    } else if (notice.source && notice.source == binding()) {
        // A lamp may be needed now. Passing no device keeps updateStatus() from discarding the
        // call as being about another device.
        buildChildren();
        updateStatus(nullptr, nullptr);
    }
}

// Selection runs both ways: itemChange() reports what happens in the scene, and this applies what
// is reported from outside. Setting only a differing state keeps the two from answering each other
// endlessly.
void NetworkLineArrayItem::selectionChanged(int kind, node::BaseNode* node)
{
    if (!lineItem || node != lineItem)
        return;
    const bool selected = kind == Selected;
    if (isSelected() != selected)
        setSelected(selected);
}

void NetworkLineArrayItem::danteStopped()
{
    // Cleared first, so that setWarning() takes its removing branch and a delayed update still to
    // come is ignored.
    danteRunning = false;
    setWarning(NoWarning, QString());
    update();
}

void NetworkLineArrayItem::danteStarted()
{
    danteRunning = true;
}

void NetworkLineArrayItem::deviceAdded(DanteDevice* device)
{
    if (danteRunning)
        updateStatus(device, nullptr);
}

void NetworkLineArrayItem::deviceChanged(DanteDevice* device)
{
    if (danteRunning)
        updateStatus(device, nullptr);
}

// Passed as removed instead of changed, so the call is not filtered out and a source that is the
// departing device counts as absent.
void NetworkLineArrayItem::deviceRemoved(DanteDevice* device)
{
    if (danteRunning)
        updateStatus(nullptr, device);
}

// Takes only a position that has a binding but no device yet, and only a dragged device that the
// manager knows and whose product name equals the module's base name.
bool NetworkLineArrayItem::acceptsDrop(const QMimeData* mime)
{
    NetworkDanteDevice* network = binding();
    if (!network || network->hasDevice() || !lineItem)
        return false;
    const QString key = danteKeyOfDrag(mime);
    const DanteDevice* device = key.isEmpty() || !manager() ? nullptr : manager()->findDeviceById(key);
    return sameProduct(device, lineItem->productBaseName());
}

void NetworkLineArrayItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const bool accepted = acceptsDrop(event->mimeData());
    event->setAccepted(accepted);
    setDropHighlight(accepted);
    update();
}

void NetworkLineArrayItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (qobject_cast<const DeviceLibraryMimeData*>(event->mimeData()))
        event->accept();
    update();
}

void NetworkLineArrayItem::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    setDropHighlight(false);
    update();
}

void NetworkLineArrayItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight is taken off before any return.
    setDropHighlight(false);
    if (!qobject_cast<const DeviceLibraryMimeData*>(event->mimeData()))
        return;
    qDebug() << "Module drop:" << event->mimeData()->text();
    const QString key = danteKeyOfDrag(event->mimeData());
    NetworkDanteDevice* network = binding();
    // A position already bound keeps its device: the drag was refused on entry.
    if (key.isEmpty() || !network || network->hasDevice())
        return;
    event->accept();
    // A device the manager does not find is still bound, by its key and without a name.
    const DanteDevice* device = manager() ? manager()->findDeviceById(key) : nullptr;
    if (device)
        network->setDevice(device->id().toStdString(), device->name().toStdString());
    else
        network->setDevice(key.toStdString(), std::string());
}

void NetworkLineArrayItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!lineItem)
        return;
    QMenu menu(view);
    const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(view);
    if (builder)
        builder->buildContextMenu(&menu, lineItem);
    SelectionManager::instance()->select(lineItem, false);
    // A null anchor makes QMenu append at the end, so the entries below appear without a builder
    // too.
    QAction* anchor = builder ? builder->anchor(ContextMenuBuilder::DeviceAnchor) : nullptr;
    const auto insert = [&](QAction* action) { menu.insertAction(anchor, action); };
    NetworkDanteDevice* network = binding();
    QAction* unassign = nullptr;
    // Whatever triggers the entry, the click or a shortcut, it is the chosen one.
    QAction* chosen = nullptr;
    if (network && network->hasDevice()) {
        unassign = new QAction(tr("Unassign"), &menu);
        insert(unassign);
        menu.insertSeparator(anchor);
    } else if (network) {
        // Only devices that are not yet bound and are of the module's product are offered, sorted
        // by name. The submenu is inserted even when that leaves none.
        DanteDeviceMap bound;
        DanteDeviceMap unbound;
        splitDanteDevicesByBinding(dynamic_cast<Model*>(lineItem->getRoot()), bound, unbound);
        auto* assign = new QMenu(tr("Assign"), &menu);
        std::vector<DanteDevice*> offered;
        const QString product = lineItem->productBaseName();
        for (DanteDevice* device : unbound) {
            if (sameProduct(device, product))
                offered.push_back(device);
        }
        std::sort(offered.begin(), offered.end(),
                  [](const DanteDevice* a, const DanteDevice* b) { return a->name() < b->name(); });
        // A name's "&" is shown, not taken for a shortcut mark.
        for (const DanteDevice* device : offered) {
            QString shown = device->name();
            assign->addAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")))->setData(device->id());
        }
        QObject::connect(assign, &QMenu::triggered, [&chosen](QAction* action) { chosen = action; });
        insert(assign->menuAction());
        menu.insertSeparator(anchor);
    }
    if (menu.actions().isEmpty())
        return;
    QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction* action) { chosen = action; });
    menu.exec(event->screenPos());
    if (!chosen)
        return;
    if (chosen == unassign) {
        network->clearDevice();
    } else if (builder && builder->executeAction(chosen)) {
        return;
    } else if (network && !chosen->data().toString().isEmpty()) {
        // Reached only for an entry that the builder did not claim and that carries a device id.
        // The doubled "&" is undone to get the name back: "A&B" was listed as "A&&B" and is stored
        // as "A&B".
        QString name = chosen->text();
        network->setDeviceFromTexts(chosen->data().toString(), name.replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
}

void NetworkLineArrayItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    NetworkDanteDevice* network = binding();
    DanteDevice* device = network && network->hasDevice() && manager() ? manager()->findDeviceById(network->id())
                                                                      : nullptr;
    DeviceWindowOpener* opener = deviceWindowOpener();
    if (!device || !opener)
        return;
    diagnostics = opener->openDiagnostics(device, view, lineItem);
    if (!diagnostics)
        return;
    applyThemedTitleBar(diagnostics);
    diagnostics->show();
    diagnostics->activateWindow();
}

QVariant NetworkLineArrayItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedHasChanged)
        followSelection(lineItem, value.toBool());
    return NetworkChildItem::itemChange(change, value);
}

QRectF NetworkLineArrayItem::boundingRect() const
{
    // The frame's pen is centred on the edge of box and reaches outside it; without the margin
    // those pixels could be left behind on a repaint.
    const double margin = dpiScale(1);
    return box.adjusted(-margin, -margin, margin, margin);
}

void NetworkLineArrayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const NetworkItemColours& colours = networkItemColourSet();
    const QPen pen = framePen(colours.selection, colours.groupFill.darker(themedFrameFactor));
    const int radius = dpiScaleRounded(cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(colours.moduleFill);
    painter->drawRoundedRect(box, radius, radius);
    if (!lineItem)
        return;
    QFont font = painter->font();
    if (isSelected())
        font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(colours.text);
    // The text ends before the lamp rather than running under it.
    QRectF textArea = box.adjusted(textIndentRadii * radius, 0, 0, 0);
    if (lamp)
        textArea.setRight(lamp->pos().x() - radius);
    const QString text = labelText();
    // A bar narrower than its indent gives a negative text width, which is clamped to zero before
    // eliding.
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, int(textArea.width()))));
}

} // namespace zok
