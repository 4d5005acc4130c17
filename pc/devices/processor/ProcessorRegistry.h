#pragma once

#include "devices/processor/Processor.h"

#include <functional>
#include <string>

namespace zok {

// Makes a processor of its class for the product id, or null when the class does
// not serve that product.
using ProcessorCreator = std::function<Processor*(const std::string& productId, node::BaseNode* parent)>;

// Adds a processor class; the document then creates processors through the registry.
void registerProcessorClass(ProcessorCreator creator);

// A new processor of the first registered class that serves the product; null when
// none does.
Processor* createProcessor(const std::string& productId, node::BaseNode* parent);

} // namespace zok
