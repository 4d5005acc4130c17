/*
 * Keeps a chain of segments in which the first one alone has a start of its own that counts; the
 * others are placed by adding up the lengths and angles before them. Each segment owns the next
 * one and is its node parent, and before_ mirrors that parent, so both links have to change
 * together. A notice from one segment is repeated by dispatchNotice for those behind it, whose
 * position depends on it. Inserting and removing rebuild the part behind from copies: detachChain
 * comes first, appendChain after it. Reading links the whole chain before it sends the chain's
 * notices.
 */
#include "model/SimpleSurface.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

ProjectionKey& sharedViewKey()
{
    static ProjectionKey key{-1, 0.0f, 0.0f, 0.0f};
    return key;
}

constexpr float halfWidthDefault = 4000.0f;
constexpr float shortestSegment = 250.0f;
constexpr float longestSegment = 500000.0f;
constexpr float steepestSegment = float(M_PI / 2.0);

} // namespace

SimpleSurface::SimpleSurface(node::BaseNode* parent)
    : Surface(parent)
    , before_(dynamic_cast<SimpleSurface*>(parent))
{
}

SimpleSurface::SimpleSurface(const SimpleSurface& other, SegmentOnly)
    : Surface(other)
    , start_(other.start_)
    , angle_(other.angle_)
    , length_(other.length_)
{
}

SimpleSurface::SimpleSurface(const SimpleSurface& other)
    : SimpleSurface(other, SegmentOnly())
{
    // The chain is copied in a loop, one bare segment at a time, so a long chain needs no deep
    // recursion. setParent also sets before_ of the copy, without which the copy would count as a
    // first segment and use its own start_.
    SimpleSurface* last = this;
    for (const SimpleSurface* source = other.next_; source; source = source->next_) {
        auto* copy = new SimpleSurface(*source, SegmentOnly());
        copy->setParent(last);
        last->next_ = copy;
        last = copy;
    }
    notifyChanged(false, true);
}

SimpleSurface::~SimpleSurface()
{
    beginDestruction();
    if (!next_)
        return;
    // Here the chain goes front first, through nested destructors. The flag tells the next
    // destructor that the chain is heard, which saves it the walk in isHeard.
    if (heardWhileDeleted_ || isHeard()) {
        next_->heardWhileDeleted_ = true;
        delete next_;
        next_ = nullptr;
        return;
    }
    // No one hears the chain: the segments behind go last first, as deleting the next
    // one would take them, but each on its own, so that its remove notice has no chain
    // to climb and a long chain is not taken apart through one deep nesting.
    std::vector<SimpleSurface*> behind;
    for (SimpleSurface* segment = next_; segment; segment = segment->next_)
        behind.push_back(segment);
    next_ = nullptr;
    for (auto segment = behind.rbegin(); segment != behind.rend(); ++segment) {
        (*segment)->next_ = nullptr;
        (*segment)->Surface::setParent(nullptr);
        (*segment)->before_ = nullptr;
        // The segment has been cut off on both sides, so its own destructor finds next_ null and
        // returns without deleting a segment that is already gone.
        delete *segment;
    }
}

// Climbs to the first segment, tests the whole chain from there and then the nodes above it, so
// the answer is the same whichever segment is asked.
bool SimpleSurface::isHeard() const
{
    const SimpleSurface* first = this;
    while (first->before_)
        first = first->before_;
    for (const SimpleSurface* segment = first; segment; segment = segment->next_)
        if (!segment->listeners().empty())
            return true;
    for (const node::BaseNode* above = first->parent(); above; above = above->parent())
        if (!above->listeners().empty())
            return true;
    return false;
}

Surface* SimpleSurface::clone() const
{
    return new SimpleSurface(*this);
}

void SimpleSurface::setParent(node::BaseNode* parent)
{
    Surface::setParent(parent);
    // A parent of another type gives null here, which makes this segment the first of a chain,
    // with its own start_ in force.
    before_ = dynamic_cast<SimpleSurface*>(parent);
}

bool SimpleSurface::isFirst() const
{
    return !before_;
}

SimpleSurface* SimpleSurface::firstInChain()
{
    SimpleSurface* segment = this;
    while (segment->before_)
        segment = segment->before_;
    return segment;
}

QString SimpleSurface::name() const
{
    const SimpleSurface* first = this;
    while (first->before_)
        first = first->before_;
    return first->Surface::name();
}

Point3D SimpleSurface::endFrom(const Point3D& start) const
{
    // A length of 1000 at 30 degrees adds about 866 to x and 500 to z. The y value is handed on
    // unchanged, which gives the whole chain the half width of its first segment.
    return {start.x + std::cos(angle_) * length_, start.y, start.z + std::sin(angle_) * length_};
}

Point3D SimpleSurface::startPoint() const
{
    // Each segment starts where the one before it ends: from the first one down.
    std::vector<const SimpleSurface*> before;
    // The walk back collects the segments nearest first, so the last entry is the front of the
    // chain and the sum below runs in reverse. With two level segments of 1000 before this one and
    // a front start at x = 0, the start is at x = 2000.
    for (const SimpleSurface* segment = before_; segment; segment = segment->before_)
        before.push_back(segment);
    if (before.empty())
        return start_;
    Point3D point = before.back()->start_;
    for (auto segment = before.rbegin(); segment != before.rend(); ++segment)
        point = (*segment)->endFrom(point);
    return point;
}

Point3D SimpleSurface::endPoint() const
{
    return endFrom(startPoint());
}

float SimpleSurface::width() const
{
    // The y of a start point is half the width: 4000 stands for a surface 8000 wide, from -4000 to
    // 4000.
    return 2.0f * startPoint().y;
}

Plane3D SimpleSurface::polygonFrom(const Point3D& s) const
{
    const Point3D e = endFrom(s);
    // The corners run around the outline: the start edge from -y to +y, then the end edge back
    // from +y to -y. Swapping two of them would cross the sides.
    return {{s.x, -s.y, s.z}, {s.x, s.y, s.z}, {e.x, e.y, e.z}, {e.x, -e.y, e.z}};
}

Plane3D SimpleSurface::polygon() const
{
    return polygonFrom(startPoint());
}

std::vector<Plane3D> SimpleSurface::chainPolygons() const
{
    std::vector<Plane3D> polygons;
    Point3D start = startPoint();
    for (const SimpleSurface* segment = this; segment; segment = segment->next_) {
        polygons.push_back(segment->polygonFrom(start));
        // The end just found is the next start, which spares each segment the walk back to the
        // front that polygon() makes.
        start = segment->endFrom(start);
    }
    return polygons;
}

std::vector<node::BaseNode*> SimpleSurface::getChildren() const
{
    if (next_)
        return {next_};
    return {};
}

void SimpleSurface::dispatchNotice(const Notice& notice)
{
    Surface::dispatchNotice(notice);
    if (!next_)
        return;
    // Each segment behind hears the notice as its own, which then climbs through every
    // segment before it. Walking those for each segment behind made a long chain cost
    // the cube of its length to read, so the walk visits only the segments known to
    // have listeners, and looks again whenever a listener joins or leaves anywhere.
    const node::BaseNode* aboveChain = firstInChain()->parent();
    Notice behind = notice;
    std::vector<const SimpleSurface*> listened;
    bool listenedKnown = false;
    uint64_t revision = 0;
    for (SimpleSurface* segment = next_; segment; segment = segment->next_) {
        behind.source = segment;
        if (listenedKnown && revision == listenerRevision()) {
            // The list already covers the segments before this one, so this one alone has to be
            // tested. Adding it at the back keeps the list in chain order.
            if (!segment->listeners().empty())
                listened.push_back(segment);
        } else {
            listened = listenedUpFrom(segment);
            listenedKnown = true;
            revision = listenerRevision();
        }
        const node::BaseNode* rest = aboveChain;
        for (auto heard = listened.rbegin(); heard != listened.rend(); ++heard) {
            deliver(*heard, (*heard)->parent(), behind, *segment);
            // A listener joined or left during the delivery, so the list may be out of date. The
            // climb goes on from the parent of the segment just served, without the list, and the
            // next segment behind builds a new one.
            if (revision != listenerRevision()) {
                listenedKnown = false;
                rest = (*heard)->parent();
                break;
            }
        }
        deliver(rest, nullptr, behind, *segment);
    }
}

std::vector<const SimpleSurface*> SimpleSurface::listenedUpFrom(const SimpleSurface* segment)
{
    std::vector<const SimpleSurface*> listened;
    for (; segment; segment = segment->before_)
        if (!segment->listeners().empty())
            listened.push_back(segment);
    // The walk ran from rear to front. dispatchNotice appends at the back and climbs from there,
    // so it needs the order turned around.
    std::reverse(listened.begin(), listened.end());
    return listened;
}

void SimpleSurface::setStartPoint(const Point3D& point)
{
    const Point3D p = clampedPoint(point);
    if (p == startPoint())
        return;
    if (before_) {
        // A later segment has no start of its own to move, so the end of the one before it moves
        // instead. The limits on that segment's length and direction apply, so the start may not
        // land exactly on the point. This segment keeps its length and angle, and its end moves
        // along.
        before_->setEndPoint(p);
        return;
    }
    start_ = p;
    const Point3D end = endPoint();
    // An angle past a quarter turn, which readSegment stores as read, puts the end before the
    // start. The end is then brought to the start's x, which leaves the segment upright if the two
    // differ in height.
    if (p.x > end.x)
        setEndPoint({p.x, end.y, end.z});
    notifyChanged(false, true);
}

void SimpleSurface::setEndPoint(const Point3D& point)
{
    const Point3D p = clampedPoint(point);
    if (p == endPoint())
        return;
    const Point3D s = startPoint();
    // A point before the start counts as straight above or below it, which keeps the angle within
    // a quarter turn. From a start at x = 0, z = 0, the point x = 3000, z = 4000 gives length 5000
    // and an angle of about 0.93. A point 100 away still gives length 250, so the end can lie
    // beyond the point asked for. The point's y has no effect on the segment.
    const float dx = std::max(p.x - s.x, 0.0f);
    const float dz = p.z - s.z;
    length_ = std::clamp(std::sqrt(dx * dx + dz * dz), shortestSegment, longestSegment);
    angle_ = std::atan2(dz, dx);
    notifyChanged(false, true);
}

void SimpleSurface::setSegmentLength(float length)
{
    // std::clamp would let NaN through, and the comparison with length_ would not stop it either;
    // once stored, it would spread to the start of each segment behind.
    if (std::isnan(length))
        return;
    const float limited = std::clamp(length, shortestSegment, longestSegment);
    if (limited == length_)
        return;
    length_ = limited;
    notifyChanged(false, true);
}

void SimpleSurface::setAngle(float angle)
{
    if (std::isnan(angle))
        return;
    const float limited = std::clamp(angle, -steepestSegment, steepestSegment);
    if (limited == angle_)
        return;
    angle_ = limited;
    notifyChanged(false, true);
}

void SimpleSurface::setNext(SimpleSurface* segment)
{
    if (next_) {
        delete next_;
        // Cleared before the notice goes out, so that a listener walking the chain does not reach
        // the deleted segment.
        next_ = nullptr;
        notifyChanged(false, true);
    }
    next_ = segment;
    if (next_) {
        // The parent comes first, so that the added notice can climb through the chain. A null
        // segment simply leaves the chain ending here.
        next_->setParent(this);
        next_->notifyAdded();
    }
    notifyChanged(false, true);
}

// The segments behind are replaced by copies, so pointers to them held elsewhere are no longer
// valid after insertAfter or removeNext.
std::vector<SimpleSurface*> SimpleSurface::detachChain()
{
    std::vector<SimpleSurface*> copies;
    for (const SimpleSurface* segment = next_; segment; segment = segment->next_) {
        copies.push_back(new SimpleSurface(*segment, SegmentOnly()));
    }
    delete next_;
    next_ = nullptr;
    return copies;
}

void SimpleSurface::appendChain(const std::vector<SimpleSurface*>& segments)
{
    SimpleSurface* last = this;
    while (last->next_)
        last = last->next_;
    for (SimpleSurface* segment : segments) {
        // Both links stand before the notices go out, from front to rear. Any next_ that a
        // handed-in segment already has is overwritten when another follows it.
        last->next_ = segment;
        segment->setParent(last);
        segment->notifyAdded();
        last->notifyChanged(false, true);
        last = segment;
    }
}

void SimpleSurface::insertAfter(SimpleSurface* segment)
{
    std::vector<SimpleSurface*> behind = detachChain();
    // Inserting N behind A in the chain A, B, C gives A, N and then copies of B and C. N has to
    // come without a chain of its own.
    behind.insert(behind.begin(), segment);
    appendChain(behind);
}

void SimpleSurface::removeNext()
{
    std::vector<SimpleSurface*> behind = detachChain();
    if (behind.empty())
        return;
    // The front entry is a parentless copy without a chain, so deleting it leaves the other copies
    // alone.
    delete behind.front();
    behind.erase(behind.begin());
    appendChain(behind);
}

void SimpleSurface::setSharedViewKey(const ProjectionKey& key)
{
    sharedViewKey() = key;
}

std::array<Point2D, 2> SimpleSurface::viewLine(const ProjectionKey& key) const
{
    return {startPoint().toPoint2D(key), endPoint().toPoint2D(key)};
}

QRectF SimpleSurface::viewBounds(const ProjectionKey& key) const
{
    const auto [s, e] = viewLine(key);
    // The zeros make the rectangle include the view's origin: a line from x = 2000 to 5000 gives
    // left 0 and right 5000.
    const double left = std::min({s.x, e.x, 0.0f});
    const double right = std::max({s.x, e.x, 0.0f});
    double top = std::min({s.y, e.y, 0.0f});
    const double bottom = std::max({s.y, e.y, 0.0f});
    // In the shared view a line between y = 0 and 1500 gives top -1500 and height 3000. As bottom
    // is at least 0, the height cannot turn negative.
    if (key == sharedViewKey())
        top = -bottom;
    return {left, top, right - left, bottom - top};
}

std::unique_ptr<juce::XmlElement> SimpleSurface::toXml() const
{
    auto element = elementWithNode("surface");
    // The segment's own stored name is written, since name() would give the first segment's name
    // for the whole chain.
    element->setAttribute("name", toJuceString(Surface::name()));
    element->setAttribute("angle", numberText(angle_));
    element->setAttribute("length", numberText(length_));
    element->setAttribute("foh", isFoh() ? "1" : "0");
    element->setAttribute("hidden", isHidden() ? "1" : "0");
    // Later segments get their start from the chain, so a position is written for the first one
    // alone.
    if (isFirst()) {
        element->setAttribute("x", numberText(start_.x));
        element->setAttribute("y", numberText(start_.y));
        element->setAttribute("z", numberText(start_.z));
    }
    if (next_)
        element->addChildElement(next_->toXml().release());
    return element;
}

bool SimpleSurface::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    // The chain is read from the front, one segment after the other; the notices follow
    // in the order a segment reading its next one would send them: the last segment's
    // change first, then for each segment before it the added notice of the one behind
    // it and its own change.
    std::vector<SimpleSurface*> read;
    for (SimpleSurface* segment = this; segment;) {
        read.push_back(segment);
        const juce::XmlElement* child = segment->readSegment(*element, version, errors);
        // The constructor sets the parent and before_ of the new segment, so the chain is linked
        // both ways before the next round reads into it.
        segment->next_ = child ? new SimpleSurface(segment) : nullptr;
        segment = segment->next_;
        element = child;
    }
    // A chain no one hears learns nothing from its notices: sending them would only
    // walk the chain once for each.
    if (!isHeard())
        return true;
    read.back()->notifyChanged(false, true);
    // For segments A, B and C the order is: C changed, C added, B changed, B added, A changed.
    for (auto segment = read.rbegin() + 1; segment != read.rend(); ++segment) {
        (*segment)->next_->notifyAdded();
        (*segment)->notifyChanged(false, true);
    }
    return true;
}

const juce::XmlElement* SimpleSurface::readSegment(const juce::XmlElement& element, const QString& version,
                                                  LoadErrors& errors)
{
    readNodeChild(element, version, errors);
    storeName(fromJuceString(element.getStringAttribute("name")));
    // Angle and length are stored as read, without the limits that setAngle and setSegmentLength
    // apply.
    angle_ = readStrictFloatOrNaN(element, "angle", 0.0f);
    length_ = readStrictFloatOrNaN(element, "length", 0.0f);
    setFoh(readFlagAttribute(element, "foh"));
    setHidden(readFlagAttribute(element, "hidden"));
    start_ = {readStrictFloatOrNaN(element, "x", 0.0f), readStrictFloatOrNaN(element, "y", 0.0f),
              readStrictFloatOrNaN(element, "z", 0.0f)};
    // A half width below 1, such as 0 or a negative value, becomes 4000, a surface 8000 wide.
    // Later segments, written without a y, may get this value too, but startPoint does not use it.
    if (start_.y < 1.0f)
        start_.y = halfWidthDefault;
    delete next_;
    next_ = nullptr;
    return element.getChildByName("surface");
}

} // namespace zok
