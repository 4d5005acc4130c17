#pragma once

#include "core/StartupTables.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/tests/dictionary/ProductPackageSupport.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include <QString>

#include <gtest/gtest.h>

namespace zok::kestortest {

using dictionarytest::clearLibrary;
using dictionarytest::writeProduct;

using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

// The first model of the line, which the demo definition serves.
inline quint64 firstModel()
{
    return kestorModelIds[0];
}

inline quint64 maker()
{
    return packedAsciiCode("ZOK");
}

// The section header of the first model in a trim text.
inline QString firstModelHeader()
{
    return QStringLiteral("[%1]").arg(firstModel(), 16, 16, QLatin1Char('0')).toUpper();
}

inline QString param(const char* name, const char* format, const char* value, const char* min, const char* max)
{
    return QStringLiteral("<Param name='%1' format='%2' default='%3' min='%4' max='%5'/>")
        .arg(name, format, value, min, max);
}

// Groups: Global 2, Device 3, User 4, XOver 5, Airloss 6; Status and the other
// sections are absent. Ids count from 1 in each segment, in this order. The
// extra text is appended to the User segment.
inline QString definitionXml(const QString& extraUser = {})
{
    const QString global = param("mute", "bool", "false", "false", "true");
    const QString device = param("active_profile", "unsigned", "1", "0", "3")
                           + param("active_throw", "unsigned", "0", "0", "3")
                           + param("active_voicing", "unsigned", "0", "0", "3")
                           + param("active_xover", "unsigned", "0", "0", "2")
                           + param("logo_mode", "unsigned", "0", "0", "2")
                           + param("cardioid_idx", "unsigned", "0", "0", "4")
                           + param("input_mode", "unsigned", "1", "1", "3");
    const QString user = param("group_mute", "bool", "false", "false", "true")
                         + param("speaker_delay_time", "float", "0", "0", "100")
                         + param("group_peq_band1_q", "float", "1", "0.1", "10")
                         + param("input_routing", "unsigned", "1000", "1000", "3000")
                         + param("gain", "unsigned", "5", "0", "10") + param("on", "bool", "false", "false", "true")
                         + param("trim", "float", "0", "-10", "10") + extraUser;
    const QString xover = param("speaker_xover_response", "unsigned", "0", "0", "2")
                          + param("speaker_xover_freq", "float", "80", "20", "200");
    const QString airloss = param("distance", "float", "10", "0", "100");
    return "<LoudspeakerDefinitions><Device type='speaker'><Segment name='Global'>" + global
           + "</Segment><Segment name='Device'>" + device + "</Segment><Segment name='User'>" + user
           + "</Segment><Segment name='XOver'>" + xover + "</Segment><Segment name='Airloss'>" + airloss
           + "</Segment></Device></LoudspeakerDefinitions>";
}

// The id of a name in the group of the kind of loaded specifics.
inline int idOf(const DanteDeviceSpecificsKestor& kestor, int kind, const char* name)
{
    int id = 0;
    EXPECT_TRUE(kestor.lookupParameterId(kind, QString::fromLatin1(name), &id)) << name;
    return id;
}

} // namespace zok::kestortest
