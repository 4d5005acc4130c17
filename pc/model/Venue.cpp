/*
 * Owns what is placed in a room and keeps the change notices, the front-of-house placement and the
 * XML form in step with it. Nodes enter through add functions that list them, set their parent and
 * announce them, and they leave the list before they are deleted. Adding or removing a surface
 * also updates the placement, which depends on the first surface that carries the front of house.
 * Copying and reading empty the surface list first and then pass one SurfaceAdding through all
 * additions, so it has to be built after the emptying.
 */
#include "model/Venue.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "model/Drawing.h"
#include "model/Mesh.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SpectrumSnapshot.h"
#include "model/SplDisplayNode.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Indexed by VenueDetectionMode, so the order must stay that of the enum values. The texts are
// also what files hold.
const char* const modeTexts[] = {"narrow", "sweep", "avg", "wide", "minmax"};

// Number 1 is written as the bare default name; the suffix starts at 2.
QString numberedSurfaceName(int number)
{
    return number == 1 ? defaultSurfaceName : defaultSurfaceName + QStringLiteral(" %1").arg(number);
}

// The number in a name numberedSurfaceName gives, 0 for any other name.
int numberOfSurfaceName(const QString& name)
{
    if (!name.startsWith(defaultSurfaceName))
        return 0;
    if (name.size() == defaultSurfaceName.size())
        return 1;
    const QStringRef digits = name.midRef(defaultSurfaceName.size() + 1);
    // Accepts just the spelling numberedSurfaceName produces, so that a name and its number map
    // one to one: a suffix of " 02", " +2" or " 1" gives 0, and so does a number too large for
    // int.
    const bool plainDecimal = name.at(defaultSurfaceName.size()) == QLatin1Char(' ') && !digits.isEmpty()
                              && digits.at(0) != QLatin1Char('0')
                              && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    bool ok = false;
    const int number = plainDecimal ? digits.toInt(&ok) : 0;
    return ok && number > 1 ? number : 0;
}

// The lowest number whose name is free. Each name is looked at once, not again for
// every number tried: a long legacy chain gives thousands of surfaces to name one
// after the other. Among n names one of the numbers 1 ... n + 1 is free.
QString freeSurfaceName(const std::vector<Surface*>& surfaces)
{
    // Indices run from 0 to n + 1, with 0 unused. For three surfaces numbered 1, 2 and 5 there are
    // five entries, 5 falls outside and is skipped, and the search stops at 3.
    std::vector<bool> taken(surfaces.size() + 2, false);
    for (const Surface* surface : surfaces) {
        const int number = numberOfSurfaceName(surface->name());
        if (number > 0 && size_t(number) < taken.size())
            taken[size_t(number)] = true;
    }
    int number = 1;
    while (taken[size_t(number)])
        ++number;
    return numberedSurfaceName(number);
}

// The margin also gives size to a surface that a view shows as a single point; QRectF::united
// ignores a rectangle whose width and height are both zero.
QRectF grown(const QRectF& rect)
{
    return rect.adjusted(-0.125, -0.125, 0.125, 0.125);
}

// The list is emptied before the first destructor runs, so that a listener woken by a
// removal never finds a deleted node in it.
template <typename Node>
void deleteAll(std::vector<Node*>& nodes)
{
    std::vector<Node*> doomed;
    doomed.swap(nodes);
    for (Node* node : doomed)
        delete node;
}

// Brings a live list to the other list's length and values in place: shared indices
// copy, missing ones are made and appended, surplus ones are deleted from the end.
template <typename Node, typename Make, typename Append>
void matchByIndex(std::vector<Node*>& mine, const std::vector<Node*>& theirs, Make make, Append append)
{
    const size_t shared = std::min(mine.size(), theirs.size());
    for (size_t i = 0; i < shared; ++i)
        mine[i]->copyFrom(*theirs[i]);
    for (size_t i = shared; i < theirs.size(); ++i) {
        Node* node = make();
        // Filled before it is appended, so that the notice of its arrival finds it with its final
        // values.
        node->copyFrom(*theirs[i]);
        append(node);
    }
    // With five nodes here and three there, the last two go. Each is taken off the list before its
    // destructor runs, for the same reason as in deleteAll.
    while (mine.size() > theirs.size()) {
        Node* surplus = mine.back();
        mine.pop_back();
        delete surplus;
    }
}

template <typename Node>
void appendAndAnnounce(std::vector<Node*>& nodes, Node* node, node::BaseNode* parent)
{
    nodes.push_back(node);
    // Listed and given its parent before the notice, so that a listener can already reach the node
    // from either side.
    node->setParent(parent);
    node->notifyAdded();
}

// Replaces the list with the nodes read from the element's children of the tag, in
// order; false at the first that fails to read, which is not kept.
template <typename Node, typename Make>
bool readChildren(std::vector<Node*>& nodes, Make make, node::BaseNode* parent, const juce::XmlElement& element,
                  const char* tag, const QString& version, LoadErrors& errors)
{
    // The old nodes go even if reading then fails, and the nodes read before the failing one stay
    // in the list.
    deleteAll(nodes);
    for (const auto* child : element.getChildWithTagNameIterator(tag)) {
        std::unique_ptr<Node> node(make());
        if (!node->fromXml(child, version, errors))
            return false;
        appendAndAnnounce(nodes, node.release(), parent);
    }
    return true;
}

} // namespace

QString detectionModeText(int mode)
{
    return QString::fromLatin1(mode >= 0 && mode <= MinMax ? modeTexts[mode] : modeTexts[Narrow]);
}

int detectionModeFromText(const QString& text)
{
    static const int order[] = {Narrow, Wide, Avg, MinMax, Sweep};
    for (int mode : order)
        if (text.compare(QLatin1String(modeTexts[mode]), Qt::CaseInsensitive) == 0)
            return mode;
    return Narrow;
}

Venue::Venue(node::BaseNode* parent)
    : ModelNode(parent)
    , drawings_(this)
    , displayNode_(new SplDisplayNode(this))
    , splPosition_(new SplPosition(this))
{
}

Venue::~Venue()
{
    // The venue's own removal is announced while its children still exist; only then are they
    // deleted.
    beginDestruction();
    notifyRemoved();
    deleteAll(meshes_);
    deleteAll(snapshots_);
    deleteAll(spotMeasures_);
    deleteAll(surfaces_);
    delete displayNode_;
    displayNode_ = nullptr;
    delete splPosition_;
    splPosition_ = nullptr;
}

// The drawings and splPosition_ are not among the children, so a walk over the node tree does not
// meet them here.
std::vector<node::BaseNode*> Venue::getChildren() const
{
    std::vector<node::BaseNode*> result(surfaces_.begin(), surfaces_.end());
    result.insert(result.end(), spotMeasures_.begin(), spotMeasures_.end());
    result.insert(result.end(), snapshots_.begin(), snapshots_.end());
    result.insert(result.end(), meshes_.begin(), meshes_.end());
    result.push_back(displayNode_);
    return result;
}

std::vector<Surface*> Venue::allSurfaces() const
{
    std::vector<Surface*> result;
    for (Surface* surface : surfaces_) {
        result.push_back(surface);
        // surfaces_ holds only the head of a chain; the segments behind it are reached through
        // next() and follow their head directly in the result.
        if (auto* segment = dynamic_cast<SimpleSurface*>(surface))
            for (SimpleSurface* next = segment->next(); next; next = next->next())
                result.push_back(next);
    }
    return result;
}

void Venue::addSurface(Surface* surface)
{
    if (surface->name().isEmpty()) {
        const std::vector<Surface*> present = allSurfaces();
        // Only an unnamed surface is given the front of house this way. One that comes with a name
        // into an empty venue keeps its own setting.
        if (present.empty() && !surface->isFoh()) {
            surface->setFoh(true);
            surface->notifyChanged(true, false);
        }
        surface->setName(freeSurfaceName(present));
    }
    surfaces_.push_back(surface);
    // Has to follow the push_back, because fohSurface searches the list and the new surface may be
    // the first to carry the front of house.
    foh_.update(fohSurface());
    notifyChanged(true, false);
    surface->setParent(this);
    surface->notifyAdded();
}

// Takes its starting state from the venue as it is now. Surfaces added or removed later without
// passing through take would leave the free number and the front of house out of date.
Venue::SurfaceAdding::SurfaceAdding(const Venue& venue)
    : foh_(venue.fohSurface())
    , nonePresent_(venue.surfaces_.empty())
{
    for (const Surface* surface : venue.allSurfaces())
        markName(surface->name());
}

void Venue::SurfaceAdding::markName(const QString& name)
{
    const int number = numberOfSurfaceName(name);
    if (number <= 0)
        return;
    numbersTaken_.insert(number);
    // Moves past every number already taken and never back. With 1 and 3 taken the free number is
    // 2; once 2 is marked it jumps to 4. Over a whole run of additions each number is passed once.
    while (numbersTaken_.count(freeNumber_) != 0)
        ++freeNumber_;
}

QString Venue::SurfaceAdding::freeName() const
{
    return numberedSurfaceName(freeNumber_);
}

void Venue::SurfaceAdding::take(Surface* surface)
{
    markName(surface->name());
    // The first carrier is kept, which matches fohSurface because new surfaces go to the end of
    // the list.
    if (!foh_ && surface->isFoh())
        foh_ = surface;
    nonePresent_ = false;
}

// As the one-surface addSurface, with what it would look for among all surfaces
// followed by the adding.
void Venue::addSurface(Surface* surface, SurfaceAdding& adding)
{
    if (surface->name().isEmpty()) {
        if (adding.nonePresent() && !surface->isFoh()) {
            surface->setFoh(true);
            surface->notifyChanged(true, false);
        }
        surface->setName(adding.freeName());
    }
    // Comes after the naming and the front-of-house flag, since it records both, and before the
    // placement update, which reads the surface recorded here.
    adding.take(surface);
    surfaces_.push_back(surface);
    foh_.update(adding.fohSurface());
    notifyChanged(true, false);
    surface->setParent(this);
    surface->notifyAdded();
}

void Venue::removeSurface(Surface* surface)
{
    const auto found = std::find(surfaces_.begin(), surfaces_.end(), surface);
    if (found == surfaces_.end())
        return;
    surfaces_.erase(found);
    delete surface;
    // The surface has left the list by now, so the next carrier in list order takes over, or null
    // if there is none.
    foh_.update(fohSurface());
    notifyChanged(false, true);
}

Surface* Venue::fohSurface() const
{
    const auto found = std::find_if(surfaces_.begin(), surfaces_.end(), [](const Surface* s) { return s->isFoh(); });
    return found == surfaces_.end() ? nullptr : *found;
}

void Venue::addSpotMeasure(SpotMeasure* spotMeasure)
{
    appendAndAnnounce(spotMeasures_, spotMeasure, this);
}

void Venue::removeSpotMeasure(SpotMeasure* spotMeasure)
{
    const auto found = std::find(spotMeasures_.begin(), spotMeasures_.end(), spotMeasure);
    if (found == spotMeasures_.end())
        return;
    spotMeasures_.erase(found);
    // Its destructor announces the removal, so that a selection or a view holding it
    // lets go before it is gone.
    delete spotMeasure;
}

void Venue::addSpectrumSnapshot(SpectrumSnapshot* snapshot)
{
    appendAndAnnounce(snapshots_, snapshot, this);
}

void Venue::removeSpectrumSnapshot(SpectrumSnapshot* snapshot)
{
    const auto found = std::find(snapshots_.begin(), snapshots_.end(), snapshot);
    if (found == snapshots_.end())
        return;
    snapshots_.erase(found);
    delete snapshot;
}

void Venue::addMesh(Mesh* mesh)
{
    appendAndAnnounce(meshes_, mesh, this);
}

void Venue::removeMesh(Mesh* mesh)
{
    const auto found = std::find(meshes_.begin(), meshes_.end(), mesh);
    if (found == meshes_.end())
        return;
    meshes_.erase(found);
    delete mesh;
}

void Venue::setDistanceToFOH(float distance)
{
    // NaN compares unequal to the present distance, so it takes the isfinite test to turn it away,
    // as it does infinities.
    if (distance == fohOffset_.x || !std::isfinite(distance))
        return;
    // Unlike setFohPosition, this stores x alone and does not bring the offset onto the surface's
    // plane.
    fohOffset_.x = distance;
    foh_.setPosition(fohSurface(), fohOffset_);
    if (foh_.isChanged())
        notifyChanged(true, false);
}

void Venue::setFohX(float x)
{
    // The new point still goes through the projection in setFohPosition, so on a tilted surface x
    // and the height can end up different from what was passed.
    setFohPosition({x, fohOffset_.y, fohOffset_.z});
}

void Venue::setFohY(float y)
{
    setFohPosition({fohOffset_.x, y, fohOffset_.z});
}

void Venue::setFohPosition(const Point3D& point)
{
    if (!isFinitePoint(point))
        return;
    // A point off the surface is brought onto its plane along the normal.
    const Surface* surface = fohSurface();
    Point3D onPlane = point;
    if (surface) {
        const Plane3D polygon = surface->polygon();
        const Point3D normal = polygon.unitNormal();
        // Subtracts the signed distance from the plane along the unit normal. For a plane through
        // (0, 0, 1) with normal (0, 0, 1), the point (4, 2, 3) lies 2 above it and becomes (4, 2,
        // 1). Without a front-of-house surface the point is used as given.
        onPlane = point - normal * (point - polygon.corner(0)).dot(normal);
    }
    if (onPlane == fohOffset_)
        return;
    // The distances saved are the point asked for; the desk stands where the
    // surface lets it.
    fohOffset_ = onPlane;
    // Copied before setPosition overwrites it. The offset can change while the desk stays where it
    // is, and then no notice is sent.
    const Point3D before = foh_.position();
    foh_.setPosition(surface, fohOffset_);
    if (foh_.position() != before)
        notifyChanged(true, false);
}

void Venue::setEarHeightForAllSurfaces(double height)
{
    const double clamped = std::clamp(height, 0.0, 100000.0);
    for (Surface* surface : surfaces_) {
        auto* quad = dynamic_cast<QuadSurface*>(surface);
        // The comparison uses the clamped height: a request for -5 becomes 0, and a surface
        // already at 0 is left alone and sends no notice.
        if (!quad || quad->isMovementLocked() || quad->earHeight() == clamped)
            continue;
        quad->setEarHeight(clamped);
        quad->notifyChanged(false, true);
    }
}

float Venue::displayFrequency() const
{
    return displayNode_->frequency();
}

void Venue::setDisplayFrequencyIndex(int index)
{
    displayNode_->setFrequencyIndex(index);
}

void Venue::setDisplayMode(int bandType)
{
    if (bandType == displayNode_->bandType())
        return;
    displayNode_->changeBandType(bandType);
    displayNode_->notifyChanged(false, true);
}

QRectF Venue::boundingRect(bool withDrawings, const ProjectionKey& key) const
{
    QRectF surfacesRect;
    for (const Surface* surface : allSurfaces())
        surfacesRect = surfacesRect.united(grown(surface->viewBounds(key)));
    if (withDrawings)
        for (const Drawing* drawing : drawings_.drawings())
            if (drawing->plane() == key)
                surfacesRect = surfacesRect.united(grown(drawing->viewBounds(key)));
    QRectF pointsRect;
    for (const SpotMeasure* spotMeasure : spotMeasures_) {
        // A spot measure counts as a square of side 0.25 around its point, the same margin grown
        // gives: x = 3 covers 2.875 to 3.125. With nothing to show the result is a null rectangle.
        const Point2D p = spotMeasure->position().toPoint2D(key);
        pointsRect = pointsRect.united(QRectF(p.x - 0.125, p.y - 0.125, 0.25, 0.25));
    }
    return surfacesRect.united(pointsRect);
}

void Venue::copyFrom(const Venue& other)
{
    copyNodeFrom(other);
    fohOffset_ = other.fohOffset_;
    foh_ = other.foh_;
    // Set after the assignment, which brings the other venue's mark along, so that this venue's
    // desk counts as changed whatever the other's state was.
    foh_.setChanged(true);
    maxSpl_ = other.maxSpl_;
    minSpl_ = other.minSpl_;
    temperature_ = other.temperature_;
    humidity_ = other.humidity_;
    camera_ = other.camera_;
    // Of the plain values copied here only the detection mode sends a notice of its own, and only
    // when it differs.
    if (venueDetection_ != other.venueDetection_) {
        venueDetection_ = other.venueDetection_;
        notifyChanged(false, true);
    }
    displayNode_->copyFrom(*other.displayNode_);
    splPosition_->copyFrom(*other.splPosition_);

    // The other must be a different venue, because this one's surfaces are deleted before the
    // clones are made.
    deleteAll(surfaces_);
    SurfaceAdding adding(*this);
    for (const Surface* surface : other.surfaces_)
        addSurface(surface->clone(), adding);
    drawings_.clear();
    drawings_.copyDrawingsFrom(other.drawings_);
    drawings_.setParent(this);

    // Matched by index and not by identity: the first spot measure here takes the values of the
    // first one there, so a pointer held elsewhere may afterwards show a different measure's data.
    matchByIndex(
        spotMeasures_, other.spotMeasures_, [this] { return new SpotMeasure(this, QString()); },
        [this](SpotMeasure* spotMeasure) { addSpotMeasure(spotMeasure); });
    matchByIndex(
        snapshots_, other.snapshots_, [this] { return new SpectrumSnapshot(this); },
        [this](SpectrumSnapshot* snapshot) { addSpectrumSnapshot(snapshot); });
}

std::unique_ptr<juce::XmlElement> Venue::toXml() const
{
    auto element = elementWithNode("venue");
    // Only x and y of the offset are written; reading sets the height to 0 and lets the placement
    // work from there.
    element->setAttribute("distanceToFOH", numberText(fohOffset_.x));
    element->setAttribute("distanceYToFOH", numberText(fohOffset_.y));
    element->setAttribute("maxSpl", numberText(maxSpl_));
    element->setAttribute("minSpl", numberText(minSpl_));
    element->setAttribute("temperature", numberText(temperature_));
    element->setAttribute("humidity", numberText(humidity_));
    QStringList camera;
    // Fixed notation with nine decimals, joined by '|'. Reading accepts the list only if it has
    // exactly as many parts as camera_, so a change of the array's size makes older entries be
    // passed over.
    for (float value : camera_)
        camera.append(QString::number(double(value), 'f', 9));
    element->setAttribute("camera", toJuceString(camera.join(QLatin1Char('|'))));
    element->setAttribute("venueDetection", toJuceString(detectionModeText(venueDetection_)));
    ChildElements children;
    for (const Surface* surface : surfaces_)
        children.push_back(surface->toXml());
    for (const SpotMeasure* spotMeasure : spotMeasures_)
        children.push_back(spotMeasure->toXml());
    for (const SpectrumSnapshot* snapshot : snapshots_)
        children.push_back(snapshot->toXml());
    for (const Mesh* mesh : meshes_)
        children.push_back(mesh->toXml());
    children.push_back(displayNode_->toXml());
    for (const Drawing* drawing : drawings_.drawings())
        children.push_back(drawing->toXml());
    appendChildElements(*element, children);
    return element;
}

// Only the corners of a legacy chain are kept: each segment becomes a quad surface
// named anew. The chain is read on its own, out of the document, and goes once its
// quads are in: no one hears of the chain, only of its quads.
bool Venue::readLegacySurface(const juce::XmlElement& element, const QString& version, LoadErrors& errors,
                              SurfaceAdding& adding)
{
    const auto chain = std::make_unique<SimpleSurface>();
    // The chain is read as a whole before its first quad is added, so a failure here leaves no
    // quads of it behind.
    if (!chain->fromXml(&element, version, errors))
        return false;
    for (const Plane3D& corners : chain->chainPolygons()) {
        // A segment the quad refuses (degenerate, damaged or too large) would
        // otherwise turn into a default surface.
        if (!QuadSurface::acceptsCorners(corners))
            continue;
        auto* quad = new QuadSurface(this);
        // The corners are set before the quad is added, so that its notices go out with the final
        // shape. The shared adding lets the quads of several chains continue one numbering.
        quad->setCorners(corners);
        addSurface(quad, adding);
    }
    return true;
}

bool Venue::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    // A missing element counts as success and leaves the venue as it was.
    if (!element)
        return true;
    readNodeChild(*element, version, errors);
    // The fallbacks 120 and 60 differ from the 130 and 80 a new venue starts with.
    maxSpl_ = readStrictFloat(*element, "maxSpl", 120.0f);
    minSpl_ = readStrictFloat(*element, "minSpl", 60.0f);
    temperature_ = readStrictFloat(*element, "temperature", 25.0f);
    humidity_ = readStrictFloat(*element, "humidity", 50.0f);
    const QStringList camera = fromJuceString(element->getStringAttribute("camera")).split(QLatin1Char('|'));
    // With any other number of parts the present camera is kept whole. With the right number, a
    // part that cannot be read becomes 0 while the others are used.
    if (camera.size() == int(camera_.size()))
        for (size_t i = 0; i < camera_.size(); ++i)
            camera_[i] = strictFloat(camera[int(i)]).value_or(0.0f);
    venueDetection_ = detectionModeFromText(fromJuceString(element->getStringAttribute("venueDetection")));

    deleteAll(surfaces_);
    SurfaceAdding adding(*this);
    // Chains are read before the quads wherever they stand in the document, so their quads come
    // first in the list and in the choice of the front of house.
    for (const auto* legacy : element->getChildWithTagNameIterator("surface"))
        if (!readLegacySurface(*legacy, version, errors, adding))
            return false;
    for (const auto* quadElement : element->getChildWithTagNameIterator("surface_quad")) {
        auto* quad = new QuadSurface(this);
        if (quad->fromXml(quadElement, version, errors))
            addSurface(quad, adding);
        else
            delete quad;
    }

    // Placed only now that the surfaces are in, because the desk's position depends on which of
    // them carries the front of house.
    fohOffset_ = {readStrictFloat(*element, "distanceToFOH", 0.0f),
                  readStrictFloat(*element, "distanceYToFOH", 0.0f), 0.0f};
    foh_.setPosition(fohSurface(), fohOffset_);

    const auto newSpotMeasure = [this] { return new SpotMeasure(this, QString()); };
    const auto newSnapshot = [this] { return new SpectrumSnapshot(this); };
    const auto newMesh = [this] { return new Mesh(this, QString(), QString()); };
    // The first failure ends the reading: the lists after it, the display node and the drawings
    // keep their earlier contents, while the surfaces have already been replaced.
    if (!readChildren(spotMeasures_, newSpotMeasure, this, *element, "spotmeasure", version, errors)
        || !readChildren(snapshots_, newSnapshot, this, *element, "spectrumsnapshot", version, errors)
        || !readChildren(meshes_, newMesh, this, *element, "mesh", version, errors))
        return false;
    displayNode_->fromXml(element->getChildByName("splDisplay"), version, errors);
    // A drawing that fails is left out and the rest are read, so that one damaged
    // drawing does not cost the ones after it at the next save.
    drawings_.clear();
    for (const auto* drawingElement : element->getChildWithTagNameIterator("drawing")) {
        auto drawing = std::make_unique<Drawing>();
        // Ownership passes to the drawings only after a successful read; otherwise the pointer
        // deletes the drawing at the end of the pass.
        if (drawing->fromXml(drawingElement, version, errors))
            drawings_.addDrawing(drawing.release());
    }
    notifyChanged(false, true);
    return true;
}

} // namespace zok
