/*
 * Decodes the amplifier's system records, one class per resource path. The binary ones test the
 * payload's size and then read field after field through a byte reader, so the order of the reads
 * is the layout and must not change. The library record hands its text to a set of speaker presets
 * instead. Each parse() leaves its outcome in valid.
 */
#include "devices/quembra/QuembraSystemRecords.h"

#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "devices/quembra/vospa/VospaByteReader.h"

namespace zok {

namespace {

constexpr int macSize = 6;

// set() is told to take six bytes, so callers test the payload size before they get here.
MACAddress readMac(VospaByteReader& reader)
{
    const QByteArray bytes = reader.readBytes(macSize);
    MACAddress mac;
    mac.set(reinterpret_cast<const unsigned char*>(bytes.constData()), macSize);
    return mac;
}

// Patch, minor and major in the first three bytes; the fourth is not used.
VersionNumber readRevision(VospaByteReader& reader)
{
    VersionNumber version;
    // The lowest part comes first: bytes 05 02 01 00 mean version 1.2.5.
    version.build = reader.readByte();
    version.minor = reader.readByte();
    version.major = reader.readByte();
    reader.skip(1);
    return version;
}

} // namespace

SystemDeviceId::SystemDeviceId() : SystemInfoI(QStringLiteral("system/dev_id")) {}

void SystemDeviceId::parse(const QByteArray& payload)
{
    valid = payload.size() == payloadSize;
    // On a wrong size the values of an earlier answer stay, so valid has to be looked at before
    // them.
    if (!valid)
        return;
    VospaByteReader reader(payload, VospaByteOrder::BigEndian, valid);
    mac = readMac(reader);
    const QByteArray text = reader.readBytes(idTextSize);
    // The text ends at its first zero byte; a field without one is text to its end.
    const int end = text.indexOf('\0');
    idText = QString::fromUtf8(end < 0 ? text : text.left(end));
}

SystemNetConfig::SystemNetConfig() : SystemInfoI(QStringLiteral("system/network")) {}

void SystemNetConfig::parse(const QByteArray& payload)
{
    valid = payload.size() == payloadSize;
    if (!valid)
        return;
    VospaByteReader reader(payload, VospaByteOrder::BigEndian, valid);
    flag = reader.readByte() == 1;
    ipAddress = reader.read32();
    netmask = reader.read32();
    gateway = reader.read32();
}

SystemFirmwareRev::SystemFirmwareRev() : SystemInfoI(QStringLiteral("system/rev")) {}

void SystemFirmwareRev::parse(const QByteArray& payload)
{
    // A size other than the two known ones makes the record invalid, yet from shortSize on the
    // fields are still read.
    valid = payload.size() == shortSize || payload.size() == longSize;
    if (payload.size() < shortSize)
        return;
    // The reader has a flag of its own, so the verdict on the size stays in valid until both are
    // combined.
    bool readValid = true;
    VospaByteReader reader(payload, VospaByteOrder::LittleEndian, readValid);
    for (int i = 0; i < 3; ++i)
        revisions[size_t(i)] = readRevision(reader);
    VersionNumber fourth;
    fourth.minor = reader.readByte();
    fourth.major = reader.readByte();
    reader.skip(2);
    revisions[3] = fourth;
    libraryFileNumber = reader.read32();
    // In the short form extraNumber keeps its former value.
    if (payload.size() >= longSize)
        extraNumber = reader.read32();
    valid = valid && readValid;
}

SystemLibraryInfo::SystemLibraryInfo()
    : SystemInfoI(QStringLiteral("system/lib_info")), presets_(std::make_unique<QuembraSpeakerPresets>())
{
}

SystemLibraryInfo::~SystemLibraryInfo() = default;

void SystemLibraryInfo::parse(const QByteArray& payload)
{
    // Each answer is read into fresh presets, so that nothing of an earlier text stays.
    presets_ = std::make_unique<QuembraSpeakerPresets>();
    // Latin-1 maps each byte to one character, so no byte is lost before the text is read.
    valid = presets_->readLibraryInfo(QString::fromLatin1(payload));
}

SystemDanteMod::SystemDanteMod() : SystemDanteI(QStringLiteral("system/dante_mod")) {}

void SystemDanteMod::parse(const QByteArray& payload)
{
    valid = payload.size() == shortSize || payload.size() == longSize;
    if (!valid)
        return;
    VospaByteReader reader(payload, VospaByteOrder::BigEndian, valid);
    present = reader.readByte() == 1;
    if (payload.size() == longSize)
        mac = readMac(reader);
}

SystemDanteInfo::SystemDanteInfo() : SystemDanteI(QStringLiteral("system/dante_info")) {}

void SystemDanteInfo::parse(const QByteArray& payload)
{
    valid = payload.size() == payloadSize;
    if (!valid)
        return;
    VospaByteReader reader(payload, VospaByteOrder::LittleEndian, valid);
    // Any value but 0 counts as present here, while system/dante_mod wants exactly 1.
    present = reader.readByte() != 0;
    secondByte = reader.readByte();
    firmware = VersionNumber();
    firmware.revision = reader.readByte();
    firmware.build = reader.readByte();
    firmware.minor = reader.readByte();
    firmware.major = reader.readByte();
    afterVersion = reader.readBytes(3);
    mac = readMac(reader);
    secondMac = readMac(reader);
    afterMacs = reader.readBytes(2);
    // Little-endian: bytes 34 12 give 0x1234.
    firstNumber = reader.read16();
    secondNumber = reader.read16();
    for (quint32& word : words)
        word = reader.read32();
}

std::vector<std::unique_ptr<SystemInfoI>> createSystemRecords()
{
    // The order matters to danteInfo(), which takes the first registered Dante record:
    // system/dante_mod, or system/dante_info when the former is not registered.
    std::vector<std::unique_ptr<SystemInfoI>> records;
    records.push_back(std::make_unique<SystemDanteMod>());
    records.push_back(std::make_unique<SystemDanteInfo>());
    records.push_back(std::make_unique<SystemFirmwareRev>());
    records.push_back(std::make_unique<SystemNetConfig>());
    records.push_back(std::make_unique<SystemDeviceId>());
    records.push_back(std::make_unique<SystemLibraryInfo>());
    return records;
}

} // namespace zok
