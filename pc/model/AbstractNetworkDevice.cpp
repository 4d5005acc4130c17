/*
 * Keeps a device id from being bound twice in a document tree. A binding normally checks the whole
 * tree in setDevice and refuses an id held elsewhere. While a BindingSettlement covers it, that
 * check is skipped and duplicates may exist for a time; the end of the outermost settlement over
 * the part then clears them in one pass. The list of held parts is kept per thread, so a
 * settlement on one thread does not relax the checks on another.
 */
#include "model/AbstractNetworkDevice.h"

#include "devices/kestor/services/KestorInputModeLookup.h"
#include "model/LineArray.h"
#include "model/NetworkDanteDevice.h"
#include "model/NetworkFamilyDevices.h"

#include <algorithm>
#include <unordered_set>

namespace zok {

namespace {

// The parts whose settlement is under way on this thread, innermost last. Copies of
// the document are also made on the calculation thread, each in a tree of its own.
thread_local std::vector<const node::BaseNode*> heldParts;

// The bindings of the part, in document order, and the ids of the ones outside it
// that count as holders.
struct PartBindings
{
    std::vector<AbstractNetworkDevice*> inPart;
    std::unordered_set<std::string> heldOutside;
    bool partReached = false;
};

// Walks the tree depth first. The flag inside is passed by value, so it holds for the part and
// everything below it but not for the siblings that follow.
void collectPart(node::BaseNode* node, const node::BaseNode& part, BindingHolders outside, bool inside,
                 PartBindings& out)
{
    // This test precedes the binding test so that a part which is itself a binding lands in
    // inPart.
    if (node == &part) {
        inside = true;
        out.partReached = true;
    }
    if (auto* binding = dynamic_cast<AbstractNetworkDevice*>(node)) {
        if (inside)
            out.inPart.push_back(binding);
        else if (binding->hasDevice() && (outside == BindingHolders::AnyFamily || binding->isDante()))
            out.heldOutside.insert(binding->id());
    }
    for (node::BaseNode* child : node->getChildren())
        collectPart(child, part, outside, inside, out);
}

void collectBindings(node::BaseNode* node, std::vector<AbstractNetworkDevice*>& out)
{
    if (auto* binding = dynamic_cast<AbstractNetworkDevice*>(node))
        out.push_back(binding);
    for (node::BaseNode* child : node->getChildren())
        collectBindings(child, out);
}

juce::String attributeText(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), int(text.size()));
}

} // namespace

// The walk starts at the root, so any node of a tree gives the same list.
std::vector<AbstractNetworkDevice*> bindingsInTree(const node::BaseNode& node)
{
    std::vector<AbstractNetworkDevice*> bindings;
    collectBindings(node.getRoot(), bindings);
    return bindings;
}

AbstractNetworkDevice* AbstractNetworkDevice::create(NetworkDeviceType type, node::BaseNode* parent)
{
    switch (type) {
    case NetworkDeviceType::Tarix:
        return new NetworkTarixDevice(parent);
    case NetworkDeviceType::Quembra:
        return new NetworkQuembraDevice(parent);
    case NetworkDeviceType::Haverstrand:
        return new NetworkHaverstrandDevice(parent);
    default:
        return new NetworkDanteDevice(parent);
    }
}

AbstractNetworkDevice::~AbstractNetworkDevice()
{
    // The notice goes out in this body because name_ and this class's overrides still exist here;
    // in the base destructor they are gone. The family class is already destroyed, so isDante and
    // its siblings answer false by now.
    beginDestruction();
    notifyRemovedToHolders();
}

void AbstractNetworkDevice::dispatchNotice(const Notice& notice)
{
    // A notice the array keeps back stops here and does not reach ModelNode.
    if (LineArray::keepsPartNotice(*this, notice))
        return;
    ModelNode::dispatchNotice(notice);
}

void settleBindings(node::BaseNode& part, BindingHolders outside)
{
    PartBindings bindings;
    collectPart(part.getRoot(), part, outside, false, bindings);
    // A part its parent does not list yet is settled against the whole tree.
    if (!bindings.partReached)
        collectPart(&part, part, outside, true, bindings);
    std::unordered_set<std::string>& held = bindings.heldOutside;
    // The set grows as bindings are accepted, so the first holder in document order wins. With B
    // held outside and A, B, A in the part, the first A stays and the other two are cleared.
    for (AbstractNetworkDevice* binding : bindings.inPart) {
        if (!binding->hasDevice())
            continue;
        if (held.count(binding->id()) != 0)
            binding->clearDevice();
        else
            held.insert(binding->id());
    }
}

// Looks at all settlements open on this thread, not just the innermost.
bool bindingChecksHeld(const node::BaseNode& node)
{
    return std::any_of(heldParts.begin(), heldParts.end(),
                       [&node](const node::BaseNode* part) { return node.hasAncestor(part); });
}

BindingSettlement::BindingSettlement(node::BaseNode& part)
    : part_(part)
{
    heldParts.push_back(&part);
}

BindingSettlement::~BindingSettlement()
{
    // Removes the last entry whatever its part, so settlements must end in reverse order of their
    // start, as nested local objects do. It comes before the check below, which should see just
    // the settlements that remain.
    heldParts.pop_back();
    if (!bindingChecksHeld(part_))
        settleBindings(part_, BindingHolders::AnyFamily);
}

bool AbstractNetworkDevice::setDevice(const std::string& id, const std::string& name)
{
    // An unchanged id returns before the name is looked at, so a different name passed with it is
    // not stored.
    if (id == id_)
        return true;
    // An empty id skips the search, which is why any number of bindings can be without a device
    // and clearing cannot be refused.
    if (!id.empty() && !bindingChecksHeld(*this))
        for (const AbstractNetworkDevice* other : bindingsInTree(*this))
            if (other != this && other->id_ == id)
                return false;
    id_ = id;
    name_ = name;
    notifyChanged(true, false);
    // The lookup goes by name_, so the new name must be stored before this call.
    updateInputTypeFromDevice();
    return true;
}

bool AbstractNetworkDevice::setDeviceFromTexts(const QString& id, const QString& name)
{
    return setDevice(id.toStdString(), name.toStdString());
}

void AbstractNetworkDevice::clearDevice()
{
    setDevice(std::string(), std::string());
}

bool AbstractNetworkDevice::copyBinding(const AbstractNetworkDevice& other)
{
    return setDevice(other.id_, other.name_);
}

void AbstractNetworkDevice::releaseDuplicateBinding()
{
    // The part is this one binding, so just the ids held elsewhere matter, and of those the Dante
    // ones.
    if (!bindingChecksHeld(*this))
        settleBindings(*this, BindingHolders::DanteOnly);
}

void AbstractNetworkDevice::updateInputTypeFromDevice()
{
    KestorInputModeLookup* lookup = KestorInputModeLookup::installed();
    int mode = 0;
    int routing = 0;
    // The name was stored from a Qt string as UTF-8 and is turned back the same way,
    // so that a device named outside ASCII is found.
    if (!lookup || !lookup->inputModeAndRouting(QString::fromStdString(name_), mode, routing))
        return;
    if (mode == KestorInputModeLookup::AnalogInput)
        setInputType("analog");
    else if (mode == KestorInputModeLookup::DanteInput)
        setInputType("dante");
    else
        setInputType("auto");
}

void AbstractNetworkDevice::setInputType(const std::string& inputType)
{
    if (inputType == inputType_)
        return;
    inputType_ = inputType;
    notifyChanged(true, false);
}

std::unique_ptr<juce::XmlElement> AbstractNetworkDevice::bindingElement() const
{
    auto element = elementWithNode("network_device");
    element->setAttribute("id", attributeText(id_));
    element->setAttribute("name", attributeText(name_));
    element->setAttribute("inputType", attributeText(inputType_));
    return element;
}

void AbstractNetworkDevice::readBinding(const juce::XmlElement& element, const QString& version, LoadErrors& errors)
{
    readNodeChild(element, version, errors);
    // The device comes before the input type: setDevice may take an input type from the live
    // device, and the stored one must then replace it. The input type is read even if the id is
    // refused.
    setDevice(element.getStringAttribute("id").toStdString(), element.getStringAttribute("name").toStdString());
    setInputType(element.getStringAttribute("inputType").toStdString());
}

} // namespace zok
