/*
 * Keeps the parameters in one list, filled by the constructor and by the add methods a caller
 * chooses, and searched from the front by name or wildcard. A set or an increment finds the entry,
 * checks the value by the entry's kind and stores it; valueText turns it back into the form a
 * notice carries. The private add methods append without looking for the name, so the order in
 * which the groups are added matters where they share names. Of two entries with one name, find
 * and set reach only the first, while match lists both.
 */
#include "sim/haverstrand/SimHvParameterTable.h"

#include <algorithm>

namespace sim {

namespace {

const QStringList onOff{QStringLiteral("ON"), QStringLiteral("OFF")};

// Times in seconds need their thousandths and below: an attack of 5 ms is 0.005.
constexpr int numberDecimals = 6;

// The shortest fixed-point form, never an exponent: 0.005 becomes "0.005000" and then "0.005".
QString numberText(double value)
{
    QString text = QString::number(value, 'f', numberDecimals);
    // The fixed decimals guarantee a point, which stops this loop before it reaches the zeros of
    // the whole part: "1800.000000" ends as "1800." and not as "18".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative number such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The reverse of unquote: the text a"b goes out as "a\"b", and a line break becomes two
// characters, so the value stays on one line.
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// Returns false and leaves text alone when the value is not wrapped in quotes; set then takes the
// value as it stands.
bool unquote(const QString& value, QString& text)
{
    // The size check keeps a single quote mark from counting as both the opening and the closing
    // one.
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return false;
    text.clear();
    for (int i = 1; i < value.size() - 1; ++i) {
        QChar c = value.at(i);
        // A backslash directly before the closing quote has nothing left to escape and is kept as
        // a character. After any other backslash, a character without a meaning of its own stands
        // for itself, which covers \" and \\.
        if (c == QLatin1Char('\\') && i + 1 < value.size() - 1) {
            c = value.at(++i);
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('t'))
                c = QLatin1Char('\t');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
        }
        text += c;
    }
    return true;
}

} // namespace

SimHvParameterTable::SimHvParameterTable()
{
    for (int output = 1; output <= 4; ++output) {
        const QString channel = QStringLiteral("OUT-%1").arg(output);
        addNumber(channel + QLatin1String(".GAIN"), 0.0, -80.0, 12.0);
        addNumber(channel + QLatin1String(".DELAY"), 0.0, 0.0, 500.0);
        addToken(channel + QLatin1String(".MUTE"), QStringLiteral("OFF"), onOff);
        addText(channel + QLatin1String(".PRESET.ID"), QString());
    }
    addNumber(QStringLiteral("ZONE-1.GAIN"), -3.5, -80.0, 12.0);
    // A switch as the amplifier reports one: a number.
    addNumber(QStringLiteral("MIX-1.MUTE"), 0.0, 0.0, 1.0);
    // The range ends at 0, so this control only lowers: setting 6 stores 0.
    addNumber(QStringLiteral("VC-2.GAIN"), 0.0, -80.0, 0.0);
    addText(QStringLiteral("SETUP.SYSTEM.DEVICE_NAME"), QStringLiteral("Stage left"));
    addText(QStringLiteral("SETUP.LAN.IP"), QStringLiteral("127.0.0.1"));
    addToken(QStringLiteral("SETUP.WIFI.ENABLE"), QStringLiteral("OFF"), onOff);
    addText(QStringLiteral("SYSTEM.DANTE.MAC"), QStringLiteral("00:1D:C1:0A:0B:0C"));
    addText(QStringLiteral("SYSTEM.DEVICE.SERIAL"), QStringLiteral("2226000001"));
    addNumber(QStringLiteral("SYSTEM.SECURITY.PASSWORD_ENABLE"), 0.0, 0.0, 1.0);
    addText(QStringLiteral("SYSTEM.SECURITY.PASSWORD_HASH"), QString());
    addToken(QStringLiteral("SYSTEM.STATUS.POWER"), QStringLiteral("ON"), onOff);
}

// Adds its names unchecked, so it has to run before addChannelPanelParameters and
// addSettingsPageParameters, which skip the output modes and the IN-200 entries they find. The
// other way round, those names would be listed twice.
void SimHvParameterTable::addStripParameters()
{
    // Switches are numbers, as the amplifier reports them.
    for (const char* zone : {"ZONE-A", "ZONE-B"}) {
        const QString channel = QLatin1String(zone);
        addText(channel + QLatin1String(".NAME"), QStringLiteral("Zone %1").arg(channel.back()));
        addNumber(channel + QLatin1String(".GAIN"), -20.0, -80.0, 12.0);
        addNumber(channel + QLatin1String(".GAIN_MIN"), -30.0, -80.0, 12.0);
        addNumber(channel + QLatin1String(".GAIN_MAX"), 12.0, -80.0, 12.0);
        addNumber(channel + QLatin1String(".MUTE"), 0.0, 0.0, 1.0);
        addNumber(channel + QLatin1String(".MUTE_ENABLE"), 1.0, 0.0, 1.0);
        addNumber(channel + QLatin1String(".GPIO_VC"), 0.0, 0.0, 2.0);
        addNumber(channel + QLatin1String(".STEREO"), 0.0, 0.0, 1.0);
    }
    for (const char* input : {"IN-100", "IN-101", "IN-200"}) {
        const QString channel = QLatin1String(input);
        addText(channel + QLatin1String(".NAME"), channel);
        addNumber(channel + QLatin1String(".GAIN"), 0.0, -80.0, 12.0);
        addNumber(channel + QLatin1String(".STEREO"), 0.0, 0.0, 1.0);
    }
    addText(QStringLiteral("IN-400.NAME"), QStringLiteral("Generator"));
    addNumber(QStringLiteral("IN-400.GAIN"), -20.0, -80.0, 0.0);
    // The first mode is the starting value, so outputs 1 and 2 start at LOZ. The channel panels'
    // own list has no LOZ and serves only outputs that have no mode yet.
    const QStringList modes{QStringLiteral("LOZ"), QStringLiteral("BTL"), QStringLiteral("100V"), QStringLiteral("70V"),
                            QStringLiteral("8R")};
    for (int output = 1; output <= 2; ++output) {
        const QString channel = QStringLiteral("OUT-%1").arg(output);
        addText(channel + QLatin1String(".NAME"), QStringLiteral("Output %1").arg(output));
        addToken(channel + QLatin1String(".OUTPUT_MODE"), modes.first(), modes);
    }
}

// Has to run before addChannelPanelParameters, which leaves out the EQ switches it finds here. It
// adds 77 entries: a switch and ten bands of five for OUT-2, a switch and five bands of five for
// IN-100.
void SimHvParameterTable::addEqBandParameters()
{
    // Tokens are compared with case, so "LOW_SHELF" and "low_shelf" are two different types here.
    const QStringList outputTypes{
        QStringLiteral("PEQ"),         QStringLiteral("LPF_BW"),      QStringLiteral("HPF_BW"),
        QStringLiteral("LPF_LR"),      QStringLiteral("HPF_LR"),      QStringLiteral("LOW_SHELF"),
        QStringLiteral("HIGH_SHELF_Q"), QStringLiteral("HIGH_SHELF"),  QStringLiteral("low_shelf"),
        QStringLiteral("LS_6DB"),      QStringLiteral("LOW_SHELF_Q"), QStringLiteral("HS_6DB"),
        QStringLiteral("HS_12DB"),     QStringLiteral("NOTCH"),       QStringLiteral("BANDPASS"),
        QStringLiteral("ALLPASS_1"),   QStringLiteral("ALLPASS_2"),   QStringLiteral("SPARE")};
    // The input has its own shorter list: NOTCH is accepted for an OUT-2 band but is a bad value
    // for an IN-100 band.
    const QStringList inputTypes{QStringLiteral("PEQ"), QStringLiteral("LPF"), QStringLiteral("HPF"),
                                 QStringLiteral("LOW_SHELF"), QStringLiteral("HIGH_SHELF")};
    const struct
    {
        const char* channel;
        int bands;
        // The rows refer to the two lists above without copying them, so the lists must outlive
        // the array.
        const QStringList& types;
    } channels[] = {{"OUT-2", 10, outputTypes}, {"IN-100", 5, inputTypes}};
    // Bypass switches are numbers, as the amplifier reports them.
    for (const auto& channel : channels) {
        addNumber(QLatin1String(channel.channel) + QLatin1String(".EQ.BYPASS"), 0.0, 0.0, 1.0);
        for (int band = 1; band <= channel.bands; ++band) {
            // Bands count from 1 without padding, as in "OUT-2.EQ-10.FREQ".
            const QString prefix = QStringLiteral("%1.EQ-%2.").arg(QLatin1String(channel.channel)).arg(band);
            addNumber(prefix + QLatin1String("BYPASS"), 0.0, 0.0, 1.0);
            addToken(prefix + QLatin1String("TYPE"), channel.types.first(), channel.types);
            addNumber(prefix + QLatin1String("GAIN"), 0.0, -15.0, 15.0);
            addNumber(prefix + QLatin1String("FREQ"), 1000.0, 20.0, 20000.0);
            addNumber(prefix + QLatin1String("Q"), 1.0, 0.1, 20.0);
        }
    }
}

void SimHvParameterTable::addChannelPanelParameters()
{
    // Switches and the sensitivity's item numbers are numbers, as the amplifier
    // reports them; the second output's and the first input's EQ switch come with
    // their bands.
    for (const char* input : {"IN-100", "IN-101", "IN-102", "IN-103"}) {
        const QString channel = QLatin1String(input);
        addNumber(channel + QLatin1String(".SENS"), 2.0, 0.0, 3.0);
        addNumber(channel + QLatin1String(".HPF_ENABLE"), 0.0, 0.0, 1.0);
        if (!find(channel + QLatin1String(".EQ.BYPASS")))
            addNumber(channel + QLatin1String(".EQ.BYPASS"), 0.0, 0.0, 1.0);
    }
    const QStringList zones{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const QStringList sides{QStringLiteral("L"), QStringLiteral("R"), QStringLiteral("M")};
    const QStringList modes{QStringLiteral("8R"), QStringLiteral("BTL"), QStringLiteral("100V"), QStringLiteral("70V")};
    for (int output = 1; output <= 4; ++output) {
        const QString channel = QStringLiteral("OUT-%1").arg(output);
        // Each output starts on its own zone, output 1 on A through output 4 on D; a fifth output
        // would run past the end of the list.
        addToken(channel + QLatin1String(".SRC"), zones.at(output - 1), zones);
        addToken(channel + QLatin1String(".SRC_CHANNEL"), sides.first(), sides);
        // Seconds: 0.02 is 20 ms and the limit is half a second. This entry is separate from the
        // output's plain .DELAY, which has its own range.
        addNumber(channel + QLatin1String(".DELAY.TIME"), 0.02, 0.0, 0.5);
        addNumber(channel + QLatin1String(".DELAY.BYPASS"), 0.0, 0.0, 1.0);
        addNumber(channel + QLatin1String(".POLARITY"), 1.0, -1.0, 1.0);
        addText(channel + QLatin1String(".PRESET.NAME"), QString());
        if (!find(channel + QLatin1String(".OUTPUT_MODE")))
            addToken(channel + QLatin1String(".OUTPUT_MODE"), modes.first(), modes);
        if (!find(channel + QLatin1String(".EQ.BYPASS")))
            addNumber(channel + QLatin1String(".EQ.BYPASS"), 0.0, 0.0, 1.0);
    }
}

// The starting value is stored unclamped, so it should lie in the range, and minimum must not
// exceed maximum because set and increment pass both to std::clamp. The range limits but does not
// round: a switch from 0 to 1 can hold 0.5.
void SimHvParameterTable::addNumber(const QString& name, double value, double minimum, double maximum)
{
    Parameter parameter;
    parameter.name = name;
    parameter.number = value;
    parameter.minimum = minimum;
    parameter.maximum = maximum;
    parameters_.append(parameter);
}

// The starting value is not checked against the tokens; set is what enforces the list later.
void SimHvParameterTable::addToken(const QString& name, const QString& value, const QStringList& tokens)
{
    Parameter parameter;
    parameter.name = name;
    parameter.kind = Kind::token;
    parameter.text = value;
    parameter.tokens = tokens;
    parameters_.append(parameter);
}

void SimHvParameterTable::addText(const QString& name, const QString& value)
{
    Parameter parameter;
    parameter.name = name;
    parameter.kind = Kind::text;
    parameter.text = value;
    parameters_.append(parameter);
}

// Case matters and the whole name must match. With "OUT-*.GAIN" and "OUT-1.GAIN" the star first
// takes nothing, "." fails against "1", the star then takes the "1" and the rest matches.
bool SimHvParameterTable::wildcardMatch(const QString& pattern, const QString& name)
{
    // Greedy with one backtrack point: the last "*" seen.
    int p = 0, n = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == name.at(n))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            // The star starts out empty, and resume marks the first character it may still take
            // in. An earlier star need not be tried again, since this one can absorb whatever the
            // earlier one would have.
            star = p++;
            resume = n;
        } else if (star >= 0) {
            // A mismatch after a star: let the star take one more character and try the rest of
            // the pattern again from there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain in the pattern.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The pointers lead into the table's own list and hold only until an add method appends to it,
// which may move the entries.
QVector<const SimHvParameterTable::Parameter*> SimHvParameterTable::match(const QString& pattern) const
{
    QVector<const Parameter*> found;
    for (const Parameter& parameter : parameters_) {
        if (wildcardMatch(pattern, parameter.name))
            found.append(&parameter);
    }
    return found;
}

const SimHvParameterTable::Parameter* SimHvParameterTable::find(const QString& name) const
{
    for (const Parameter& parameter : parameters_) {
        if (parameter.name == name)
            return &parameter;
    }
    return nullptr;
}

// Shares the search with find; the cast is sound because this method runs only on a table that is
// not const.
SimHvParameterTable::Parameter* SimHvParameterTable::findMutable(const QString& name)
{
    return const_cast<Parameter*>(find(name));
}

// A refused value leaves the entry as it was. A number outside the range is no error: 20 for
// OUT-1.GAIN is stored as 12 and the result is still done.
SimHvParameterTable::SetResult SimHvParameterTable::set(const QString& name, const QString& value)
{
    Parameter* parameter = findMutable(name);
    if (!parameter)
        return SetResult::unknownName;
    switch (parameter->kind) {
    case Kind::number: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return SetResult::badValue;
        parameter->number = std::clamp(number, parameter->minimum, parameter->maximum);
        return SetResult::done;
    }
    case Kind::token:
        if (!parameter->tokens.contains(value))
            return SetResult::badValue;
        parameter->text = value;
        return SetResult::done;
    case Kind::text: {
        QString text;
        if (!unquote(value, text))
            text = value;
        parameter->text = text;
        return SetResult::done;
    }
    }
    return SetResult::badValue;
}

// Works on numbers only; a token or a text gives badValue. The result is clamped as in set, so
// 11.5 plus 1 on OUT-1.GAIN stops at 12.
SimHvParameterTable::SetResult SimHvParameterTable::increment(const QString& name, const QString& delta)
{
    Parameter* parameter = findMutable(name);
    if (!parameter)
        return SetResult::unknownName;
    bool ok = false;
    // An empty delta means one step up of 1. It leaves ok false, which is why the check below asks
    // for emptiness as well.
    const double step = delta.isEmpty() ? 1.0 : delta.toDouble(&ok);
    if (parameter->kind != Kind::number || (!delta.isEmpty() && !ok))
        return SetResult::badValue;
    parameter->number = std::clamp(parameter->number + step, parameter->minimum, parameter->maximum);
    return SetResult::done;
}

// Only texts are quoted; tokens go out bare, the form in which set compares them.
QString SimHvParameterTable::valueText(const Parameter& parameter)
{
    switch (parameter.kind) {
    case Kind::number:
        return numberText(parameter.number);
    case Kind::token:
        return parameter.text;
    case Kind::text:
        return quoted(parameter.text);
    }
    return QString();
}

} // namespace sim
