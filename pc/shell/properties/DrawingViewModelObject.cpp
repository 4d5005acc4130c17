/*
 * Shows and edits the selected drawings in the property editor. Most rows read and write the one
 * that drawing() gives, while the ruler, hidden and locked check boxes sum up the whole selection,
 * and opacity, hidden and locked are written to all of it. Rotation, flip, opacity and position
 * visibility announce a change only when the drawing's setter returns true. Lengths are kept in
 * millimetres and converted at the rows.
 */
#include "shell/properties/DrawingViewModelObject.h"

#include "model/Drawing.h"
#include "shell/properties/AggregateCheckState.h"
#include "shell/properties/NodeFlagRows.h"
#include "shell/properties/TruncatedInt.h"

#include <algorithm>
#include <cmath>

namespace {

// The ruler lengths offered, in millimetres.
constexpr float shortestRuler = 10.0f;
constexpr float longestRuler = 5000000.0f;

} // namespace

DrawingViewModelObject::DrawingViewModelObject(std::vector<zok::Drawing*> drawings)
    : drawings_(std::move(drawings))
{
}

bool DrawingViewModelObject::isSingle() const
{
    return drawings_.size() == 1;
}

bool DrawingViewModelObject::isTreeUnlocked() const
{
    // Leaves out the drawing's own lock, which isEditable adds.
    return !isGloballyLocked() && !drawing()->isMovementLockedInTree();
}

bool DrawingViewModelObject::isEditable() const
{
    // The selection's size is tested first, so with several drawings no lock is looked at.
    return isSingle() && !drawing()->isMovementLocked() && isTreeUnlocked();
}

bool DrawingViewModelObject::isPositionShown() const
{
    return isSingle() && drawing()->isPositionVisible();
}

bool DrawingViewModelObject::isRulerEditable() const
{
    // A partly checked ruler passes the first test but needs several drawings, which isEditable
    // then refuses.
    return rulerCheckState() != Qt::Unchecked && isEditable();
}

QString DrawingViewModelObject::name() const
{
    return drawing()->name();
}

void DrawingViewModelObject::setName(const QString& name)
{
    drawing()->setName(name);
}

QString DrawingViewModelObject::viewPlaneName() const
{
    const QStringList names{tr("XY Plane (Top)"), tr("XZ Plane (Side)"), tr("YZ Plane (Front)")};
    // The plane's type is the index into this list, so the order is fixed: 0 gives the top view, 2
    // the front. A type outside the list gives an empty text instead of a fault.
    return names.value(drawing()->plane().type);
}

AbstractViewModelObject::ComboOption DrawingViewModelObject::rotation() const
{
    return ComboOption(drawing()->rotation());
}

void DrawingViewModelObject::setRotation(ComboOption quarterTurns)
{
    // The combo index goes to the drawing as it is, so the entries of rotationChoices must keep
    // the order of the drawing's rotation values.
    if (drawing()->setRotation(quarterTurns))
        drawing()->notifyChanged(false, true);
}

QStringList DrawingViewModelObject::rotationNames() const
{
    return zok::Drawing::rotationChoices();
}

AbstractViewModelObject::ComboOption DrawingViewModelObject::flip() const
{
    return ComboOption(drawing()->flip());
}

void DrawingViewModelObject::setFlip(ComboOption mode)
{
    if (drawing()->setFlip(mode))
        drawing()->notifyChanged(false, true);
}

QStringList DrawingViewModelObject::flipNames()
{
    // The position in this list is the stored flip value, from 0 for "None" to 3 for both;
    // reordering the texts would change what a choice does.
    return {tr("None"), tr("Horizontal"), tr("Vertical"), tr("Both (H&V)")};
}

int DrawingViewModelObject::opacity() const
{
    return truncatedInt(drawing()->opacity() * 100.0f);
}

void DrawingViewModelObject::setOpacity(int percent)
{
    // 35 becomes 0.35, while 150 is held at 1 and -20 at 0. The result goes to every selected
    // drawing, though the row shows the opacity of one.
    const float opacity = std::clamp(float(percent) / 100.0f, 0.0f, 1.0f);
    for (zok::Drawing* each : drawings_)
        if (each->setOpacity(opacity))
            each->notifyChanged(false, true);
}

Qt::CheckState DrawingViewModelObject::position() const
{
    return drawing()->isPositionVisible() ? Qt::Checked : Qt::Unchecked;
}

void DrawingViewModelObject::setPosition(Qt::CheckState state)
{
    if (drawing()->setPositionVisible(state != Qt::Unchecked))
        drawing()->notifyChanged(false, true);
}

double DrawingViewModelObject::coordinateOf(PointAxis axis) const
{
    zok::Point3D point = drawing()->positionPoint();
    return toDisplayLength(coordinate(point, axis));
}

void DrawingViewModelObject::moveTo(PointAxis axis, double value)
{
    // A NaN or infinite entry leaves the drawing where it is.
    if (!std::isfinite(value))
        return;
    zok::Point3D point = drawing()->positionPoint();
    // Only the chosen coordinate is replaced; the other two return as they were read.
    coordinate(point, axis) = fromDisplayLength(float(value));
    drawing()->setPosition(point);
}

Qt::CheckState DrawingViewModelObject::rulerCheckState() const
{
    // With rulers visible on two of three drawings the box is partly checked.
    return aggregateCheckState(drawings_, [](const zok::Drawing* each) { return each->isRulerVisible(); });
}

void DrawingViewModelObject::setRuler(Qt::CheckState state)
{
    drawing()->setRulerVisible(state != Qt::Unchecked);
}

double DrawingViewModelObject::rulerLength() const
{
    return toDisplayLength(drawing()->rulerLength());
}

void DrawingViewModelObject::setRulerLength(double value)
{
    if (std::isfinite(value))
        drawing()->setRulerLength(fromDisplayLength(float(value)));
}

int DrawingViewModelObject::rulerMinimum()
{
    return truncatedInt(toDisplayLength(shortestRuler));
}

int DrawingViewModelObject::rulerMaximum()
{
    // The limit is converted first and then cut to a whole number of display units: shown in
    // metres, 5000000 mm gives 5000.
    return truncatedInt(toDisplayLength(longestRuler));
}

QString DrawingViewModelObject::rulerStart() const
{
    // The ruler's ends are stored relative to the drawing, so their place in the venue is worked
    // out from its current corners at each read.
    const zok::RelativePoint start = drawing()->rulerStart();
    const zok::Point3D p = drawing()->corners().pointAt(start.u, start.v);
    return formatPoint3D(p.x, p.y, p.z, true);
}

QString DrawingViewModelObject::rulerEnd() const
{
    const zok::RelativePoint end = drawing()->rulerEnd();
    const zok::Point3D p = drawing()->corners().pointAt(end.u, end.v);
    return formatPoint3D(p.x, p.y, p.z, true);
}

Qt::CheckState DrawingViewModelObject::hidden() const
{
    return aggregateCheckState(drawings_, [](const zok::Drawing* each) { return each->isHidden(); });
}

void DrawingViewModelObject::setHidden(Qt::CheckState state)
{
    hideEach(drawings_, state);
}

Qt::CheckState DrawingViewModelObject::locked() const
{
    return aggregateCheckState(drawings_, [](const zok::Drawing* each) { return each->isMovementLocked(); });
}

void DrawingViewModelObject::setLocked(Qt::CheckState state)
{
    // The whole selection gets the new state, which resolves a partly checked box to one state for
    // all.
    lockEach(drawings_, state);
}
