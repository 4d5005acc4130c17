#include "sim/haverstrand/SimHvParameterTable.h"

namespace sim {

void SimHvParameterTable::addInputPageParameters()
{
    // Names and pairs of the analogue and Dante inputs; switches are numbers, as the
    // amplifier reports them.
    for (const char* input : {"IN-100", "IN-101", "IN-102", "IN-103", "IN-300", "IN-301"}) {
        const QString channel = QLatin1String(input);
        if (!find(channel + QLatin1String(".NAME")))
            addText(channel + QLatin1String(".NAME"), channel);
        if (!find(channel + QLatin1String(".STEREO")))
            addNumber(channel + QLatin1String(".STEREO"), 0.0, 0.0, 1.0);
    }
    // Each input's share of the two mixes: the first input at full level in the first
    // mix, the rest silent.
    for (int mix = 1; mix <= 2; ++mix) {
        addText(QStringLiteral("MIX-%1.NAME").arg(mix), QStringLiteral("Mix %1").arg(mix));
        for (const int source : {100, 101, 102, 103, 200, 300, 301}) {
            const QString name = QStringLiteral("MIX-%1.GAIN-%2").arg(mix).arg(source);
            if (!find(name))
                addNumber(name, mix == 1 && source == 100 ? 0.0 : -80.0, -80.0, 12.0);
        }
    }
    addToken(QStringLiteral("GENERATOR.TYPE"), QStringLiteral("SINE"), {QStringLiteral("SINE"), QStringLiteral("PINK")});
    addNumber(QStringLiteral("GENERATOR.SINE.FREQ"), 1000.0, 20.0, 20000.0);
    addNumber(QStringLiteral("GENERATOR.PINK.LPF_ENABLE"), 0.0, 0.0, 1.0);
    addNumber(QStringLiteral("GENERATOR.PINK.LPF_FREQ"), 20000.0, 100.0, 20000.0);
    addNumber(QStringLiteral("GENERATOR.PINK.HPF_ENABLE"), 0.0, 0.0, 1.0);
    addNumber(QStringLiteral("GENERATOR.PINK.HPF_FREQ"), 20.0, 20.0, 2000.0);
}

} // namespace sim
