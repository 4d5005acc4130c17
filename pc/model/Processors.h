#pragma once

#include "model/ProcessorNode.h"

#include <vector>

namespace zok {

// The document's processors, in order; owned. Never written to a file itself.
class Processors : public ModelNode
{
public:
    explicit Processors(node::BaseNode* parent);
    ~Processors() override;

    std::string typeName() const override { return "Processors"; }
    std::vector<node::BaseNode*> getChildren() const override;

    const std::vector<ProcessorNode*>& processors() const { return processors_; }
    void append(ProcessorNode* processor);
    // Takes the processor out, says so as an undo step and deletes it; a pointer the
    // container does not hold is ignored.
    void remove(ProcessorNode* processor);
    // Copies of the other's processors in place of its own.
    void copyFrom(const Processors& other);
    void clear();

private:
    std::vector<ProcessorNode*> processors_;
};

} // namespace zok
