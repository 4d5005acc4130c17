/*
 * Backs the property rows of the selected line arrays with conditions, readings and edits. Values
 * of the single-array rows come from array_, the first of arrays_, while the solo and lock rows
 * walk the whole list. The visibility and enabling conditions are built from a few base tests,
 * namely isSingle, isAncestorLocked, isInGroup and allFlown, so a change in one of these reaches
 * many rows. Edits go straight to the model; those to the speaker count and the pullback switch
 * hold the selection locked while they run.
 */
#include "shell/properties/LineArrayViewModelObject.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"

#include <algorithm>
#include <cmath>

namespace {

// Used only for display: 100 kg reads as 220.462 pounds, while the model's total stays in
// kilograms.
constexpr double poundsPerKilogram = 2.20462;

// Raised while the array adds or removes modules, whose notices would otherwise
// move the selection.
class SelectionHeld
{
public:
    SelectionHeld() { zok::SelectionManager::instance()->setLocked(true); }
    // Asks for the unlocked state whatever held before, so a hold is meant to span one model call
    // and not to be nested.
    ~SelectionHeld() { zok::SelectionManager::instance()->setLocked(false); }
    SelectionHeld(const SelectionHeld&) = delete;
    SelectionHeld& operator=(const SelectionHeld&) = delete;
};

} // namespace

// The list must not be empty, as front() is read at once. The base is built before arrays is moved
// from, and array_ is taken from arrays_, not from the emptied parameter; this relies on arrays_
// being declared before array_. The arrays stay owned elsewhere.
LineArrayViewModelObject::LineArrayViewModelObject(std::vector<zok::LineArray*> arrays)
    : ArrayRows(arrays.front())
    , arrays_(std::move(arrays))
    , array_(arrays_.front())
{
}

bool LineArrayViewModelObject::isSingle() const
{
    return arrays_.size() == 1;
}

// One array held from above is enough to make the whole selection count as held. An array's own
// lock is not tested here, so callers add that test themselves.
bool LineArrayViewModelObject::isAncestorLocked() const
{
    return isGloballyLocked()
           || std::any_of(arrays_.begin(), arrays_.end(),
                          [](const zok::LineArray* array) { return array->isMovementLockedInTree(); });
}

bool LineArrayViewModelObject::isInGroup() const
{
    // Looks at the direct parent only, and one column of a group among the arrays makes the answer
    // true.
    return std::any_of(arrays_.begin(), arrays_.end(), [](const zok::LineArray* array) {
        return dynamic_cast<const zok::LineArrayGroup*>(array->parent()) != nullptr;
    });
}

bool LineArrayViewModelObject::allFlown() const
{
    return std::all_of(arrays_.begin(), arrays_.end(), [](const zok::LineArray* array) { return array->isFlown(); });
}

// Every array must be free: with two arrays selected, a lock on the second alone turns this false.
bool LineArrayViewModelObject::isEditable() const
{
    return std::none_of(arrays_.begin(), arrays_.end(),
                        [](const zok::LineArray* array) { return array->isMovementLocked(); })
           && !isAncestorLocked() && !isInGroup();
}

bool LineArrayViewModelObject::isSingleEditable() const
{
    return isSingle() && isEditable();
}

bool LineArrayViewModelObject::isSingleAndFlown() const
{
    return isSingle() && allFlown();
}

bool LineArrayViewModelObject::isSingleOutsideGroup() const
{
    return isSingle() && !isInGroup();
}

bool LineArrayViewModelObject::isSingleFlownOutsideGroup() const
{
    return isSingleOutsideGroup() && allFlown();
}

bool LineArrayViewModelObject::isSingleUnlocked() const
{
    return isSingle() && isHangStyleEditable();
}

// Unlike isEditable, this lets the columns of a group through and tests the own lock of the first
// array only.
bool LineArrayViewModelObject::isHangStyleEditable() const
{
    return !isAncestorLocked() && !array_->isMovementLocked();
}

bool LineArrayViewModelObject::isOutsideGroups() const
{
    return !isInGroup();
}

bool LineArrayViewModelObject::isNotHeldAbove() const
{
    return !isAncestorLocked();
}

bool LineArrayViewModelObject::isFormulaShown() const
{
    return isSingle() && isInternalMode();
}

// The count can change only when all speakers are of one known product. Modules A, A pass; A, B
// fail at the second product; a list without any speaker leaves reference null and fails too.
bool LineArrayViewModelObject::isSpeakerCountEditable() const
{
    if (array_->items().empty() || isAncestorLocked() || array_->isMovementLocked())
        return false;
    const zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance();
    const zok::ZokDefinitionFile* reference = nullptr;
    for (const zok::LineArrayItem* item : array_->items()) {
        if (!item->speaker())
            continue;
        const zok::ZokDefinitionFile* product = library->findByIdent(item->productId());
        // Products are compared by address, which works as long as the library hands out one
        // definition per ident.
        if (!product || (reference && product != reference))
            return false;
        reference = product;
    }
    return reference != nullptr;
}

// For a ground-stacked array the z row and the stage height row thus write the same value.
void LineArrayViewModelObject::setZ(double value)
{
    if (array_->isGroundStacked())
        setStageHeight(value);
    else
        ArrayRows::setZ(value);
}

int LineArrayViewModelObject::speakers() const
{
    return int(array_->speakerItems(false).size());
}

// An array of 12 speakers gives 1, an array without speakers gives 0, so the minimum never exceeds
// the count shown.
int LineArrayViewModelObject::fewestSpeakers() const
{
    return std::min(1, speakers());
}

int LineArrayViewModelObject::mostSpeakers() const
{
    return std::max(zok::LineArray::maxSpeakerCount, speakers());
}

void LineArrayViewModelObject::setSpeakers(int count)
{
    // Tested again here because a write can arrive without passing the row's enabled state; a
    // refused one leaves the selection lock untouched.
    if (!isSpeakerCountEditable())
        return;
    const SelectionHeld held;
    array_->setSpeakerCount(count);
}

void LineArrayViewModelObject::setUsePullback(bool on)
{
    const SelectionHeld held;
    array_->setUsePullup(on);
}

// Height and depth are the two sides of one rectangle, the array's bounds seen from the side: its
// vertical extent here, its horizontal one in depth().
double LineArrayViewModelObject::height() const
{
    return toDisplayLength(float(array_->viewBounds(sideViewProjection, true).height()));
}

double LineArrayViewModelObject::depth() const
{
    return toDisplayLength(float(array_->viewBounds(sideViewProjection, true).width()));
}

double LineArrayViewModelObject::weight() const
{
    const double kilograms = array_->totalWeight();
    return displayUnit(QuantityKind::Weight) == UnitCode::Pounds ? kilograms * poundsPerKilogram : kilograms;
}

QString LineArrayViewModelObject::weightSuffix()
{
    return weightUnitSuffix();
}

double LineArrayViewModelObject::stageHeight() const
{
    return toDisplayLength(array_->stageHeight());
}

void LineArrayViewModelObject::setStageHeight(double value)
{
    if (!std::isfinite(value))
        return;
    // Checked a second time after narrowing and conversion: 1e39 is finite as a double but beyond
    // the range of a float.
    if (const float millimetres = fromDisplayLength(float(value)); std::isfinite(millimetres))
        array_->setStageHeight(millimetres);
}

bool LineArrayViewModelObject::isStageHeightShown() const
{
    return isSingleOutsideGroup() && !array_->isFlown();
}

bool LineArrayViewModelObject::isSpeakerMinHeightShown() const
{
    return array_->isGroundStacked() && array_->countLeadingSameProduct() != 0 && array_->countSecondProduct() != 0;
}

// The first speaker with a definition sets the reference, and the first one that differs from it
// ends the search. For modules A, A, B, C the text names B and C is not reached.
QString LineArrayViewModelObject::speakerMinHeight() const
{
    const zok::ZokDefinitionFile* reference = nullptr;
    for (const zok::LineArrayItem* item : array_->items()) {
        if (!item->speaker())
            continue;
        const zok::ZokDefinitionFile* product = item->definition();
        if (!product)
            continue;
        if (!reference) {
            reference = product;
            continue;
        }
        if (product == reference)
            continue;
        const QRectF bounds = item->viewBounds(true, sideViewProjection);
        // A QRectF may have a negative height, so the lower of both edges is taken: y 500 with
        // height -300 gives 200.
        const float lowest = float(std::min(bounds.y(), bounds.y() + bounds.height()));
        return QStringLiteral("%1 @ %2").arg(item->productName(), formatLength(lowest, 1));
    }
    return {};
}

QString LineArrayViewModelObject::formula() const
{
    return array_->formula();
}

void LineArrayViewModelObject::setFormula(const QString& formula)
{
    array_->setFormula(formula);
}

Qt::CheckState LineArrayViewModelObject::solo() const
{
    return aggregateCheckState(arrays_, [](const zok::LineArray* array) { return array->isSolo(); });
}

void LineArrayViewModelObject::setSolo(Qt::CheckState state)
{
    for (zok::LineArray* array : arrays_) {
        // The model is looked up for each array, and an array that belongs to none is passed over
        // without stopping the rest.
        zok::Model* model = array->findModel();
        if (!model)
            continue;
        if (state != Qt::Unchecked)
            model->soloArray(array);
        else
            model->unsoloArray(array);
    }
}

Qt::CheckState LineArrayViewModelObject::locked() const
{
    return lockState(arrays_);
}

void LineArrayViewModelObject::setLocked(Qt::CheckState state)
{
    storeLock(arrays_, state);
}
