/*
 * Writes the analyzer's responses as comma-separated text. The header takes its frequency columns
 * from SpectrumAnalyzer::axis(), and a row's levels are written only if their count matches that
 * axis, so levels and columns line up.
 */
#include "results/SpectrumCsv.h"

#include "model/SpotMeasure.h"

#include <QCoreApplication>

namespace {

const QString separator = QStringLiteral(", ");
const QString lineEnd = QStringLiteral("\r\n");
constexpr int significantDigits = 6;

QString number(double value)
{
    // The 'g' format switches to an exponent for large values: 1000 stays 1000, while 1234567
    // becomes 1.23457e+06.
    return QString::number(value, 'g', significantDigits);
}

} // namespace

QString csvField(const QString& text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quoted = false;
    for (const QChar c : text)
        quoted = quoted || special.contains(c);
    if (!quoted)
        return text;
    // The inner quotes are doubled before the outer pair is added, so the outer pair stays single.
    // The name A "b" becomes "A ""b""".
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString spectrumCsv(const FreqResponseMap& responses)
{
    QString text = QCoreApplication::translate("SpectrumGraphicsView", "Name, X Position, Y Position, Z Position, ");
    for (float frequency : SpectrumAnalyzer::axis())
        text += number(frequency) + QStringLiteral("Hz") + separator;
    text += lineEnd;
    for (auto entry = responses.cbegin(); entry != responses.cend(); ++entry) {
        const zok::SpotMeasure* microphone = entry.key();
        const zok::Point3D position = microphone->position();
        text += csvField(microphone->name()) + separator;
        for (float coordinate : {position.x, position.y, position.z})
            text += number(coordinate) + separator;
        // An incomplete entry ends after its name and three coordinates; a complete one has 4 +
        // 124 = 128 cells.
        if (entry->gains.size() == SpectrumAnalyzer::axis().size())
            for (float level : entry->gains)
                text += number(level) + separator;
        text += lineEnd;
    }
    return text;
}
