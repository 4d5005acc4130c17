#pragma once

#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"

#include <QtGlobal>

namespace zok {

// The device specifics of every loudspeaker whose main processor runs the
// governor daemon; the product classes fill in their model.
class DanteDeviceSpecificsYub : public DanteDeviceSpecifics, public DeviceSpecificsCreator
{
public:
    // The maker's id text "ZOK", packed.
    virtual quint64 manufacturerId64() const;
    virtual quint64 modelId64() const = 0;

    // Both ids equal this object's own.
    bool matches(quint64 manufacturerId, quint64 modelId) override;
};

} // namespace zok
