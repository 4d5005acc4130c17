#include "model/AbstractNetworkDevice.h"

#include "devices/kestor/services/KestorInputModeLookup.h"
#include "model/LineArray.h"
#include "model/NetworkDanteDevice.h"
#include "model/NetworkFamilyDevices.h"

namespace zok {

namespace {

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

void AbstractNetworkDevice::dispatchNotice(const Notice& notice)
{
    if (isInsideSilencedArray(this))
        return;
    ModelNode::dispatchNotice(notice);
}

bool AbstractNetworkDevice::setDevice(const std::string& id, const std::string& name)
{
    if (id == id_)
        return true;
    if (!id.empty())
        for (const AbstractNetworkDevice* other : bindingsInTree(*this))
            if (other != this && other->id_ == id)
                return false;
    id_ = id;
    name_ = name;
    notifyChanged(true, false);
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
    if (id_.empty())
        return;
    for (const AbstractNetworkDevice* other : bindingsInTree(*this))
        if (other != this && other->isDante() && other->id_ == id_) {
            clearDevice();
            return;
        }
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
    setDevice(element.getStringAttribute("id").toStdString(), element.getStringAttribute("name").toStdString());
    setInputType(element.getStringAttribute("inputType").toStdString());
}

} // namespace zok
