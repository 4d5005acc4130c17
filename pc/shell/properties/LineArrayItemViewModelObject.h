#pragma once

#include "shell/properties/AbstractViewModelObject.h"

#include <QStringList>
#include <map>

namespace zok {
class HangStyle;
class LineArray;
class LineArrayGroup;
class LineArrayItem;
class ZokDefinitionFile;
} // namespace zok

// One module position of an array: its product, cardioid mode, how it joins the
// item above (a splay for loudspeakers, an orientation for subwoofers and rigging),
// the angle of a group's subwoofer column or of a stacked subwoofer, and what it
// only shows: tilt, connection texts, bottom height and two device summaries.
class LineArrayItemViewModelObject : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(AbstractViewModelObject::ComboOption Speaker_Type READ product WRITE setProduct USER true)
    Q_PROPERTY(QStringList enumNames READ productNames)
    Q_PROPERTY(bool enabled READ isProductEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Cardioid READ cardioid WRITE setCardioid USER true)
    Q_PROPERTY(QStringList enumNames READ cardioidNames)
    Q_PROPERTY(bool visible READ isCardioidProduct)
    Q_PROPERTY(bool enabled READ isCardioidEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Splay READ splay WRITE setSplay USER true)
    Q_PROPERTY(QStringList enumNames READ splayNames)
    Q_PROPERTY(bool visible READ isSplayShown)
    Q_PROPERTY(bool enabled READ isSplayEditable)
    Q_PROPERTY(double Splay_Phi READ splayPhi WRITE setSplayPhi USER true)
    Q_PROPERTY(int decimals READ phiDecimals CONSTANT)
    Q_PROPERTY(double singleStep READ phiStep CONSTANT)
    Q_PROPERTY(bool visible READ hasDeveloperRows)
    Q_PROPERTY(bool enabled READ hasDeveloperRows)
    Q_PROPERTY(double Splay_Ro READ splayRo WRITE setSplayRo USER true)
    Q_PROPERTY(int decimals READ roDecimals CONSTANT)
    Q_PROPERTY(double singleStep READ roStep CONSTANT)
    Q_PROPERTY(bool visible READ hasDeveloperRows)
    Q_PROPERTY(bool enabled READ hasDeveloperRows)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Orientation READ splay WRITE setSplay USER true)
    Q_PROPERTY(QStringList enumNames READ splayNames)
    Q_PROPERTY(bool visible READ isOrientationShown)
    Q_PROPERTY(bool enabled READ isOrientationEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Orientation_ READ columnAngle WRITE setColumnAngle USER true)
    Q_PROPERTY(QStringList enumNames READ columnAngleNames)
    Q_PROPERTY(bool visible READ isGroupColumnTop)
    Q_PROPERTY(bool enabled READ isColumnAngleEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Orientation__ READ stackRotation WRITE setStackRotation USER true)
    Q_PROPERTY(QStringList enumNames READ stackRotationNames)
    Q_PROPERTY(bool visible READ isStackRotationShown)
    Q_PROPERTY(bool enabled READ isStackRotationEditable)
    Q_PROPERTY(double Tilt READ tilt USER true)
    Q_PROPERTY(QString suffix READ angleSuffix CONSTANT)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(QString Rear READ rearText USER true)
    Q_PROPERTY(QString Front READ frontText USER true)
    Q_PROPERTY(QString Array_Length_Optimization READ throwSummary USER true)
    Q_PROPERTY(bool visible READ isInternalDmvL)
    Q_PROPERTY(bool enabled READ no CONSTANT)
    Q_PROPERTY(QString Air_Loss_Compensation READ airLossSummary USER true)
    Q_PROPERTY(bool visible READ isInternalDmvL)
    Q_PROPERTY(bool enabled READ no CONSTANT)
    Q_PROPERTY(QString Bottom_Height READ bottomHeight USER true)
    Q_PROPERTY(bool visible READ yes CONSTANT)

public:
    explicit LineArrayItemViewModelObject(zok::LineArrayItem* item);

    // The item shown: a product change puts another in its place.
    zok::LineArrayItem* item() const { return item_; }

    // The products the user owns that may take this place: below the item above
    // and above the item below.
    ComboOption product() const;
    QStringList productNames() const;
    // A new item of the product replaces this one, which it then shows.
    void setProduct(ComboOption index);
    // The number of the cardioid option the speaker runs.
    ComboOption cardioid() const;
    QStringList cardioidNames() const;
    void setCardioid(ComboOption index);
    ComboOption splay() const;
    // The splay angles, the turns (as the item's direction) or both, as the options
    // differ; the options' texts where they differ in neither.
    QStringList splayNames() const;
    // The items below keep their direction when the item turns.
    void setSplay(ComboOption index);
    double splayPhi() const;
    void setSplayPhi(double degrees);
    // Metres whatever the length unit.
    double splayRo() const;
    void setSplayRo(double metres);
    // The aims, relative to the group's, that the column's neighbours allow.
    ComboOption columnAngle() const;
    QStringList columnAngleNames() const;
    void setColumnAngle(ComboOption index);
    // The turned and unturned ground-stack modes of a stacked subwoofer.
    ComboOption stackRotation() const;
    QStringList stackRotationNames() const;
    void setStackRotation(ComboOption index);
    double tilt() const;
    QString rearText() const;
    QString frontText() const;
    QString throwSummary() const;
    QString airLossSummary() const;
    QString bottomHeight() const;

    // The conditions of the rows.
    bool isItemEditable() const;
    bool isProductEditable() const;
    bool isCardioidProduct() const;
    bool isCardioidEditable() const;
    bool isSplayShown() const;
    bool isSplayEditable() const;
    bool hasDeveloperRows() const;
    bool isOrientationShown() const;
    bool isOrientationEditable() const;
    bool isGroupColumnTop() const;
    bool isColumnAngleEditable() const;
    bool isStackRotationShown() const;
    bool isStackRotationEditable() const;
    bool isInternalDmvL() const;

private:
    static int phiDecimals() { return 3; }
    static double phiStep() { return 0.1; }
    static int roDecimals() { return 6; }
    static double roStep() { return 0.001; }
    static bool no() { return false; }
    zok::LineArray* array() const;
    zok::LineArrayGroup* group() const;
    const zok::ZokDefinitionFile* definition() const;
    bool hasSubwooferSpeaker() const;
    bool isNetworkBound() const;
    bool isFirstItem() const;
    // The hang modes the stack-rotation row offers, in the style's order.
    QStringList stackModeNames() const;

    zok::LineArrayItem* item_;
    // Combo index to product ident and to column aim, from the last list built.
    mutable std::map<int, QString> products_;
    mutable std::map<int, float> angles_;
};
