/*
 * The getters read the microphone node afresh at each call, so no copy here can go stale. Setters
 * write straight to that node, and the two flag setters also send the change notice themselves.
 * The raw pointer is used unchecked and must stay valid as long as this object is in use.
 */
#include "shell/properties/SpotMeasureViewModelObject.h"

#include <cmath>

SpotMeasureViewModelObject::SpotMeasureViewModelObject(zok::SpotMeasure* spotMeasure)
    : PositionRows(spotMeasure)
    , spotMeasure_(spotMeasure)
{
}

// Enables the Locked row in place of isEditable, so that a microphone that is only locked itself
// can still be unlocked there.
bool SpotMeasureViewModelObject::isTreeUnlocked() const
{
    return !isGloballyLocked() && !spotMeasure_->isMovementLockedInTree();
}

bool SpotMeasureViewModelObject::isEditable() const
{
    return isTreeUnlocked() && !spotMeasure_->isMovementLocked();
}

QString SpotMeasureViewModelObject::name() const
{
    return spotMeasure_->name();
}

void SpotMeasureViewModelObject::setName(const QString& name)
{
    spotMeasure_->setName(name);
}

double SpotMeasureViewModelObject::spl() const
{
    // The design view stores no level, or takes it back, as 0.
    const float level = spotMeasure_->splValue();
    // NaN, infinite and negative levels read as noLevel too; 94.5 passes through.
    return std::isfinite(level) && level > 0.0f ? double(level) : noLevel();
}

QString SpotMeasureViewModelObject::noLevelText()
{
    return QString(QChar(0x2014));
}

bool SpotMeasureViewModelObject::isMeasureEnabled() const
{
    return spotMeasure_->isEnabled();
}

void SpotMeasureViewModelObject::setMeasureEnabled(bool enabled)
{
    if (enabled == spotMeasure_->isEnabled())
        return;
    spotMeasure_->setEnabled(enabled);
    spotMeasure_->notifyChanged(true, false);
}

bool SpotMeasureViewModelObject::isLocked() const
{
    return spotMeasure_->isMovementLocked();
}

void SpotMeasureViewModelObject::setLocked(bool locked)
{
    spotMeasure_->setMovementLocked(locked);
    spotMeasure_->notifyChanged(true, false);
}
