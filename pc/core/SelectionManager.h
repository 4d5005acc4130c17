#pragma once

#include "core/BaseNode.h"

#include <set>
#include <vector>

namespace zok {

class AbstractLineArray;
class Drawing;
class LineArrayItem;
class ModelNode;
class Processor;
class Surface;
class SelectionListener;
class SpectrumSnapshot;
class SpotMeasure;

// The process-wide selection of document objects, ordered by node address. It
// tells its listeners what became selected or deselected and drops a node that
// announces its removal.
class SelectionManager : public node::BaseNode::Listener
{
public:
    // Created on first use; destroyed explicitly at the end of the program. Null
    // once the program's shut-down has begun and the manager is gone.
    static SelectionManager* instance();
    // Shut-down: clears the pointer and deletes the manager under the creation lock.
    static void deleteInstance();
    // The manager when one exists; never creates it.
    static SelectionManager* existingInstance();
    ~SelectionManager() override;

    SelectionManager(const SelectionManager&) = delete;
    SelectionManager& operator=(const SelectionManager&) = delete;

    // A null node clears the selection. Without extend the node becomes the only
    // selected one; with extend a selected node is toggled off.
    void select(node::BaseNode* node, bool extend);
    void deselect(node::BaseNode* node);
    bool isSelected(const node::BaseNode* node) const;
    std::vector<node::BaseNode*> selection() const;

    // The selected nodes of one class, in selection order. Templates so that the
    // core needs only the classes' names; callers include their headers.
    template <typename Node>
    std::vector<Node*> selectedOf() const
    {
        std::vector<Node*> found;
        for (node::BaseNode* node : selection_)
            if (auto* match = dynamic_cast<Node*>(node))
                found.push_back(match);
        return found;
    }
    template <typename Node = ModelNode>
    std::vector<Node*> selectedModelNodes() const
    {
        return selectedOf<Node>();
    }
    template <typename Node = AbstractLineArray>
    std::vector<Node*> selectedLineArrays() const
    {
        return selectedOf<Node>();
    }
    template <typename Node = Processor>
    std::vector<Node*> selectedProcessors() const
    {
        return selectedOf<Node>();
    }
    template <typename Node = Surface>
    std::vector<Node*> selectedSurfaces() const
    {
        return selectedOf<Node>();
    }
    template <typename Node = Drawing>
    std::vector<Node*> selectedDrawings() const
    {
        return selectedOf<Node>();
    }
    template <typename Node = LineArrayItem>
    std::vector<Node*> selectedLineArrayItems() const
    {
        return selectedOf<Node>();
    }
    template <typename Node = SpotMeasure>
    std::vector<Node*> selectedSpotMeasures() const
    {
        return selectedOf<Node>();
    }
    template <typename Node = SpectrumSnapshot>
    std::vector<Node*> selectedSpectrumSnapshots() const
    {
        return selectedOf<Node>();
    }

    // Set around the application of an edited value, so that the notices the edit
    // causes cannot change the selection.
    void setLocked(bool locked) { locked_ = locked; }
    bool isLocked() const { return locked_; }

    void addSelectionListener(SelectionListener* listener);
    void removeSelectionListener(SelectionListener* listener);

    void nodeChanged(const node::BaseNode::Notice& notice) override;

private:
    SelectionManager() = default;
    void tellListeners(int kind, node::BaseNode* node);
    void drop(node::BaseNode* node);

    std::vector<SelectionListener*> listeners_;
    std::set<node::BaseNode*> selection_;
    bool locked_ = false;
};

} // namespace zok
