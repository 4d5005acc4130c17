#pragma once

#include "model/SpotMeasure.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/PositionRows.h"
#include "shell/properties/ViewModelAttributes.h"

// A microphone position of the venue: its name, the SPL last predicted there, its
// position and its enabled and locked flags. Moving it makes an undo step; the
// other changes do not.
class SpotMeasureViewModelObject : public AbstractViewModelObject, public PositionRows<zok::SpotMeasure>
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(double SPL READ spl USER true)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(QString suffix READ decibelSuffix CONSTANT)
    Q_PROPERTY(double minimum READ noLevel CONSTANT)
    Q_PROPERTY(QString specialValueText READ noLevelText CONSTANT)
    VIEW_MODEL_POSITION_ROWS(isEditable)
    Q_PROPERTY(bool Enabled READ isMeasureEnabled WRITE setMeasureEnabled USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked USER true)
    Q_PROPERTY(bool enabled READ isTreeUnlocked)

public:
    explicit SpotMeasureViewModelObject(zok::SpotMeasure* spotMeasure);

    QString name() const;
    void setName(const QString& name);
    // The level last predicted there; until there is one (a new microphone, or
    // calculations off), noLevel, which the row shows as noLevelText.
    double spl() const;
    static double noLevel() { return 0.0; }
    static QString noLevelText();
    bool isMeasureEnabled() const;
    void setMeasureEnabled(bool enabled);
    bool isLocked() const;
    // Notifies even when the flag stays, so that views redraw the lock.
    void setLocked(bool locked);

    // Neither the global lock nor a node above holds it in place.
    bool isTreeUnlocked() const;
    // Nor is it locked itself.
    bool isEditable() const;

private:
    zok::SpotMeasure* spotMeasure_;
};
