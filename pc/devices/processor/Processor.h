#pragma once

#include "model/ProcessorNode.h"

#include <string>

namespace zok {

// Base of the processors of a document: amplifiers and controllers bound to their
// device managers. Each family derives from it and registers its class.
class Processor : public ProcessorNode
{
public:
    Processor(const std::string& productId, node::BaseNode* parent);

    const std::string& productId() const { return productId_; }
    bool isActive() const { return active_; }

    // "%1: %2" with the product and the device name.
    QString displayTitle() const override;
    // Writes the family's device-name parameter with an undo step when the name
    // differs from it; a family without one keeps no name.
    virtual void setDeviceName(const QString& name);
    // The Quembra amplifiers answer true.
    virtual bool isQuembraFamily() const { return false; }

    // Marks the processor active and starts its family's work, once.
    void activate() override;

    // The "processor" element with its "productid"; families add their settings.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

protected:
    // What the family starts when the processor joins a document: binding to its
    // device manager.
    virtual void activateFamily() = 0;

private:
    std::string productId_;
    bool active_ = false;
};

} // namespace zok
