#pragma once

#include "devices/processor/tests/ScriptedOnlineDevice.h"

namespace zok::testing {

// The ids the tests give the blob parameters the demo amplifier lacks.
constexpr int oemBlobId = 900;
constexpr int settingsBlobId = 901;

// A scripted device with a firmware build.
class FirmwareDevice : public ScriptedOnlineDevice
{
public:
    explicit FirmwareDevice(quint16 build = 1500) : build(build) {}
    quint16 firmwareVersion() const override { return build; }
    quint16 build;
};

} // namespace zok::testing
