/*
 * Declares the binding classes of device families that store nothing beyond the base binding. They
 * differ in the family query they answer with true and in whether takeBinding lets another binding
 * be copied into them. Saving and loading work alike throughout: NetworkTarixDevice inherits both
 * from NetworkOnlineDevice, and the others override them for themselves.
 */
#pragma once

#include "model/AbstractNetworkDevice.h"

namespace zok {

// The bindings of the families that keep only the device and its input type.

class NetworkOnlineDevice : public AbstractNetworkDevice
{
public:
    using AbstractNetworkDevice::AbstractNetworkDevice;

    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
};

class NetworkTarixDevice : public NetworkOnlineDevice
{
public:
    using NetworkOnlineDevice::NetworkOnlineDevice;

    bool isTarix() const override { return true; }
    // Takes a binding of any family, since the parameter is the shared base; the result is that of
    // copyBinding.
    bool takeBinding(const AbstractNetworkDevice& other) { return copyBinding(other); }
};

class NetworkQuembraDevice : public AbstractNetworkDevice
{
public:
    using AbstractNetworkDevice::AbstractNetworkDevice;

    bool isQuembra() const override { return true; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    bool takeBinding(const AbstractNetworkDevice& other) { return copyBinding(other); }
};

class NetworkHaverstrandDevice : public AbstractNetworkDevice
{
public:
    using AbstractNetworkDevice::AbstractNetworkDevice;

    bool isHaverstrand() const override { return true; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    bool takeBinding(const AbstractNetworkDevice& other) { return copyBinding(other); }
};

} // namespace zok
