#include "devices/processor/Processor.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/services/ProcParamI.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <juce_core/juce_core.h>

namespace zok {

Processor::Processor(const QString& productName, node::BaseNode* parent)
    : ProcessorNode(parent)
    , productCode_(productCodeFromName(productName))
{
    registerAudioChannelInfoMetaType();
}

Processor::Processor(const Processor& other)
    : QObject()
    , ProcessorNode(other)
    , node::BaseNode::Listener()
    , productCode_(other.productCode_)
{
}

Processor::~Processor()
{
    beginDestruction();
    deleteNetworkDevice();
    if (Model* model = findModel(); model && model->venue())
        model->venue()->removeListener(this);
}

QString Processor::productName() const
{
    return productNameFromCode(productCode_);
}

void Processor::setProductName(const QString& name)
{
    productCode_ = productCodeFromName(name);
}

const ZokDefinitionFile* Processor::definition() const
{
    const QString name = productName();
    if (name.isEmpty())
        return nullptr;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    return library ? library->findByIdent(name) : nullptr;
}

QString Processor::definitionName() const
{
    const ZokDefinitionFile* found = definition();
    return found ? found->ident : QString();
}

QString Processor::definitionDisplayName() const
{
    const ZokDefinitionFile* found = definition();
    return found ? found->display_name : QString();
}

QString Processor::definitionDescription() const
{
    const ZokDefinitionFile* found = definition();
    return found ? found->description : QString();
}

std::string Processor::typeName() const
{
    return definitionDisplayName().toStdString();
}

QString Processor::displayTitle() const
{
    return QStringLiteral("%1: %2").arg(productName(), deviceName());
}

std::vector<node::BaseNode*> Processor::getChildren() const
{
    if (!networkDevice_)
        return {};
    return {networkDevice_};
}

AbstractNetworkDevice* Processor::renewNetworkDevice()
{
    deleteNetworkDevice();
    networkDevice_ = AbstractNetworkDevice::create(NetworkDeviceType(deviceKind_), this);
    networkDevice_->addListener(this);
    return networkDevice_;
}

void Processor::deleteNetworkDevice()
{
    if (!networkDevice_)
        return;
    networkDevice_->removeListener(this);
    delete networkDevice_;
    networkDevice_ = nullptr;
}

void Processor::copyFrom(const Processor& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    setUpdating(false);
    productCode_ = other.productCode_;
    deviceKind_ = other.deviceKind_;
    if (other.networkDevice_) {
        if (!networkDevice_)
            networkDevice_ = AbstractNetworkDevice::create(NetworkDeviceType(deviceKind_), this);
        networkDevice_->copyBinding(*other.networkDevice_);
        networkDevice_->addListener(this);
    } else {
        deleteNetworkDevice();
    }
    notifyChanged(false, true);
}

std::unique_ptr<juce::XmlElement> Processor::toXml() const
{
    // The product code alone decides: a processor whose definition package is not
    // installed keeps its place in the file, so that saving never drops it.
    const QString name = productName();
    if (name.isEmpty())
        return nullptr;
    auto element = elementWithNode("processor");
    element->setAttribute("productid", juce::String(name.toUtf8().constData()));
    if (networkDevice_)
        element->addChildElement(networkDevice_->toXml().release());
    return element;
}

bool Processor::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element || !element->hasTagName("processor"))
        return false;
    readNodeChild(*element, version, errors);
    productCode_ = productCodeFromName(QString::fromUtf8(element->getStringAttribute("productid").toRawUTF8()));
    AbstractNetworkDevice* binding = renewNetworkDevice();
    // Without the product's package nothing says the binding is wrong: it is kept.
    const ZokDefinitionFile* found = definition();
    const bool networked = !found || found->networkData;
    if (const juce::XmlElement* bound = element->getChildByName("network_device"); bound && networked)
        return binding->fromXml(bound, version, errors);
    return true;
}

void Processor::nodeChanged(const Notice&) {}

void Processor::documentBecameCurrent()
{
    goOnline();
}

void Processor::documentStoppedBeingCurrent()
{
    goOffline();
}

void Processor::writeParamsXml(juce::XmlElement& parent, ProcParamIteratorI& parameters) const
{
    writePlainParams(parent, parameters);
}

} // namespace zok
