/*
 * Renders the init record as INI-like text with a [header] and a [network] section, and wraps file
 * name and text in framing bytes. isComplete is a separate test that toSetupFile does not make, so
 * the caller has to ask first.
 */
#include "devices/quembra/vospa/VospaDeviceInitInfo.h"

#include "core/MACAddress.h"
#include "core/TextFunctions.h"
#include "devices/quembra/vospa/VospaNames.h"

namespace zok {

namespace {

const QByteArray elementOpen("\x02\x02", 2);
const QByteArray elementClose("\x02\x03", 2);
const QByteArray setupFileName("setup.ini");

QString macText(quint32 low, quint32 high)
{
    // The high word supplies the first two octets: high 0x1122 and low 0x33445566 give 11 22 33 44
    // 55 66.
    return formatMacBytes(quint8(high >> 8), quint8(high), quint8(low >> 24), quint8(low >> 16), quint8(low >> 8),
        quint8(low));
}

QByteArray line(const char* key, const QString& value)
{
    return QByteArray(key) + " = " + value.toLatin1() + "\n";
}

} // namespace

bool DeviceInitInfo::isComplete() const
{
    // Masked to the 16 bits macText uses: macHigh 0x10000 with macLow 0 counts as no address.
    const bool hasMac = macLow != 0 || (macHigh & 0xFFFF) != 0;
    return !id.isEmpty() && !name.isEmpty() && hasMac && ipAddress != 0 && netmask != 0 && gateway != 0;
}

QByteArray DeviceInitInfo::toSetupFile() const
{
    QByteArray text = "[header]\n";
    text += line("company", vospa::companyName(makerId));
    text += line("device", vospa::deviceTypeName(deviceType));
    text += line("series", series);
    text += line("name", name);
    text += line("ID", id);
    text += "[network]\n";
    text += line("MAC", macText(macLow, macHigh));
    text += line("ip_addr", ipv4ToString(ipAddress));
    text += line("netmask", ipv4ToString(netmask));
    text += line("gateway", ipv4ToString(gateway));
    text += line("dante_MAC", macText(danteMacLow, danteMacHigh));
    return elementOpen + setupFileName + elementClose + elementOpen + text + elementClose;
}

} // namespace zok
