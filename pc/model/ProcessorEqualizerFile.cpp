/*
 * Converts an equalizer to its "equalizer" element and back. toXml writes the switches and the
 * gain, then the filter bands, then the PEQ bands. fromXml sets the band count and the switches
 * first and then hands each child to the reader for its tag; the readers find their band by index
 * or number and pass values to the EQData setters. Filter bands that the equalizer lacks are added
 * on the way, and only such new bands take their limits and defaults from the file.
 */
#include "model/Equalizer.h"
#include "model/ModelLog.h"
#include "core/StrictNumbers.h"
#include "model/ProcessorEqualizer.h"

#include <functional>
#include <map>
#include <string>

namespace zok {

using eq_data::FilterT;

namespace {

// These numbers are the values held in a band's type parameter: toXml switches on them and
// readPass passes them to addFilterBand, so they cannot be renumbered here alone.
enum BandTypeCode : int { PeqCode = 0, LowPassCode = 1, HighPassCode = 2, ShelfCode = 3 };
// The filter bands of one element name a file may number.
constexpr int highestFilterNumber = 4;
// Shelf indexes from 9 on have no element.
constexpr int shelfIndexCount = 9;
// The shelf index a shelving band added by a file starts with, by side.
constexpr uint32_t newLowShelf = 0;
constexpr uint32_t newHighShelf = 1;

// Indexes 0, 2, 6 and 8 are low shelves; 1, 3, 4, 5 and 7 are written as high ones. newLowShelf
// (0) and newHighShelf (1) fall on their own sides, so a shelf added while reading is written
// again under the tag it came from.
bool isLowShelfIndex(int shelfIndex)
{
    return shelfIndex == 0 || shelfIndex == 2 || shelfIndex == 6 || shelfIndex == 8;
}

// Codes go out as integers, and other values through numberText, which keeps the text independent
// of the user's locale.
void addValue(juce::XmlElement& parent, const char* name, const Param& param, bool asInt)
{
    auto* child = parent.createNewChildElement(name);
    if (asInt)
        child->setAttribute("val", param.toInt());
    else
        child->setAttribute("val", numberText(param.toFloat()));
}

void addParametric(juce::XmlElement& element, const BandValues& band)
{
    addValue(element, "type", band.type, true);
    addValue(element, "subtype", band.subtype, true);
    addValue(element, "freq", band.freq, false);
    addValue(element, "gain", band.gain, false);
    addValue(element, "q", band.q, false);
}

uint32_t readCode(const juce::XmlElement& element, const char* name, double fallback)
{
    return fileCode(readStrictNumber(element, name, fallback), fallback);
}

// What a new band's value takes from its element before the value goes in.
struct Range
{
    double minimum;
    double maximum;
    double defaultValue;
};

// Rebuilds the parameter around its present value with the limits and default of the element. The
// callers set "val" only afterwards, when the limits are in place.
void setIntRange(Param& param, const juce::XmlElement& child, const Range& range)
{
    param = Param(uint32_t(param.toInt()), readCode(child, "def", range.defaultValue),
                  readCode(child, "min", range.minimum),
                  readCode(child, "max", range.maximum));
}

// Each attribute falls back by itself: a "freq" child with min="30" and nothing else, read with
// {10, 25600, 20}, gets 30 as minimum, 25600 as maximum and 20 as default.
void setFloatRange(Param& param, const juce::XmlElement& child, const Range& range)
{
    param = Param(param.toFloat(), readStrictFloat(child, "def", float(range.defaultValue)),
                  readStrictFloat(child, "min", float(range.minimum)),
                  readStrictFloat(child, "max", float(range.maximum)));
}

void setBoolRange(Param& param, const juce::XmlElement& child, const Range& range)
{
    param = Param(param.toBool(), readStrictFlag(child, "def", range.defaultValue != 0.0),
                  readStrictFlag(child, "min", range.minimum != 0.0),
                  readStrictFlag(child, "max", range.maximum != 0.0));
}

// The number-th band of a family ("number" counts from 1); as many bands as are
// missing are added first, which makes the band new.
bool numberedBand(EQData& eq, const juce::XmlElement& element, const FilterT& family,
                  const std::function<void()>& addBand, FilterT* key, bool* added)
{
    const int number = readStrictInt(element, "number", 1);
    // Bounding the number also bounds the loop below, which adds bands until the wanted one
    // exists.
    if (number < 1 || number > highestFilterNumber) {
        qCDebug(modelLog) << "ProcessorEqualizer::updateFromXML:" << element.getTagName().toRawUTF8()
                          << "filter number" << number << "too high, ignoring...";
        return false;
    }
    *added = false;
    // With one band in the family and number 3, two bands are added, and the second keeps its
    // starting values unless another element names it. The loop ends only if addBand adds to the
    // same family that findFilterKey searches.
    while (!eq.findFilterKey(family, number - 1, key)) {
        addBand();
        *added = true;
    }
    return true;
}

// Depends on fromXml having applied "size" already, since an index at or beyond the present band
// count is skipped. A band that exists is changed in place; otherwise its type and switch are
// gathered in prepared and handed over as a whole.
void readPeq(EQData& eq, const juce::XmlElement& element)
{
    const int index = readStrictInt(element, "index", 0);
    const bool enabled = readStrictFlag(element, "enabled", false);
    if (index < 0 || index >= eq.peqBandCount())
        return;
    const FilterT key(eq_data::PEQ, 0, uint32_t(index));
    BandValues* existing = eq.bandForFilter(key);
    BandValues prepared;
    for (const auto* child : element.getChildIterator()) {
        if (child->hasTagName("type")) {
            const uint32_t type = readCode(*child, "val", 0.0);
            if (existing) {
                existing->type.setInt(type);
            } else {
                setIntRange(prepared.type, *child, {0, -1, 0});
                prepared.type.setInt(type);
            }
        } else if (!existing) {
            continue;
        } else if (child->hasTagName("subtype")) {
            eq.setFilterSubtype(key, readCode(*child, "val", 0.0));
        } else if (child->hasTagName("freq")) {
            eq.setFilterFreq(key, readStrictFloat(*child, "val", 20.0f));
        } else if (child->hasTagName("gain")) {
            eq.setFilterGain(key, readStrictFloat(*child, "val", 0.0f));
        } else if (child->hasTagName("q")) {
            eq.setFilterQ(key, readStrictFloat(*child, "val", 2.0f));
        }
    }
    // The switch was read from the element at the start but goes in last, after the band's other
    // values.
    if (existing) {
        eq.setPEQEnabled(index, enabled);
    } else {
        prepared.enabled.setBool(enabled);
        eq.setPEQBand(index, prepared);
    }
}

void readPass(EQData& eq, const juce::XmlElement& element)
{
    const bool highPass = element.hasTagName("hpf");
    FilterT key;
    bool added = false;
    const FilterT family(highPass ? eq_data::HPF : eq_data::LPF, 0, 0);
    const auto addBand = [&] { eq.addFilterBand(highPass ? HighPassCode : LowPassCode, 0); };
    if (!numberedBand(eq, element, family, addBand, &key, &added))
        return;
    for (const auto* child : element.getChildIterator()) {
        // Looked up afresh for each child, so that the pointer is not carried across the setter
        // calls of the round before. The key stays the same throughout.
        BandValues* band = eq.bandForFilter(key);
        if (child->hasTagName("subtype")) {
            // A band that was there before keeps its own limits; only one added for this element
            // takes them from the file.
            if (added)
                setIntRange(band->subtype, *child, {0, -1, 0});
            eq.setFilterSubtype(key, readCode(*child, "val", 0.0));
        } else if (child->hasTagName("freq")) {
            if (added)
                setFloatRange(band->freq, *child, {10, 25600, 20});
            eq.setFilterFreq(key, readStrictFloat(*child, "val", 20.0f));
        }
    }
}

void readShelf(EQData& eq, const juce::XmlElement& element)
{
    const bool low = element.hasTagName("lshelf");
    FilterT key;
    bool added = false;
    const FilterT family(low ? eq_data::LSF : eq_data::HSF, 0, 0);
    const auto addBand = [&] { eq.addShelfBand(low ? newLowShelf : newHighShelf); };
    if (!numberedBand(eq, element, family, addBand, &key, &added))
        return;
    for (const auto* child : element.getChildIterator()) {
        BandValues* band = eq.bandForFilter(key);
        if (child->hasTagName("freq")) {
            if (added)
                setFloatRange(band->freq, *child, {10, 25600, 50});
            eq.setFilterFreq(key, readStrictFloat(*child, "val", 20.0f));
        } else if (child->hasTagName("slope")) {
            // A shelf keeps its slope in the band's q, which is also where toXml takes it from.
            if (added)
                setFloatRange(band->q, *child, {6, 12, 6});
            eq.setFilterQ(key, readStrictFloat(*child, "val", 20.0f));
        } else if (child->hasTagName("gain")) {
            if (added)
                setFloatRange(band->gain, *child, {-15, 15, 0});
            eq.setFilterGain(key, readStrictFloat(*child, "val", 20.0f));
        } else if (child->hasTagName("enable")) {
            if (added)
                setBoolRange(band->enabled, *child, {0, 1, 0});
            eq.setFilterEnabled(key, readStrictFlag(*child, "val", false));
        }
    }
}

} // namespace

std::unique_ptr<juce::XmlElement> ProcessorEqualizer::toXml() const
{
    auto element = elementWithNode("equalizer");
    element->setAttribute("enabled", isEnabled() ? 1 : 0);
    element->setAttribute("muted", isMuted() ? 1 : 0);
    element->setAttribute("size", peqBandCount());
    element->setAttribute("delay", numberText(delay()));
    element->setAttribute("invert", isInverted() ? 1 : 0);
    element->createNewChildElement("gain")->setAttribute("val", numberText(gain()));

    // Counts per element name, each starting at 1: a low shelf, a high shelf and another low shelf
    // become lshelf 1, hshelf 1 and lshelf 2. numberedBand counts the same way within a family.
    std::map<std::string, int> numbers;
    const auto numbered = [&](const char* name) {
        auto* child = element->createNewChildElement(name);
        child->setAttribute("number", ++numbers[name]);
        return child;
    };
    for (int i = 0; i < filterBandCount(); ++i) {
        // Filter bands stand behind the PEQ bands in one sequence: with 10 PEQ bands, filter band
        // 0 is at position 10.
        const BandValues& band = *bandAt(peqBandCount() + i);
        const int shelfIndex = band.subtype.toInt();
        switch (band.type.toInt()) {
        case PeqCode: {
            auto* child = element->createNewChildElement("peq");
            child->setAttribute("number", 0);
            addParametric(*child, band);
            break;
        }
        case LowPassCode:
        case HighPassCode: {
            auto* child = numbered(band.type.toInt() == LowPassCode ? "lpf" : "hpf");
            addValue(*child, "subtype", band.subtype, true);
            addValue(*child, "freq", band.freq, false);
            break;
        }
        case ShelfCode: {
            // Left before numbered() is called, so a shelf without an element uses up no number
            // and the written ones stay consecutive.
            if (shelfIndex < 0 || shelfIndex >= shelfIndexCount)
                break;
            auto* child = numbered(isLowShelfIndex(shelfIndex) ? "lshelf" : "hshelf");
            addValue(*child, "freq", band.freq, false);
            addValue(*child, "slope", band.q, false);
            addValue(*child, "gain", band.gain, false);
            break;
        }
        default:
            break;
        }
    }
    // These must follow the filter bands: a "peq" written above has no index, which readPeq takes
    // as 0, so the element of band 0 has to come later for its values to be the final ones.
    for (int i = 0; i < peqBandCount(); ++i) {
        const BandValues band = *bandAt(i);
        auto* child = element->createNewChildElement("peq");
        child->setAttribute("index", i);
        child->setAttribute("enabled", band.enabled.toBool() ? 1 : 0);
        addParametric(*child, band);
    }
    return element;
}

bool ProcessorEqualizer::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    // Read before the tag is checked, so an element of another name still gives its node part
    // although the result is false.
    readNodeChild(*element, version, errors);
    if (!element->hasTagName("equalizer"))
        return false;
    // A count beyond any equalizer's is refused rather than allocated.
    const int size = readStrictInt(*element, "size", 0);
    // A refused count leaves the present bands, and the "peq" children are then measured against
    // those. A missing "size" reads as 0, which leaves no PEQ band for them to fill.
    if (size >= 0 && size <= Equalizer::maxPeqBands)
        setNumPEQBands(size);
    setEnabled(readStrictFlag(*element, "enabled", true));
    setMuted(readStrictFlag(*element, "muted", false));
    setDelay(readStrictFloat(*element, "delay", 0.0f));
    setInvert(readStrictFlag(*element, "invert", false));
    // Runs after the band count is set, as readPeq needs it. Children with other tags, such as the
    // "node" child read above, are passed over.
    for (const auto* child : element->getChildIterator()) {
        if (child->hasTagName("gain"))
            setGain(readStrictFloat(*child, "val", 0.0f));
        else if (child->hasTagName("peq"))
            readPeq(*this, *child);
        else if (child->hasTagName("hpf") || child->hasTagName("lpf"))
            readPass(*this, *child);
        else if (child->hasTagName("hshelf") || child->hasTagName("lshelf"))
            readShelf(*this, *child);
    }
    return true;
}

} // namespace zok
