#pragma once

#include "definitions/NetworkData.h"
#include "model/ModelNode.h"

#include <string>
#include <vector>

namespace zok {

// The binding of an array item or a processor to a live device of one family: the
// device's identifier and name, and the input the design sets it to. A device is
// bound at most once per document, whatever the family.
class AbstractNetworkDevice : public ModelNode
{
public:
    using ModelNode::ModelNode;

    // Every type other than Tarix, Quembra and Haverstrand gives a Dante binding. The
    // caller owns the result.
    static AbstractNetworkDevice* create(NetworkDeviceType type, node::BaseNode* parent);

    std::string typeName() const override { return name_; }
    // Silent below an array that is changing many items at once or going.
    void dispatchNotice(const Notice& notice) override;

    virtual bool isTarix() const { return false; }
    virtual bool isQuembra() const { return false; }
    virtual bool isDante() const { return false; }
    virtual bool isHaverstrand() const { return false; }

    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& inputType() const { return inputType_; }
    bool hasDevice() const { return !id_.empty(); }

    // True and nothing changes for the current id (the name included); false, and
    // nothing changes, when another binding of the tree holds the id.
    bool setDevice(const std::string& id, const std::string& name);
    bool setDeviceFromTexts(const QString& id, const QString& name);
    void clearDevice();
    bool copyBinding(const AbstractNetworkDevice& other);
    // Unbinds this one when another Dante binding of the tree holds its id.
    void releaseDuplicateBinding();
    // A Kestor-line device that answers sets the input type; anything else leaves it.
    void updateInputTypeFromDevice();

    void setInputType(const std::string& inputType);

protected:
    // The "network_device" element with the attributes all families write.
    std::unique_ptr<juce::XmlElement> bindingElement() const;
    void readBinding(const juce::XmlElement& element, const QString& version, LoadErrors& errors);

private:
    std::string id_;
    std::string name_;
    std::string inputType_;
};

// Every binding in the tree of the node, from its root down.
std::vector<AbstractNetworkDevice*> bindingsInTree(const node::BaseNode& node);

} // namespace zok
