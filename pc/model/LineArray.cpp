/*
 * Holds the state of one line array and keeps it consistent with its items, its venue and its
 * surfaces. Most setters limit the value, return when nothing changes, store it and send a notice.
 * A structural notice passes through dispatchNotice, which drops the cached geometry before anyone
 * else hears of it. While batchEdit_ is set these notices are held back, so that copyFrom can
 * replace everything and announce it once. Listening to the venue depends on the parent chain and
 * is therefore ended and begun again around a change of parent.
 */
#include "model/LineArray.h"

#include "model/Equalizer.h"
#include "model/HangStyle.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "model/Surface.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float aimTurn = 6.2831855f;
constexpr float halfTurn = 3.1415927f;
constexpr ViewProjection sideView{1, 0.0f, 0.0f, 0.0f};

// Looks at all levels above the node; the node itself does not count.
bool insideGroup(const node::BaseNode* node)
{
    for (const node::BaseNode* up = node->parent(); up; up = up->parent())
        if (dynamic_cast<const LineArrayGroup*>(up))
            return true;
    return false;
}

} // namespace

LineArray* findParentLineArray(const node::BaseNode* node)
{
    return findParentOf<LineArray>(node);
}

// Silenced means that an array somewhere above is being edited in a batch or destroyed. The node
// itself is not examined.
bool isInsideSilencedArray(const node::BaseNode* node)
{
    for (const node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (auto* array = dynamic_cast<const LineArray*>(up))
            if (array->isBatchEditing() || array->isDestroying())
                return true;
    return false;
}

// Returns true when the caller has to stop handling the notice.
bool LineArray::keepsPartNotice(const node::BaseNode& part, const Notice& notice)
{
    if (!isInsideSilencedArray(&part))
        return false;
    // The one notice that is still delivered is the part's own removal: the part ceases to exist
    // whatever the array is doing, and its holders have to learn of it.
    if (notice.kind == Notice::Removed && notice.source == &part)
        deliver(&part, part.parent(), notice, part);
    return true;
}

// Narrower than isInsideSilencedArray: a batch edit does not count here.
bool isInsideDestroyedArray(const node::BaseNode* node)
{
    for (const node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (up->isDestroying() && dynamic_cast<const LineArray*>(up))
            return true;
    return false;
}

LineArray::LineArray(node::BaseNode* parent)
    : AbstractLineArray(parent)
    , d(std::make_unique<PrivateImpl>())
    , horizontalNegative_(-quarterTurn)
    , horizontalPositive_(quarterTurn)
    , verticalStartAngle_(-quarterTurn)
    , verticalEndAngle_(quarterTurn)
    , equalizer_(new Equalizer(this))
{
    const Model* model = findModel();
    if (model && model->venue()) {
        venueDetectionMode_ = model->venue()->venueDetection();
        // In a group the array takes over the venue's mode but does not listen to the venue
        // itself.
        if (!dynamic_cast<LineArrayGroup*>(parent)) {
            listenToVenue(true);
            update();
        }
    }
}

// The copy starts without a parent, so it belongs to no model and listens to no venue until
// setParent places it.
LineArray::LineArray(const LineArray& other)
    : LineArray(nullptr)
{
    copyFrom(other);
}

LineArray::~LineArray()
{
    // The owner announces the removal of an array it lets go; what the array's own
    // parts say while they go with it stays inside it.
    beginDestruction();
    // Needs the parent chain, through which the venue is found, so it runs while that is still
    // intact.
    listenToVenue(false);
    // Detached first, so that the equalizer finds no array above it while it is destroyed.
    equalizer_->setParent(nullptr);
    delete equalizer_;
    deleteZoneEqualizer();
    // The array stops listening before the surface announces its new look, so the announcement
    // does not come back to an array on its way out.
    for (Surface* surface : excludedSurfaces_) {
        surface->removeListener(this);
        surface->notifyChangedFlags(Notice::DisplayOnly, std::string());
    }
    deleteAllItems();
}

// Acts on the venue reached through the present parent. To leave a venue this must be called
// before the parent changes, and to join one after it.
void LineArray::listenToVenue(bool on)
{
    if (insideGroup(this))
        return;
    const Model* model = findModel();
    if (!model || !model->venue())
        return;
    if (on)
        model->venue()->addListener(this);
    else
        model->venue()->removeListener(this);
}

void LineArray::adoptVenueDetection()
{
    const Model* model = findModel();
    if (!model || !model->venue() || model->venue()->venueDetection() == venueDetectionMode_)
        return;
    venueDetectionMode_ = model->venue()->venueDetection();
    notifyChanged(false, true);
}

void LineArray::setParent(node::BaseNode* parent)
{
    if (parent == this->parent())
        return;
    // The old venue can no longer be found once the parent is replaced, and it would keep a
    // listener that belongs elsewhere.
    listenToVenue(false);
    AbstractLineArray::setParent(parent);
    const Model* model = findModel();
    if (model && model->venue() && !insideGroup(this)) {
        listenToVenue(true);
        adoptVenueDetection();
        update();
    }
    releaseDuplicateBindings();
}

void LineArray::releaseDuplicateBindings()
{
    if (!bindingChecksHeld(*this))
        settleBindings(*this, BindingHolders::DanteOnly);
}

std::vector<node::BaseNode*> LineArray::getChildren() const
{
    // The items come first in their order, then the equalizer; the zone equalizer follows when
    // there is one, so no null gets into the list.
    std::vector<node::BaseNode*> children(items_.begin(), items_.end());
    children.push_back(equalizer_);
    if (zoneEqualizer_)
        children.push_back(zoneEqualizer_);
    return children;
}

void LineArray::dispatchNotice(const Notice& notice)
{
    if (batchEdit_)
        return;
    // Done before the notice goes on, so that no receiver reads geometry from before the change.
    if ((notice.flags & Notice::Structural) != 0 && !isDestroying()) {
        invalidateGeometry();
        // The pullup cannot stay in use once the item it pulls on is gone.
        if (usePullup_ && !pullbackItem())
            usePullup_ = false;
    }
    AbstractLineArray::dispatchNotice(notice);
}

// Exchanges excluded surfaces of another document, such as those taken over by copyFrom, for the
// surfaces with the same identity in this one. The identity from getId(false) is tried first, then
// the one from getId(true).
void LineArray::resolveReferences()
{
    std::vector<Surface*> rebound;
    node::BaseNode* root = getRoot();
    for (size_t i = 0; i < excludedSurfaces_.size();) {
        Surface* entry = excludedSurfaces_[i];
        // A surface of this document is already where it belongs.
        if (entry->getRoot() == root) {
            ++i;
            continue;
        }
        node::BaseNode* found = root->findById(entry->getId(false));
        // No node has the identity 0: a stored id of 0 names nothing.
        if (!found && entry->getId(true) != 0)
            found = root->findById(entry->getId(true));
        if (!found) {
            entry->removeListener(this);
            // i is not advanced, because the next entry has moved into this place.
            excludedSurfaces_.erase(excludedSurfaces_.begin() + long(i));
            continue;
        }
        auto* surface = dynamic_cast<Surface*>(found);
        if (surface && surface != entry) {
            entry->removeListener(this);
            excludedSurfaces_[i] = surface;
            surface->addListener(this);
            rebound.push_back(surface);
        }
        ++i;
    }
    // Told after the loop, when the list is complete, so that a receiver asking about excluded
    // surfaces does not meet a half exchanged list.
    for (Surface* surface : rebound)
        surface->notifyChangedFlags(Notice::DisplayOnly, std::string());
}

AbstractLineArray* LineArray::clone() const
{
    // The copy has no parent and belongs to the caller. It does not keep its place in the network
    // view.
    auto* copy = new LineArray();
    copy->copyFrom(*this);
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

bool LineArray::isSolo() const
{
    const Model* model = findModel();
    return model && model->isArraySoloed(this);
}

bool LineArray::hasNetworkBinding() const
{
    return std::any_of(items_.begin(), items_.end(), [](const LineArrayItem* item) {
        return item->networkDevice() && item->networkDevice()->hasDevice();
    });
}

std::vector<LineArrayItem*> LineArray::speakerItems(bool reversed) const
{
    std::vector<LineArrayItem*> speakers;
    for (LineArrayItem* item : items_)
        if (item->speaker())
            speakers.push_back(item);
    if (reversed)
        std::reverse(speakers.begin(), speakers.end());
    return speakers;
}

bool LineArray::isControlUnit() const
{
    const auto* group = dynamic_cast<const LineArrayGroup*>(parent());
    // In a group that is itself the control unit, the single array is none.
    return !(group && group->isControlUnit());
}

void LineArray::setStageHeight(float height)
{
    const float limited = limitPosition(height);
    if (limited == stageHeight_)
        return;
    stageHeight_ = limited;
    notifyChanged(false, true);
}

float LineArray::hangMin() const
{
    // A flown array in a group uses the group's lower limit in place of its own.
    if (isFlown())
        if (const auto* group = dynamic_cast<const LineArrayGroup*>(parent()))
            return group->hangMin();
    return hangMin_;
}

void LineArray::setHangRange(float minimum, float maximum)
{
    if (minimum == hangMin_ && maximum == hangMax_)
        return;
    // The maximum is settled first and kept at least hangRoom above the minimum asked for; the
    // minimum is then limited against the result. If hangRoom were 500, a range of 1000 to 1200
    // would become 1000 to 1500.
    hangMax_ = minimum + hangRoom > maximum ? minimum + hangRoom : std::min(maximum, positionLimit);
    hangMin_ = minimum < -positionLimit ? -positionLimit : std::min(minimum, hangMax_ - hangRoom);
    notifyChanged(true, false);
    // Passing the present point again brings it into the new range. It sends a notice of its own
    // if the point has to move.
    setHangPoint(hangPoint_);
}

void LineArray::setHangMinimum(float minimum)
{
    // A minimum that leaves less room than the array is high in side view is refused, and the old
    // one stays.
    if (viewBounds(sideView, false).height() > hangMax_ - minimum)
        return;
    const float limited = minimum < -positionLimit ? -positionLimit : std::min(minimum, hangMax_ - hangRoom);
    if (limited == hangMin_)
        return;
    hangMin_ = limited;
    notifyChanged(true, false);
    setHangPoint(hangPoint_);
}

void LineArray::setHangMax(float maximum)
{
    if (viewBounds(sideView, false).height() > maximum - hangMin_)
        return;
    const float limited = hangMin_ + hangRoom > maximum ? hangMin_ + hangRoom : std::min(maximum, positionLimit);
    if (limited == hangMax_)
        return;
    hangMax_ = limited;
    notifyChanged(true, false);
    setHangPoint(hangPoint_);
}

void LineArray::setSpacing(const Spacing& spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    notifyChanged(false, true);
}

Point3D LineArray::hangPoint(bool inVenue) const
{
    if (!inVenue)
        return Point3D();
    // A stacked array stands at the stage height; the z of the stored hang point is kept but not
    // used.
    return {hangPoint_.x, hangPoint_.y, isFlown() ? hangPoint_.z : stageHeight_};
}

void LineArray::setHangPoint(const Point3D& point)
{
    Point3D p{limitPosition(point.x), limitPosition(point.y), limitPosition(point.z)};
    if (!insideGroup(this)) {
        const float low = float(viewBounds(sideView, false).top());
        // The venue bounds belong to the stored point, so its old z is subtracted here, before
        // hangPoint_ is replaced.
        const float above = std::max(0.0f, float(viewBounds(sideView, true).bottom()) - hangPoint_.z);
        const float a = std::max(hangMin(), hangMax_ - above);
        const float b = std::min(hangMax_, hangMin() - low);
        // a is the highest z that keeps the top below hangMax_, b the lowest that keeps the bottom
        // above the minimum. With limits 0 and 10000, low -4000 and above 500, a is 9500 and b is
        // 4000: a z of 3000 becomes 4000, and 9800 becomes 9500. For an array too tall for both
        // limits the upper one decides.
        p.z = std::min(a, b) > p.z ? std::min(a, b) : std::min(a, p.z);
    }
    if (p.x == hangPoint_.x && p.y == hangPoint_.y && p.z == hangPoint_.z)
        return;
    hangPoint_ = p;
    if (verticalCoverageAngle_)
        farReachDistance_ = farthestAudienceDistance();
    update();
    notifyChanged(false, true);
}

void LineArray::setAimAngle(float angle)
{
    // Whole turns are cut off towards zero, so the sign stays: 7.0 becomes about 0.717 and -7.0
    // about -0.717.
    const float reduced = angle - aimTurn * std::trunc(angle / aimTurn);
    if (reduced == aimAngle_)
        return;
    aimAngle_ = reduced;
    update();
    notifyChanged(false, true);
}

float LineArray::totalWeight() const
{
    float weight = 0.0f;
    for (const LineArrayItem* item : items_)
        weight += item->productWeight();
    return weight;
}

void LineArray::setName(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(true, false);
}

std::string LineArray::fullName() const
{
    if (const auto* group = dynamic_cast<const LineArrayGroup*>(parent()))
        return group->name() + ": " + name_;
    return name_;
}

// A hang mode with an orientation fixes the roll at a quarter turn and the angle passed in is
// ignored. Otherwise the angle is limited to half a turn either way.
float LineArray::rollFromHangStyle(float angle) const
{
    const LineArrayItem* first = firstItem();
    if (first && first->hangStyle()) {
        const int orientation = first->hangStyle()->currentMode().orientation;
        if (orientation == HangMode::Clockwise)
            return quarterTurn;
        if (orientation == HangMode::CounterClockwise)
            return -quarterTurn;
    }
    return std::clamp(angle, -halfTurn, halfTurn);
}

void LineArray::setRollAngle(float angle)
{
    // Such a value would pass the clamp unchanged and differ from itself in the comparison below,
    // giving a notice on each call.
    if (std::isnan(angle))
        return;
    const float roll = rollFromHangStyle(angle);
    if (roll == rollAngle_)
        return;
    rollAngle_ = roll;
    notifyChanged(false, true);
}

void LineArray::setFormula(const QString& formula)
{
    if (formula == formula_)
        return;
    formula_ = formula;
    notifyChanged(false, true);
}

void LineArray::invalidateGeometry()
{
    // Applying the splays again sends the items' notices, which come back here.
    if (d->invalidating)
        return;
    d->invalidating = true;
    d->dropGeometry();
    // An item keeps its connections while the product above it and the array's hang
    // stay as they were, so applying its splay again changes nothing. While the array
    // reads its items they only come at the end: the pass then takes the first item
    // and those added since the last pass, and leaves the rest as a full pass would.
    const PrivateImpl::SplayPass pass{firstItem(), isFlown(), hangInvertsFlybar(), hangInvertsSpeakers()};
    size_t from = 0;
    // With five items through the last pass and a sixth added, from is 5 and the pass takes the
    // first and the sixth. The minimum covers a list that has become shorter since then.
    if (loadingXml_ && d->lastSplayPass == pass)
        from = std::min(d->itemsThroughSplayPass, items_.size());
    std::vector<LineArrayItem*> again(items_.begin() + std::ptrdiff_t(from), items_.end());
    if (from > 0)
        again.insert(again.begin(), items_.front());
    // Recorded before the splays are applied, since the list of items to treat is already fixed in
    // again.
    d->lastSplayPass = pass;
    d->itemsThroughSplayPass = items_.size();
    for (LineArrayItem* item : again)
        item->setSplayIndex(item->splayIndex());
    // Outside a batch edit, and unless isCgHang() holds, the roll is what the hang mode alone
    // gives: a quarter turn either way, or 0.
    if (!batchEdit_ && !isCgHang())
        rollAngle_ = rollFromHangStyle(0.0f);
    d->invalidating = false;
}

// Makes this array equal to the other one without changing its parent. Items present on both sides
// are overwritten in place, so pointers to them stay valid; the rest are added or removed at the
// end.
void LineArray::copyFrom(const LineArray& other)
{
    // Lives until the function returns, and so past the closing notice.
    const BindingSettlement settlement(*this);
    AbstractLineArray::copyFrom(other);
    // From here to the end dispatchNotice drops the array's notices, and its parts are silenced
    // through isInsideSilencedArray.
    batchEdit_ = true;
    name_ = other.name_;
    hangMax_ = other.hangMax_;
    hangMin_ = other.hangMin_;
    stageHeight_ = other.stageHeight_;
    chainMotorSpan_ = other.chainMotorSpan_;
    venueDetectionMode_ = other.venueDetectionMode_;
    hangPoint_ = other.hangPoint_;
    aimAngle_ = other.aimAngle_;
    spacing_ = other.spacing_;
    coverageStart_ = other.coverageStart_;
    coverageEnd_ = other.coverageEnd_;
    coverageStartZ_ = other.coverageStartZ_;
    coverageEndZ_ = other.coverageEndZ_;
    farReachDistance_ = other.farReachDistance_;
    verticalCoverageAngle_ = other.verticalCoverageAngle_;
    horizontalPositive_ = other.horizontalPositive_;
    horizontalNegative_ = other.horizontalNegative_;
    verticalStartAngle_ = other.verticalStartAngle_;
    verticalEndAngle_ = other.verticalEndAngle_;
    coverageFollowsFloors_ = other.coverageFollowsFloors_;
    coverageOverrideZ_ = other.coverageOverrideZ_;
    lockOp_ = other.lockOp_;
    lockSwitch_ = other.lockSwitch_;
    lockProc_ = other.lockProc_;
    speakerTypeA_ = other.speakerTypeA_;
    topSpeakerCount_ = other.topSpeakerCount_;
    speakerOpModeTypeA_ = other.speakerOpModeTypeA_;
    speakerTypeB_ = other.speakerTypeB_;
    bottomSpeakerCount_ = other.bottomSpeakerCount_;
    speakerOpModeTypeB_ = other.speakerOpModeTypeB_;
    allowNonIncrementalSplay_ = other.allowNonIncrementalSplay_;
    allowFrontSplay_ = other.allowFrontSplay_;
    allowHingeExt_ = other.allowHingeExt_;
    coverageGoal_ = other.coverageGoal_;
    splReq_ = other.splReq_;
    allowUpperOvershoot_ = other.allowUpperOvershoot_;
    allowSplitBeams_ = other.allowSplitBeams_;
    loadingXml_ = other.loadingXml_;
    formula_ = other.formula_;

    // Surfaces already excluded here stay in the list. The search prevents a second entry and a
    // second registration for the same surface.
    for (Surface* surface : other.excludedSurfaces_)
        if (std::find(excludedSurfaces_.begin(), excludedSurfaces_.end(), surface) == excludedSurfaces_.end()) {
            excludedSurfaces_.push_back(surface);
            surface->addListener(this);
        }

    invalidateGeometry();
    d->tilt = 0.0f;
    rollAngle_ = other.rollAngle_;
    designed_ = other.designed_;

    // A different first product replaces the whole stack: no item is kept, and each is created
    // anew below.
    if (!items_.empty() && !other.items_.empty()
        && items_.front()->productName() != other.items_.front()->productName())
        removeItems(0, itemCount() - 1, false);
    // Going from three items to five, three are overwritten and two created; going from five to
    // three, the last two are removed.
    const size_t common = std::min(items_.size(), other.items_.size());
    for (size_t i = 0; i < common; ++i)
        items_[i]->copyFrom(*other.items_[i]);
    for (size_t i = common; i < other.items_.size(); ++i) {
        auto* item = new LineArrayItem(this, QString());
        item->copyFrom(*other.items_[i]);
        // A refused item has no owner but this function.
        if (!insertItem(item, -1, false, false, true))
            delete item;
    }
    if (items_.size() > other.items_.size())
        removeItems(other.itemCount(), itemCount() - 1, false);

    usePullup_ = other.usePullup_;
    pullupAngle_ = other.pullupAngle_;
    // A copy of its own, so that a later change of one array's quad does not reach the other.
    if (other.d->quad)
        d->quad = std::make_unique<PrivateImpl::CoverageQuad>(*other.d->quad);
    else
        d->quad.reset();
    equalizer_->copyFrom(*other.equalizer_);
    if (!other.zoneEqualizer_) {
        deleteZoneEqualizer();
    } else {
        if (!zoneEqualizer_)
            zoneEqualizer_ = new ZoneEqualizer(this);
        zoneEqualizer_->copyFrom(*other.zoneEqualizer_);
    }
    // Each array owns its unread elements, so they are duplicated and not shared.
    unreadItems_.clear();
    for (const auto& element : other.unreadItems_)
        unreadItems_.push_back(std::make_unique<juce::XmlElement>(*element));

    // Must be cleared before the closing notice, which dispatchNotice would otherwise drop. That
    // notice stands for all the changes above.
    batchEdit_ = false;
    updateAirlossEq();
    if (d->quad)
        updateHorizontalCoverageQuad();
    notifyChanged(false, true);
}

} // namespace zok
