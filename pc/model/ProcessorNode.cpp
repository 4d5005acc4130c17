/*
 * Holds the single installed factory in a function-local static, built on first use, so installing
 * works even during static initialization. Without one, creation returns null.
 */
#include "model/ProcessorNode.h"

namespace zok {

namespace {

ProcessorFactory& installedFactory()
{
    static ProcessorFactory factory;
    return factory;
}

} // namespace

void setProcessorFactory(ProcessorFactory factory)
{
    installedFactory() = std::move(factory);
}

ProcessorNode* createProcessorNode(const std::string& productId, node::BaseNode* parent)
{
    const ProcessorFactory& factory = installedFactory();
    return factory ? factory(productId, parent) : nullptr;
}

} // namespace zok
