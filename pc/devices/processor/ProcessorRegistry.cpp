#include "devices/processor/ProcessorRegistry.h"

#include <vector>

namespace zok {

namespace {

std::vector<ProcessorCreator>& creators()
{
    static std::vector<ProcessorCreator> registered;
    return registered;
}

} // namespace

void registerProcessorClass(ProcessorCreator creator)
{
    creators().push_back(std::move(creator));
    setProcessorFactory([](const std::string& productId, node::BaseNode* parent) -> ProcessorNode* {
        return createProcessor(productId, parent);
    });
}

Processor* createProcessor(const std::string& productId, node::BaseNode* parent)
{
    for (const ProcessorCreator& creator : creators())
        if (Processor* processor = creator(productId, parent))
            return processor;
    return nullptr;
}

} // namespace zok
