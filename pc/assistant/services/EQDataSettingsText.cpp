/*
 * Turns the channel's state into text, one "key value" pair per line: first the switches, delay
 * and overall gain, then four lines for each parametric and each filter band.
 */
#include "assistant/services/EQData.h"

#include "core/TextFunctions.h"

namespace zok {

namespace {

// The settings file is read by machines: fixed six decimals, whatever the locale.
QString number(float value)
{
    // 0.5 becomes "0.500000".
    return QString::number(double(value), 'f', 6);
}

// Band prefixes of the filter list know only the kinds up to the shelves.
QString filterPrefixName(uint8_t kind)
{
    // A later kind gives an empty name, so its key starts with the bare band index.
    return kind <= eq_data::HSF ? eq_data::FilterT::kindName(kind) : QString();
}

} // namespace

QString EQData::writeSettingsText(const QString& prefix) const
{
    QString text;
    auto line = [&](const QString& key, const QString& value) {
        // With an empty prefix and a delay of 1.5 this adds "EQData_Delay 1.500000" and a line
        // break.
        text += prefix + QStringLiteral("EQData_") + key + QLatin1Char(' ') + value + QLatin1Char('\n');
    };
    auto bandLines = [&](const QString& bandPrefix, const BandValues& band) {
        line(bandPrefix + QStringLiteral("Type"), band.filterType().toString());
        line(bandPrefix + QStringLiteral("Gain"), number(band.gain.toFloat()));
        line(bandPrefix + QStringLiteral("Freq"), number(band.freq.toFloat()));
        line(bandPrefix + QStringLiteral("Q"), number(band.q.toFloat()));
    };

    line(QStringLiteral("Enable"), boolToText(m_enabled));
    // Written only when off, so a missing line means on.
    if (!m_peqAllEnabled)
        line(QStringLiteral("PEQsEnable"), boolToText(false));
    line(QStringLiteral("Mute"), boolToText(m_muted));
    line(QStringLiteral("Invert"), boolToText(m_invert.toBool()));
    // The stored delay, even while the delay is disabled.
    line(QStringLiteral("Delay"), number(m_delay.toFloat()));
    line(QStringLiteral("Gain"), number(gain()));
    for (size_t i = 0; i < m_peqBands.size(); ++i)
        bandLines(QStringLiteral("PEQ%1_").arg(i), m_peqBands[i]);
    // Parametric bands are numbered by position, filter bands by their stored index.
    for (const BandValues& band : m_filterBands)
        bandLines(QStringLiteral("%1%2_").arg(filterPrefixName(band.filterType().kind())).arg(band.index), band);
    return text;
}

} // namespace zok
