#pragma once

#include "model/ModelNode.h"

#include <string>

namespace zok {

// The interface of the document's arrays (a single column or a group of columns).
class AbstractLineArray : public ModelNode
{
public:
    using ModelNode::ModelNode;

    // An array's type name in notices and lists is its full name.
    std::string typeName() const override { return fullName(); }

    // A new parentless copy without a network-view position.
    virtual AbstractLineArray* clone() const = 0;
    virtual bool isSolo() const = 0;
    virtual std::string name() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual std::string fullName() const { return name(); }
};

} // namespace zok
