/*
 * Adds the status words of the main page and each zone's primary source to the parameter table,
 * with the words each may take. SimHvLineServer sets SYSTEM.STATUS.STATE to ON or STANDBY on the
 * power commands, so both words must stay in its list.
 */
#include "sim/haverstrand/SimHvParameterTable.h"

namespace sim {

void SimHvParameterTable::addMainPageParameters()
{
    // The state's positions matter to the power button: 1 off (it switches on), 2 on
    // (it switches off), 3 neither.
    addToken(QStringLiteral("SYSTEM.STATUS.STATE"), QStringLiteral("ON"),
             {QStringLiteral("INIT"), QStringLiteral("STANDBY"), QStringLiteral("ON"), QStringLiteral("PROTECT")});
    const QStringList signal{QStringLiteral("NO_SIGNAL"), QStringLiteral("SIGNAL"), QStringLiteral("CLIP"),
                             QStringLiteral("FAULT")};
    addToken(QStringLiteral("SYSTEM.STATUS.SIGNAL_IN"), QStringLiteral("SIGNAL"), signal);
    addToken(QStringLiteral("SYSTEM.STATUS.SIGNAL_OUT"), QStringLiteral("NO_SIGNAL"), signal);
    addToken(QStringLiteral("SYSTEM.STATUS.LAN"), QStringLiteral("CONNECTED"),
             {QStringLiteral("DISCONNECTED"), QStringLiteral("CONNECTED")});
    addToken(QStringLiteral("SYSTEM.STATUS.WIFI"), QStringLiteral("OFF"),
             {QStringLiteral("OFF"), QStringLiteral("ACCESS_POINT"), QStringLiteral("CLIENT")});
    // Source numbers: 0 none, 100 and up the analogue inputs.
    const QStringList sources{QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102"),
                              QStringLiteral("103")};
    // Zone 0 becomes ZONE-A.PRIMARY_SRC with source 100, zone 3 ZONE-D.PRIMARY_SRC with 103; the
    // added 1 skips the "0" for none.
    for (int zone = 0; zone < 4; ++zone) {
        const QString name = QStringLiteral("ZONE-%1.PRIMARY_SRC").arg(QChar('A' + zone));
        // An entry that is already in the table is left as it is.
        if (!find(name))
            addToken(name, sources.at(1 + zone), sources);
    }
}

} // namespace sim
