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
    ~AbstractNetworkDevice() override;

    // Every type other than Tarix, Quembra and Haverstrand gives a Dante binding. The
    // caller owns the result.
    static AbstractNetworkDevice* create(NetworkDeviceType type, node::BaseNode* parent);

    std::string typeName() const override { return name_; }
    // Silent below an array that is changing many items at once or going, but for
    // its own removal to those holding it.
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
    // Unbinds this one when another Dante binding of the tree holds its id; nothing
    // while a settlement holds the binding's checks (see BindingSettlement).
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

// Which bindings outside the part being settled count as holding an id.
enum class BindingHolders
{
    AnyFamily,
    DanteOnly
};

// Unbinds, in document order, each binding of the part (the node and everything
// below it) whose id is already held: by a binding of the tree outside the part, of
// the families given, or by an earlier binding of the part. One walk of the tree.
void settleBindings(node::BaseNode& part, BindingHolders outside);

// Whether a settlement holds the checks of bindings at or below the node.
bool bindingChecksHeld(const node::BaseNode& node);

// While a document or an array is read or copied, its bindings take their ids
// without looking at the rest of the tree: checking each against the whole tree made
// a read cost the square of its bindings, and a document restored array by array met
// the old arrays still holding the ids their copies bring back. For as long as a
// settlement lives, the bindings at or below its node are held; when the outermost
// one over a part ends, the part is settled at once, any family counting as holder.
class BindingSettlement
{
public:
    explicit BindingSettlement(node::BaseNode& part);
    ~BindingSettlement();
    BindingSettlement(const BindingSettlement&) = delete;
    BindingSettlement& operator=(const BindingSettlement&) = delete;

private:
    node::BaseNode& part_;
};

} // namespace zok
