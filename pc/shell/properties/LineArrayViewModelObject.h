#pragma once

#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/ArrayRows.h"

#include <QStringList>
#include <vector>

namespace zok {
class HangStyle;
class LineArray;
class LineArrayGroup;
} // namespace zok

// The selected line arrays: most rows show and change the first one while it is
// selected alone; the solo and lock rows act on all. Rows of geometry are locked
// while the array, a node above it or everything is locked, and for the columns
// of a group, which the group places.
class LineArrayViewModelObject : public AbstractViewModelObject, public ArrayRows
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleUnlocked)
    VIEW_MODEL_ON_EDIT_FINISHED
    Q_PROPERTY(int Speakers READ speakers WRITE setSpeakers USER true)
    Q_PROPERTY(int singleStep READ oneStep CONSTANT)
    Q_PROPERTY(int minimum READ fewestSpeakers)
    Q_PROPERTY(int maximum READ mostSpeakers)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSpeakerCountEditable)
    Q_PROPERTY(QString Location READ location USER true)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double x READ x WRITE setX USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double y READ y WRITE setY USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double z READ z WRITE setZ USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Bottom_Height READ bottomHeight WRITE setBottomHeight USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingleAndFlown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Max_Hang READ maxHang WRITE setMaxHang USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingleFlownOutsideGroup)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Min_Trim READ minTrim WRITE setMinTrim USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingleFlownOutsideGroup)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(double Height READ height USER true)
    VIEW_MODEL_SHOWN_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Depth READ depth USER true)
    VIEW_MODEL_SHOWN_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Weight READ weight USER true)
    Q_PROPERTY(QString suffix READ weightSuffix)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Hang_Style READ hangStyle WRITE setHangStyle USER true)
    Q_PROPERTY(QStringList enumNames READ hangStyleNames)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isHangStyleEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Position READ position WRITE setPosition USER true)
    Q_PROPERTY(QStringList enumNames READ positionNames)
    Q_PROPERTY(bool visible READ isPositionShown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Tilt READ tilt WRITE setTilt USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isTiltShown)
    Q_PROPERTY(bool enabled READ isTiltEditable)
    Q_PROPERTY(double Roll READ roll WRITE setRoll USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isRollShown)
    Q_PROPERTY(bool enabled READ isRollEditable)
    Q_PROPERTY(double Aim READ aim WRITE setAim USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Stage_Height READ stageHeight WRITE setStageHeight USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isStageHeightShown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(QString Speaker_Min_Height READ speakerMinHeight USER true)
    Q_PROPERTY(bool visible READ isSpeakerMinHeightShown)
    Q_PROPERTY(bool Use_Pullback READ usePullback WRITE setUsePullback USER true)
    Q_PROPERTY(bool visible READ isUsePullbackShown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(ChildCount 1 READ marker CONSTANT)
    Q_PROPERTY(double Pullback READ pullback WRITE setPullback USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingleOutsideGroup)
    Q_PROPERTY(bool enabled READ isPullbackEditable)
    Q_PROPERTY(double Chain_Span READ chainSpan WRITE setChainSpan USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isChainSpanShown)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(QString Coverage READ coverage USER true)
    Q_PROPERTY(bool visible READ isCoverageShown)
    Q_PROPERTY(bool enabled READ isSingleUnlocked)
    Q_PROPERTY(ChildCount 10 READ marker CONSTANT)
    Q_PROPERTY(bool Modify_Coverage READ modifyCoverage WRITE setModifyCoverage USER true)
    Q_PROPERTY(bool visible READ hasSteerableItem)
    Q_PROPERTY(bool enabled READ isSingleUnlocked)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Coverage_Bounds_Method READ coverageMethod WRITE
                   setCoverageMethod USER true)
    Q_PROPERTY(QStringList enumNames READ coverageMethodNames CONSTANT)
    Q_PROPERTY(bool visible READ isCoverageMethodShown)
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(double Coverage_Start READ coverageStart WRITE setCoverageStart USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_NOT_NEGATIVE
    Q_PROPERTY(bool visible READ isSteeredByDistance)
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(double Coverage_End READ coverageEnd WRITE setCoverageEnd USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_NOT_NEGATIVE
    Q_PROPERTY(bool visible READ isSteeredByDistance)
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(double End_Angle READ endAngle WRITE setEndAngle USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSteeredByAngles)
    Q_PROPERTY(bool enabled READ isCoverageAnglesEditable)
    Q_PROPERTY(double Start_Angle READ startAngle WRITE setStartAngle USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSteeredByAngles)
    Q_PROPERTY(bool enabled READ isCoverageAnglesEditable)
    Q_PROPERTY(bool Override_Z_Bounds READ overrideZBounds WRITE setOverrideZBounds USER true)
    Q_PROPERTY(bool visible READ isOverrideZShown)
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    VIEW_MODEL_COVERAGE_HEIGHT_ROWS(isCoverageHeightsEditable)
    Q_PROPERTY(double Horizontal_Coverage READ horizontalCoverage WRITE setHorizontalCoverage USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isHorizontalCoverageShown)
    Q_PROPERTY(bool enabled READ isSubwooferCoverageEditable)
    Q_PROPERTY(double Positive_Horizontal_Coverage READ positiveHorizontal WRITE setPositiveHorizontal USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ hasSteerableSubwoofers)
    Q_PROPERTY(bool enabled READ isSubwooferCoverageEditable)
    Q_PROPERTY(double Negative_Horizontal_Coverage READ negativeHorizontal WRITE setNegativeHorizontal USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ hasSteerableSubwoofers)
    Q_PROPERTY(bool enabled READ isSubwooferCoverageEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Extend_Front_Coverage READ extendFront WRITE setExtendFront
                   USER true)
    Q_PROPERTY(QStringList enumNames READ extensionNames CONSTANT)
    Q_PROPERTY(bool visible READ isExtensionShown)
    Q_PROPERTY(bool enabled READ isSingleUnlocked)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Extend_Rear_Coverage READ extendRear WRITE setExtendRear USER true)
    Q_PROPERTY(QStringList enumNames READ extensionNames CONSTANT)
    Q_PROPERTY(bool visible READ isExtensionShown)
    Q_PROPERTY(bool enabled READ isSingleUnlocked)
    Q_PROPERTY(Qt::CheckState Solo READ solo WRITE setSolo USER true)
    Q_PROPERTY(bool visible READ isOutsideGroups)
    Q_PROPERTY(Qt::CheckState Locked READ locked WRITE setLocked USER true)
    Q_PROPERTY(bool visible READ isOutsideGroups)
    Q_PROPERTY(bool enabled READ isNotHeldAbove)
    Q_PROPERTY(QString Formula READ formula WRITE setFormula USER true)
    Q_PROPERTY(bool visible READ isFormulaShown)

public:
    // arrays: at least one.
    explicit LineArrayViewModelObject(std::vector<zok::LineArray*> arrays);

    // A ground-stacked array stands at its stage height, which z then changes.
    void setZ(double value);
    int speakers() const;
    // The run of leading modules of one product grows or shrinks to the count; the
    // selection ignores the modules coming and going meanwhile.
    void setSpeakers(int count);
    // The counts an array can be given, widened to the one it shows, so that a
    // typed count beyond them is settled on the nearest one, and an array without
    // speakers or with more than a count may make still reads what it has.
    int fewestSpeakers() const;
    int mostSpeakers() const;
    double height() const;
    double depth() const;
    // In the weight unit of the setting "metric".
    double weight() const;
    // The top item's hang modes under which every module may join the next.
    ComboOption hangStyle() const;
    void setHangStyle(ComboOption index);
    QStringList hangStyleNames() const;
    ComboOption position() const;
    void setPosition(ComboOption index);
    QStringList positionNames() const;
    double tilt() const;
    void setTilt(double degrees);
    // A horizontally hung array rolls a quarter turn to its side whatever is
    // written; any other within a half turn either way.
    double roll() const;
    void setRoll(double degrees);
    double stageHeight() const;
    void setStageHeight(double value);
    // The first module of another product than the top ones, and how high its
    // lowest edge stands; empty without one.
    QString speakerMinHeight() const;

    bool usePullback() const;
    void setUsePullback(bool on);
    // Reading takes the stored angle back to what the rigging holes allow, to a
    // tenth of a degree, without a notice.
    double pullback() const;
    // Climbs from the written angle in whole degrees until the array balances on
    // its pullback or the holes allow no more, steps back one, then climbs again in
    // tenths; every step taken is an undo step.
    void setPullback(double degrees);
    double chainSpan() const;
    void setChainSpan(double value);

    QString coverage() const;
    ComboOption coverageMethod() const;
    void setCoverageMethod(ComboOption index);
    double startAngle() const;
    void setStartAngle(double degrees);
    double endAngle() const;
    void setEndAngle(double degrees);
    double horizontalCoverage() const;
    void setHorizontalCoverage(double degrees);
    // An all-subwoofer array extends nothing.
    ComboOption extendFront() const;
    void setExtendFront(ComboOption index);
    ComboOption extendRear() const;
    void setExtendRear(ComboOption index);

    Qt::CheckState solo() const;
    // Partly checked solos too.
    void setSolo(Qt::CheckState state);
    Qt::CheckState locked() const;
    void setLocked(Qt::CheckState state);
    QString formula() const;
    void setFormula(const QString& formula);

    // The conditions of the rows.
    bool isSingle() const;
    bool isSpeakerCountEditable() const;
    bool isEditable() const;
    bool isSingleEditable() const;
    bool isSingleAndFlown() const;
    bool isSingleFlownOutsideGroup() const;
    bool isSingleOutsideGroup() const;
    bool isSingleUnlocked() const;
    bool isHangStyleEditable() const;
    bool isPositionShown() const;
    bool isTiltShown() const;
    bool isTiltEditable() const;
    bool isRollShown() const;
    bool isRollEditable() const;
    bool isStageHeightShown() const;
    bool isSpeakerMinHeightShown() const;
    bool isUsePullbackShown() const;
    bool isPullbackEditable() const;
    bool isChainSpanShown() const;
    bool isCoverageShown() const;
    bool hasSteerableItem() const;
    bool isCoverageMethodShown() const;
    bool isCoverageEditable() const;
    bool isCoverageHeightsEditable() const;
    bool isCoverageAnglesEditable() const;
    bool isSubwooferCoverageEditable() const;
    bool isSteeredByDistance() const;
    bool isSteeredByAngles() const;
    bool isOverrideZShown() const;
    bool isHorizontalCoverageShown() const;
    bool hasSteerableSubwoofers() const;
    bool isExtensionShown() const;
    bool isOutsideGroups() const;
    bool isNotHeldAbove() const;
    bool isFormulaShown() const;

private:
    static int oneStep() { return 1; }
    static QString weightSuffix();
    static QStringList coverageMethodNames();
    static QStringList extensionNames();
    // The top item's rigging; null without items or style.
    zok::HangStyle* topStyle() const;
    bool isAncestorLocked() const;
    bool isInGroup() const;
    bool allFlown() const;
    bool hangsHorizontally() const;
    bool hasHorizontalCoverageShape() const;
    // The pull-up flag set, the pullback possible and its module present.
    bool isPullbackInUse() const;
    // The stored pull-up angle brought within the holes' limit, stored back.
    float normalisedPullup() const;
    static ComboOption extensionEntry(int type);
    void storeExtension(ComboOption index, bool front);

    std::vector<zok::LineArray*> arrays_;
    zok::LineArray* array_;
};
