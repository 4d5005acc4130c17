#pragma once

#include "core/BaseNode.h"

#include <QString>
#include <QtGlobal>

namespace zok {

// A version word: major in bits 24 to 31, minor in 16 to 23, patch in 0 to 15.
// "1.2.3", and with a build number "1.2.3.7".
QString danteVersionText(quint32 word);
QString danteVersionText(quint32 word, quint32 build);

// Capability bits of a device's version report.
enum DanteCapability : quint32 {
    DanteCanIdentify = 0x1,
    DanteCanReset = 0x2,
    DanteHasWeb = 0x4,
    DanteCanSetSampleRate = 0x8,
    DanteCanSetEncoding = 0x10,
    DanteHasTftp = 0x40,
    DanteHasLeds = 0x100,
    DanteHasManufacturerVersions = 0x1000,
    DanteHasRedundancy = 0x2000,
    DanteHasMetering = 0x8000,
    DanteHasSwitch = 0x40000
};

// What the kit reports of a device's software and hardware. The fields are
// public so that the manager's worker can fill a scratch record from kit
// data; a live record changes only through assignFrom and the text setters,
// which announce every change (not quiet, undoable).
class DanteVersionsBase : public node::BaseNode
{
public:
    // Ids hold ASCII text packed big-endian, zero padded.
    quint64 modelId = 0;
    QString model;
    quint32 softwareVersion = 0;
    quint32 softwareBuild = 0;
    quint32 firmwareVersion = 0;
    quint32 firmwareBuild = 0;
    quint32 capabilities = 0;

    bool setModel(const QString& text);

protected:
    bool baseEquals(const DanteVersionsBase& other) const;
    // Field by field; each changed field announces a change of this record.
    bool assignBase(const DanteVersionsBase& other);
};

class DanteVersions : public DanteVersionsBase
{
public:
    DanteVersions() = default;
    DanteVersions(const DanteVersions& other);
    ~DanteVersions() override;

    quint32 apiVersion = 0;
    quint32 bootLoaderVersion = 0;
    quint32 upgradeVersion = 0;
    quint32 preferredLinkSpeed = 0;

    bool equals(const DanteVersions& other) const;
    bool assignFrom(const DanteVersions& other);
    QString dumpText() const;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
};

class DanteManfVersions : public DanteVersionsBase
{
public:
    DanteManfVersions() = default;
    DanteManfVersions(const DanteManfVersions& other);
    ~DanteManfVersions() override;

    quint64 manufacturerId = 0;
    QString serialId;
    QString manufacturer;
    quint32 upgradeVersion = 0;

    bool setManufacturer(const QString& text);
    bool setSerialId(const QString& text);

    bool equals(const DanteManfVersions& other) const;
    bool assignFrom(const DanteManfVersions& other);
    // True when the device's firmware (version and build) is older than the
    // dotted text.
    bool firmwareOlderThan(const QString& version) const;
    QString dumpText() const;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
};

} // namespace zok
