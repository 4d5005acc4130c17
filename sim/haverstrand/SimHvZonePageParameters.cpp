#include "sim/haverstrand/SimHvParameterTable.h"

namespace sim {

void SimHvParameterTable::addZonePageParameters()
{
    // Switches and input numbers are numbers, as the amplifier reports them; every
    // value lies within the limits of the program's definitions, so that opening a
    // page writes nothing back. Another page may have added a name already.
    const auto number = [this](const QString& name, double value, double minimum, double maximum) {
        if (!find(name))
            addNumber(name, value, minimum, maximum);
    };
    const QStringList duckModes{QStringLiteral("OFF"), QStringLiteral("DUCKER"), QStringLiteral("OVERRIDE")};
    for (const char* zone : {"ZONE-A", "ZONE-B", "ZONE-C", "ZONE-D"}) {
        const QString channel = QLatin1String(zone) + QLatin1Char('.');
        for (const int input : {100, 101, 102, 103})
            number(channel + QStringLiteral("SRC-%1.ENABLED").arg(input), 1.0, 0.0, 1.0);
        number(channel + QLatin1String("PRIMARY_SRC"), 100.0, 0.0, 599.0);
        number(channel + QLatin1String("PRIORITY_SRC"), 0.0, 0.0, 599.0);
        if (!find(channel + QLatin1String("DUCK.MODE")))
            addToken(channel + QLatin1String("DUCK.MODE"), duckModes.first(), duckModes);
        number(channel + QLatin1String("DUCK.AUTO"), 1.0, 0.0, 1.0);
        number(channel + QLatin1String("DUCK.THRESHOLD"), -30.0, -60.0, 0.0);
        number(channel + QLatin1String("DUCK.DEPTH"), -20.0, -60.0, 0.0);
        number(channel + QLatin1String("DUCK.ATTACK"), 0.005, 0.001, 0.5);
        number(channel + QLatin1String("DUCK.RELEASE"), 0.5, 0.01, 5.0);
        number(channel + QLatin1String("DUCK.HOLD"), 0.1, 0.0, 5.0);
        number(channel + QLatin1String("DUCK.OVERRIDE_GAIN"), -10.0, -80.0, 12.0);
        number(channel + QLatin1String("DUCK.OVERRIDE_GAIN_ENABLE"), 0.0, 0.0, 1.0);
        number(channel + QLatin1String("COMPRESSOR.BYPASS"), 1.0, 0.0, 1.0);
        number(channel + QLatin1String("COMPRESSOR.AUTO"), 1.0, 0.0, 1.0);
        number(channel + QLatin1String("COMPRESSOR.THRESHOLD"), -10.0, -60.0, 0.0);
        number(channel + QLatin1String("COMPRESSOR.ATTACK"), 0.01, 0.001, 0.2);
        number(channel + QLatin1String("COMPRESSOR.RELEASE"), 0.25, 0.01, 2.0);
        number(channel + QLatin1String("COMPRESSOR.HOLD"), 0.05, 0.0, 1.0);
        number(channel + QLatin1String("COMPRESSOR.RATIO"), 4.0, 1.0, 20.0);
        number(channel + QLatin1String("COMPRESSOR.KNEE"), 6.0, 0.0, 12.0);
    }
    // Pins 4 to 6 control a volume, pin 7 does something else.
    for (int pin = 4; pin <= 7; ++pin)
        number(QStringLiteral("SETUP.GPIO.PIN%1").arg(pin), pin < 7 ? 1.0 : 0.0, 0.0, 3.0);
}

} // namespace sim
