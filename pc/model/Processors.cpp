#include "model/Processors.h"

#include <algorithm>

namespace zok {

Processors::Processors(node::BaseNode* parent)
    : ModelNode(parent)
{
}

Processors::~Processors()
{
    clear();
}

std::vector<node::BaseNode*> Processors::getChildren() const
{
    return {processors_.begin(), processors_.end()};
}

void Processors::append(ProcessorNode* processor)
{
    processors_.push_back(processor);
    processor->setParent(this);
}

void Processors::remove(ProcessorNode* processor)
{
    const auto found = std::find(processors_.begin(), processors_.end(), processor);
    if (found == processors_.end())
        return;
    processors_.erase(found);
    // Heard while the processor is whole, so that a view showing it lets go first.
    processor->notifyRemoved();
    notifyChanged(false, true);
    delete processor;
}

void Processors::copyFrom(const Processors& other)
{
    copyNodeFrom(other);
    clear();
    for (const ProcessorNode* processor : other.processors_) {
        append(processor->clone());
        notifyChanged(false, true);
    }
}

void Processors::clear()
{
    // Emptied first, so that a processor's destructor never sees itself listed.
    // Announced one by one, so that no listener keeps a processor that is gone.
    std::vector<ProcessorNode*> doomed;
    doomed.swap(processors_);
    for (ProcessorNode* processor : doomed) {
        processor->notifyRemoved();
        delete processor;
    }
}

} // namespace zok
