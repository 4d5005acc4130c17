/*
 * Decodes the fixed-layout discovery record by reading its fields one after another, so the order
 * of the reads is the wire format and must not change.
 */
#include "devices/quembra/vospa/VospaDiscoveryInfo.h"

#include "devices/quembra/vospa/VospaByteReader.h"

namespace zok {

VospaDiscoveryInfo VospaDiscoveryInfo::parse(const QByteArray& payload)
{
    // A short record is expected from older devices; missing fields are zero.
    bool complete = true;
    const QByteArray record = payload.left(recordLength);
    // The reader gets the flag, but parse does not pass it on: callers cannot tell a short record
    // from zeros.
    VospaByteReader reader(record, VospaByteOrder::LittleEndian, complete);
    VospaDiscoveryInfo info;
    info.makerId = reader.readByte();
    info.deviceType = reader.readByte();
    info.modelId = reader.read16();
    info.uid = vospa::UID(reader.readBytes(vospa::uidLength));
    info.apiLevel = reader.readByte();
    info.auxByte1 = reader.readByte();
    info.auxByte2 = reader.readByte();
    info.name = reader.readBytes(nameLength);
    info.trailerByte = reader.readByte();
    return info;
}

QString VospaDiscoveryInfo::nameText() const
{
    // A name that fills all 40 bytes has no zero and is taken whole.
    const int end = name.indexOf('\0');
    return QString::fromLatin1(end < 0 ? name : name.left(end));
}

} // namespace zok
