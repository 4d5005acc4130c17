/*
 * Converts a parameter's value between its typed form and text, switching on the type in its
 * definition. setFromText() parses incoming text and hands it to the typed setters, valueText()
 * prints the value on one line, and toXml() stores it as the "val" attribute of an element named
 * after the parameter or after a short tag. Both output methods only read value_; input that does
 * not parse leaves it as it was.
 */
#include "devices/haverstrand/HvParameter.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "devices/haverstrand/HvEnum.h"
#include "devices/haverstrand/services/HvPDFParameter.h"

#include <juce_core/juce_core.h>

namespace zok {

namespace {

// The escapes the amplifier's own notices use, so that no text can end its line.
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        // The backslash is escaped as well, so a typed backslash followed by n stays distinct from
        // a real line break, which becomes the same two characters without the doubled backslash.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// The short tags name the channel's own parameters; a band's gain under "gain" would
// be read back as the channel's.
const char* bandTag(const ProcParamI& parameter)
{
    // Only a parameter bound to the default key gets a short tag; a null result makes toXml() fall
    // back to another name.
    if (!parameter.eqBound || !(parameter.eqKey == eq_data::FilterT()))
        return nullptr;
    switch (parameter.eqRole) {
    case ProcParamI::MuteRole:
        return "mute";
    case ProcParamI::PolarityRole:
        return "polarity";
    case ProcParamI::GainRole:
        return "gain";
    case ProcParamI::DelayRole:
        return "delay";
    default:
        return nullptr;
    }
}

} // namespace

void HvParameter::setFromText(const QString& text)
{
    bool ok = false;
    switch (definition()->type) {
    case HvPDFParameter::FloatType:
        if (const std::optional<float> number = strictFloat(text))
            setFloat(*number);
        break;
    case HvPDFParameter::IntegerType: {
        // Base 10 and unsigned: "-1", "0x10" or an empty text fails to parse and changes nothing.
        const uint number = text.toUInt(&ok, 10);
        if (ok)
            setUInt(number);
        break;
    }
    case HvPDFParameter::BooleanType:
        // Everything but "0" and "false" in any case counts as true, so "FALSE" gives false while
        // "no" and an empty text give true.
        setBool(text != QLatin1String("0") && text.toLower() != QLatin1String("false"));
        break;
    case HvPDFParameter::StringType:
        setString(text);
        break;
    case HvPDFParameter::EnumType: {
        const int index = indexOfText(text);
        if (index >= 0)
            setUInt(uint(index));
        break;
    }
    default:
        break;
    }
}

QString HvParameter::valueText() const
{
    switch (definition()->type) {
    case HvPDFParameter::FloatType:
        // Six significant digits hide the float's rounding: 0.1f prints as "0.1", and 1234567 as
        // "1.23457e+06".
        return QString::number(value_.toFloat(), 'g', 6);
    case HvPDFParameter::StringType:
        return quoted(value_.toString());
    case HvPDFParameter::EnumType:
        return itemText();
    default:
        return QString::number(value_.toInt());
    }
}

std::unique_ptr<juce::XmlElement> HvParameter::toXml() const
{
    const char* tag = bandTag(*this);
    if (!tag && specialKind == SourceSelector)
        tag = "source";
    auto element = std::make_unique<juce::XmlElement>(tag ? juce::String(tag) : toJuceString(name()));
    switch (definition()->type) {
    case HvPDFParameter::FloatType:
        element->setAttribute("val", double(value_.toFloat()));
        break;
    case HvPDFParameter::BooleanType:
        element->setAttribute("val", value_.toBool() ? 1 : 0);
        break;
    case HvPDFParameter::StringType:
        element->setAttribute("val", toJuceString(value_.toString()));
        break;
    case HvPDFParameter::EnumType: {
        // The current item, by a name the readers find it again by whatever its value.
        const HvEnum* items = hvEnum();
        const int stored = value_.toInt();
        const HvPDFEnumValue* item = items ? items->valueRecord(stored) : nullptr;
        if (item) {
            // The first name that is not empty wins, in the order clabel, label, text.
            const QString name = !item->clabel.isEmpty() ? item->clabel : !item->label.isEmpty() ? item->label : item->text;
            element->setAttribute("val", toJuceString(name));
        } else {
            // No enumeration, or no item for this value: the number itself is written, so the
            // value is not lost.
            element->setAttribute("val", stored);
        }
        break;
    }
    default:
        element->setAttribute("val", value_.toInt());
        break;
    }
    return element;
}

} // namespace zok
