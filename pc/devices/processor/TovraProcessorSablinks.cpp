/*
 * Keeps the processor's list of sablinks, which owns its nodes, and ties them to the channels they
 * are placed on. Nodes leave through removeSablinkNode or clearSablinks, which delete them;
 * addSablink also tells the output channels and sends a change notice, while clearSablinks hands
 * the used channels back through the applier.
 */
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/TovraSablinkApplier.h"

// The loudspeakers placed on a Tovra processor's channels.

namespace zok {

int TovraProcessor::sablinkCount() const
{
    return int(sablinkList.size());
}

Sablink* TovraProcessor::sablinkAt(int position) const
{
    // The range is tested before the cast, as a position of -1 would turn into a huge size_t.
    return position >= 0 && position < sablinkCount() ? sablinkList[size_t(position)] : nullptr;
}

void TovraProcessor::addSablinkNode(Sablink* node)
{
    node->setParent(this);
    sablinkList.push_back(node);
}

void TovraProcessor::removeSablinkNode(int position)
{
    Sablink* node = sablinkAt(position);
    if (!node)
        return;
    sablinkList.erase(sablinkList.begin() + position);
    delete node;
}

void TovraProcessor::addSablink(Sablink* sablink)
{
    addSablinkNode(sablink);
    if (map)
        for (const SablinkLeg& leg : sablink->legs)
            if (TovraChanMap* output = map->output(leg.outputChannel))
                output->announceSablinkLoaded(true);
    notifyChanged(true, false);
}

void TovraProcessor::clearSablinks()
{
    // Out of the list first, so that releasing a channel never meets a deleted node.
    std::vector<Sablink*> doomed;
    doomed.swap(sablinkList);
    TovraSablinkApplier applier(*this);
    for (Sablink* sablink : doomed) {
        // The channel numbers are copied out because the node is deleted before they are used.
        // Inputs count from 1 with 0 for none, so input 3 is released as 2; outputs count from 0
        // and a negative one marks an unplaced leg.
        std::vector<int> outputs;
        for (const SablinkLeg& leg : sablink->legs)
            if (leg.outputChannel >= 0)
                outputs.push_back(leg.outputChannel);
        const int input = sablink->inputChannel;
        delete sablink;
        if (input > 0)
            applier.releaseInput(input - 1);
        for (int output : outputs)
            applier.releaseOutput(output);
    }
}

} // namespace zok
