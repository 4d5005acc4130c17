/*
 * Turns a product name into a processor object in two steps: a fixed table gives the model class,
 * and an array indexed by that class gives the creator registered for it. Registering a class also
 * points the document's processor factory at this lookup. The creator is looked up at each
 * creation, so a class has to be registered before its first product is made.
 */
#include "devices/processor/ProcessorRegistry.h"

#include "devices/processor/TovraModels.h"

#include <array>
#include <iterator>

namespace zok {

namespace {

struct ProductRow
{
    const char* name;
    ProcessorModel model;
};

// Compared in this order; the first match decides. A "D" variant shares the class of
// its base model and keeps its own name.
constexpr ProductRow productTable[] = {
    {"KVQ7111", ProcessorModel::KVQ7111},  {"KVQ7111D", ProcessorModel::KVQ7111}, {"KVQ7113", ProcessorModel::KVQ7113},
    {"KVQ7113D", ProcessorModel::KVQ7113}, {"KVQ7116", ProcessorModel::KVQ7116},  {"KVQ7217", ProcessorModel::KVQ7217},
    {"KVQ7217D", ProcessorModel::KVQ7217}, {"KVQ7120", ProcessorModel::KVQ7120},  {"KVQ7126", ProcessorModel::KVQ7126},
    {"KVQ7220", ProcessorModel::KVQ7220},  {"KV72", ProcessorModel::KV72},
};

// Holds while KV72 is the last enumerator: its value 7 gives 8 slots, and a model placed after it
// would index past the array.
constexpr std::size_t modelCount = std::size_t(ProcessorModel::KV72) + 1;

std::array<ProcessorCreator, modelCount>& creators()
{
    // Built on the first call, so registration works even during static initialization; slots
    // start out empty.
    static std::array<ProcessorCreator, modelCount> registered;
    return registered;
}

template <typename Model>
void registerTovraClass(ProcessorModel model)
{
    registerProcessorClass(model, [](const QString& productName, node::BaseNode* parent) -> Processor* {
        return new Model(parent, productName);
    });
}

} // namespace

void registerProcessorClass(ProcessorModel model, ProcessorCreator creator)
{
    creators()[std::size_t(model)] = std::move(creator);
    setProcessorFactory([](const std::string& productId, node::BaseNode* parent) -> ProcessorNode* {
        return createProcessor(QString::fromStdString(productId), parent);
    });
}

Processor* createProcessor(const QString& productName, node::BaseNode* parent)
{
    for (const ProductRow& row : productTable) {
        if (productName.compare(QLatin1String(row.name), Qt::CaseInsensitive) != 0)
            continue;
        const ProcessorCreator& creator = creators()[std::size_t(row.model)];
        // Calling an empty std::function would throw, hence the test. "kvq7113d" reaches the
        // KVQ7113 creator with its spelling unchanged.
        return creator ? creator(productName, parent) : nullptr;
    }
    return nullptr;
}

void registerTovraProcessorClasses()
{
    registerTovraClass<AmplifierKVQ7116>(ProcessorModel::KVQ7116);
    registerTovraClass<AmplifierKVQ7120>(ProcessorModel::KVQ7120);
    registerTovraClass<AmplifierKVQ7220>(ProcessorModel::KVQ7220);
    registerTovraClass<ProcessorKV72>(ProcessorModel::KV72);
}

} // namespace zok
