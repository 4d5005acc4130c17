#pragma once

namespace zok::node {
class BaseNode;
}

namespace zok {

// Hears the process-wide selection. Registers with the selection manager when it
// is built and leaves it when it is destroyed.
class SelectionListener
{
public:
    SelectionListener();
    virtual ~SelectionListener();

    SelectionListener(const SelectionListener&) = delete;
    SelectionListener& operator=(const SelectionListener&) = delete;

    enum Kind
    {
        Selected = 0,
        Deselected = 1
    };
    virtual void selectionChanged(int kind, node::BaseNode* node) = 0;
};

} // namespace zok
