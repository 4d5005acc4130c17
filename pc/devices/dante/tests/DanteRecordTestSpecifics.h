#pragma once

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DeviceSpecificsCreator.h"

#include <QString>

#include <memory>
#include <vector>

namespace zok::recordtest {

// Only what the base leaves open, so that every other answer is the base's.
class BareSpecifics : public DanteDeviceSpecifics
{
public:
    BareSpecifics() = default;
    BareSpecifics(const BareSpecifics& other) = default;
    DanteDeviceSpecifics* clone() const override { return new BareSpecifics(*this); }
    void loadParameterDefinitions() override {}
    QString productName() const override { return QStringLiteral("Bare"); }
    int inputSource() override { return 0; }
    bool supportsInputType(int) override { return false; }
    void handleVendorMessage(const quint8*, int) override {}
    bool supportsMetering() override { return false; }
    bool firmwarePackageMatches(const QString&) override { return false; }
    int upgradeFirmware(const QString&, DanteThreadItem*) override { return 0; }
    bool awaitControlReply(DanteThreadItem*, quint16, int) override { return false; }
};

// Product specifics that answer what the device record asks of them and
// count how often they were asked.
class RecordTestSpecifics : public BareSpecifics, public DeviceSpecificsCreator
{
public:
    RecordTestSpecifics() = default;
    RecordTestSpecifics(const RecordTestSpecifics& other)
        : BareSpecifics(other)
        , DeviceSpecificsCreator(other)
        , metering(other.metering)
        , acceptMeters(other.acceptMeters)
        , parameterListCalls(other.parameterListCalls)
    {
        ++clones;
    }

    DanteDeviceSpecifics* clone() const override { return new RecordTestSpecifics(*this); }
    QString productName() const override { return QStringLiteral("Record test"); }
    bool supportsMetering() override { return metering; }
    bool subscribeMeters(DanteMeterListener*, bool) override { return acceptMeters; }
    void subscribeParameterList(bool on) override { parameterListCalls->push_back(on); }
    QString dumpText() override { return QStringLiteral("RecordTestSpecifics\n ready : yes"); }

    bool matches(quint64 manufacturerId, quint64 modelId) override
    {
        return manufacturerId == manufacturerCode() && modelId == modelCode();
    }
    DanteDeviceSpecifics* create(quint64, quint64) override { return new RecordTestSpecifics; }

    // Ids that no product of the program answers.
    static quint64 manufacturerCode() { return packedAsciiCode("RECTEST"); }
    static quint64 modelCode() { return packedAsciiCode("SPEC1"); }

    bool metering = true;
    bool acceptMeters = true;
    // Shared with every clone, so that a prototype sees what its clones
    // were told after the device destroyed them.
    std::shared_ptr<std::vector<bool>> parameterListCalls = std::make_shared<std::vector<bool>>();
    static inline int clones = 0;
};

// A second product class, so that a change of class can be seen.
class OtherTestSpecifics : public RecordTestSpecifics
{
public:
    OtherTestSpecifics() = default;
    OtherTestSpecifics(const OtherTestSpecifics& other) = default;
    DanteDeviceSpecifics* clone() const override { return new OtherTestSpecifics(*this); }
};

// Registers the prototype once for the whole test program; the registry is
// never emptied.
inline void registerRecordTestPrototype()
{
    static RecordTestSpecifics* const prototype = [] {
        auto* created = new RecordTestSpecifics;
        registerCreator(created);
        return created;
    }();
    (void)prototype;
}

} // namespace zok::recordtest
