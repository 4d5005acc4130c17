/*
 * Builds, edits, copies and stores an equalizer whose parametric bands are tied to zones of an
 * array's coverage. The equalizer owns its zones and replaces them as a whole when it is copied
 * into or read from XML. Edits arrive through slots that look up the zone by band index and pass
 * the value on. A changed band frequency leads to new source weights, but only once the equalizer
 * hangs under a model that is neither updating nor being destroyed.
 */
#include "model/ZoneEqualizer.h"

#include "assistant/services/BandValues.h"
#include "model/EqualizerZone.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "core/StrictNumbers.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// The zone bands spread over the upper part of the audio range on a log scale.
constexpr float zoneLowestFrequency = 1000.0f;
constexpr float zoneHighestFrequency = 20000.0f;
constexpr float zoneGainLimit = 6.0f;

// A band of a new zone equalizer: its frequency default where the band allows it,
// nothing below 1 kHz and a gain of at most 6 dB either way.
void shapeZoneBand(BandValues& band, int index)
{
    // Even steps in octaves, with the division by 5 keeping the four bands off both ends of the
    // range. Indexes 0 to 3 give about 1821, 3314, 6034 and 10986 Hz.
    const float lowest = std::log2(zoneLowestFrequency);
    const float span = std::log2(zoneHighestFrequency) - lowest;
    const float frequency = std::exp2(lowest + float(index + 1) * span / 5.0f);
    Param& freq = band.freq;
    if (freq.value().kind() == ParamValue::FloatTag) {
        // The default is tested against the band's limits as they stood before the minimum is
        // moved below.
        if (frequency >= freq.minimum().toFloat() && frequency <= freq.maximum().toFloat())
            freq.setDefault(frequency);
        // The minimum moves only where the maximum lies above it, so the range cannot turn inside
        // out. The gain limits below are guarded in the same way.
        if (freq.minimum().toFloat() != zoneLowestFrequency && freq.maximum().toFloat() > zoneLowestFrequency)
            freq.setMinimum(zoneLowestFrequency);
    }
    Param& gain = band.gain;
    if (gain.value().kind() == ParamValue::FloatTag) {
        if (gain.minimum().toFloat() != -zoneGainLimit && gain.maximum().toFloat() > -zoneGainLimit)
            gain.setMinimum(-zoneGainLimit);
        if (gain.maximum().toFloat() != zoneGainLimit && gain.minimum().toFloat() < zoneGainLimit)
            gain.setMaximum(zoneGainLimit);
    }
}

} // namespace

ZoneEqualizer::ZoneEqualizer(node::BaseNode* parent)
    : Equalizer(parent, PlainPreset, zoneBands, false, false)
{
    // The updating flag covers the whole set-up, and reset comes after the bands are shaped so
    // that it works on their new defaults and limits.
    setUpdating(true);
    for (int k = 0; k < zoneBands; ++k) {
        zones_.push_back(new EqualizerZone(this, k, k));
        if (BandValues* band = bandAt(k))
            shapeZoneBand(*band, k);
    }
    reset();
    setUpdating(false);
}

ZoneEqualizer::~ZoneEqualizer()
{
    // Destruction is announced while the zones still exist; they are deleted after that, before
    // the base class is torn down.
    beginDestruction();
    deleteZones();
}

void ZoneEqualizer::deleteZones()
{
    std::vector<EqualizerZone*> doomed;
    // The list is emptied before the first delete, so a call that comes back here while a zone is
    // being destroyed finds no zones instead of dangling pointers.
    doomed.swap(zones_);
    for (EqualizerZone* zone : doomed)
        delete zone;
}

std::vector<node::BaseNode*> ZoneEqualizer::getChildren() const
{
    return {zones_.begin(), zones_.end()};
}

// Bands are matched through the zone's own set and not by list position. The slots below rely on
// the null result and ignore an index that no zone holds.
EqualizerZone* ZoneEqualizer::zoneForBand(int band) const
{
    const auto found = std::find_if(zones_.begin(), zones_.end(),
                                    [band](const EqualizerZone* zone) { return zone->bands().count(band) != 0; });
    return found == zones_.end() ? nullptr : *found;
}

void ZoneEqualizer::copyFrom(const ZoneEqualizer& other)
{
    Equalizer::copyFrom(other);
    deleteZones();
    // The earlier state is put back at the end rather than simply cleared, so a copy made inside a
    // larger update does not end that update early.
    const bool wasUpdating = isUpdating();
    setUpdating(true);
    setNumPEQBands(other.peqBandCount());
    for (size_t i = 0; i < other.zones_.size(); ++i) {
        const EqualizerZone* theirs = other.zones_[i];
        // The zone is filled while it has no parent and attached afterwards, so the copying
        // happens outside this equalizer's tree.
        auto* zone = new EqualizerZone(nullptr, theirs->number(), 0);
        zone->copyFrom(*theirs);
        zone->setParent(this);
        zones_.push_back(zone);
        // Bands are paired by position in the list, and a pair with either side lacking is passed
        // over.
        BandValues* mine = bandAt(int(i));
        const BandValues* source = other.bandAt(int(i));
        if (mine && source)
            mine->freq.setDefault(source->freq.defaultAsFloat());
    }
    setUpdating(wasUpdating);
}

void ZoneEqualizer::bandValueChanged(BandValues* band, Param* param)
{
    Equalizer::bandValueChanged(band, param);
    const int index = indexOfBand(band);
    // Gain and other parameters end here, as do bands outside the parametric ones: the weights
    // depend on the band's frequency alone.
    if (index < 0 || index >= peqBandCount() || param != &band->freq)
        return;
    // The climb starts at this node and ends at the topmost one, so an equalizer without a parent
    // is its own root and is no Model.
    const node::BaseNode* root = this;
    while (root->parent())
        root = root->parent();
    // Nothing is recomputed while the document is built, read or copied.
    if (dynamic_cast<const Model*>(root) && !root->isUpdating() && !root->isDestroying())
        updateModuleWeights();
}

void ZoneEqualizer::setPEQZoneStart(int peqID, float start)
{
    if (EqualizerZone* zone = zoneForBand(peqID))
        zone->setStart(start, false);
}

void ZoneEqualizer::setPEQZoneEnd(int peqID, float end)
{
    if (EqualizerZone* zone = zoneForBand(peqID))
        zone->setEnd(end, false);
}

void ZoneEqualizer::setPEQZoneStartEndAngle(int peqID, float start, float end)
{
    if (EqualizerZone* zone = zoneForBand(peqID))
        zone->setRangeWithinArray(start, end);
}

void ZoneEqualizer::setPEQZoneStartZ(int peqID, float startZ)
{
    if (EqualizerZone* zone = zoneForBand(peqID))
        zone->setStartZ(startZ, false);
}

void ZoneEqualizer::setPEQZoneEndZ(int peqID, float endZ)
{
    if (EqualizerZone* zone = zoneForBand(peqID))
        zone->setEndZ(endZ, false);
}

void ZoneEqualizer::setPEQZoneZOverride(int peqID, bool overrideZ)
{
    if (EqualizerZone* zone = zoneForBand(peqID))
        zone->setOverrideZ(overrideZ);
}

void ZoneEqualizer::setPEQZoneModifier(int peqID, float modifier)
{
    if (EqualizerZone* zone = zoneForBand(peqID))
        zone->setModifier(modifier);
}

std::unique_ptr<juce::XmlElement> ZoneEqualizer::toXml() const
{
    auto element = std::make_unique<juce::XmlElement>("zoneequalizer");
    // The parent element takes ownership of the child, hence the release.
    element->addChildElement(Equalizer::toXml().release());
    auto* zones = element->createNewChildElement("zones");
    for (size_t i = 0; i < zones_.size(); ++i) {
        const EqualizerZone& zone = *zones_[i];
        auto* child = zones->createNewChildElement("zone");
        // The id written is the position in the list, not the zone's number.
        child->setAttribute("id", int(i));
        child->setAttribute("start", numberText(zone.start()));
        child->setAttribute("end", numberText(zone.end()));
        child->setAttribute("startZ", numberText(zone.startZ()));
        child->setAttribute("endZ", numberText(zone.endZ()));
        child->setAttribute("overrideZ", zone.overrideZ() ? 1 : 0);
        child->setAttribute("startAngle", numberText(zone.startAngle()));
        child->setAttribute("endAngle", numberText(zone.endAngle()));
        child->setAttribute("modifier", numberText(zone.modifier()));
    }
    return element;
}

bool ZoneEqualizer::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    // The equalizer part is read before the tag is checked, so an element of another name can
    // still load those settings although the result is false.
    if (const juce::XmlElement* settings = element->getChildByName("equalizer"))
        Equalizer::fromXml(settings, version, errors);
    if (!element->hasTagName("zoneequalizer"))
        return false;
    const juce::XmlElement* zones = element->getChildByName("zones");
    // Without a stored zone the present zones are kept and the read counts as successful. They are
    // deleted only once there is something to replace them.
    if (!zones || !zones->getChildByName("zone"))
        return true;
    deleteZones();
    int count = 0;
    for (const auto* child : zones->getChildWithTagNameIterator("zone")) {
        // An id no band count reaches reads as the zone's position.
        const int position = count++;
        // A missing id falls back to the position as well, and the second zone with id -1 gets id
        // 1. The id serves both as the zone's number and as its band.
        int id = readStrictInt(*child, "id", position);
        if (id < 0 || id >= maxPeqBands)
            id = position;
        auto* zone = new EqualizerZone(nullptr, id, id);
        zones_.push_back(zone);
        zone->setStart(readStrictFloat(*child, "start", 0.0f), false);
        zone->setEnd(readStrictFloat(*child, "end", 0.0f), false);
        zone->setStartZ(readStrictFloat(*child, "startZ", 0.0f), false);
        zone->setEndZ(readStrictFloat(*child, "endZ", 0.0f), false);
        zone->setAngles(readStrictFloat(*child, "startAngle", 0.0f), readStrictFloat(*child, "endAngle", 0.0f));
        zone->setOverrideZ(readStrictFlag(*child, "overrideZ", false));
        zone->setModifier(readStrictFloat(*child, "modifier", 1.0f));
        // Attached last, after the values are in, as in copyFrom.
        zone->setParent(this);
    }
    return true;
}

} // namespace zok
