/*
 * Writes an equalizer to its project XML and reads it back. toXml stores the flags, the overall
 * gain, the filter bands and then the numbered parametric bands; fromXml walks the same children
 * and hands them to readBand and readFilter. Both directions ask isDmvContext() first. Outside a
 * DMV context the file decides the number of bands and their ranges, while inside one the existing
 * bands keep their shape and mostly take over values only. Notices are held back while reading, so
 * the settings are not propagated band by band.
 */
#include "model/Equalizer.h"

#include "assistant/services/BandValues.h"
#include "model/LoadErrors.h"
#include "core/StrictNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// These numbers are compared with the band's stored type and are written to the file as "type", so
// they must keep their values.
enum BandType { ParametricBand = 0, LowPassBand = 1, HighPassBand = 2, ShelfBand = 3 };
// A DMV module's filter numbers its slopes from 1; 0 there means "off".
constexpr uint32_t dmvLowestFilterSubtype = 1;
constexpr uint32_t dmvHighestFilterSubtype = 17;
// Keeps the low 14 bits, so an index read from a file ends up between 0 and 16383: -1 becomes
// 16383 and 16384 becomes 0.
constexpr uint32_t filterIndexBits = 0x3FFFu;

// Every other subtype of a shelf band is written as a high shelf.
bool isLowShelf(uint32_t subtype)
{
    return subtype == 0 || subtype == 2 || subtype == 6 || subtype == 8;
}

// Value, range and default are stored together, so that paramFrom can rebuild the whole parameter.
void writeParam(juce::XmlElement& parent, const char* name, const Param& param, bool asInt)
{
    auto* child = parent.createNewChildElement(name);
    if (asInt) {
        child->setAttribute("val", param.value().toInt());
        child->setAttribute("min", param.minimum().toInt());
        child->setAttribute("max", param.maximum().toInt());
        child->setAttribute("def", param.defaultValue().toInt());
        return;
    }
    child->setAttribute("val", numberText(param.value().toFloat()));
    child->setAttribute("min", numberText(param.minimum().toFloat()));
    child->setAttribute("max", numberText(param.maximum().toFloat()));
    child->setAttribute("def", numberText(param.defaultValue().toFloat()));
}

// A filter's subtype never writes a default below its minimum, and a DMV module's
// minimum is at least its first slope.
void writeFilterSubtype(juce::XmlElement& parent, const Param& param, bool dmv)
{
    auto* child = parent.createNewChildElement("subtype");
    // For a DMV module with minimum 0 and default 0, both are written as 1. The value itself is
    // not raised, so a 0 still reaches the file and readFilter can take it as "off".
    const int minimum =
        dmv ? std::max(param.minimum().toInt(), int(dmvLowestFilterSubtype)) : param.minimum().toInt();
    child->setAttribute("val", param.value().toInt());
    child->setAttribute("min", minimum);
    child->setAttribute("max", param.maximum().toInt());
    child->setAttribute("def", std::max(param.defaultValue().toInt(), minimum));
}

// Beyond a float is no value either.
float fileFloat(double value, float fallback)
{
    // Infinity fails this comparison, and so does NaN, since comparing it is false; both give the
    // fallback, as does 1e39.
    return std::fabs(value) <= double(std::numeric_limits<float>::max()) ? float(value) : fallback;
}

void writeParametric(juce::XmlElement& element, const BandValues& band)
{
    writeParam(element, "type", band.type, true);
    writeParam(element, "subtype", band.subtype, true);
    writeParam(element, "freq", band.freq, false);
    writeParam(element, "gain", band.gain, false);
    writeParam(element, "q", band.q, false);
}

// What one "type", "subtype", "freq", "gain" or "q" child holds, with its defaults.
struct ParamDefaults
{
    const char* name;
    double value;
    double minimum;
    double maximum;
    double defaultValue;
    bool isInt;
};

// The integer rows have a maximum of -1 above a minimum of 0. Where the subwoofer preset checks
// the subtype, it casts the maximum to uint32_t, which turns -1 into the largest value, so it sets
// no upper bound there.
const ParamDefaults peqParams[] = {
    {"type", 0, 0, -1, 0, true},     {"subtype", 0, 0, -1, 0, true}, {"freq", 20, 20, 20000, 20, false},
    {"gain", 0, -15, 15, 0, false},  {"q", 2, 0.1, 64, 2, false},
};

// Compares text and not pointers, hence the std::string. Any unlisted name falls through to q, so
// a new row in peqParams needs its own branch here.
Param BandValues::*fieldOf(const char* name)
{
    const std::string key(name);
    if (key == "type")
        return &BandValues::type;
    if (key == "subtype")
        return &BandValues::subtype;
    if (key == "freq")
        return &BandValues::freq;
    if (key == "gain")
        return &BandValues::gain;
    return &BandValues::q;
}

// A missing child gives the defaults.
Param paramFrom(const juce::XmlElement* child, const ParamDefaults& d, double value)
{
    // The value comes in separately because the callers have already read "val", and readFilter
    // may have replaced it.
    const double minimum = child ? readStrictNumber(*child, "min", d.minimum) : d.minimum;
    const double maximum = child ? readStrictNumber(*child, "max", d.maximum) : d.maximum;
    const double defaultValue = child ? readStrictNumber(*child, "def", d.defaultValue) : d.defaultValue;
    // Param takes the value, the default, the minimum and the maximum in that order, which differs
    // from the order of ParamDefaults.
    if (d.isInt)
        return Param(fileCode(value, d.value), fileCode(defaultValue, d.defaultValue), fileCode(minimum, d.minimum),
                     fileCode(maximum, d.maximum));
    return Param(fileFloat(value, float(d.value)), fileFloat(defaultValue, float(d.defaultValue)),
                 fileFloat(minimum, float(d.minimum)), fileFloat(maximum, float(d.maximum)));
}

// In a DMV context only the value moves, clamped into the band's own range.
void applyValue(Param& param, double value, bool isInt)
{
    // A number that cannot be used falls back to the parameter's present value, so the setting
    // stays as it was.
    if (isInt)
        param.setInt(fileCode(value, double(uint32_t(param.toInt()))));
    else
        param.setFloat(fileFloat(value, param.toFloat()));
}

} // namespace

std::unique_ptr<juce::XmlElement> Equalizer::toXml() const
{
    const bool dmv = isDmvContext();
    auto element = elementWithNode("equalizer");
    element->setAttribute("enabled", isEnabled() ? 1 : 0);
    // Written only when off; fromXml takes a missing attribute as on.
    if (!isPEQAllEnabled())
        element->setAttribute("peqsenabled", 0);
    element->setAttribute("muted", isMuted() ? 1 : 0);
    element->setAttribute("size", peqBandCount());
    element->setAttribute("delay", numberText(delay()));
    element->setAttribute("invert", isInverted() ? 1 : 0);
    writeParam(*element, "gain", gainBand().gain, false);
    for (int i = 0; i < filterBandCount(); ++i) {
        eq_data::FilterT key;
        const BandValues* band = filterKeyAtFilterIndex(i, &key) ? bandForFilter(key) : nullptr;
        if (!band)
            continue;
        switch (band->type.toInt()) {
        case ParametricBand:
            writeParametric(*element->createNewChildElement("peq"), *band);
            break;
        case LowPassBand:
        case HighPassBand: {
            auto* child = element->createNewChildElement(band->type.toInt() == LowPassBand ? "lpf" : "hpf");
            writeFilterSubtype(*child, band->subtype, dmv);
            writeParam(*child, "freq", band->freq, false);
            break;
        }
        case ShelfBand: {
            auto* child = element->createNewChildElement(
                isLowShelf(uint32_t(band->subtype.toInt())) ? "lshelf" : "hshelf");
            writeParam(*child, "freq", band->freq, false);
            // A shelf band keeps its slope in the q field.
            writeParam(*child, "slope", band->q, false);
            writeParam(*child, "gain", band->gain, false);
            break;
        }
        default:
            break;
        }
    }
    for (int i = 0; i < peqBandCount(); ++i) {
        const BandValues* band = bandAt(i);
        if (!band)
            continue;
        auto* child = element->createNewChildElement("peq");
        // The index is stored explicitly, so readBand does not depend on the order of the
        // elements.
        child->setAttribute("index", i);
        child->setAttribute("enabled", band->enabled.toBool() ? 1 : 0);
        writeParametric(*child, *band);
    }
    return element;
}

bool Equalizer::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    // Runs before the tag is checked, so the node part is read even when the element is then
    // rejected.
    readNodeChild(*element, version, errors);
    if (!element->hasTagName("equalizer"))
        return false;
    const bool dmv = isDmvContext();
    // Saved and put back at the end, because a caller such as a document load may already have set
    // it. The early returns above come before the flag is touched.
    const bool wasUpdating = isUpdating();
    setUpdating(true);
    // The band count has to be set before the loop below fills the bands. A DMV equalizer keeps
    // the count it was built with.
    if (!dmv) {
        // A count beyond any equalizer's is refused rather than allocated.
        const int size = readStrictInt(*element, "size", 0);
        if (size <= maxPeqBands)
            setNumPEQBands(size);
    }
    setEnabled(readStrictFlag(*element, "enabled", true));
    setPEQAllEnabled(readStrictFlag(*element, "peqsenabled", true));
    setMuted(readStrictFlag(*element, "muted", false));
    setDelay(readStrictFloat(*element, "delay", 0.0f));
    setInvert(readStrictFlag(*element, "invert", false));
    // Outside a DMV context the filter bands come from the file alone, so the present ones go
    // before readFilter adds any.
    if (!dmv)
        clearFilterBands();
    for (const auto* child : element->getChildIterator()) {
        if (child->hasTagName("gain")) {
            const double value = readStrictNumber(*child, "val", 0.0);
            if (dmv) {
                applyValue(gainBand().gain, value, false);
            } else {
                gainBand().gain = paramFrom(child, {"gain", 0, -15, 15, 0, false}, value);
                // The assignment replaces the whole parameter, so its listeners are told
                // explicitly.
                gainBand().gain.notifyListeners();
            }
        } else if (child->hasTagName("peq")) {
            readBand(*child, dmv);
        } else if (child->hasTagName("hpf") || child->hasTagName("lpf")) {
            readFilter(*child, dmv);
        }
    }
    setUpdating(wasUpdating);
    return true;
}

void Equalizer::readBand(const juce::XmlElement& child, bool dmv)
{
    const int index = int(uint32_t(readStrictInt(child, "index", 0)) & filterIndexBits);
    BandValues band;
    if (dmv) {
        // A DMV module has a fixed set of bands; an index beyond it is skipped, not added.
        const BandValues* existing = index < peqBandCount() ? bandAt(index) : nullptr;
        if (!existing)
            return;
        band = *existing;
    }
    for (const ParamDefaults& d : peqParams) {
        const juce::XmlElement* part = child.getChildByName(d.name);
        // A missing part gives the table's value in a DMV context too: without a "freq" child the
        // band is set to 20, not left at its present frequency.
        const double value = part ? readStrictNumber(*part, "val", d.value) : d.value;
        Param& param = band.*fieldOf(d.name);
        if (dmv)
            applyValue(param, value, d.isInt);
        else
            param = paramFrom(part, d, value);
    }
    band.enabled.setBool(readStrictFlag(child, "enabled", false));
    setPEQBand(index, band);
}

void Equalizer::readFilter(const juce::XmlElement& child, bool dmv)
{
    const bool highPass = child.hasTagName("hpf");
    // A missing or negative number means filter 0. The clamp comes before the mask, so -1 does not
    // turn into 16383 as it would for a band index.
    const int number = std::max(readStrictInt(child, "num", -1), 0);
    const eq_data::FilterT key(highPass ? eq_data::HPF : eq_data::LPF, 0, uint32_t(number) & filterIndexBits);
    const BandValues* existing = bandForFilter(key);
    if (dmv && !existing)
        return;
    BandValues band;
    // Starting from a copy keeps whatever the element leaves out. A new band first gets its filter
    // type, its index and its enabled state.
    if (existing) {
        band = *existing;
    } else {
        if (highPass)
            band.makeHighPass();
        else
            band.makeLowPass();
        band.index = int(key.index());
        band.enabled.setBool(true);
        band.hidden.setBool(false);
    }
    if (const juce::XmlElement* part = child.getChildByName("subtype")) {
        double value = readStrictNumber(*part, "val", 0.0);
        // Slope 0 means "off" for a DMV module: the band is disabled and its subtype moves to 1,
        // the lowest valid slope. A missing "val" reads as 0 and has the same effect.
        if (dmv && value == 0.0) {
            band.enabled.setBool(false);
            value = dmvLowestFilterSubtype;
        }
        // Unlike the frequency below, the subtype is rebuilt with its range in a DMV context as
        // well; where the file gives none, the range is 1 to 17.
        const ParamDefaults d = dmv ? ParamDefaults{"subtype", 0, double(dmvLowestFilterSubtype),
                                                    double(dmvHighestFilterSubtype), double(dmvLowestFilterSubtype),
                                                    true}
                                    : ParamDefaults{"subtype", 0, 0, -1, 0, true};
        band.subtype = paramFrom(part, d, value);
    }
    if (const juce::XmlElement* part = child.getChildByName("freq")) {
        const double value = readStrictNumber(*part, "val", 20.0);
        if (dmv)
            applyValue(band.freq, value, false);
        else
            band.freq = paramFrom(part, {"freq", 20, 20, 20000, 20, false}, value);
    }
    // The edits above were made on a local copy and take effect only here.
    setFilterBand(key, band);
}

} // namespace zok
