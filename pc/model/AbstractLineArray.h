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

protected:
    // The copy step both kinds share: node state and identity.
    void copyFrom(const AbstractLineArray& other);
    // The "node" child and the "name" attribute, the part of the element both
    // kinds write alike.
    std::unique_ptr<juce::XmlElement> arrayElement(const char* tag, const std::string& name) const;
    // The name read back; an empty one becomes "Array".
    std::string readArrayElement(const juce::XmlElement& element, const QString& version,
                                 LoadErrors& errors);
};

} // namespace zok
