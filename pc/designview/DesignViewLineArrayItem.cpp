// The cabinet item's life: what it hears of the document, the selection and the
// settings, and the deferred update of its geometry, aiming line, transparency and
// rigging state.

#include "designview/DesignViewLineArrayItem.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewLanding.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionImage.h"
#include "definitions/GeometricData.h"
#include "definitions/MeshData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/RiggingLoad.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"
#include "model/Surface.h"

#include <QColor>
#include <QFileInfo>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int faceCount = 6;
// This face borrows picture index 3 when index 4 is absent, and its texture corners are taken in a
// swapped order.
constexpr int mirroredFace = 3;
// Rated limits hold at this design factor.
constexpr float referenceDesignFactor = 10.0f;
// A hole counts as near a limit from this share of it onwards.
constexpr float nearShare = 0.9f;
const QColor warningRed(220, 0, 0);
const QColor nearYellow(215, 215, 0);

// A muted equalizer that is disabled does not count, and neither does a null one, so callers can
// pass an optional equalizer untested.
bool enabledAndMuted(const Equalizer* equalizer)
{
    return equalizer && equalizer->isEnabled() && equalizer->isMuted();
}

} // namespace

// The item must be non-null and already sit in a document tree, because its root is used right
// away. Geometry is left to the deferred update, so the box faces, position and aiming probe hold
// their defaults until handleAsyncUpdate() has run.
DesignViewLineArrayItem::DesignViewLineArrayItem(AbstractDesignView* view, LineArrayItem* item, QStatusBar* statusBar)
    : DesignViewItem(view), AssImpMesh(view), item_(item), statusBar_(statusBar), root_(item->getRoot())
{
    readAimingSetting();
    readSpeakerKind();
    WorkspaceSettings::instance()->addChangeListener(this);
    updateSelectionFlags();
    root_->addListener(this);
    triggerAsyncUpdate(0, 0);
    // Repaints once the mesh reports that it is loaded; the deferred update only names the mesh.
    connect(signaler(), &AssImpMeshSignaler::meshLoaded, this, &DesignViewItem::update);
}

DesignViewLineArrayItem::~DesignViewLineArrayItem()
{
    // The textures belong to the view's context.
    if (view()->isValid())
        view()->makeCurrent();
    releaseMeshTextures();
    // Id 0 marks a face without a texture, so there is nothing to release for it.
    for (GLuint id : faceTextures_)
        if (id != 0)
            DesignViewItem::releaseTexture(id);
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    // Null here means detach() has already unregistered from the root; otherwise the item goes
    // first and has to unregister now.
    if (root_)
        root_->removeListener(this);
}

// Cuts the tie to the document when the cabinet or something above it is removed. This display
// item can outlive its node, so the event handlers and the deferred update test for a null item_
// before using it. A second call changes nothing.
void DesignViewLineArrayItem::detach()
{
    if (root_)
        root_->removeListener(this);
    root_ = nullptr;
    item_ = nullptr;
}

ModelNode* DesignViewLineArrayItem::modelNode() const
{
    return item_;
}

bool DesignViewLineArrayItem::isTransparent() const
{
    return transparent_;
}

float DesignViewLineArrayItem::paintDepth() const
{
    // The position is the one cached by the last deferred update, so the depth follows a moved
    // cabinet once that update has run.
    return item_ ? cameraDepthKey(*view(), position_) : DesignViewItem::paintDepth();
}

DesignViewItem::PaintRole DesignViewLineArrayItem::paintRole() const
{
    return ModulePaint;
}

// Caches what the drawing and the aiming line depend on. It is read again after a structural
// change of the item or its parent, and needs a non-null item_.
void DesignViewLineArrayItem::readSpeakerKind()
{
    hasSpeaker_ = item_->speaker() != nullptr;
    isSubwoofer_ = item_->isSubwoofer();
}

void DesignViewLineArrayItem::readAimingSetting()
{
    const auto* array = dynamic_cast<const LineArray*>(item_->parent());
    // An array with a steerable item shows no aiming lines, whatever the setting says. Callers
    // make sure that item_ is not null.
    showAimingLines_ = array && !array->hasSteerableItem()
                       && WorkspaceSettings::instance()->value(QStringLiteral("aimingLines")).toBool();
}

AbstractLineArray* DesignViewLineArrayItem::movedNode() const
{
    if (!item_)
        return nullptr;
    if (LineArrayGroup* group = findParentLineArrayGroup(item_))
        return group;
    return item_->parentArray();
}

int DesignViewLineArrayItem::designFactor() const
{
    return designFactorSetting();
}

// The list stays empty for a detached item or one without an array, so callers loop over it
// without a test of their own.
std::vector<RiggingLoadPoint> DesignViewLineArrayItem::holes() const
{
    std::vector<RiggingLoadPoint> loads;
    if (const LineArray* array = item_ ? item_->parentArray() : nullptr)
        array->holeForces(item_, loads);
    return loads;
}

// With a rated load of 1000 and a design factor of 8, k is 1.25 and the upper limit 1250: a force
// of 1125 is near it, 1250 is over. The lower side works with negative loads: for a limit of -200,
// a force of -180 is near and -200 is over.
int DesignViewLineArrayItem::holeState(const RiggingLoadPoint& hole, int designFactor, bool tooManyBelow)
{
    const float force = hole.force;
    // A NaN would fail every comparison below and come out as within limits, so a force that is
    // not finite is reported as over.
    if (!std::isfinite(force))
        return OverLimit;
    // A design factor below 1 counts as 1, which also keeps the division away from zero.
    const float k = hole.groundUp ? 1.0f : referenceDesignFactor / float(std::max(1, designFactor));
    const float upper = k * hole.ratedLoad;
    const float lower = k * hole.minimumLoad;
    const bool hasUpper = hole.ratedLoad != 0.0f;
    const bool hasLower = hole.minimumLoad != 0.0f;
    if ((hasUpper && force >= upper) || (hasLower && force <= lower) || tooManyBelow)
        return OverLimit;
    if ((hasUpper && force >= nearShare * upper) || (hasLower && force <= nearShare * lower))
        return NearLimit;
    return WithinLimits;
}

const DefinitionImage* DesignViewLineArrayItem::faceImage(const ZokDefinitionFile& product, int face)
{
    const auto withIndex = [&product](int index) -> const DefinitionImage* {
        for (const DefinitionImage& image : product.images)
            if (image.view == index)
                return &image;
        return nullptr;
    };
    const DefinitionImage* image = withIndex(face + 1);
    // Index 3 is also the one face 2 asks for, so both faces then show the same picture.
    if (!image && face == mirroredFace)
        image = withIndex(mirroredFace);
    return image;
}

Plane3D DesignViewLineArrayItem::faceTextureQuad(const ZokDefinitionFile& product, int face)
{
    const GeometricData* box = product.geometricData.get();
    if (!box || box->corners.size() != 8)
        return Plane3D({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
    static constexpr int plain[4] = {1, 5, 4, 0};
    static constexpr int mirrored[4] = {5, 1, 0, 4};
    // The mirrored order exchanges corner 1 with 5 and corner 4 with 0, which flips the picture on
    // that face. The order must match the one in which the face's own corners are drawn.
    const int* order = face == mirroredFace ? mirrored : plain;
    float minX = box->corner(order[0]).x, maxX = minX, minZ = box->corner(order[0]).z, maxZ = minZ;
    for (int i = 1; i < 4; ++i) {
        const Point3D c = box->corner(order[i]);
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
    }
    // Maps a coordinate into 0 to 1: with x running from -400 to 400, a corner at 200 gets 0.75. A
    // box with no extent along an axis yields 0 instead of a division by zero.
    const auto fraction = [](float value, float low, float high) { return high > low ? (value - low) / (high - low) : 0.0f; };
    Point3D corners[4];
    for (int i = 0; i < 4; ++i) {
        const Point3D c = box->corner(order[i]);
        corners[i] = Point3D(fraction(c.x, minX, maxX), fraction(c.z, minZ, maxZ), 0.0f);
    }
    return Plane3D(corners[0], corners[1], corners[2], corners[3]);
}

// The order of the tests is the priority: an excluded item and a rigging state near or over its
// limit hide the selection colour, so a warning stays visible on a selected cabinet.
QColor DesignViewLineArrayItem::fillColour() const
{
    if (item_ && item_->excluded)
        return warningRed;
    if (riggingState_ == NearLimit)
        return nearYellow;
    if (riggingState_ == OverLimit)
        return warningRed;
    if (itemSelected_ || itemOrAncestorSelected_)
        return view()->palette().color(QPalette::Highlight);
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

// Works out three flags from the whole selection: the item itself, a node the item has as
// ancestor, and a node somewhere in the item's array or group. The last one decides whether the
// aiming line is computed. A detached item clears all three.
bool DesignViewLineArrayItem::updateSelectionFlags()
{
    bool selected = false, ancestorSelected = false, touched = false;
    const LineArray* array = item_ ? item_->parentArray() : nullptr;
    const LineArrayGroup* group = array ? findParentLineArrayGroup(array) : nullptr;
    if (item_)
        for (const ModelNode* node : SelectionManager::instance()->selectedModelNodes()) {
            selected = selected || node == item_;
            ancestorSelected = ancestorSelected || item_->hasAncestor(node);
            touched = touched || (array && node->hasAncestor(array)) || (group && node->hasAncestor(group));
        }
    // The comparison has to come before the members are overwritten, or no change would ever be
    // reported.
    const bool changed =
        selected != itemSelected_ || ancestorSelected != itemOrAncestorSelected_ || touched != arrayTouched_;
    itemSelected_ = selected;
    itemOrAncestorSelected_ = ancestorSelected;
    arrayTouched_ = touched;
    return changed;
}

void DesignViewLineArrayItem::selectionChanged(int, node::BaseNode*)
{
    if (!updateSelectionFlags())
        return;
    // The aiming line is computed only for a touched array, so a new selection may need the
    // deferred update as well as a repaint.
    triggerAsyncUpdate(0, 0);
    update();
}

void DesignViewLineArrayItem::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (!item_ || source != WorkspaceSettings::existingInstance())
        return;
    const auto* array = dynamic_cast<const LineArray*>(item_->parent());
    if (!array || array->hasSteerableItem())
        return;
    const bool shown = showAimingLines_;
    readAimingSetting();
    if (shown == showAimingLines_)
        return;
    // A line that is already computed only has to be shown or hidden; otherwise the deferred
    // update has to compute it first.
    if (aimLineReady_)
        update();
    else
        triggerAsyncUpdate(0, 0);
}

void DesignViewLineArrayItem::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!item_)
        return;
    const node::BaseNode* source = notice.source;
    // The removal of any ancestor takes this cabinet out of the document too. This test comes
    // first so that none of the later branches works on a removed node.
    if (notice.kind == node::BaseNode::Notice::Removed && source && (source == root_ || item_->hasAncestor(source))) {
        detach();
        update();
        return;
    }
    const bool structural = (notice.flags & node::BaseNode::Notice::Structural) != 0;
    // A structural change may have exchanged the speaker, so its kind is read again before the
    // geometry is rebuilt.
    if (structural && (source == item_ || source == item_->parent())) {
        readSpeakerKind();
        geometryReady_ = false;
        triggerAsyncUpdate(0, 0);
        return;
    }
    if (source == item_) {
        geometryReady_ = false;
        triggerAsyncUpdate(0, 0);
        return;
    }
    if (dynamic_cast<const Surface*>(source)) {
        if (structural) {
            // The line lands anew on the surfaces as they are now.
            aimLineReady_ = false;
            triggerAsyncUpdate(0, 0);
        }
        return;
    }
    const LineArray* array = item_->parentArray();
    const LineArrayGroup* group = array ? findParentLineArrayGroup(array) : nullptr;
    const Speaker* speaker = item_->speaker();
    // Markings and mute states change the transparency, not the shape. The geometry stays marked
    // as ready, so the update only rechecks the transparency and the rigging.
    if (dynamic_cast<const Model*>(source) || (speaker && source == speaker->equalizer())
        || (array && source == array->equalizer()) || (group && source == group->equalizer()))
        triggerAsyncUpdate(0, 0);
}

// Rebuilds what is out of date, in order of dependence: geometry with the aiming probe, then the
// aiming line, then transparency and rigging state. The ready flags let several notices share one
// pass. An update still pending when the item is detached ends at the first test.
void DesignViewLineArrayItem::handleAsyncUpdate()
{
    LineArray* array = item_ ? item_->parentArray() : nullptr;
    if (!array)
        return;
    bool changed = false;
    if (!geometryReady_) {
        // The line starts from the probe set below, so new geometry makes the old landing point
        // invalid.
        aimLineReady_ = false;
        boxFaces_ = item_->boxPlanes(true);
        position_ = array->itemPosition(item_, true);
        const ZokDefinitionFile* product = item_->definition();
        if (product && product->meshData)
            setMeshName(item_->productName(), QFileInfo(product->meshData->file).suffix());
        else
            setMeshName(QString(), QString());
        if (hasSpeaker_ && !isSubwoofer_) {
            const Point3D start = item_->faceCenter(true);
            // A tilt stored on the item takes precedence over the one the array gives.
            const float tilt = item_->hasStoredTilt() ? float(item_->storedTilt()) : array->itemTilt(item_, true);
            // The probe starts as a vector along +x and is turned by roll, tilt and azimuth, so a
            // cabinet with all three at zero aims along +x.
            Point3D direction(probeLength, 0.0f, 0.0f);
            direction.rotate(array->itemRoll(item_, true), tilt, array->itemAzimuth(item_, true));
            aimProbe_ = Line3D(start, start + direction);
        }
        geometryReady_ = true;
        changed = true;
    }
    // Landing the probe on the surfaces is put off until the line is wanted: the setting is on and
    // something in the array or group is selected.
    if (showAimingLines_ && !aimLineReady_ && arrayTouched_) {
        computeAimLine();
        changed = true;
    }
    // The call stands left of the || so that it runs even when changed is already true; the other
    // way round it would be skipped.
    changed = updateTransparency() || changed;
    changed = updateRiggingState() || changed;
    if (changed)
        update();
}

void DesignViewLineArrayItem::computeAimLine()
{
    if (hasSpeaker_ && !isSubwoofer_) {
        const Landing landing = landOnSurfaces(aimProbe_, item_);
        aimLine_ = landing.line;
        aimNormal_ = landing.normal;
        aimHit_ = landing.hit;
    }
    // Also set for cabinets that get no line, so that the update does not come back here for them;
    // hasAimLine() still answers false.
    aimLineReady_ = true;
}

// Marked arrays take precedence: if there are any and this one is not among them, the cabinet is
// transparent. Otherwise a muting equalizer on the array, the group or the speaker makes it so.
// Returns whether the state changed.
bool DesignViewLineArrayItem::updateTransparency()
{
    const Model* model = item_->findModel();
    const LineArray* array = item_->parentArray();
    if (!model || !array)
        return false;
    const LineArrayGroup* group = findParentLineArrayGroup(array);
    const std::set<const AbstractLineArray*> subset = model->markedArrays();
    bool transparent = false;
    if (!subset.empty() && subset.count(array) == 0)
        transparent = true;
    else
        transparent = (!(isSubwoofer_ && array->usesGroundStackPlate()) && enabledAndMuted(array->equalizer()))
                      || (group && enabledAndMuted(group->equalizer()))
                      || (hasSpeaker_ && item_->speaker() && enabledAndMuted(item_->speaker()->equalizer()));
    if (transparent == transparent_)
        return false;
    transparent_ = transparent;
    return true;
}

bool DesignViewLineArrayItem::updateRiggingState()
{
    const LineArray* array = item_->parentArray();
    // A warning for the array as a whole is shown on its first cabinet, not on all of them.
    int state = array->firstItem() == item_ && array->hasRiggingWarning() ? OverLimit : WithinLimits;
    const int factor = designFactor();
    const bool tooManyBelow = item_->tooManyItemsBelow();
    for (const RiggingLoadPoint& hole : holes())
        state = std::max(state, holeState(hole, factor, tooManyBelow));
    if (state == riggingState_)
        return false;
    riggingState_ = state;
    return true;
}

// Finds a picture by the name a mesh or image entry gives it, first as written, then by its file
// name alone. The result is 0 if the product has no such entry or its picture cannot be had.
GLuint DesignViewLineArrayItem::loadTexture(const QString& name)
{
    const ZokDefinitionFile* product = item_ ? item_->definition() : nullptr;
    if (!product)
        return 0;
    const auto entryNamed = [product](const QString& wanted) {
        for (const DefinitionImage& image : product->images)
            if (image.file == wanted)
                return wanted;
        if (product->meshData && product->meshData->textures.contains(wanted))
            return wanted;
        return QString();
    };
    QString entry = entryNamed(name);
    if (entry.isEmpty()) {
        // The name may carry a path with either kind of slash: "maps/front.png" is looked up again
        // as "front.png". Without a slash the index is -1 and the whole name is tried once more.
        const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        entry = entryNamed(name.mid(slash + 1));
    }
    const QImage* image = entry.isEmpty() ? nullptr : product->packageImage(entry);
    return image ? view()->textureForImage(image) : 0;
}

void DesignViewLineArrayItem::releaseTexture(GLuint id)
{
    // The base class has to be named here; an unqualified call would end up in this method again
    // without end.
    DesignViewItem::releaseTexture(id);
}

} // namespace zok
