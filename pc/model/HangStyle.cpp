/*
 * Turns a product's hang modes into named rigging positions and keeps the chosen mode, position
 * and angle. The positions are derived from the current mode, so the constructor, setStyle and
 * fromXml rebuild them before they settle which one is selected. Setters compare, store and then
 * send a notice; dispatchNotice lets a structural one refresh the array two parents up before it
 * travels on. Outside an array the angle is held to the mode's own limits and holes keep their
 * item coordinates.
 */
#include "model/HangStyle.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "definitions/DefinitionLibrary.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zok {

namespace {

// Holes nearer than this in side view are used together.
constexpr float positionGrouping = 10.0f;
constexpr float fullTurn = 6.2831855f;
constexpr float quarterTurn = 1.5707964f;
// About 411775 radians. The step between neighbouring floats is about 0.03 there, so taking off
// one turn still changes the value.
constexpr float manyTurns = 65536.0f * fullTurn;
constexpr float reverseTurn = 3.1415927f;
constexpr ViewProjection holeSideView{1, 0.0f, 0.0f, 0.0f};

float sideDistance(const Point3D& a, const Point3D& b)
{
    const Point2D p = a.toPoint2D(holeSideView), q = b.toPoint2D(holeSideView);
    return std::hypot(p.x - q.x, p.y - q.y);
}

// A name that is no decimal number counts as 0.
int positionNumber(const QString& name)
{
    return name.toInt();
}

// A non-zero decimal number.
bool readsAsHoleNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value != 0;
}

} // namespace

// The mode in use at the start is the first one of the definition, not the first by name:
// modeNames_ is sorted on its own, so an index into it does not fit modes_.
HangStyle::HangStyle(LineArrayItem* item)
    : ModelNode(item)
{
    if (const ZokDefinitionFile* definition = item ? item->definition() : nullptr) {
        modes_ = definition->hangModes;
        for (const HangMode& mode : modes_)
            modeNames_.append(mode.name);
        std::sort(modeNames_.begin(), modeNames_.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        if (!modes_.isEmpty())
            current_ = modes_.first();
    }
    rebuildPositions();
    // Reads positions_, so the rebuild has to come first.
    position_ = defaultPosition();
}

LineArrayItem* HangStyle::item() const
{
    return dynamic_cast<LineArrayItem*>(parent());
}

// The item is the parent and the array the item's parent. Null while the item stands in no array,
// which callers have to expect.
LineArray* HangStyle::array() const
{
    return parent() ? dynamic_cast<LineArray*>(parent()->parent()) : nullptr;
}

// Builds the positions in three steps: group the holes, name each group after its holes, and split
// a single hole named like "3-12" into two positions. Pointers from findPosition do not outlive a
// call.
void HangStyle::rebuildPositions()
{
    positions_.clear();
    if (current_.num_holes_used == 0)
        return;
    // The mode uses all of its holes at once, so there is one position and nothing to group.
    if (current_.holes.size() == current_.num_holes_used) {
        positions_.append(HangPosition{QString(), current_.holes, false});
    } else {
        for (const HangMode::Hole& hole : current_.holes) {
            // Distance is measured to the first hole of a group, not to the one added last. Holes
            // in a row at 0, 8 and 16 give the groups {0, 8} and {16}.
            const auto joined = std::find_if(positions_.begin(), positions_.end(), [&hole](const HangPosition& p) {
                return sideDistance(p.holes.first().location, hole.location) < positionGrouping;
            });
            if (joined != positions_.end())
                joined->holes.append(hole);
            else
                positions_.append(HangPosition{QString(), {hole}, false});
        }
    }

    bool split = false;
    // The count is fixed before the loop, so the positions appended by a split are not visited
    // themselves.
    const int named = positions_.size();
    for (int i = 0; i < named; ++i) {
        HangPosition& position = positions_[i];
        QStringList names;
        for (const HangMode::Hole& hole : position.holes)
            names << hole.name;
        position.name = names.join(QStringLiteral(" / "));
        if (position.holes.size() != 1)
            continue;
        const int dash = position.name.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        const QString left = position.name.left(dash);
        const QString right = position.name.mid(dash + 1);
        // Both sides must be whole non-zero numbers: "3-12" is split, while "A-2", "0-4" and
        // "1-2-3" keep their names.
        if (!readsAsHoleNumber(left) || !readsAsHoleNumber(right))
            continue;
        position.name = left;
        // Made before the append, which may move the elements of positions_ and leave the
        // reference position dangling; position is not touched afterwards.
        const HangPosition second{right, position.holes, true};
        positions_.append(second);
        split = true;
    }
    if (split)
        std::stable_sort(positions_.begin(), positions_.end(), [](const HangPosition& a, const HangPosition& b) {
            // Holes "1-4" and "2-3" give 1, 2, 4, 3 before the sort and 1, 2, 3, 4 after it. Names
            // that are no number compare as 0 and keep their order among themselves.
            return positionNumber(a.name) < positionNumber(b.name);
        });
}

const HangPosition* HangStyle::findPosition(const QString& name) const
{
    for (const HangPosition& position : positions_)
        if (position.name == name)
            return &position;
    return nullptr;
}

QStringList HangStyle::positionNames() const
{
    QStringList names;
    for (const HangPosition& position : positions_)
        names << position.name;
    return names;
}

QVector<HangMode::Hole> HangStyle::currentHoles() const
{
    const HangPosition* position = findPosition(position_);
    return position ? position->holes : QVector<HangMode::Hole>();
}

QString HangStyle::defaultPosition() const
{
    const HangPosition* best = nullptr;
    float bestDistance = 0.0f;
    for (const HangPosition& position : positions_) {
        if (position.holes.isEmpty())
            continue;
        const float distance = sideDistance(position.holes.first().location, Point3D());
        // On equal distance the earlier position stays. Both halves of a split hole are equally
        // far, so for "1-4" alone the default is "1".
        if (!best || distance < bestDistance) {
            best = &position;
            bestDistance = distance;
        }
    }
    return best ? best->name : QString();
}

void HangStyle::setPosition(const QString& name)
{
    if (name == position_)
        return;
    // The state before the change, kept for dispatchNotice, which compares it with the new one; it
    // has to be read before position_ is replaced.
    lastFlipped_ = isFlipped();
    position_ = positionNames().contains(name) ? name : defaultPosition();
    notifyChanged(false, true);
}

bool HangStyle::isFlipped() const
{
    const HangPosition* position = findPosition(position_);
    return position && position->flipped;
}

void HangStyle::wrapAngle(float angle)
{
    float minimum = tiltMin(), maximum = tiltMax();
    // The array's limits replace those of the mode when there is an array.
    if (const LineArray* owner = array())
        std::tie(minimum, maximum) = owner->tiltLimits();
    // With an angle or a limit that is not finite the loops below might never end, so the angle is
    // stored as it came.
    if (std::isfinite(angle) && std::isfinite(minimum) && std::isfinite(maximum)) {
        // Far beyond the limits a float no longer changes by a turn; whole turns
        // are taken off at once there so that the wrap ends.
        if (std::fabs(angle) > manyTurns)
            angle = float(std::fmod(double(angle), double(fullTurn)));
        if (angle > maximum) {
            while (angle > maximum)
                angle -= fullTurn;
            // No whole turn leads into the limits, so the limit that was passed is taken. With
            // limits -0.5 and 0.5 an angle of 6.4 becomes about 0.12, while 1.0 would become -5.28
            // and ends at 0.5.
            if (angle < minimum)
                angle = maximum;
        } else if (angle < minimum) {
            while (angle < minimum)
                angle += fullTurn;
            if (angle > maximum)
                angle = minimum;
        }
    }
    // A stored angle that is no number stays without a notice for each update.
    if (angle == angle_ || (std::isnan(angle) && std::isnan(angle_)))
        return;
    angle_ = angle;
    notifyChanged(false, true);
}

float HangStyle::orientationAngle() const
{
    if (current_.orientation == HangMode::Clockwise)
        return quarterTurn;
    if (current_.orientation == HangMode::CounterClockwise)
        return -quarterTurn;
    return 0.0f;
}

bool HangStyle::canUseHangMode(const QString& name) const
{
    const HangMode mode = findHangMode(name);
    const bool flown = !mode.buildup;
    const LineArray* owner = array();
    if (!owner)
        return false;
    const std::vector<LineArrayItem*> items = owner->getItems(false);
    // Written as i + 1 < size because size - 1 would wrap around for an empty array. With fewer
    // than two items there is no pair and the mode is allowed.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        // The first pair follows the mode's flybar setting, the pairs below it the speaker
        // setting.
        const bool inverted = i == 0 ? mode.invert_flybar : mode.invert_speakers;
        if (!items[i]->canConnect(*items[i + 1], flown, inverted))
            return false;
    }
    return true;
}

Point3D HangStyle::holePosition(const HangMode::Hole& hole, bool inVenue) const
{
    const LineArray* owner = array();
    if (!owner)
        return hole.location;
    const Point3D p = owner->itemPosition(item(), inVenue);
    const float t = owner->tiltAngle();
    const float c = std::cos(t), s = std::sin(t);
    // Tilt turns the hole in the x-z plane about the item's origin: at a quarter turn (100, 0, 0)
    // becomes (0, 0, 100).
    Point3D h{c * hole.location.x - s * hole.location.z, hole.location.y,
              s * hole.location.x + c * hole.location.z};
    if (!inVenue)
        return {h.x + p.x, h.y, h.z + p.z};
    // Aim turns about the upright axis and must follow the tilt, since the tilt is given in the
    // array's own frame. A tilted hole at (100, 20, 0) becomes (-20, 100, 0) at a quarter turn.
    const float a = owner->aimAngle();
    const float ca = std::cos(a), sa = std::sin(a);
    h = {ca * h.x - sa * h.y, sa * h.x + ca * h.y, h.z};
    return h + p;
}

HangStyle::~HangStyle()
{
    // Done while the object is still a HangStyle; after this body virtual calls no longer reach
    // its overrides.
    beginDestruction();
    notifyRemovedToHolders();
}

void HangStyle::dispatchNotice(const Notice& notice)
{
    // Inside an array that is being edited in a batch or destroyed, nothing below may run.
    if (LineArray::keepsPartNotice(*this, notice))
        return;
    if ((notice.flags & Notice::Structural) != 0)
        if (LineArray* owner = array(); owner && !owner->isDestroying()) {
            if (owner->itemCount() >= 2 && isFlipped() != lastFlipped_) {
                // Updated before the splay is chosen, so that a notice coming back here meanwhile
                // finds no difference and does not choose again. The splay of the second item is
                // sought half a turn from its present azimuth.
                lastFlipped_ = isFlipped();
                LineArrayItem* second = owner->itemAt(1);
                double chosenAngle = 0.0, predictedAzimuth = 0.0;
                second->chooseSplayForAim(0.0, owner->itemAzimuth(second, true) + reverseTurn, chosenAngle,
                                          predictedAzimuth);
            }
            owner->invalidateGeometry();
            owner->notifyChanged(false, true);
            // An array that leaves a horizontal hang drops its quad as well.
            if (isHorizontal() || owner->hasHorizontalCoverageQuad())
                owner->updateHorizontalCoverageQuad();
        }
    // Passed on last, so that receivers find the array already brought up to date.
    ModelNode::dispatchNotice(notice);
}

void HangStyle::copyFrom(const HangStyle& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    current_ = other.current_;
    angle_ = other.angle_;
    position_ = other.position_;
    // Taken along with position_, so that the name still finds its entry without a rebuild.
    positions_ = other.positions_;
}

HangMode HangStyle::findHangMode(const QString& name) const
{
    for (const HangMode& mode : modes_)
        if (mode.name == name)
            return mode;
    return HangMode();
}

void HangStyle::setStyle(const QString& name)
{
    if (name == current_.name)
        return;
    const auto found =
        std::find_if(modes_.begin(), modes_.end(), [&name](const HangMode& mode) { return mode.name == name; });
    if (found == modes_.end())
        return;
    lastFlipped_ = isFlipped();
    current_ = *found;
    // The order matters: the positions come from the new current_, and the default is picked among
    // them. The old position name is not carried over.
    rebuildPositions();
    position_ = defaultPosition();
    notifyChanged(false, true);
}

std::unique_ptr<juce::XmlElement> HangStyle::toXml() const
{
    // The positions are not written; fromXml derives them again from the mode of the stored name.
    auto element = elementWithNode("hangStyle");
    element->setAttribute("curStyle", toJuceString(current_.name));
    element->setAttribute("angle", numberText(angle_));
    element->setAttribute("curPosition", toJuceString(position_));
    return element;
}

bool HangStyle::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    if (!element->hasTagName("hangStyle"))
        return false;
    const QString style = fromJuceString(element->getStringAttribute("curStyle"));
    for (const HangMode& mode : modes_)
        if (mode.name == style)
            current_ = mode;
    // The stored position can be checked once the positions of the mode just read exist. An
    // unknown style leaves current_ alone, and its positions are then used.
    rebuildPositions();
    angle_ = readStrictFloat(*element, "angle", 0.0f);
    position_ = fromJuceString(element->getStringAttribute("curPosition"));
    if (!positionNames().contains(position_))
        position_ = defaultPosition();
    return true;
}

} // namespace zok
