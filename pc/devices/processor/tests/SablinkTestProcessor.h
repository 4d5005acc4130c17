#pragma once

#include "core/BaseNode.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/SablinkProcessorI.h"
#include "devices/processor/TovraMapBuilders.h"
#include "devices/processor/TovraParamMap.h"

#include <QString>

#include <memory>
#include <vector>

namespace zok::testing {

// Two inputs and four outputs with every parameter a loudspeaker's settings reach.
inline QString sablinkProductPath()
{
    return QStringLiteral(TOVRA_TEST_DATA "/tovra-sablink-test-product.xml");
}

// A processor as the factory settings see it, over a map built for the KV72 model.
class SablinkTestProcessor : public node::BaseNode, public SablinkProcessorI
{
public:
    explicit SablinkTestProcessor(const QString& product = QStringLiteral("KV72"), bool amplifier = false)
        : map(createParamMap(QStringLiteral("KV72"))), product(product), amplifier(amplifier)
    {
    }

    std::string typeName() const override { return "Sablink test processor"; }
    int sablinkCount() const override { return int(nodes.size()); }
    Sablink* sablinkAt(int position) const override
    {
        return position >= 0 && position < sablinkCount() ? nodes[std::size_t(position)].get() : nullptr;
    }
    void addSablinkNode(Sablink* node) override
    {
        node->setParent(this);
        nodes.emplace_back(node);
    }
    void removeSablinkNode(int position) override { nodes.erase(nodes.begin() + position); }
    bool hasBuiltInAmplifier() const override { return amplifier; }
    QString productName() const override { return product; }
    TovraParamMap* sablinkParamMap() const override { return map.get(); }
    node::BaseNode* sablinkOwnerNode() override { return this; }

    TovraChanMap& out(int channel) const { return *map->output(channel); }
    TovraChanMap& in(int index) const { return *map->input(index); }

    // The nodes go before the map whose parameters their overrides are hooked into.
    std::unique_ptr<TovraParamMap> map;
    std::vector<std::unique_ptr<Sablink>> nodes;
    QString product;
    bool amplifier;
};

} // namespace zok::testing
