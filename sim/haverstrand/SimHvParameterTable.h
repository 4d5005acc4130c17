#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace sim {

// The simulated amplifier's parameters, by dotted name, in the order they are listed.
class SimHvParameterTable
{
public:
    enum class Kind { number, token, text };

    struct Parameter
    {
        QString name;
        Kind kind = Kind::number;
        double number = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        QString text;
        QStringList tokens;
    };

    enum class SetResult { done, unknownName, badValue };

    // A small amplifier: four outputs, a zone, a volume control and the system groups.
    SimHvParameterTable();
    // What the channel title strips bind: two zones, two analogue inputs, an S/PDIF
    // input, the generator and the names and modes of the first two outputs.
    void addStripParameters();
    // The equalizer bands of the second output (ten) and the first analogue input (five).
    void addEqBandParameters();
    // What the input and output channel panels bind: the analogue inputs'
    // sensitivity and switches, and each output's source, delay, polarity and preset.
    void addChannelPanelParameters();
    // The main page's status row, with each zone's primary input.
    void addMainPageParameters();
    // What the input page's mixer and generator bind: the inputs' names and pairs, each
    // input's gain in the two mixes, and the generator's type, frequencies and filters.
    void addInputPageParameters();
    // What the settings page's information, GPIO, power and output routing panels bind.
    void addSettingsPageParameters();
    // What the zone page binds for zones A to D: restrictions, sources, ducking,
    // compressor, and the GPIO pins that may control a volume.
    void addZonePageParameters();
    // What the settings page's network panels bind: the LAN addressing and the WIFI setup.
    void addNetworkSettingsParameters();

    // The names that match the pattern: "*" any run of characters, "?" one.
    QVector<const Parameter*> match(const QString& pattern) const;
    const Parameter* find(const QString& name) const;
    // A number is clamped to its range; a token must be one of its parameter's; a text
    // comes in double quotes with backslash escapes.
    SetResult set(const QString& name, const QString& value);
    SetResult increment(const QString& name, const QString& delta);

    // The value as a notice carries it.
    static QString valueText(const Parameter& parameter);
    static bool wildcardMatch(const QString& pattern, const QString& name);

private:
    Parameter* findMutable(const QString& name);
    void addNumber(const QString& name, double value, double minimum, double maximum);
    void addToken(const QString& name, const QString& value, const QStringList& tokens);
    void addText(const QString& name, const QString& value);

    QVector<Parameter> parameters_;
};

} // namespace sim
