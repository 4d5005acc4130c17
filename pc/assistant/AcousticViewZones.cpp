/*
 * Carries the selected band's equalizer zone between the model and its controls, in both
 * directions. The overloads that take a band index put model values into the controls and ignore a
 * band other than selectedBand_. Those without an index take a user's entry, convert it to
 * internal units where it has one, and emit a signal rather than write to the zone. While
 * zonesByAngle_ is set, the start box holds the zone's end angle and the end box its start angle,
 * so both directions swap the pair.
 */
#include "assistant/AcousticView.h"

#include "assistant/services/EQData.h"
#include "core/SelectionManager.h"
#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/ZoneEqualizer.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>

#include <cmath>

namespace zok {

namespace {

// Gives the first steerable product that is not a subwoofer, whose vertical limits then bound the
// angle boxes. The result is null without an array or such a product.
const ZokDefinitionFile* referenceProduct(const LineArray* array)
{
    if (!array)
        return nullptr;
    for (LineArrayItem* item : array->speakerItems(false)) {
        const ZokDefinitionFile* product = item->definition();
        if (product && product->acousticData && product->acousticData->steerable
            && product->acousticData->type != AcousticType::Subwoofer)
            return product;
    }
    return nullptr;
}

EqualizerZone* zoneAt(const ZoneEqualizer* zones, int idx)
{
    if (!zones || idx < 0 || idx >= int(zones->zones().size()))
        return nullptr;
    return zones->zones()[std::size_t(idx)];
}

} // namespace

// Ranges are set before values because a spin box clamps a value to the range it has at that
// moment. Without a zone the boxes are given zero.
void AcousticView::updateZoneControls()
{
    if (!zoneEqualizer_)
        return;
    zoneZBounds_->setVisible(!zonesByAngle_);
    const LineArray* array = zoneArray();
    const EqualizerZone* zone = zoneEqualizer_->zoneForBand(selectedBand_);
    double first = 0.0;
    if (zonesByAngle_) {
        zoneStartLabel_->setText(tr("End Angle"));
        zoneEndLabel_->setText(tr("Start Angle"));
        const QString suffix = angleUnitSuffix();
        // Half a turn to either side, in radians, applies while no product narrows it.
        double lowest = -M_PI;
        double highest = M_PI;
        if (const ZokDefinitionFile* product = referenceProduct(array)) {
            lowest = product->acousticData->negative_vertical;
            highest = product->acousticData->positive_vertical;
        }
        for (QDoubleSpinBox* box : {zoneStartBox_, zoneEndBox_}) {
            box->setSuffix(suffix);
            box->setRange(toDisplayAngle(float(lowest)), toDisplayAngle(float(highest)));
        }
        first = toDisplayAngle(zone ? zone->endAngle() : 0.0f);
    } else {
        zoneStartLabel_->setText(tr("Zone Start"));
        zoneEndLabel_->setText(tr("Zone End"));
        setZoneSuffixes();
        const double lowest = array ? toDisplayLength(array->coverageStart()) : 0.0;
        const double highest = array ? toDisplayLength(array->coverageEnd()) : 0.0;
        for (QDoubleSpinBox* box : {zoneStartBox_, zoneEndBox_})
            box->setRange(lowest, highest);
        first = toDisplayLength(zone ? zone->start() : 0.0f);
    }
    {
        const QSignalBlocker blocker(zoneStartBox_);
        zoneStartBox_->setValue(first);
    }
    // With angles, the distance passed here goes unused: setPEQZoneEnd() hands on to
    // setPEQZoneStart(), which reads both angles from the zone and fills both boxes.
    setPEQZoneEnd(selectedBand_, zone ? zone->end() : 0.0f);
}

void AcousticView::showZoneOfSelectedBand()
{
    updateZoneControls();
    const EqualizerZone* zone = zoneEqualizer_->zoneForBand(selectedBand_);
    setPEQZoneStartZ(selectedBand_, zone ? zone->startZ() : 0.0f);
    setPEQZoneEndZ(selectedBand_, zone ? zone->endZ() : 0.0f);
    setPEQZoneZOverride(selectedBand_, zone && zone->overrideZ());
    setPEQZoneModifier(selectedBand_, zone ? zone->modifier() : 0.0f);
    // The lookup is bounds-checked, so a band without a zone passes null to the selection.
    if (SelectionManager* selection = SelectionManager::instance())
        selection->select(zoneAt(zoneEqualizer_, selectedBand_), false);
}

// The equalizer side.

void AcousticView::setPEQZoneStart(int idx, float s)
{
    if (idx != selectedBand_ || !zoneEqualizer_)
        return;
    if (!zonesByAngle_) {
        zoneStartBox_->setValue(toDisplayLength(s));
        return;
    }
    const EqualizerZone* zone = zoneAt(zoneEqualizer_, idx);
    if (!zone)
        return;
    zoneStartBox_->setValue(toDisplayAngle(zone->endAngle()));
    zoneEndBox_->setValue(toDisplayAngle(zone->startAngle()));
}

void AcousticView::setPEQZoneEnd(int idx, float e)
{
    if (idx != selectedBand_ || !zoneEqualizer_)
        return;
    if (!zonesByAngle_) {
        zoneEndBox_->setValue(toDisplayLength(e));
        return;
    }
    // Either edge refreshes both angle boxes, so one path serves the two calls.
    setPEQZoneStart(idx, e);
}

// Takes start before end, the same order as the signal the user side emits. For s = -0.1 and e =
// 0.2 the start box shows 0.2 and the end box -0.1, each in display units. Both boxes are blocked,
// so that no half-updated pair is reported as an edit.
void AcousticView::setPEQZoneCoverageAngles(int idx, float s, float e)
{
    if (!zonesByAngle_ || idx != selectedBand_ || !std::isfinite(s) || !std::isfinite(e))
        return;
    const QSignalBlocker blockStart(zoneStartBox_);
    const QSignalBlocker blockEnd(zoneEndBox_);
    zoneStartBox_->setValue(toDisplayAngle(e));
    zoneEndBox_->setValue(toDisplayAngle(s));
}

void AcousticView::setPEQZoneStartZ(int idx, float s)
{
    if (idx == selectedBand_)
        zoneStartZBox_->setValue(toDisplayLength(s));
}

void AcousticView::setPEQZoneEndZ(int idx, float e)
{
    if (idx == selectedBand_)
        zoneEndZBox_->setValue(toDisplayLength(e));
}

void AcousticView::setPEQZoneZOverride(int idx, bool b)
{
    if (idx != selectedBand_)
        return;
    {
        const QSignalBlocker blocker(overrideZBox_);
        overrideZBox_->setChecked(b);
    }
    // A ticked override does not open the Z fields while the check box itself is disabled.
    const bool on = b && overrideZBox_->isEnabled();
    for (QWidget* widget : std::initializer_list<QWidget*>{zoneStartZLabel_, zoneStartZBox_, zoneEndZLabel_,
                                                           zoneEndZBox_})
        widget->setEnabled(on);
}

void AcousticView::setPEQZoneModifier(int idx, float s)
{
    if (idx != selectedBand_)
        return;
    const QSignalBlocker blocker(modifierBox_);
    modifierBox_->setValue(s);
}

// The user side.

void AcousticView::setPEQZoneStart(double s)
{
    if (!std::isfinite(s) || !zoneEqualizer_)
        return;
    // The edited box gives one angle and the other box is read for its partner. With the end box
    // at -10 and 25 entered here, the signal carries -10 as start and 25 as end, after conversion
    // from display units.
    if (zonesByAngle_)
        emit peqZoneCoverageAnglesChanged(selectedBand_, fromDisplayAngle(float(zoneEndBox_->value())),
                                          fromDisplayAngle(float(s)));
    else
        emit peqZoneStartChanged(selectedBand_, fromDisplayLength(float(s)));
}

void AcousticView::setPEQZoneEnd(double e)
{
    if (!std::isfinite(e) || !zoneEqualizer_)
        return;
    if (zonesByAngle_)
        emit peqZoneCoverageAnglesChanged(selectedBand_, fromDisplayAngle(float(e)),
                                          fromDisplayAngle(float(zoneStartBox_->value())));
    else
        emit peqZoneEndChanged(selectedBand_, fromDisplayLength(float(e)));
}

void AcousticView::setPEQZoneStartZ(double s)
{
    if (std::isfinite(s))
        emit peqZoneStartChangedZ(selectedBand_, fromDisplayLength(float(s)));
}

void AcousticView::setPEQZoneEndZ(double e)
{
    if (std::isfinite(e))
        emit peqZoneEndChangedZ(selectedBand_, fromDisplayLength(float(e)));
}

void AcousticView::setPEQZoneZOverride(bool enable)
{
    emit peqZoneZOverrideChanged(selectedBand_, enable);
}

void AcousticView::setPEQZoneModifier(double s)
{
    // The modifier goes out as entered, since it has no display unit to convert from.
    if (std::isfinite(s))
        emit peqZoneModifierChanged(selectedBand_, float(s));
}

} // namespace zok
