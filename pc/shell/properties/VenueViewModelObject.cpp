/*
 * Maps the venue's stored state to rows and back, with combo rows working by index into lists
 * built here. The order of each list therefore has to match the index its getter returns and its
 * setter accepts. Numeric edits are first checked for being finite; climate and SPL values are
 * then clamped to the constants below. Both SPL setters end in storeSplRange, which settles the
 * two ends together. The venue pointer is used unchecked and must stay valid as long as this
 * object is in use.
 */
#include "shell/properties/VenueViewModelObject.h"

#include "core/WorkspaceSettings.h"
#include "model/SplDisplayNode.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <algorithm>
#include <cmath>

namespace {

// The climate the document holds, and the narrower one the editor offers.
constexpr float lowestCelsius = 0.0f;
constexpr float highestCelsius = 50.0f;
// Only the row's minimum uses this; setTemperature still accepts values down to lowestCelsius.
constexpr float lowestOfferedCelsius = 12.0f;
constexpr float lowestHumidity = 2.0f;
constexpr float highestHumidity = 100.0f;

// The SPL display range in dB: where each end may lie, and the least gap.
constexpr float lowestMinimumSpl = 0.0f;
constexpr float highestMinimumSpl = 174.0f;
constexpr float lowestMaximumSpl = 20.0f;
constexpr float highestMaximumSpl = 194.0f;
constexpr float leastSplGap = 1.0f;

// Positions in detectionNames; detection and setDetection translate them to and from the venue's
// own constants, so the two need not have equal values.
constexpr int narrowEntry = 0;
constexpr int wideEntry = 1;

// The band types every user is offered, and the raw one of the internal mode.
constexpr int lastOfferedBandType = 5;
// Has to follow lastOfferedBandType directly, because the combo index is used as the band type
// itself: the seventh name, at index 6, must mean type 6.
constexpr int rawBandType = 6;
// From this band type on there is one fixed frequency.
constexpr int firstBroadbandType = 3;

} // namespace

VenueViewModelObject::VenueViewModelObject(zok::Venue* venue)
    : venue_(venue)
{
}

bool VenueViewModelObject::isEditable() const
{
    return !venue_->isMovementLocked() && !venue_->isMovementLockedInTree() && !isGloballyLocked();
}

AbstractViewModelObject::ComboOption VenueViewModelObject::fohSurface() const
{
    const std::vector<zok::Surface*>& surfaces = venue_->surfaces();
    const auto found = std::find_if(surfaces.begin(), surfaces.end(), [](const zok::Surface* s) { return s->isFoh(); });
    // With the third surface as the first one flagged, found - begin is 2 and the row shows entry
    // 3; entry 0 is "<None>".
    return ComboOption(found == surfaces.end() ? 0 : 1 + int(found - surfaces.begin()));
}

void VenueViewModelObject::setFohSurface(ComboOption index)
{
    const std::vector<zok::Surface*>& surfaces = venue_->surfaces();
    zok::Surface* chosen = index >= 1 && index <= int(surfaces.size()) ? surfaces[std::size_t(index - 1)] : nullptr;
    bool cleared = false;
    // Clears every flagged surface, the chosen one included, so at most one is left. This must
    // come before the chosen one is set, or the loop would take its flag away again.
    for (zok::Surface* surface : surfaces) {
        if (!surface->isFoh())
            continue;
        surface->setFoh(false);
        surface->notifyChanged(true, false);
        cleared = true;
    }
    if (chosen) {
        chosen->setFoh(true);
        chosen->notifyChanged(true, false);
    }
    // The venue's notice comes last, when the flags are final. Choosing "<None>" while no surface
    // is flagged changes nothing and sends none.
    if (chosen || cleared)
        venue_->notifyChanged(true, false);
}

QStringList VenueViewModelObject::fohSurfaceChoices() const
{
    QStringList choices{tr("<None>")};
    int position = 0;
    // Counting from 1 makes the number shown equal to the combo index, as "<None>" takes 0. The
    // name is filled in last, so a "%1" within it stays as text.
    for (const zok::Surface* surface : venue_->surfaces())
        choices << QStringLiteral("%1. %2").arg(++position).arg(surface->name());
    return choices;
}

double VenueViewModelObject::frontOfHouseX() const
{
    return toDisplayLength(venue_->fohPlacement().position().x);
}

void VenueViewModelObject::setFrontOfHouseX(double value)
{
    if (std::isfinite(value))
        venue_->setFohX(fromDisplayLength(float(value)));
}

double VenueViewModelObject::frontOfHouseY() const
{
    return toDisplayLength(venue_->fohPlacement().position().y);
}

void VenueViewModelObject::setFrontOfHouseY(double value)
{
    if (std::isfinite(value))
        venue_->setFohY(fromDisplayLength(float(value)));
}

double VenueViewModelObject::temperature() const
{
    return toDisplayTemperature(venue_->temperature());
}

void VenueViewModelObject::setTemperature(double value)
{
    if (!std::isfinite(value))
        return;
    // Converted before anything else, since both the stored temperature and the bounds are in
    // degrees Celsius.
    const float celsius = fromDisplayTemperature(float(value));
    if (celsius == venue_->temperature())
        return;
    venue_->setTemperature(std::clamp(celsius, lowestCelsius, highestCelsius));
    // The flags are (false, true) for climate and detection, which make undo steps, and (true,
    // false) for the front of house and the SPL range, which do not.
    venue_->notifyChanged(false, true);
}

double VenueViewModelObject::temperatureMinimum()
{
    return toDisplayTemperature(lowestOfferedCelsius);
}

double VenueViewModelObject::temperatureMaximum()
{
    return toDisplayTemperature(highestCelsius);
}

double VenueViewModelObject::humidity() const
{
    return venue_->humidity();
}

void VenueViewModelObject::setHumidity(double value)
{
    if (!std::isfinite(value) || float(value) == venue_->humidity())
        return;
    venue_->setHumidity(std::clamp(float(value), lowestHumidity, highestHumidity));
    venue_->notifyChanged(false, true);
}

double VenueViewModelObject::humidityMinimum()
{
    return lowestHumidity;
}

double VenueViewModelObject::humidityMaximum()
{
    return highestHumidity;
}

AbstractViewModelObject::ComboOption VenueViewModelObject::detection() const
{
    // A stored mode other than Wide shows as narrow, just as setDetection takes an index other
    // than 1 for Narrow.
    return ComboOption(venue_->venueDetection() == zok::Wide ? wideEntry : narrowEntry);
}

void VenueViewModelObject::setDetection(ComboOption index)
{
    const int mode = index == wideEntry ? zok::Wide : zok::Narrow;
    if (mode == venue_->venueDetection())
        return;
    venue_->setVenueDetection(mode);
    venue_->notifyChanged(false, true);
}

QStringList VenueViewModelObject::detectionNames()
{
    return {tr("Narrow"), tr("Wide")};
}

double VenueViewModelObject::minSpl() const
{
    return venue_->minSpl();
}

void VenueViewModelObject::setMinSpl(double value)
{
    // The stored upper end is clamped as well, so an edit of one end also brings the other into
    // its bounds.
    if (std::isfinite(value))
        storeSplRange(std::clamp(float(value), lowestMinimumSpl, highestMinimumSpl),
                      std::clamp(venue_->maxSpl(), lowestMaximumSpl, highestMaximumSpl));
}

double VenueViewModelObject::maxSpl() const
{
    return venue_->maxSpl();
}

void VenueViewModelObject::setMaxSpl(double value)
{
    if (std::isfinite(value))
        storeSplRange(std::clamp(venue_->minSpl(), lowestMinimumSpl, highestMinimumSpl),
                      std::clamp(float(value), lowestMaximumSpl, highestMaximumSpl));
}

void VenueViewModelObject::storeSplRange(float low, float high)
{
    // The lower end wins: a minimum of 120 against a maximum of 100 gives 120 and 121, and a
    // maximum of 80 against a minimum of 100 gives 100 and 101. As the lower end is at most 174,
    // the raised one stays within 194.
    if (low >= high)
        high = low + leastSplGap;
    // Compared after the adjustment, so an edit that ends in the stored range sends no notice.
    if (low == venue_->minSpl() && high == venue_->maxSpl())
        return;
    venue_->setMinSpl(low);
    venue_->setMaxSpl(high);
    venue_->notifyChanged(true, false);
}

AbstractViewModelObject::ComboOption VenueViewModelObject::displayMode() const
{
    return ComboOption(venue_->displayNode()->bandType());
}

void VenueViewModelObject::setDisplayMode(ComboOption bandType)
{
    // Measured against the names on offer now, so type 6 is accepted in internal mode and ignored
    // outside it.
    if (bandType >= 0 && bandType < displayModeNames().size())
        venue_->setDisplayMode(bandType);
}

QStringList VenueViewModelObject::displayModeNames() const
{
    QStringList names;
    for (int type = 0; type <= lastOfferedBandType; ++type)
        names << bandTypeName(type);
    if (isInternalMode())
        names << bandTypeName(rawBandType);
    return names;
}

AbstractViewModelObject::ComboOption VenueViewModelObject::frequency() const
{
    return ComboOption(venue_->displayNode()->frequencyIndex());
}

void VenueViewModelObject::setFrequency(ComboOption index)
{
    venue_->setDisplayFrequencyIndex(index);
}

QStringList VenueViewModelObject::frequencyNames() const
{
    QStringList names;
    // Lists the frequencies of the current band type in their own order, so the index fits
    // frequencyIndex; another display mode can bring another list.
    for (float hertz : zok::SplDisplayNode::bandFrequencies(venue_->displayNode()->bandType()))
        names << formatFrequency(hertz);
    return names;
}

bool VenueViewModelObject::isFrequencyShown() const
{
    // Types 0 to 2 show the row; from 3 on there is nothing to choose.
    return venue_->displayNode()->bandType() < firstBroadbandType;
}
