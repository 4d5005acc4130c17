#pragma once

#include <QString>

namespace zok {

class Sablink;
class TovraParamMap;

namespace node {
class BaseNode;
}

// What placing factory settings on a Tovra processor needs of the processor: its
// loudspeakers in order, its channel maps, whether it amplifies, and its product.
class SablinkProcessorI
{
public:
    virtual int sablinkCount() const = 0;
    // Null outside 0 .. sablinkCount() - 1.
    virtual Sablink* sablinkAt(int position) const = 0;
    // Appends a new node; the processor owns it and is its parent from then on.
    virtual void addSablinkNode(Sablink* node) = 0;
    // Erases the node at the position from the list and deletes it.
    virtual void removeSablinkNode(int position) = 0;
    // An amplifier's own gain stage is not the factory settings' to set.
    virtual bool hasBuiltInAmplifier() const = 0;
    virtual QString productName() const = 0;
    // Null while the processor has no map.
    virtual TovraParamMap* sablinkParamMap() const = 0;
    // The node whose listeners hear that the list changed.
    virtual node::BaseNode* sablinkOwnerNode() = 0;

protected:
    ~SablinkProcessorI() = default;
};

} // namespace zok
