/*
 * Turns numeric ids into display text by comparing them with known constants; an unmatched number
 * stays visible in decimal, so 7 gives "?[7]".
 */
#include "devices/quembra/vospa/VospaNames.h"

namespace zok::vospa {

namespace {

QString unknownName(quint32 value)
{
    return QStringLiteral("?[%1]").arg(value);
}

} // namespace

// Both ids must match: the amplifier model of an unknown maker falls through to the bare model
// number.
QString modelName(quint32 makerId, quint32 modelId)
{
    if (modelId == modelIdAmplifier && makerId == makerIdZok)
        return QStringLiteral("KVQ7126");
    if (modelId == modelIdAmplifier && makerId == makerIdPartner)
        return QStringLiteral("VT 9000");
    return unknownName(modelId);
}

QString deviceTypeName(quint32 type)
{
    return type == deviceTypeAmplifier ? QStringLiteral("Amplifier") : unknownName(type);
}

QString companyName(quint32 makerId)
{
    if (makerId == makerIdZok)
        return QStringLiteral("ZOK");
    if (makerId == makerIdPartner)
        return QStringLiteral("KPX");
    return unknownName(makerId);
}

bool isAmplifierType(quint8 b)
{
    return b == deviceTypeAmplifier;
}

} // namespace zok::vospa
