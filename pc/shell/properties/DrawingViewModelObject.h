#pragma once

#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/PointAxis.h"
#include "shell/properties/ViewModelAttributes.h"

#include <QStringList>

#include <vector>

namespace zok {
class Drawing;
}

// An imported drawing: its name and plane, the quarter turns and mirroring of its
// image, its opacity, its reference point and the ruler that scales it. Rows of a
// single drawing show the first drawing; opacity, hiding and locking apply to every
// drawing held. Placing, turning, mirroring, scaling and fading make undo steps;
// hiding and locking do not.
class DrawingViewModelObject : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isSingle)
    VIEW_MODEL_ON_EDIT_FINISHED
    Q_PROPERTY(QString View_Plane READ viewPlaneName USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Rotation READ rotation WRITE setRotation USER true)
    Q_PROPERTY(QStringList enumNames READ rotationNames)
    Q_PROPERTY(QString suffix READ angleSuffix CONSTANT)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Flip READ flip WRITE setFlip USER true)
    Q_PROPERTY(QStringList enumNames READ flipNames CONSTANT)
    Q_PROPERTY(QString suffix READ angleSuffix CONSTANT)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(int Opacity READ opacity WRITE setOpacity USER true)
    Q_PROPERTY(QString suffix READ percentSuffix CONSTANT)
    Q_PROPERTY(int singleStep READ opacityStep CONSTANT)
    Q_PROPERTY(int minimum READ opacityMinimum CONSTANT)
    Q_PROPERTY(int maximum READ opacityMaximum CONSTANT)
    Q_PROPERTY(bool enabled READ yes CONSTANT)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(Qt::CheckState Position READ position WRITE setPosition USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double x READ x WRITE setX USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isPositionEditable)
    Q_PROPERTY(double y READ y WRITE setY USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isPositionEditable)
    Q_PROPERTY(double z READ z WRITE setZ USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isPositionEditable)
    Q_PROPERTY(Qt::CheckState Ruler READ rulerCheckState WRITE setRuler USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double Length READ rulerLength WRITE setRulerLength USER true)
    Q_PROPERTY(bool enabled READ isRulerEditable)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(int minimum READ rulerMinimum)
    Q_PROPERTY(int maximum READ rulerMaximum)
    Q_PROPERTY(QString Ruler_Start READ rulerStart USER true)
    Q_PROPERTY(bool enabled READ isRulerEditable)
    Q_PROPERTY(QString Ruler_End READ rulerEnd USER true)
    Q_PROPERTY(bool enabled READ isRulerEditable)
    Q_PROPERTY(Qt::CheckState Hidden READ hidden WRITE setHidden USER true)
    Q_PROPERTY(Qt::CheckState Locked READ locked WRITE setLocked USER true)
    Q_PROPERTY(bool enabled READ isTreeUnlocked)

public:
    // At least one drawing; the first is the one shown.
    explicit DrawingViewModelObject(std::vector<zok::Drawing*> drawings);

    QString name() const;
    void setName(const QString& name);
    // "XY Plane (Top)", "XZ Plane (Side)" or "YZ Plane (Front)"; empty for a plane
    // that is none of them.
    QString viewPlaneName() const;
    // The quarter turns, each entry one more.
    ComboOption rotation() const;
    void setRotation(ComboOption quarterTurns);
    QStringList rotationNames() const;
    ComboOption flip() const;
    void setFlip(ComboOption mode);
    // In percent, stored within 0 ... 100 % into every drawing.
    int opacity() const;
    void setOpacity(int percent);

    // Whether the reference point is shown, and where it lies.
    Qt::CheckState position() const;
    void setPosition(Qt::CheckState state);
    double x() const { return coordinateOf(PointAxis::X); }
    void setX(double value) { moveTo(PointAxis::X, value); }
    double y() const { return coordinateOf(PointAxis::Y); }
    void setY(double value) { moveTo(PointAxis::Y, value); }
    double z() const { return coordinateOf(PointAxis::Z); }
    void setZ(double value) { moveTo(PointAxis::Z, value); }

    Qt::CheckState rulerCheckState() const;
    void setRuler(Qt::CheckState state);
    // Scales the drawing so that its ruler has the length.
    double rulerLength() const;
    void setRulerLength(double value);
    QString rulerStart() const;
    QString rulerEnd() const;

    Qt::CheckState hidden() const;
    void setHidden(Qt::CheckState state);
    Qt::CheckState locked() const;
    // Notifies even when the flags stay, so that views redraw the locks.
    void setLocked(Qt::CheckState state);

    bool isSingle() const;
    // Neither the global lock nor a node above holds the drawing in place.
    bool isTreeUnlocked() const;
    // Nor its own lock; for a single drawing.
    bool isEditable() const;
    // A single drawing whose reference point is shown.
    bool isPositionShown() const;
    // Movable by its point: shown and editable, so a locked drawing stays put.
    bool isPositionEditable() const { return isPositionShown() && isEditable(); }
    bool isRulerEditable() const;

private:
    static QStringList flipNames();
    static QString percentSuffix() { return QStringLiteral("%"); }
    static int opacityStep() { return 10; }
    static int opacityMinimum() { return 0; }
    static int opacityMaximum() { return 100; }
    static int rulerMinimum();
    static int rulerMaximum();

    zok::Drawing* drawing() const { return drawings_.front(); }
    double coordinateOf(PointAxis axis) const;
    void moveTo(PointAxis axis, double value);

    std::vector<zok::Drawing*> drawings_;
};
