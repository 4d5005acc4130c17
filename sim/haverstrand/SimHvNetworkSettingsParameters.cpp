/*
 * Fills the table with the LAN and WIFI entries that set and match then work on. Apart from the
 * two names looked up first, entries are appended without a check, so a second call on one table
 * would list them twice.
 */
#include "sim/haverstrand/SimHvParameterTable.h"

namespace sim {

void SimHvParameterTable::addNetworkSettingsParameters()
{
    // Static addressing on loopback; switches and seconds are numbers, modes the
    // amplifier's own words.
    addToken(QStringLiteral("SETUP.LAN.NETWORK_MODE"), QStringLiteral("STATIC"),
             {QStringLiteral("DHCP"), QStringLiteral("STATIC")});
    if (!find(QStringLiteral("SETUP.LAN.IP")))
        addText(QStringLiteral("SETUP.LAN.IP"), QStringLiteral("127.0.0.1"));
    addText(QStringLiteral("SETUP.LAN.MASK"), QStringLiteral("255.0.0.0"));
    addText(QStringLiteral("SETUP.LAN.GATEWAY"), QStringLiteral("127.0.0.1"));
    addText(QStringLiteral("SETUP.LAN.DNS1"), QStringLiteral("127.0.0.53"));
    addText(QStringLiteral("SETUP.LAN.DNS2"), QStringLiteral("127.0.0.54"));
    // The constructor has entered this name as an ON/OFF token, so that entry stands and set takes
    // ON or OFF, not 1.
    if (!find(QStringLiteral("SETUP.WIFI.ENABLE")))
        addNumber(QStringLiteral("SETUP.WIFI.ENABLE"), 1.0, 0.0, 1.0);
    addNumber(QStringLiteral("SETUP.WIFI.DISABLE_LAN_CONNECTED"), 0.0, 0.0, 1.0);
    // Seconds: 1800 is half an hour, and the limit of 86400 is a day.
    addNumber(QStringLiteral("SETUP.WIFI.DISABLE_AFTER"), 1800.0, 0.0, 86400.0);
    addToken(QStringLiteral("SETUP.WIFI.MODE"), QStringLiteral("AP"), {QStringLiteral("AP"), QStringLiteral("STA")});
    addText(QStringLiteral("SETUP.WIFI.AP_SSID"), QStringLiteral("Amplifier"));
    addText(QStringLiteral("SETUP.WIFI.AP_PASS"), QStringLiteral("stage-left"));
    addText(QStringLiteral("SETUP.WIFI.STA_SSID"), QStringLiteral("Venue"));
    addText(QStringLiteral("SETUP.WIFI.STA_PASS"), QStringLiteral("house"));
}

} // namespace sim
