// The manager's frame: its anchors, the entries' data, the dispatch by node kind and
// by action code, and the selection switches.

#include "shell/ContextActionManager.h"

#include "devices/processor/Processor.h"
#include "gui/ApplicationActions.h"
#include "model/Drawing.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LinkGroup.h"
#include "model/ProcessorEqualizer.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/ZoneEqualizer.h"
#include "shell/ContextActionData.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include <mutex>

using zok::node::BaseNode;

namespace {

// An anchor marks a place in a menu: callers insert their own entries before it, and because it is
// hidden the menu shows no row for it. The owner becomes its QObject parent, so the anchors live
// exactly as long as the manager and need no delete.
QAction* makeAnchor(QObject* owner)
{
    auto* action = new QAction(owner);
    action->setVisible(false);
    return action;
}

} // namespace

// Managers are made per menu, so this runs again and again; the once flag makes repeated calls
// cheap and keeps two threads from registering at the same time. A type that a new entry carries
// as data must also be declared in the header.
void registerBaseNodeMetaType()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        qRegisterMetaType<BaseNode*>("BaseNode*");
        qRegisterMetaType<zok::ModelNode*>("ModelNode*");
        qRegisterMetaType<zok::QuadSurface*>("QuadSurface*");
        qRegisterMetaType<zok::Drawing*>("Drawing*");
        qRegisterMetaType<zok::AbstractLineArray*>("AbstractLineArray*");
        // Named from the element's registered name, as the list's own name would be.
        qRegisterMetaType<std::vector<zok::ModelNode*>>(
            QByteArray("std::vector<") + QMetaType::typeName(qMetaTypeId<zok::ModelNode*>()) + '>');
        qRegisterMetaType<std::vector<zok::QuadSurface*>>("std::vector<QuadSurface*>");
        qRegisterMetaType<std::vector<zok::Drawing*>>("std::vector<Drawing*>");
        qRegisterMetaType<std::vector<zok::AbstractLineArray*>>("std::vector<AbstractLineArray*>");
    });
}

// The anchors take this object as parent while the members are still being initialised, which
// works because the QObject base is already complete by then. Registration happens here so that no
// entry can be filled with node data before the types are known.
ContextActionManager::ContextActionManager(QWidget* dialogParent, zok::SplCalcThreadManager* splModels)
    : dialogParent(dialogParent)
    , inspectorAnchor(makeAnchor(this))
    , viewAnchor(makeAnchor(this))
    , deviceAnchor(makeAnchor(this))
    , splModels_(splModels)
{
    registerBaseNodeMetaType();
}

ContextActionManager::~ContextActionManager() = default;

QAction* ContextActionManager::anchor(Anchor which) const
{
    switch (which) {
    case InspectorAnchor:
        return inspectorAnchor;
    case ViewAnchor:
        return viewAnchor;
    case DeviceAnchor:
        return deviceAnchor;
    }
    // Reached only by a value outside the three enumerators, so a caller that casts an integer to
    // Anchor has to expect null.
    return nullptr;
}

// The action's data slot is taken by the node or node list, so the code is kept beside it in
// actionCodes, keyed by the action's address. The menu owns the action, which means executeAction
// has to run while the menu still exists.
QAction* ContextActionManager::addOwnAction(QMenu* menu, const QString& text, int code, const QVariant& data)
{
    QAction* action = menu->addAction(text);
    action->setData(data);
    actionCodes.insert(action, code);
    return action;
}

// The tick only displays the state at the time the menu is built. Carrying the entry out never
// reads it: runToggle works out the new value from the nodes themselves, so it does not matter
// that Qt flips the tick on a click.
QAction* ContextActionManager::addSwitch(QMenu* menu, const QString& text, int code, const QVariant& data,
                                         bool checked)
{
    QAction* action = addOwnAction(menu, text, code, data);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// Example: of three surfaces one is hidden, so state is SelectionMixed (1). The entry is ticked
// because 1 is not SelectionNone, and it gets the partial icon to tell it from a selection where
// all three are hidden.
QAction* ContextActionManager::addSelectionSwitch(QMenu* menu, const QString& text, int code, const QVariant& data,
                                                  int state)
{
    QAction* action = addSwitch(menu, text, code, data, state != SelectionNone);
    if (state == SelectionMixed)
        action->setIcon(partialCheckIcon());
    return action;
}

bool ContextActionManager::placeMainAction(QMenu* menu, const char* name, SeparatorPlace separator)
{
    // The lookup comes before any separator is added, so a missing action leaves no stray line in
    // the menu. The action found stays the property of its owner; the menu merely lists it.
    QAction* action = findApplicationAction(QLatin1String(name));
    if (!action)
        return false;
    if (separator == SeparatorBefore)
        menu->addSeparator();
    menu->addAction(action);
    if (separator == SeparatorAfter)
        menu->addSeparator();
    return true;
}

void ContextActionManager::buildContextMenu(QMenu* menu, BaseNode* node)
{
    if (!menu)
        return;
    // This anchor is added for whatever node is given, even a null one, for which every cast below
    // fails and the menu gets nothing more.
    menu->addAction(inspectorAnchor);
    // The first cast that succeeds decides the menu, so the order matters wherever one class
    // derives from another: a more derived kind has to be asked for before its base, or the base's
    // menu would hide its own.
    if (auto* item = dynamic_cast<zok::LineArrayItem*>(node))
        buildItemMenu(menu, item);
    else if (auto* array = dynamic_cast<zok::LineArray*>(node))
        buildArrayMenu(menu, array);
    else if (auto* group = dynamic_cast<zok::LineArrayGroup*>(node))
        buildGroupMenu(menu, group);
    else if (auto* surface = dynamic_cast<zok::QuadSurface*>(node))
        buildSurfaceMenu(menu, surface);
    else if (auto* drawing = dynamic_cast<zok::Drawing*>(node))
        buildDrawingMenu(menu, drawing);
    else if (auto* microphone = dynamic_cast<zok::SpotMeasure*>(node))
        buildSpotMeasureMenu(menu, microphone);
    else if (dynamic_cast<zok::Processor*>(node))
        buildProcessorMenu(menu);
    else if (auto* channel = dynamic_cast<zok::ProcessorEqualizer*>(node))
        buildProcessorEqualizerMenu(menu, channel);
    else if (auto* equalizer = dynamic_cast<zok::Equalizer*>(node)) {
        // A zone equalizer is caught by the Equalizer branch but gets no entries of its own, so
        // its menu holds just the inspector anchor and what callers insert there.
        if (!dynamic_cast<zok::ZoneEqualizer*>(equalizer))
            buildEqualizerMenu(menu, equalizer);
    } else if (dynamic_cast<zok::LinkGroup*>(node))
        addOwnAction(menu, tr("Remove Link Group"), RemoveLinkGroup, nodeData(node));
}

bool ContextActionManager::executeAction(QAction* action)
{
    if (!action)
        return false;
    // An action from elsewhere, such as one of the main window's, is not in the map and yields 0,
    // which no case uses, so it falls through to the default and is reported as not handled.
    const int code = actionCodes.value(action, 0);
    const QVariant data = action->data();
    // Entries that carry a list read as a null node here. That is harmless, since their cases pass
    // on the raw data and the handler reads the list itself; handlers that take the node check its
    // class and refuse null.
    zok::ModelNode* node = dynamic_cast<zok::ModelNode*>(readNode(data));
    switch (code) {
    case LockGroup:
    case LockArray:
    case LockSurface:
    case LockDrawing:
    case HideSurface:
    case Audience:
    case HideDrawing:
    case ShowRuler:
    case MicEnabled:
        return runToggle(code, data);
    case MicGrid3x5:
    case MicGrid5x7:
    case MicGridCustom:
    case RemoveLockedMics:
    case RemoveMic:
        return runSurfaceCommand(code, node);
    case InsertItemBefore:
    // These handlers also get the action, because the product, column or link target chosen is
    // stored in a map keyed by it; the data names just the node the menu was opened on.
    case InsertItemAfter:
        return runInsertItem(action, code, node);
    case InsertColumn:
        return runInsertColumn(action, node);
    case ExcludeSurfaceFrom:
        return runExcludeSurface(data);
    case AddSplModel:
        return runAddSplModel(data);
    case CopyEqualizer:
        return runCopyEqualizer(node);
    case PasteEqualizer:
        return runPasteEqualizer(node);
    case LinkTo:
        return runLinkTo(action, node);
    case RemoveLinkGroup:
        return runRemoveLinkGroup(node);
    default:
        return false;
    }
}

void ContextActionManager::buildSelectionMenu(QMenu* menu, std::vector<BaseNode*> nodes)
{
    if (!menu || nodes.empty())
        return;
    // Each node goes to the first kind it is; a selection is served only when all of
    // its nodes are of one kind.
    enum Kind { Surfaces, Items, Arrays, Microphones, Drawings, Other };
    const auto kindOf = [](BaseNode* node) {
        if (dynamic_cast<zok::QuadSurface*>(node))
            return Surfaces;
        if (dynamic_cast<zok::LineArrayItem*>(node))
            return Items;
        if (dynamic_cast<zok::AbstractLineArray*>(node))
            return Arrays;
        if (dynamic_cast<zok::SpotMeasure*>(node))
            return Microphones;
        if (dynamic_cast<zok::Drawing*>(node))
            return Drawings;
        return Other;
    };
    // The first node sets the kind and a single node of another kind leaves the menu untouched.
    // Items, microphones and other nodes pass this test when uniform, but no branch below serves
    // them, so their menu stays empty too.
    const Kind kind = kindOf(nodes.front());
    for (BaseNode* node : nodes)
        if (kindOf(node) != kind)
            return;
    // The lock entries carry the general ModelNode list, while the other switches carry a list of
    // the concrete class. readSwitchedNodes tells these list types apart, so a new list type has
    // to be added there as well.
    const QVariant everyNode = QVariant::fromValue(modelNodes(nodes));
    // The tick comes from switchState, the same function runToggle asks when the entry is chosen,
    // so what is shown and what a click does follow one rule.
    const auto addSwitchOf = [&](const QString& text, int code, const QVariant& data) {
        addSelectionSwitch(menu, text, code, data, switchState(nodes, code));
    };
    if (kind == Surfaces) {
        menu->addAction(viewAnchor);
        menu->addAction(inspectorAnchor);
        const QVariant surfaces = QVariant::fromValue(nodesOf<zok::QuadSurface>(nodes));
        addSwitchOf(tr("Audience"), Audience, surfaces);
        addSwitchOf(tr("Hide"), HideSurface, surfaces);
        addSwitchOf(tr("Lock"), LockSurface, everyNode);
        menu->addSeparator();
        menu->addAction(deviceAnchor);
        placeMainAction(menu, "actionRemoveFloor");
    } else if (kind == Arrays) {
        menu->addAction(inspectorAnchor);
        menu->addAction(viewAnchor);
        menu->addAction(deviceAnchor);
        // One array inside a group is enough to withhold both Lock and Remove from the whole
        // selection; the three anchors remain, so callers can still add their entries.
        const bool anyColumn = std::any_of(nodes.begin(), nodes.end(),
                                           [](BaseNode* node) { return zok::findParentLineArrayGroup(node); });
        if (!anyColumn) {
            addSwitchOf(tr("Lock"), LockArray, everyNode);
            placeMainAction(menu, "actionRemoveLineArray");
        }
    } else if (kind == Drawings) {
        menu->addAction(viewAnchor);
        menu->addAction(inspectorAnchor);
        const QVariant drawings = QVariant::fromValue(nodesOf<zok::Drawing>(nodes));
        addSwitchOf(tr("Show Ruler"), ShowRuler, drawings);
        menu->addSeparator();
        addSwitchOf(tr("Hide"), HideDrawing, drawings);
        addSwitchOf(tr("Lock"), LockDrawing, everyNode);
        menu->addSeparator();
        menu->addAction(deviceAnchor);
        placeMainAction(menu, "actionRemoveDrawing");
    }
}

// Example: with three nodes of which two have the flag, holding is 2, neither 3 nor 0, so the
// answer is SelectionMixed. For an empty list 0 equals the size, and testing for "all" first is
// what makes the answer SelectionAll.
int selectionTriState(const std::vector<BaseNode*>& nodes, const std::function<bool(const BaseNode*)>& flag)
{
    const auto holding = std::count_if(nodes.begin(), nodes.end(), [&flag](const BaseNode* node) { return flag(node); });
    if (size_t(holding) == nodes.size())
        return SelectionAll;
    return holding == 0 ? SelectionNone : SelectionMixed;
}

QIcon partialCheckIcon()
{
    const QStyle* style = QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight);
    // The pixmap is at least as tall as it is wide. For an indicator 16 wide and 12 high it
    // becomes 16 by 16, and the box is drawn from y = (16 - 12) / 2 = 2, centred vertically. The
    // fill is needed because a new pixmap's content is undefined.
    QPixmap pixmap(width, std::max(width, height));
    pixmap.fill(Qt::transparent);
    QStyleOptionButton option;
    option.rect = QRect(0, (pixmap.height() - height) / 2, width, height);
    // State_NoChange is what makes the style draw the partly checked mark; without it or State_On
    // the box would look like an empty one.
    option.state = QStyle::State_Enabled | QStyle::State_NoChange;
    QPainter painter(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    // Painting has to be finished before the pixmap is copied into the icon, as the painter would
    // otherwise still be active on it.
    painter.end();
    return QIcon(pixmap);
}
