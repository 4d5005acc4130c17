#pragma once

#include <QString>
#include <QtGlobal>

namespace zok {

class DanteInterface;
class DanteManfVersions;
class DanteVersions;

// The Audinate status bodies a device's Dante module sends, read into the
// program's records. Each reader returns false, leaving the record as it
// was, when the body is not of its type or is cut short.

// The status type: the 16-bit value after the 16-bit version; 0 when the
// body is shorter than that.
quint16 danteStatusType(const quint8* body, int length);

bool decodeInterfaceStatus(const quint8* body, int length, DanteInterface& record);
bool decodeVersionsStatus(const quint8* body, int length, DanteVersions& record);
bool decodeManfVersionsStatus(const quint8* body, int length, DanteManfVersions& record);

// A Dante module upgrade report.
struct DanteUpgradeReport
{
    quint16 status = 0;
    quint16 error = 0;
    // Done count over total, 1 once the count reaches the total.
    float progress = 0.0f;
};

bool decodeUpgradeStatus(const quint8* body, int length, DanteUpgradeReport& report);

// A device's id: the MAC text of its first port; empty without ports.
QString danteInterfaceId(const DanteInterface& record);

// The MAC text within an 8-byte Dante id: bytes 0 to 2 and 5 to 7, the
// address's halves around two filler bytes.
QString danteSourceIdText(const quint8* sourceId);

} // namespace zok
