#include "model/SimpleSurface.h"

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
    delete next_;
    next_ = nullptr;
}

Surface* SimpleSurface::clone() const
{
    return new SimpleSurface(*this);
}

void SimpleSurface::setParent(node::BaseNode* parent)
{
    Surface::setParent(parent);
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

Point3D SimpleSurface::startPoint() const
{
    if (!before_)
        return start_;
    const Point3D s = before_->startPoint();
    return {s.x + std::cos(before_->angle_) * before_->length_, s.y, s.z + std::sin(before_->angle_) * before_->length_};
}

Point3D SimpleSurface::endPoint() const
{
    const Point3D s = startPoint();
    return {s.x + std::cos(angle_) * length_, s.y, s.z + std::sin(angle_) * length_};
}

float SimpleSurface::width() const
{
    return 2.0f * startPoint().y;
}

Plane3D SimpleSurface::polygon() const
{
    const Point3D s = startPoint();
    const Point3D e = endPoint();
    return {{s.x, -s.y, s.z}, {s.x, s.y, s.z}, {e.x, e.y, e.z}, {e.x, -e.y, e.z}};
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
    std::reverse(listened.begin(), listened.end());
    return listened;
}

void SimpleSurface::setStartPoint(const Point3D& point)
{
    const Point3D p = clampedPoint(point);
    if (p == startPoint())
        return;
    if (before_) {
        before_->setEndPoint(p);
        return;
    }
    start_ = p;
    const Point3D end = endPoint();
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
    const float dx = std::max(p.x - s.x, 0.0f);
    const float dz = p.z - s.z;
    length_ = std::clamp(std::sqrt(dx * dx + dz * dz), 250.0f, 500000.0f);
    angle_ = std::atan2(dz, dx);
    notifyChanged(false, true);
}

void SimpleSurface::setNext(SimpleSurface* segment)
{
    if (next_) {
        delete next_;
        next_ = nullptr;
        notifyChanged(false, true);
    }
    next_ = segment;
    if (next_) {
        next_->setParent(this);
        next_->notifyAdded();
    }
    notifyChanged(false, true);
}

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
    behind.insert(behind.begin(), segment);
    appendChain(behind);
}

void SimpleSurface::removeNext()
{
    std::vector<SimpleSurface*> behind = detachChain();
    if (behind.empty())
        return;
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
    const double left = std::min({s.x, e.x, 0.0f});
    const double right = std::max({s.x, e.x, 0.0f});
    double top = std::min({s.y, e.y, 0.0f});
    const double bottom = std::max({s.y, e.y, 0.0f});
    if (key == sharedViewKey())
        top = -bottom;
    return {left, top, right - left, bottom - top};
}

std::unique_ptr<juce::XmlElement> SimpleSurface::toXml() const
{
    auto element = elementWithNode("surface");
    element->setAttribute("name", toJuceString(Surface::name()));
    element->setAttribute("angle", numberText(angle_));
    element->setAttribute("length", numberText(length_));
    element->setAttribute("foh", isFoh() ? "1" : "0");
    element->setAttribute("hidden", isHidden() ? "1" : "0");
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
    readNodeChild(*element, version, errors);
    storeName(fromJuceString(element->getStringAttribute("name")));
    angle_ = float(element->getDoubleAttribute("angle"));
    length_ = float(element->getDoubleAttribute("length"));
    setFoh(readFlagAttribute(*element, "foh"));
    setHidden(readFlagAttribute(*element, "hidden"));
    start_ = {float(element->getDoubleAttribute("x")), float(element->getDoubleAttribute("y")),
              float(element->getDoubleAttribute("z"))};
    if (start_.y < 1.0f)
        start_.y = halfWidthDefault;
    delete next_;
    next_ = nullptr;
    bool result = true;
    if (const auto* child = element->getChildByName("surface")) {
        next_ = new SimpleSurface(this);
        result = next_->fromXml(child, version, errors);
        next_->notifyAdded();
    }
    notifyChanged(false, true);
    return result;
}

} // namespace zok
