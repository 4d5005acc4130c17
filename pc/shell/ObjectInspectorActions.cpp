// The project explorer's actions: the button strips of the rows and the rows'
// context menus.

#include "gui/ContextMenuBuilder.h"
#include "model/Model.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspectorItemDelegate.h"
#include "shell/ObjectInspectorPrivate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using zok::node::BaseNode;

// The document's row stands for all its arrays: its value is a list with one BaseNode pointer per
// array, empty when there are none. Any other row's value is the single node, so validators and
// receivers must expect both shapes.
QVariant ObjectInspector::PrivateImpl::nodeValue(BaseNode* node) const
{
    if (!document || node != document)
        return QVariant::fromValue(node);
    QVariantList arrays;
    // The cast to BaseNode* matters because a QVariant remembers the exact pointer type, and
    // value<BaseNode*>() is how the nodes are read back.
    for (zok::AbstractLineArray* array : document->arrays())
        arrays << QVariant::fromValue(static_cast<BaseNode*>(array));
    return arrays;
}

// The lookup goes by the node's exact dynamic type, so a subclass does not find entries made for
// its base. Only the document has a second key, LineArrayList. The node must not be null, as
// typeid would throw.
const QList<ObjectInspector::ValidatableAction*>* ObjectInspector::PrivateImpl::slotsFor(const BaseNode* node) const
{
    auto found = registry.find(std::type_index(typeid(*node)));
    if (found == registry.end() && node == document)
        found = registry.find(std::type_index(typeid(LineArrayList)));
    return found == registry.end() ? nullptr : &found->second;
}

void ObjectInspector::PrivateImpl::setupItemButtons(QTreeWidgetItem* row)
{
    BaseNode* node = rowNode(row);
    if (!node)
        return;
    const QList<ValidatableAction*>* entries = slotsFor(node);
    if (!entries || entries->isEmpty())
        return;
    const QVariant value = nodeValue(node);
    auto* strip = new ToolButtonContainerWidget(tree);
    strip->setMouseTracking(true);
    strip->setEnabled(false);
    strip->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(strip);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ValidatableAction* entry : *entries) {
        // A refused or null entry leaves a blank of button size, so that the same action stands in
        // the same place in each row: with the first of two refused, the second still starts one
        // button width in.
        if (!entry || !entry->accepts(value)) {
            layout->addSpacerItem(new QSpacerItem(buttonSize, buttonSize, QSizePolicy::Fixed, QSizePolicy::Fixed));
            continue;
        }
        const QAction* registered = entry->action();
        // Each row gets its own copy because the action's data names the row's node. The strip
        // owns the copy, so both go together.
        auto* copy = new QAction(registered->icon(), registered->text(), strip);
        copy->setStatusTip(registered->statusTip());
        copy->setData(value);
        auto* button = new QToolButton(strip);
        button->setDefaultAction(copy);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setIconSize(QSize(iconSize, iconSize));
        button->setMinimumSize(buttonSize, buttonSize);
        button->setMaximumSize(buttonSize, buttonSize);
        connect(button, &QToolButton::triggered, &owner, &ObjectInspector::emitActionTriggered);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // The tree takes the strip over and deletes the one set before, which lets refreshButtons run
    // this again on existing rows.
    tree->setItemWidget(row, 1, strip);
}

void ObjectInspector::PrivateImpl::refreshButtons()
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        setupItemButtons(*it);
}

void ObjectInspector::PrivateImpl::showContextMenu(const QPoint& position)
{
    if (!tree)
        return;
    BaseNode* node = rowNode(tree->itemAt(position));
    // This has to come before slotsFor, which dereferences the node: a row may still hold a
    // pointer that has left the document. A click beside the rows gives null and ends here too.
    if (!knownNode(node))
        return;
    const QList<ValidatableAction*>* entries = slotsFor(node);
    if (!entries)
        return;
    QMenu menu(tree);
    std::unique_ptr<zok::ContextMenuBuilder> builder = zok::createContextMenuBuilder(tree);
    if (!builder)
        builder = std::make_unique<ContextActionManager>(tree);
    builder->buildContextMenu(&menu, node);
    QAction* insertionPoint = builder->anchor(zok::ContextMenuBuilder::InspectorAnchor);
    const QVariant value = nodeValue(node);
    bool inserted = false;
    bool lastReplaced = false;
    for (const ValidatableAction* entry : *entries) {
        if (!entry)
            continue;
        // An entry without a validator is offered whatever the value is; one with a validator
        // needs a usable value that it accepts.
        if (entry->hasValidator() && (!value.isValid() || value.isNull() || !entry->accepts(value)))
            continue;
        QAction* action = entry->action();
        const QList<QAction*> shown = menu.actions();
        // An action already in the menu under the same text gives way to the registered one, so no
        // text appears twice.
        const auto same = std::find_if(shown.begin(), shown.end(), [action](const QAction* present) {
            return !present->isSeparator() && present->text() == action->text();
        });
        lastReplaced = same != shown.end();
        if (lastReplaced)
            menu.removeAction(*same);
        menu.insertAction(insertionPoint, action);
        inserted = true;
    }
    if (inserted && !lastReplaced)
        menu.insertSeparator(insertionPoint);
    QAction* chosen = menu.exec(tree->viewport()->mapToGlobal(position));
    // A dismissed menu returns null. Otherwise the builder is asked first, and only an action it
    // does not execute goes out through the signal.
    if (!chosen || builder->executeAction(chosen))
        return;
    // The menu shows the registered actions themselves, not copies as in the strips, so the value
    // is set anew for each choice, just before the signal.
    chosen->setData(value);
    emit owner.actionTriggered(chosen);
}
