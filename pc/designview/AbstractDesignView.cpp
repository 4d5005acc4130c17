/*
 * Manages the items, camera aim and image textures of a 3-D view, and finds the item under the
 * mouse. A pick runs from itemAt through pickRay to aimCamera, which gathers the view's current
 * state into one Aim for the camera, so the ray matches the present size and mode. The item list
 * lives in the camera object and its order matters: later items win ties. Textures are cached per
 * QImage address and counted per GL id, and the last release frees them.
 */
#include "designview/AbstractDesignView.h"

#include "designview/DesignViewCamera.h"
#include "designview/DesignViewItem.h"

#include <QImage>
#include <QOpenGLTexture>
#include <QPixmap>

#include <algorithm>

namespace zok {

// The first number is the plane type; 3 is taken by slicePlaneType, whose planes viewPlane builds
// on demand.
const ViewProjection AbstractDesignView::topPlane{0, 0.0f, 0.0f, 0.0f};
const ViewProjection AbstractDesignView::sidePlane{1, 0.0f, 0.0f, 0.0f};
const ViewProjection AbstractDesignView::frontPlane{2, 0.0f, 0.0f, 0.0f};

AbstractDesignView::AbstractDesignView(QWidget* parent, const QGLWidget* shareWidget, Qt::WindowFlags flags)
    : QGLWidget(QGLFormat(QGL::SampleBuffers), parent, shareWidget, flags), camera_(new DesignViewCamera)
{
    camera_->view = this;
    // Otherwise the QPainter opened for the overlays would fill the widget's background over the
    // finished 3-D scene.
    setAutoFillBackground(false);
    setCursor(Qt::ArrowCursor);
}

AbstractDesignView::~AbstractDesignView()
{
    // Items go first, while the camera that holds their list and the texture counts they may give
    // back to still exist.
    clearItems();
    delete camera_;
    camera_ = nullptr;
    textureRefs.clear();
    // The textures belong to this widget's context, which must be current to free them.
    if (!texturesByImage.empty() && isValid())
        makeCurrent();
    // Frees what is still cached whatever its count was, since the counts are already gone.
    for (const auto& entry : texturesByImage) {
        entry.second->release();
        entry.second->destroy();
        delete entry.second;
    }
    texturesByImage.clear();
}

bool AbstractDesignView::setViewMode(int mode)
{
    // A refused or unchanged mode ends here, without notifying items or repainting.
    if (!ViewMode::setViewMode(mode))
        return false;
    // Loops over a copy of the list, so an item that adds another one in viewModeChanged does not
    // invalidate the iteration.
    for (DesignViewItem* item : items())
        item->viewModeChanged();
    update();
    return true;
}

bool AbstractDesignView::isArrayPreview() const
{
    return false;
}

bool AbstractDesignView::isVenueView() const
{
    return false;
}

void AbstractDesignView::resetCamera()
{
    camera_->reset();
}

bool AbstractDesignView::isMovementLocked() const
{
    return false;
}

Model* AbstractDesignView::document() const
{
    return nullptr;
}

ViewProjection AbstractDesignView::viewPlane() const
{
    switch (viewMode()) {
    case Front:
        return frontPlane;
    case Side:
        return sidePlane;
    case Slice:
        // Built afresh on each call, so it follows the current slice point and angle.
        return {slicePlaneType, slicePoint_.x, slicePoint_.y, sliceAngle_};
    default:
        return topPlane;
    }
}

void AbstractDesignView::setCrossSectionCentre(float x, float y)
{
    slicePoint_.x = x;
    slicePoint_.y = y;
}

void AbstractDesignView::setCrossSectionAngle(float radians)
{
    sliceAngle_ = radians;
}

std::vector<DesignViewItem*> AbstractDesignView::items() const
{
    return camera_->items;
}

void AbstractDesignView::addItem(DesignViewItem* item)
{
    std::vector<DesignViewItem*>& list = camera_->items;
    // Array coverage goes in front of the first zone coverage: on equal pick distances
    // and paint keys the later item wins, and that is the zone.
    if (item->coverageRole() == DesignViewItem::ArrayCoverage) {
        const auto zone = std::find_if(list.begin(), list.end(), [](const DesignViewItem* other) {
            return other->coverageRole() == DesignViewItem::ZoneCoverage;
        });
        // With the list array A, zone Z, a new array B gives A, B, Z. Without any zone the search
        // returns end() and the item is appended.
        list.insert(zone, item);
        return;
    }
    list.push_back(item);
}

void AbstractDesignView::removeItem(DesignViewItem* item)
{
    std::vector<DesignViewItem*>& list = camera_->items;
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return;
    // Taken out before it is deleted, so the item's destructor does not find itself in the list.
    list.erase(found);
    delete item;
}

void AbstractDesignView::clearItems()
{
    // Emptied first, so that an item's destructor never finds itself or a deleted
    // item in the list.
    const std::vector<DesignViewItem*> list = std::move(camera_->items);
    camera_->items.clear();
    for (DesignViewItem* item : list)
        delete item;
}

// Looks the image up by address, not by content: two equal QImage objects get two textures, and an
// image changed in place keeps its old one. Each successful call must be matched by one
// releaseTexture.
GLuint AbstractDesignView::textureForImage(const QImage* image)
{
    // A texture without pixels would draw as garbage.
    if (!image || image->isNull())
        return 0;
    // Nor can the GL take a picture larger than its largest texture.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // If the query left the limit at 0, the size check is skipped rather than refusing every
    // image.
    if (largest > 0 && (image->width() > largest || image->height() > largest))
        return 0;
    auto found = texturesByImage.find(image);
    if (found == texturesByImage.end()) {
        // QImage stores its top row first while GL texture coordinates start at the bottom, so the
        // picture is flipped vertically.
        auto* texture = new QOpenGLTexture(image->mirrored(false, true), QOpenGLTexture::GenerateMipMaps);
        texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
        texture->setMagnificationFilter(QOpenGLTexture::Linear);
        found = texturesByImage.emplace(image, texture).first;
    }
    const GLuint id = found->second->textureId();
    if (id == 0)
        return 0;
    TextureReference& reference = textureRefs[id];
    // Two calls for one image return the same id and bring the count to 2; the first release
    // lowers it to 1 and the second frees the texture.
    ++reference.count;
    reference.image = image;
    return id;
}

int AbstractDesignView::textureReferences(GLuint id) const
{
    const auto found = textureRefs.find(id);
    return found == textureRefs.end() ? 0 : found->second.count;
}

// Gives back one hand-out. An unknown id, including 0, is ignored.
void AbstractDesignView::releaseTexture(GLuint id)
{
    const auto found = textureRefs.find(id);
    if (found == textureRefs.end())
        return;
    if (--found->second.count > 0)
        return;
    // Copied out because erasing the entry invalidates the iterator, and the image is the key to
    // the texture itself.
    const QImage* image = found->second.image;
    textureRefs.erase(found);
    // Items also give textures back outside a frame; freeing one needs the context.
    if (isValid() && QOpenGLContext::currentContext() != context()->contextHandle())
        makeCurrent();
    const auto texture = texturesByImage.find(image);
    if (texture == texturesByImage.end())
        return;
    texture->second->release();
    texture->second->destroy();
    delete texture->second;
    texturesByImage.erase(texture);
}

bool AbstractDesignView::aimCamera() const
{
    return aimCamera(width(), height());
}

// Only the inputs the mode uses are filled in: the orthographic modes take a window, free mode
// takes an eye and a target.
bool AbstractDesignView::aimCamera(int width, int height) const
{
    DesignViewCamera::Aim aim;
    aim.width = width;
    aim.height = height;
    aim.captionBand = captionBandHeight();
    aim.mode = viewMode();
    aim.fieldOfView = fieldOfView_;
    if (aim.mode != Free)
        aim.window = viewRect(viewPlane());
    else {
        aim.eye = cameraEye();
        aim.target = cameraTarget();
    }
    // Asked after the window, which a view may fit its slice point to.
    aim.sliceAngle = sliceAngle_;
    aim.slicePoint = slicePoint_;
    aim.throughSlicePoint = isArrayPreview();
    return camera_->aim(aim);
}

Point3D AbstractDesignView::unprojectWindowPoint(const Point3D& window) const
{
    // Uses the matrices of the last aim and does not aim by itself, unlike pickRay.
    return camera_->unprojectWindowPoint(window, height());
}

Line3D AbstractDesignView::pickRay(int x, int y) const
{
    // The result is not checked: when aiming fails, the ray comes from the last matrices that
    // worked.
    aimCamera();
    return camera_->pickRay(x, y, height());
}

// Works in two passes: the nearest 3-D hit is found first, then items that test the window
// position directly override it, the last such item winning.
DesignViewItem* AbstractDesignView::itemAt(int x, int y, Line3D& hit) const
{
    hit = pickRay(x, y);
    DesignViewItem* best = nullptr;
    Point3D bestPoint;
    float bestDistance = 0.0f;
    for (DesignViewItem* item : camera_->items) {
        if (item->ignoresPicking())
            continue;
        Point3D point;
        float distance = 0.0f;
        if (!item->hitTest(hit, &point, &distance))
            continue;
        // Equal distances go to the later item: it paints over the earlier one.
        if (!best || distance <= bestDistance) {
            // Distances 5, 3, 3 in list order pick the third item. The point is kept aside because
            // hit must stay the full ray for the items still to be tested.
            best = item;
            bestPoint = point;
            bestDistance = distance;
        }
    }
    if (best)
        hit.end = bestPoint;
    for (DesignViewItem* item : camera_->items)
        if (item->hitTestWindow(x, y))
            best = item;
    return best;
}

QPixmap* AbstractDesignView::grabPixmap()
{
    // Without a valid context the result is an empty pixmap, not null, so the caller deletes it
    // either way.
    if (!isValid())
        return new QPixmap();
    return new QPixmap(QPixmap::fromImage(grabFrameBuffer(false)));
}

} // namespace zok
