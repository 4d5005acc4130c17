#pragma once

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QIcon>
#include <QItemSelection>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

class QAction;
class QDockWidget;
class QPoint;
class QTreeWidget;

namespace zok {
class Model;
}

// The project explorer: the tree "treeWidgetObjectInspector" of its dock lists the
// document's design objects (the venue with its surfaces and 3-D models, the arrays
// and groups with their spatial equalization zones and items, the processors, the
// drawings), one node per row. It follows the document's notices row by row, keeps
// the tree's selection and the program's selection in step both ways, and offers
// the actions the main window registers per kind of node: a strip of small buttons
// in each row's second column and entries of the row's context menu. A chosen action
// goes back to the main window through actionTriggered; the explorer itself changes
// nothing but the selection.
class ObjectInspector : public QObject,
                        public zok::node::BaseNode::Listener,
                        public zok::SelectionListener,
                        public juce::ChangeListener
{
    Q_OBJECT

public:
    // Answers whether an action applies to a row's node value (see actionTriggered).
    using Validator = std::function<bool(const QVariant& nodeValue)>;

    // The key of the actions of the "Arrays" row, which stands for every array and
    // group of the document.
    struct LineArrayList
    {
    };

    // A registered action with its validator; a child of the inspector, owning the
    // action.
    class ValidatableAction : public QObject
    {
    public:
        ValidatableAction(QAction* action, Validator validator, QObject* parent);
        QAction* action() const { return action_; }
        bool hasValidator() const { return bool(validator_); }
        // True without a validator.
        bool accepts(const QVariant& nodeValue) const;

    private:
        QAction* action_;
        Validator validator_;
    };

    class PrivateImpl;

    explicit ObjectInspector(QDockWidget* host);
    ~ObjectInspector() override;

    QTreeWidget* tree() const;

    // A new action of the text and icon (its status tip the text) for the nodes of
    // the key's class; nothing for an empty text. A negative position appends it.
    // Otherwise a list shorter than position + 1 is first padded with empty slots to
    // that length, and the action is inserted at the position, so that one placed
    // past the end is followed by an empty slot.
    void registerAction(std::type_index key, const QString& text, const QIcon& icon, int position,
                        Validator validator = {});
    template <class Node>
    void registerAction(const QString& text, const QIcon& icon, int position, Validator validator = {})
    {
        registerAction(std::type_index(typeid(Node)), text, icon, position, std::move(validator));
    }
    // The key's slots in order, null for an empty slot.
    QList<ValidatableAction*> actionSlots(std::type_index key) const;

    // The "Processors & Amps" row is shown while the setting "inventory" holds a
    // processor or amplifier product.
    void updateProcessorsVisibility();

    // The width of the tree that shows the name of every row whole, however deep
    // and whether expanded or not, beside the button strips; the rows of the
    // current document are laid out first when that is still due.
    int fittingWidth();

    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, zok::node::BaseNode* node) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

signals:
    // The user chose a registered action in a row's context menu or strip; its data
    // holds the row's node value: the node as a "BaseNode*", or for the "Arrays" row
    // a list of every array and group of the document.
    void actionTriggered(QAction* action);

public slots:
    void setModel(zok::Model* model);
    void emitActionTriggered(QAction* action);
    void showContextMenu(const QPoint& position);
    // The user changed the tree's selection.
    void performSelectionChange(const QItemSelection& selected, const QItemSelection& deselected);

private:
    friend class PrivateImpl;
    using Registry = std::map<std::type_index, QList<ValidatableAction*>>;

    void nodeNotice(const zok::node::BaseNode::Notice& notice);
    void addedNotice(zok::node::BaseNode* source);
    void changedNotice(zok::node::BaseNode* source);
    // Runs the work with the tree's selection changes not passed on to the
    // program's selection.
    void withoutTreeSync(const std::function<void()>& work);
    void connectTreeSync(bool connected);

    Registry registry;
    std::unique_ptr<PrivateImpl> impl;
    QMetaObject::Connection treeSync;
};
