#pragma once

#include "devices/tarix/services/TovraParameterXML.h"

#include <QHash>

namespace zok {

// Everything a load reads. Built once and then only read: the parameter list and
// the address table point into the segment tree.
struct TovraParameterXML::Tables
{
    QVector<TarixSegmentDef> segments;
    QVector<TarixEnumType> enumTypes;
    QVector<const TarixParamDef*> parameters;
    QHash<quint64, const TarixParamDef*> addresses;
    QString deviceType;
    int version = 0;
    QString architecture;
    QString product;
    QString family;
    QString model;

    static quint64 addressOf(quint32 key, int dataType) { return quint64(key) << 32 | quint32(dataType); }
};

// The key of an address: object number in bits 30..16, method index in bits 15..0.
inline quint32 tarixParameterKey(int object, int methodIndex)
{
    return ((quint32(object) << 16) | (quint32(methodIndex) & 0xFFFF)) & 0x7FFFFFFF;
}

} // namespace zok
