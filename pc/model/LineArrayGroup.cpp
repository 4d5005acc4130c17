// The group node: its columns and equalizer, moving and turning them together, the
// hang limits, naming, solo, and what it does when its columns or the venue change.

#include "model/LineArrayGroup.h"

#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "model/Surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

constexpr float groupTurn = 6.2831855f;
constexpr float groupHalfTurn = 3.1415927f;
// Type 1 is neither the plan nor the front type, so viewBounds measures x across and z upwards
// with it, and its height is the vertical extent of the columns.
constexpr ViewProjection groupSideView{1, 0.0f, 0.0f, 0.0f};
constexpr int planViewType = 0;
constexpr int frontViewType = 2;

bool startsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match at the start alone, so the rest of a long text
    // is not scanned.
    return text.rfind(prefix, 0) == 0;
}

// The binding whose source, channel and input a new one takes: the first "other"
// input, unless it is the only one among several, when a network input (or else a
// "none" one) leads; without "other" inputs the first network input, or else the
// first binding.
NetworkDanteDevice* referenceBinding(const std::vector<NetworkDanteDevice*>& bindings)
{
    std::vector<NetworkDanteDevice*> net, none, other;
    for (NetworkDanteDevice* binding : bindings) {
        if (startsWith(binding->inputType(), "net"))
            net.push_back(binding);
        else if (startsWith(binding->inputType(), "none"))
            none.push_back(binding);
        else
            other.push_back(binding);
    }
    // Has to stand before the next test: without bindings "other" is empty too, and front() of an
    // empty list is undefined.
    if (bindings.empty())
        return nullptr;
    if (other.empty())
        return net.empty() ? bindings.front() : net.front();
    // With one "other" and one "none" input the "none" binding leads; with one "other" and one
    // "net" the "net" one does. Two "other" inputs outvote both, and the first of them leads.
    if (other.size() == 1 && bindings.size() > 1)
        return net.empty() ? (none.empty() ? other.front() : none.front()) : net.front();
    return other.front();
}

} // namespace

LineArrayGroup* findParentLineArrayGroup(const node::BaseNode* node)
{
    return findParentOf<LineArrayGroup>(node);
}

LineArrayGroup::LineArrayGroup(node::BaseNode* parent)
    : AbstractLineArray(parent)
    , equalizer_(new Equalizer(this))
{
    // Takes hold only when the group is made below a model that has a venue; otherwise setParent
    // makes up for it later.
    listenToVenue(true);
}

// Runs the ordinary constructor first, so that copyFrom finds an equalizer to copy into and an
// empty column list, which makes it create each column anew.
LineArrayGroup::LineArrayGroup(const LineArrayGroup& other)
    : LineArrayGroup(nullptr)
{
    copyFrom(other);
}

LineArrayGroup::~LineArrayGroup()
{
    // The owner announces the removal of a group it lets go; the group announces
    // that of its columns, which it owns.
    beginDestruction();
    deleteColumns();
    listenToVenue(false);
    equalizer_->setParent(nullptr);
    delete equalizer_;
}

void LineArrayGroup::deleteColumns()
{
    while (!columns_.empty()) {
        // The column leaves the list before anyone is told, so a listener that asks the group for
        // its columns meanwhile no longer finds it.
        LineArray* column = columns_.back();
        columns_.pop_back();
        column->removeListener(this);
        // Only those that hold on to the column hear it: the group itself is going.
        Notice notice;
        notice.source = column;
        notice.kind = Notice::Removed;
        notice.flags = Notice::UndoableEdit;
        deliver(column, this, notice, *column);
        delete column;
    }
}

void LineArrayGroup::announceColumnRemoval(LineArray& column)
{
    column.removeListener(this);
    column.notifyRemoved();
}

// Keeps the group registered with at most one venue. Switching on does nothing when the model has
// no venue or the same one as before; switching off may be repeated, since it also forgets the
// venue.
void LineArrayGroup::listenToVenue(bool on)
{
    if (!on) {
        if (venue_)
            venue_->removeListener(this);
        venue_ = nullptr;
        return;
    }
    const Model* model = findModel();
    if (model && model->venue() && model->venue() != venue_) {
        listenToVenue(false);
        venue_ = model->venue();
        venue_->addListener(this);
    }
}

void LineArrayGroup::setParent(node::BaseNode* parent)
{
    if (parent == this->parent())
        return;
    // The former venue is let go while the old parent still stands, so that moving to a parent
    // without a venue leaves no registration behind.
    listenToVenue(false);
    AbstractLineArray::setParent(parent);
    // Only a group placed directly under the model has its columns adopt the venue's detection
    // here.
    const auto* model = dynamic_cast<const Model*>(parent);
    if (model && model->venue()) {
        listenToVenue(true);
        for (LineArray* column : columns())
            column->adoptVenueDetection();
    }
    if (!bindingChecksHeld(*this))
        settleBindings(*this, BindingHolders::DanteOnly);
    updateColumnsOrGroup();
}

// Subwoofer columns are worked out together through the group's own update; in other groups each
// column is updated by itself.
void LineArrayGroup::updateColumnsOrGroup()
{
    if (allItemsSubwoofers()) {
        update();
        return;
    }
    for (LineArray* column : columns())
        column->update();
}

std::vector<node::BaseNode*> LineArrayGroup::getChildren() const
{
    std::vector<node::BaseNode*> children(columns_.begin(), columns_.end());
    if (equalizer_)
        children.push_back(equalizer_);
    return children;
}

// Hears structural changes from three places: its own subtree, where it refreshes height, bindings
// and cached centres; surfaces, which call for a new update; and the venue, whose detection the
// columns adopt.
void LineArrayGroup::nodeChanged(const Notice& notice)
{
    if ((notice.flags & Notice::Structural) == 0)
        return;
    node::BaseNode* source = notice.source;
    if (source && (source == this || source->hasAncestor(this))) {
        if (notice.kind == Notice::Removed) {
            // The source may be something deeper than a column, such as an item; then nothing
            // matches and the list stays as it is, but the height is still measured again.
            columns_.erase(std::remove(columns_.begin(), columns_.end(), source), columns_.end());
            updateColumnsHeight();
        } else if (notice.kind == Notice::Added) {
            updateColumnsHeight();
            if (auto* item = dynamic_cast<LineArrayItem*>(source))
                if (item->networkDevice())
                    syncNewDanteBinding(item->networkDevice());
        }
        // Both cached centres go at once, as a change below the group shifts the one in the venue
        // and the one outside it alike. centreOfGravity works them out again when next asked.
        centreOfGravityValid_[0] = centreOfGravityValid_[1] = false;
        return;
    }
    if (dynamic_cast<Surface*>(source)) {
        updateColumnsOrGroup();
        return;
    }
    if (!venue_ || source != venue_)
        return;
    if (notice.kind == Notice::Removed) {
        // Forgetting a removed venue here keeps venue_ from pointing at a deleted node.
        listenToVenue(false);
        return;
    }
    for (LineArray* column : columns())
        column->adoptVenueDetection();
}

void LineArrayGroup::syncNewDanteBinding(AbstractNetworkDevice* binding)
{
    auto* added = dynamic_cast<NetworkDanteDevice*>(binding);
    if (!added)
        return;
    std::vector<NetworkDanteDevice*> others;
    // The new binding itself is left out, or it could be chosen as its own reference. The first
    // binding in a group therefore finds no reference and keeps its settings.
    for (LineArrayItem* item : getItems())
        if (NetworkDanteDevice* present = item->networkDevice())
            if (present != added)
                others.push_back(present);
    const NetworkDanteDevice* reference = referenceBinding(others);
    if (!reference)
        return;
    added->setDanteSource(reference->danteSourceId(), reference->danteSourceName());
    added->setDanteChannel(reference->danteChannelId(), reference->danteChannelName());
    added->setInputType(reference->inputType());
}

AbstractLineArray* LineArrayGroup::clone() const
{
    auto* copy = new LineArrayGroup(*this);
    // A clone differs from a copy-constructed group in this alone: it does not keep the metadata
    // under this key.
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

bool LineArrayGroup::isFlown() const
{
    for (const LineArray* column : columns_)
        if (column->itemCount() > 0)
            return column->isFlown();
    return flownWhenEmpty_;
}

void LineArrayGroup::setSolo(bool solo)
{
    Model* model = findModel();
    // Outside a model not even the flag changes, so it does not claim a solo that no solo set
    // holds.
    if (solo == solo_ || !model)
        return;
    solo_ = solo;
    for (LineArray* column : columns()) {
        if (solo)
            model->soloArray(column);
        else
            model->unsoloArray(column);
    }
    notifyChanged(false, true);
}

bool LineArrayGroup::hasNetworkBinding() const
{
    return std::any_of(columns_.begin(), columns_.end(),
                       [](const LineArray* column) { return column->hasNetworkBinding(); });
}

std::vector<LineArrayItem*> LineArrayGroup::speakerItems(bool reversed) const
{
    std::vector<LineArrayItem*> speakers;
    for (const LineArray* column : columns_) {
        // The reversal applies within each column only; the columns themselves keep their order.
        const std::vector<LineArrayItem*> own = column->speakerItems(reversed);
        speakers.insert(speakers.end(), own.begin(), own.end());
    }
    return speakers;
}

bool LineArrayGroup::isControlUnit() const
{
    return allItemsSubwoofers() || !settings_.discreteColumnControl;
}

bool LineArrayGroup::isColumn(const LineArray* array) const
{
    return array && std::find(columns_.begin(), columns_.end(), array) != columns_.end();
}

void LineArrayGroup::setStageHeight(float height)
{
    // Goes through the hang point, so the height is held to the hang limits while flown and the
    // columns move along.
    setHangPoint({position_.x, position_.y, height});
}

void LineArrayGroup::setHangRange(float minimum, float maximum)
{
    setHangMin(minimum);
    setHangMax(maximum);
}

void LineArrayGroup::setHangMin(float minimum)
{
    // At the document's edge the room for the columns gives way to the edge.
    const float limited = limitPosition(std::min(hangMax_ - hangRoom - columnsHeight_, limitPosition(minimum)));
    if (limited == hangMin_)
        return;
    hangMin_ = limited;
    notifyChanged(true, false);
    // Setting the unchanged position again pulls a flown group back inside the new limits; when it
    // already fits, setPosition returns without a notice.
    setHangPoint(position_);
}

void LineArrayGroup::setHangMax(float maximum)
{
    // The mirror of setHangMin: with a minimum of 3000 and columns 2000 high, the maximum cannot
    // fall below 5000 plus hangRoom, save at the document's edge.
    const float limited = limitPosition(std::max(hangMin_ + hangRoom + columnsHeight_, limitPosition(maximum)));
    if (limited == hangMax_)
        return;
    hangMax_ = limited;
    notifyChanged(true, false);
    setHangPoint(position_);
}

void LineArrayGroup::updateColumnsHeight()
{
    const float height = float(viewBounds(groupSideView, false).height());
    if (height == columnsHeight_)
        return;
    columnsHeight_ = height;
    // Applied again from the far ends: a taller group lowers the lowest height where
    // it must, the highest keeps its value.
    const float lowest = hangMin_;
    const float highest = hangMax_;
    // The extreme start value makes setHangMin see a change even when the limit comes out as
    // before. Otherwise it would return early and the hang point would not be checked against the
    // new height. The maximum is treated the same way below.
    hangMin_ = std::numeric_limits<float>::lowest();
    setHangMin(lowest);
    hangMax_ = std::numeric_limits<float>::max();
    setHangMax(highest);
}

void LineArrayGroup::setSpacing(const Spacing& spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    notifyChanged(false, true);
}

void LineArrayGroup::setPosition(const Point3D& point, bool moveColumns)
{
    Point3D target(limitPosition(point.x), limitPosition(point.y), limitPosition(point.z));
    const bool stacked = isGroundStacked();
    if (!stacked) {
        // The reference point stays at least the columns' height above the minimum: with 3000 and
        // a height of 2000, a target of 4000 is raised to 5000. Where the columns do not fit
        // between the limits, the maximum wins.
        const float lowest = std::min(hangMax_, hangMin_ + columnsHeight_);
        if (target.z < lowest)
            target.z = lowest;
        if (target.z > hangMax_)
            target.z = hangMax_;
    }
    if (target == position_)
        return;
    if (moveColumns) {
        // Must be taken before position_ is overwritten, since the columns move by the difference
        // between the two.
        const Point3D shift = target - position_;
        for (LineArray* column : columns()) {
            if (stacked)
                column->setStageHeight(column->hangPoint(true).z + shift.z);
            column->setHangPoint(column->hangPoint(true) + shift);
        }
    }
    position_ = target;
    if (allItemsSubwoofers())
        update();
    notifyChanged(false, true);
}

void LineArrayGroup::setAimAngle(float angle, bool rotateColumns)
{
    // fmod keeps the sign of the angle and leaves less than a full turn, so one correction is
    // enough: 4.0 becomes about -2.28, while -7.0 becomes about -0.72 and needs none. Exactly a
    // half turn keeps its sign.
    float wrapped = std::fmod(angle, groupTurn);
    if (wrapped > groupHalfTurn)
        wrapped -= groupTurn;
    else if (wrapped < -groupHalfTurn)
        wrapped += groupTurn;
    if (wrapped == aimAngle_)
        return;
    if (rotateColumns) {
        // May be nearly a full turn when the aim crosses the half-turn seam: from 3.0 to -3.0 it
        // is -6.0, which leaves the columns where a turn of about 0.28 would.
        const float turn = wrapped - aimAngle_;
        for (LineArray* column : columns()) {
            column->setAimAngle(column->aimAngle() + turn);
            // Turning the aim alone would spin each column on the spot; turning its offset as well
            // swings it round the reference point, so the cluster keeps its shape.
            Point3D offset = column->hangPoint(true) - position_;
            offset.rotate(0.0f, 0.0f, turn);
            column->setHangPoint(position_ + offset);
        }
    }
    aimAngle_ = wrapped;
    if (allItemsSubwoofers())
        update();
    notifyChanged(false, true);
}

QRectF LineArrayGroup::viewBounds(const ViewProjection& view, bool inVenue) const
{
    QRectF bounds;
    for (const LineArray* column : columns_) {
        QRectF rectangle = column->viewBounds(view, inVenue);
        if (!inVenue) {
            const Point3D offset = column->hangPoint(true) - position_;
            const float across = view.type == frontViewType ? offset.y : offset.x;
            const float up = view.type == planViewType ? offset.y : offset.z;
            // Only the size of the column's rectangle is kept. In side view, one 600 wide and 2000
            // high at offset x 500, z -100 moves to (200, -1100) and spans 200 to 800 and -1100 to
            // 900.
            rectangle.moveTo(across - rectangle.width() / 2.0, up - rectangle.height() / 2.0);
        }
        // Uniting with a null rectangle gives the other one, so the first column does not stretch
        // the bounds to the origin.
        bounds = bounds.united(rectangle);
    }
    return bounds;
}

float LineArrayGroup::totalWeight() const
{
    float weight = 0.0f;
    for (const LineArray* column : columns_)
        weight += column->totalWeight();
    return weight;
}

Point3D LineArrayGroup::centreOfGravity(bool inVenue) const
{
    const int slot = inVenue ? 1 : 0;
    if (centreOfGravityValid_[slot])
        return cachedCentreOfGravity_[slot];
    float weight = 0.0f, x = 0.0f, z = 0.0f;
    for (const LineArray* column : columns_) {
        const float columnWeight = column->totalWeight();
        const Point3D centre = column->centreOfGravity(inVenue);
        weight += columnWeight;
        x += columnWeight * centre.x;
        z += columnWeight * centre.z;
    }
    // Columns weighing 100 at x = 0 and 300 at x = 400 give x = 300. The test avoids a division by
    // zero, and the origin it yields is cached like any other result.
    cachedCentreOfGravity_[slot] = weight > 0.0f ? Point3D(x / weight, 0.0f, z / weight) : Point3D();
    centreOfGravityValid_[slot] = true;
    return cachedCentreOfGravity_[slot];
}

void LineArrayGroup::setName(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    int number = 0;
    // The numbers start at 1, so a group named "Main" has "Main [col 1]", "Main [col 2]" and so
    // on. Setting the same name again returns above and does not restore columns renamed since.
    for (LineArray* column : columns())
        column->setName(name + " [col " + std::to_string(++number) + "]");
    notifyChanged(true, false);
}

std::string LineArrayGroup::uniqueColumnName(const std::string& name, const LineArray* except) const
{
    return ColumnNames(columns_, except).take(name);
}

LineArrayGroup::ColumnNames::ColumnNames(const std::vector<LineArray*>& columns, const LineArray* except)
{
    for (const LineArray* column : columns)
        if (column != except)
            taken_.insert(column->name());
}

std::string LineArrayGroup::ColumnNames::take(const std::string& name)
{
    // A reference into the map, so counting up below is remembered for the next call. With "Sub"
    // and "Sub 2" taken, "Sub" yields "Sub 3"; asked again, it starts at "Sub 3", finds it taken
    // and yields "Sub 4".
    int& number = lastNumber_.try_emplace(name, 1).first->second;
    std::string given = number == 1 ? name : name + " " + std::to_string(number);
    while (taken_.count(given) != 0)
        given = name + " " + std::to_string(++number);
    taken_.insert(given);
    return given;
}

bool LineArrayGroup::addColumn(LineArray* array)
{
    return addColumn(array, nullptr);
}

bool LineArrayGroup::addColumn(LineArray* array, ColumnNames* names)
{
    if (!array || isColumn(array))
        return false;
    array->addListener(this);
    const std::string name = names ? names->take(array->name()) : uniqueColumnName(array->name(), array);
    // The first column gives the group its hang mode and place. The mode comes first, because an
    // empty group answers isFlown from it and setPosition then decides whether the hang limits
    // apply. The column is not listed yet, so setting the hang point does not move it.
    if (columns_.empty()) {
        flownWhenEmpty_ = array->isFlown();
        setHangPoint(array->hangPoint(true));
    }
    array->setName(name);
    columns_.push_back(array);
    array->setParent(this);
    // Announced only once listed and parented: nodeChanged then recognises it as lying below the
    // group and measures the height with it included.
    array->notifyAdded();
    if (columns_.size() == 1)
        replaceEqualizerForColumns();
    return true;
}

void LineArrayGroup::replaceEqualizerForColumns()
{
    if (!allItemsSubwoofers() || !hasSteerableItem())
        return;
    replaceEqualizer(new Equalizer(this, Equalizer::SteerableSubwooferPreset));
}

void LineArrayGroup::replaceEqualizer(Equalizer* replacement)
{
    if (!replacement || replacement == equalizer_)
        return;
    Equalizer* former = equalizer_;
    replacement->setParent(this);
    // The new equalizer is in place before the former is detached and deleted, so getChildren does
    // not list a deleted node in between.
    equalizer_ = replacement;
    former->setParent(nullptr);
    delete former;
}

// Takes ownership in either case: an array that is not a column is simply deleted, and null does
// nothing.
void LineArrayGroup::removeArray(LineArray* array)
{
    const auto found = std::find(columns_.begin(), columns_.end(), array);
    if (found != columns_.end()) {
        columns_.erase(found);
        // Whoever holds on to the column lets go while it still stands in the group.
        announceColumnRemoval(*array);
        // Labels name a column's place, so they follow the reordering.
        reorderColumns();
        recentre();
        updateColumnLabels();
        notifyChanged(false, true);
    }
    delete array;
}

QString LineArrayGroup::summaryText() const
{
    return arrayGroupTableText(*this);
}

void LineArrayGroup::farthestAudienceCorners(const Point3D& origin, Point3D& behind, Point3D& front) const
{
    float bestBehind = 0.0f;
    float bestFront = 0.0f;
    for (const LineArray* column : columns_) {
        Point3D columnBehind, columnFront;
        column->farthestAudienceCorners(origin, columnBehind, columnFront);
        // The strict comparison keeps the first of equally far corners. When no column yields a
        // corner away from zero, the caller's points stay untouched.
        if (columnBehind.lengthSquared() > bestBehind) {
            bestBehind = columnBehind.lengthSquared();
            behind = columnBehind;
        }
        if (columnFront.lengthSquared() > bestFront) {
            bestFront = columnFront.lengthSquared();
            front = columnFront;
        }
    }
}

void LineArrayGroup::copyFrom(const LineArrayGroup& other)
{
    const BindingSettlement settlement(*this);
    AbstractLineArray::copyFrom(other);
    // Written directly, since setName would rename the columns, whose names are copied with them.
    if (&other != this)
        name_ = other.name_;
    // Taken as it is: a copy is soloed with its source, and the document's solo set
    // is left alone.
    solo_ = other.solo_;
    aimAngle_ = other.aimAngle_;
    hangMin_ = other.hangMin_;
    hangMax_ = other.hangMax_;
    spacing_ = other.spacing_;
    flownWhenEmpty_ = other.flownWhenEmpty_;
    settings_ = other.settings_;
    coverageFollowsFloors_ = other.coverageFollowsFloors_;
    coverageOverrideZ_ = other.coverageOverrideZ_;
    coverageStart_ = other.coverageStart_;
    coverageEnd_ = other.coverageEnd_;
    coverageStartZ_ = other.coverageStartZ_;
    coverageEndZ_ = other.coverageEndZ_;
    horizontalPositive_ = other.horizontalPositive_;
    horizontalNegative_ = other.horizontalNegative_;

    const std::vector<LineArray*> sources = other.columns();
    // Columns present on both sides are overwritten in place and stay the same objects. Going from
    // two columns to four keeps two and makes two; going from four to two removes two.
    const size_t shared = std::min(columns_.size(), sources.size());
    for (size_t i = 0; i < shared; ++i)
        columns_[i]->copyFrom(*sources[i]);
    // Built after the shared columns were overwritten, so that it holds the names they bear now.
    ColumnNames names(columns_);
    for (size_t i = shared; i < sources.size(); ++i) {
        auto* column = new LineArray(this);
        // Copied before it is handed over, because addColumn reads its name, hang mode and hang
        // point.
        column->copyFrom(*sources[i]);
        addColumn(column, &names);
    }
    while (columns_.size() > sources.size())
        removeArray(columns_.back());

    // Adding a first column or removing one can shift the reference point, so the source's is set
    // after both, leaving the columns where they stand.
    setPosition(other.position_, false);
    // Comes after the columns, as adding the first one may replace the equalizer and lose settings
    // copied earlier.
    equalizer_->copyFrom(*other.equalizer_);
    notifyChanged(false, true);
}

} // namespace zok
