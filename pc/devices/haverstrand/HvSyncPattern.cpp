/*
 * Supplies the list of parameter name patterns used for reading and synchronising an amplifier,
 * each marked as read only or as read and written. The table is built on the first call, and every
 * caller gets a reference to that same constant object, which lives until the program ends.
 */
#include "devices/haverstrand/HvSyncPattern.h"

namespace zok {

const QVector<HvSyncPattern>& syncPatterns()
{
    constexpr char both = HvSyncPattern::getAndSet;
    constexpr char get = HvSyncPattern::getOnly;
    // The position of a row is part of its meaning, so a new one belongs where it should be asked.
    // "OUT-?.GAIN" covers OUT-1.GAIN but not OUT-10.GAIN, and "OUT.*" takes the names without a
    // channel number.
    static const QVector<HvSyncPattern> table{
        {QStringLiteral("IN-1*"), both},
        {QStringLiteral("IN-2*"), both},
        {QStringLiteral("IN-3*"), both},
        {QStringLiteral("IN-4*"), both},
        {QStringLiteral("IN.COUNT"), both},
        {QStringLiteral("IN.EQ.COUNT"), both},
        {QStringLiteral("ZONE*"), both},
        {QStringLiteral("OUT-?.EQ*"), both},
        {QStringLiteral("OUT-?.NAME"), both},
        {QStringLiteral("OUT-?.GAIN"), both},
        {QStringLiteral("OUT-?.MUTE"), both},
        {QStringLiteral("OUT-?.SRC"), both},
        {QStringLiteral("OUT-?.SRC_CHANNEL"), both},
        {QStringLiteral("OUT-?.POLARITY"), both},
        {QStringLiteral("OUT-?.OUTPUT*"), both},
        {QStringLiteral("OUT-?.DELAY.*"), both},
        {QStringLiteral("OUT-?.PRESET.*"), both},
        {QStringLiteral("OUT.*"), both},
        {QStringLiteral("GENERATOR*"), both},
        {QStringLiteral("SYSTEM.DEVICE.*"), get},
        {QStringLiteral("SYSTEM.STATUS.*"), get},
        {QStringLiteral("SYSTEM.DANTE.*"), get},
        {QStringLiteral("SETUP.WIFI*"), get},
        {QStringLiteral("SETUP.LAN*"), get},
        {QStringLiteral("SETUP.GPIO*"), both},
        {QStringLiteral("SETUP.POWER*"), both},
        {QStringLiteral("SETUP.SYSTEM*"), both},
        {QStringLiteral("MIX*"), both},
        {QStringLiteral("ROUT*"), both},
        {QStringLiteral("VC-?.NAME"), both},
    };
    return table;
}

} // namespace zok
