/*
 * Declares the editor rows for selected groups as Qt properties. A property marked USER is a row,
 * and the ones after it, up to the next row, are its attributes, so the order of declaration
 * carries meaning. ChildCount says how many of the following rows lie beneath a row: Coverage has
 * 6, where the heights under Override_Z_Bounds count for that row's own 2 and not for the 6.
 * Accessors used by the rows but not declared here, such as x or maxHang, come from the base
 * classes. The visible and enabled conditions read the groups at each call.
 */
#pragma once

#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/ArrayRows.h"

#include <QStringList>
#include <vector>

namespace zok {
// Only pointers to the group are held here, so the declaration is enough and the model's header
// stays out of this one.
class LineArrayGroup;
struct GroupSettings;
} // namespace zok

// The selected groups of columns: most rows show and change the first group while
// it is selected alone; the solo and lock rows act on all. A block of subwoofers
// has a coverage and a rejection goal; a group of full-range columns has its
// drive and steering settings.
class LineArrayGroupViewModelObject : public AbstractViewModelObject, public ArrayRows
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    VIEW_MODEL_ON_EDIT_FINISHED
    Q_PROPERTY(QString Location READ location USER true)
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double x READ x WRITE setX USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double y READ y WRITE setY USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double z READ z WRITE setZ USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Bottom_Height READ bottomHeight WRITE setBottomHeight USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingleFlown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Max_Hang READ maxHang WRITE setMaxHang USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingleFlown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Min_Trim READ minTrim WRITE setMinTrim USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingleFlown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Aim READ aim WRITE setAim USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool visible READ isSingle)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(QString Coverage READ coverage USER true)
    Q_PROPERTY(bool visible READ isSingleSubwoofers)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(ChildCount 6 READ marker CONSTANT)
    Q_PROPERTY(bool Modify_Coverage READ modifyCoverage WRITE setModifyCoverage USER true)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(double Coverage_Start READ coverageStart WRITE setCoverageStart USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_NOT_NEGATIVE
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(double Coverage_End READ coverageEnd WRITE setCoverageEnd USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    VIEW_MODEL_NOT_NEGATIVE
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(bool Override_Z_Bounds READ overrideZBounds WRITE setOverrideZBounds USER true)
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    VIEW_MODEL_COVERAGE_HEIGHT_ROWS(isCoverageHeightsEditable)
    Q_PROPERTY(double Positive_Horizontal_Coverage READ positiveHorizontal WRITE setPositiveHorizontal USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(double Negative_Horizontal_Coverage READ negativeHorizontal WRITE setNegativeHorizontal USER true)
    VIEW_MODEL_ANGLE_ATTRIBUTES
    Q_PROPERTY(bool enabled READ isCoverageEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Rejection_Goal READ rejectionGoal WRITE setRejectionGoal USER true)
    Q_PROPERTY(QStringList enumNames READ rejectionGoalNames CONSTANT)
    Q_PROPERTY(bool visible READ isSingleSubwoofers)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool Columns_driven_uniformly READ isDrivenUniformly WRITE setDrivenUniformly USER true)
    Q_PROPERTY(QString tooltip READ uniformTip CONSTANT)
    Q_PROPERTY(bool visible READ isSingleColumns)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool Columns_driven_Velmaricly READ isDrivenVelmaricly WRITE setDrivenVelmaricly USER true)
    Q_PROPERTY(QString tooltip READ velmaricTip CONSTANT)
    Q_PROPERTY(bool visible READ isSingleColumns)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool Standard_Velmaric_Performance READ isStandardSteering WRITE setStandardSteering USER true)
    Q_PROPERTY(QString tooltip READ standardTip CONSTANT)
    Q_PROPERTY(bool visible READ isBeta)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    Q_PROPERTY(bool Ground_Stack READ standardGround WRITE setStandardGround USER true)
    Q_PROPERTY(QString tooltip READ groundTip CONSTANT)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool Near_Ceiling READ standardCeiling WRITE setStandardCeiling USER true)
    Q_PROPERTY(QString tooltip READ ceilingTip CONSTANT)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool Inverted_Velmaric_Performance READ isInvertedSteering WRITE setInvertedSteering USER true)
    Q_PROPERTY(QString tooltip READ invertedTip CONSTANT)
    Q_PROPERTY(bool visible READ isBeta)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    Q_PROPERTY(bool Ground_Stack_ READ invertedGround WRITE setInvertedGround USER true)
    Q_PROPERTY(QString tooltip READ groundTip CONSTANT)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(bool Near_Ceiling_ READ invertedCeiling WRITE setInvertedCeiling USER true)
    Q_PROPERTY(QString tooltip READ ceilingTip CONSTANT)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Mix_Position READ mixPosition WRITE setMixPosition USER true)
    Q_PROPERTY(QStringList enumNames READ mixPositionNames CONSTANT)
    Q_PROPERTY(bool visible READ isMixPositionShown)
    Q_PROPERTY(bool enabled READ isSingleEditable)
    Q_PROPERTY(Qt::CheckState Solo READ solo WRITE setSolo USER true)
    Q_PROPERTY(Qt::CheckState Locked READ locked WRITE setLocked USER true)
    Q_PROPERTY(bool enabled READ isEditable)

public:
    // groups: at least one.
    explicit LineArrayGroupViewModelObject(std::vector<zok::LineArrayGroup*> groups);

    // The coverage distances of a block of subwoofers as one range.
    QString coverage() const;
    // Quarters of the goal, 0 % to 100 %.
    ComboOption rejectionGoal() const;
    // Takes the entry's position, not a percentage: entry 2 stands for 50 %.
    void setRejectionGoal(ComboOption index);
    // This pair and the Velmaric pair below work on the same setting with opposite sense, so they
    // can never both be true, and setting one changes what the other reads.
    bool isDrivenUniformly() const;
    void setDrivenUniformly(bool uniformly);
    bool isDrivenVelmaricly() const;
    void setDrivenVelmaricly(bool velmaricly);
    // Standard and inverted steering are likewise two readings of a single setting. Writing either
    // one directly leaves the obstruction flags alone.
    bool isStandardSteering() const;
    void setStandardSteering(bool standard);
    bool isInvertedSteering() const;
    void setInvertedSteering(bool inverted);
    // One obstruction at a time: setting one clears the others and selects its
    // steering; each field that changes is an undo step of its own.
    bool standardGround() const;
    // Passing false clears this flag alone and does not bring back an obstruction that was cleared
    // earlier.
    void setStandardGround(bool on);
    bool standardCeiling() const;
    void setStandardCeiling(bool on);
    bool invertedGround() const;
    // Goes with inverted steering: passing true also makes isInvertedSteering() true.
    void setInvertedGround(bool on);
    bool invertedCeiling() const;
    void setInvertedCeiling(bool on);
    // The stored number serves as the entry's position without conversion: 0 is "close", 1 "near"
    // and 2 "far".
    ComboOption mixPosition() const;
    void setMixPosition(ComboOption index);
    Qt::CheckState solo() const;
    // Partly checked solos too; each group takes its columns into the solo set.
    void setSolo(Qt::CheckState state);
    // Covers every selected group, not just the first.
    Qt::CheckState locked() const;
    void setLocked(Qt::CheckState state);

    // The conditions of the rows.
    bool isSingle() const;
    // True when there is no global lock and no group of the selection is locked in the tree. It
    // holds for several groups too, which is why the Locked row uses it and not the single form.
    bool isEditable() const;
    // Enables most rows, since their setters write to the first group only; with several groups
    // selected they would change one and skip the rest.
    bool isSingleEditable() const;
    // Also false while the coverage follows the floors. The Modify_Coverage row itself uses
    // isSingleEditable(), so it stays usable in that state.
    bool isCoverageEditable() const;
    // Needs the Override_Z_Bounds setting on top of isCoverageEditable(), so the height rows are
    // disabled until the group keeps its own heights.
    bool isCoverageHeightsEditable() const;
    // Shows the rows for bottom height, maximum hang and minimum trim, which a group that is not
    // flown does not get.
    bool isSingleFlown() const;
    // Together with isSingleColumns() this splits a single selection in two: exactly one of them
    // is true for one group, and both are false for several.
    bool isSingleSubwoofers() const;
    bool isSingleColumns() const;
    // Depends on the beta mode alone, not on the selection.
    bool isBeta() const;
    // The only condition that joins the beta mode with the kind of group.
    bool isMixPositionShown() const;

private:
    // The values index the flag table in the source file, so a new or moved entry needs the same
    // change there.
    enum Obstruction { StandardGround, StandardCeiling, InvertedGround, InvertedCeiling };

    // Five names, in steps of 25 %; their positions are what rejectionGoal() returns and
    // setRejectionGoal() takes.
    static QStringList rejectionGoalNames();
    static QStringList mixPositionNames();
    static QString uniformTip();
    static QString velmaricTip();
    static QString standardTip();
    static QString invertedTip();
    // Shared by the ground rows of both steerings, as ceilingTip() is by the two ceiling rows, so
    // a change of wording shows in both places.
    static QString groundTip();
    static QString ceilingTip();
    // Stores the field and sends an undo step when it changes.
    template <typename Field>
    void store(Field& field, Field value);
    // The common path of the four obstruction setters. It may call store() up to five times: for
    // the steering, the three other flags and the flag itself.
    void setObstruction(Obstruction obstruction, bool on);

    // Plain pointers that this class does not delete, so the groups have to outlive it. The list
    // is filled in the constructor and never empty.
    std::vector<zok::LineArrayGroup*> groups_;
    // The first of groups_, kept for the rows of a single group. It must stay declared after
    // groups_, because members are initialized in the order of declaration and its initializer
    // reads that vector.
    zok::LineArrayGroup* group_;
};
