#pragma once

#include "devices/processor/Processor.h"

#include <QString>
#include <functional>

namespace zok {

// The model classes the product names are made into; a family registers the
// creator of each of its classes.
enum class ProcessorModel : int {
    KVQ7111,
    KVQ7113,
    KVQ7116,
    KVQ7217,
    KVQ7120,
    KVQ7126,
    KVQ7220,
    KV72,
};

// Makes a processor of one model class, handed the product name as the caller gave it.
using ProcessorCreator = std::function<Processor*(const QString& productName, node::BaseNode* parent)>;

// Sets the creator of the model class, in place of an earlier one; the document then
// creates its processors through createProcessor.
void registerProcessorClass(ProcessorModel model, ProcessorCreator creator);

// The processor of the product, of its model class, with the parent; null for a name
// the product table does not hold (compared without case) and for a class no family
// has registered. The caller owns it.
Processor* createProcessor(const QString& productName, node::BaseNode* parent);

// The Tovra family's classes: the three amplifiers and the KV72.
void registerTovraProcessorClasses();

} // namespace zok
