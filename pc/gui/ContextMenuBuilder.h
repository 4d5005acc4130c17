#pragma once

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace zok {

namespace node {
class BaseNode;
}

// Fills the context menus of document nodes for the views. The views sit below the
// application, which knows the entries; it installs a factory at start-up. While none
// is installed a view shows no context menu.
//
// A builder lives for one menu: the caller makes it next to its menu, lets it fill
// the menu, may insert its own entries before an anchor, runs the menu, hands the
// chosen action back to executeAction and then drops both.
class ContextMenuBuilder
{
public:
    // Invisible actions of a built menu before which callers insert their own entries.
    enum Anchor
    {
        InspectorAnchor = 0,
        ViewAnchor = 1,
        DeviceAnchor = 2
    };

    virtual ~ContextMenuBuilder() = default;

    // The standard entries for one node.
    virtual void buildContextMenu(QMenu* menu, node::BaseNode* node) = 0;
    // The shared switches of a selection of several nodes of one kind.
    virtual void buildSelectionMenu(QMenu* menu, std::vector<node::BaseNode*> nodes) = 0;
    virtual QAction* anchor(Anchor which) const = 0;
    // Carries out an entry of this builder's own and answers true; false for any other
    // action, which the caller may then handle itself.
    virtual bool executeAction(QAction* action) = 0;
};

// Makes a builder for a widget, which parents any dialog an entry opens.
using ContextMenuBuilderFactory = std::function<std::unique_ptr<ContextMenuBuilder>(QWidget* dialogParent)>;

// An empty factory removes the installed one.
void setContextMenuBuilderFactory(ContextMenuBuilderFactory factory);
// Null while no factory is installed.
std::unique_ptr<ContextMenuBuilder> createContextMenuBuilder(QWidget* dialogParent);

} // namespace zok
