#pragma once

#include "core/MACAddress.h"
#include "core/VersionNumber.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

namespace zok {

class QuembraSpeakerPresets;

// One read-only system resource of a Quembra amplifier, decoded from the payload
// of its answer. Every record accepts only its own payload sizes: another size
// clears the valid flag, and so does a read past the end (which gives 0).
class SystemInfoI
{
public:
    explicit SystemInfoI(const QString& path) : path(path) {}
    virtual ~SystemInfoI() = default;
    SystemInfoI(const SystemInfoI&) = delete;
    SystemInfoI& operator=(const SystemInfoI&) = delete;

    virtual void parse(const QByteArray& payload) = 0;
    virtual bool isGeneric() const { return false; }
    virtual bool isDante() const { return false; }

    const QString path;
    // The resource id of the definition file; -1 until registered.
    int id = -1;
    bool valid = true;
};

// Any other resource: the payload as it came.
class SystemInfoGeneric : public SystemInfoI
{
public:
    using SystemInfoI::SystemInfoI;
    void parse(const QByteArray& payload) override { bytes = payload; }
    bool isGeneric() const override { return true; }

    QByteArray bytes;
};

// "system/dev_id": exactly 22 bytes, the amplifier's MAC address and its ID text.
class SystemDeviceId : public SystemInfoI
{
public:
    static constexpr int payloadSize = 22;
    static constexpr int idTextSize = 16;

    SystemDeviceId();
    void parse(const QByteArray& payload) override;

    MACAddress mac;
    QString idText;
};

// "system/network": exactly 13 bytes, a flag and three IPv4 addresses, the first
// octet most significant.
class SystemNetConfig : public SystemInfoI
{
public:
    static constexpr int payloadSize = 13;

    SystemNetConfig();
    void parse(const QByteArray& payload) override;

    bool flag = false;
    quint32 ipAddress = 0;
    quint32 netmask = 0;
    quint32 gateway = 0;
};

// "system/rev": 20 or 24 bytes, four firmware revisions, the speaker library file
// number and, with 24 bytes, a further number. Revision 1 is the application.
class SystemFirmwareRev : public SystemInfoI
{
public:
    static constexpr int shortSize = 20;
    static constexpr int longSize = 24;

    SystemFirmwareRev();
    void parse(const QByteArray& payload) override;

    std::array<VersionNumber, 4> revisions{};
    quint32 libraryFileNumber = 0;
    quint32 extraNumber = 0;
};

// "system/lib_info": the text of the speaker library the amplifier holds.
class SystemLibraryInfo : public SystemInfoI
{
public:
    SystemLibraryInfo();
    ~SystemLibraryInfo() override;
    // The text goes through the checked library-information reader; a text it
    // refuses clears the valid flag.
    void parse(const QByteArray& payload) override;

    const QuembraSpeakerPresets& presets() const { return *presets_; }

private:
    std::unique_ptr<QuembraSpeakerPresets> presets_;
};

class SystemDanteMod;
class SystemDanteInfo;

// What the program asks of either Dante record.
class SystemDanteI : public SystemInfoI
{
public:
    using SystemInfoI::SystemInfoI;
    bool isDante() const override { return true; }

    // "00:1d:c1:0a:0b:0c".
    virtual QString danteMacText() const { return mac.toString(); }
    // A module is present and its MAC address is not zero.
    virtual bool hasDante() const { return present && mac.value() != 0; }
    virtual bool isPresent() const { return present; }
    virtual SystemDanteMod* asDanteMod() { return nullptr; }
    virtual SystemDanteInfo* asDanteInfo() { return nullptr; }

    bool present = false;
    MACAddress mac;
};

// "system/dante_mod": 1 byte of presence, or 7 with the module's MAC address.
class SystemDanteMod : public SystemDanteI
{
public:
    static constexpr int shortSize = 1;
    static constexpr int longSize = 7;

    SystemDanteMod();
    void parse(const QByteArray& payload) override;
    SystemDanteMod* asDanteMod() override { return this; }
};

// "system/dante_info": exactly 59 bytes, little-endian, of the Dante module.
class SystemDanteInfo : public SystemDanteI
{
public:
    static constexpr int payloadSize = 59;

    SystemDanteInfo();
    void parse(const QByteArray& payload) override;
    SystemDanteInfo* asDanteInfo() override { return this; }

    quint8 secondByte = 0;
    VersionNumber firmware;
    QByteArray afterVersion;
    MACAddress secondMac;
    QByteArray afterMacs;
    quint16 firstNumber = 0;
    quint16 secondNumber = 0;
    std::array<quint32, 8> words{};
};

// The six system records every handshake fetches, in the order they are asked for:
// the two Dante records, revisions, network, device id, library information.
std::vector<std::unique_ptr<SystemInfoI>> createSystemRecords();

} // namespace zok
