#pragma once

#include "designview/ViewMode.h"

#include "core/Line3D.h"
#include "core/Point3D.h"

#include <QGLFunctions>
#include <QGLWidget>
#include <QRectF>

#include <map>
#include <vector>

class QImage;
class QOpenGLTexture;
class QPixmap;

namespace zok {

class QuadSurface;
class SurfaceSplCalc;

class DesignViewItem;
class Model;
struct DesignViewCamera;

// The OpenGL widget every 3-D view of the program is built on. It owns the items
// that draw into it, the GL state of a frame, the camera's matrices, the paint
// order, conversions between window and world, picking and a shared texture cache;
// where the camera stands and what is shown is asked of the concrete view.
class AbstractDesignView : public QGLWidget, public QGLFunctions, public ViewMode
{
    Q_OBJECT

public:
    // The fixed planes of the orthographic modes; a slice plane also names its point
    // and angle.
    static const ViewProjection topPlane;
    static const ViewProjection sidePlane;
    static const ViewProjection frontPlane;
    static constexpr int slicePlaneType = 3;
    // Distance of the orthographic cameras from the venue origin.
    static constexpr double orthoCameraDistance = 500000.0;

    AbstractDesignView(QWidget* parent, const QGLWidget* shareWidget, Qt::WindowFlags flags);
    ~AbstractDesignView() override;

    // Tells every item in list order and repaints when the mode changed.
    bool setViewMode(int mode) override;

    virtual bool isArrayPreview() const;
    virtual bool isVenueView() const;
    // Back to the matrices of no camera, until the next frame or pick aims it.
    virtual void resetCamera();
    virtual QRectF viewRect(const ViewProjection& plane) const = 0;
    virtual QRectF sceneRect(const ViewProjection& plane) const = 0;
    virtual float zoomFactor() const = 0;
    virtual Point3D cameraTarget() const = 0;
    virtual Point3D cameraEye() const = 0;
    virtual float cameraRoll() const = 0;
    virtual float cameraElevation() const = 0;
    virtual float cameraAzimuth() const = 0;
    // Receives a sorted copy of the item list; entries may be reordered or dropped.
    virtual void arrangeItemsForPaint(std::vector<DesignViewItem*>& items) = 0;
    virtual bool isMovementLocked() const;
    // The document whose venue the view shows; null in views of a single array.
    virtual Model* document() const;
    // The design results' SPL grid of one of the document's surfaces; null when the
    // view shows no results.
    virtual SurfaceSplCalc* surfaceGrid(const QuadSurface*) const { return nullptr; }
    // The pixel rows along the bottom edge that the scene leaves to captions drawn
    // over the view; none unless a view has such captions.
    virtual int captionBandHeight() const { return 0; }
    // The height of the part of the widget the scene is drawn in, above the band.
    int sceneHeight() const;

    // The plane the current mode projects onto (the top plane in free mode).
    ViewProjection viewPlane() const;

    std::vector<DesignViewItem*> items() const;
    // Takes ownership.
    void addItem(DesignViewItem* item);
    // Deletes the item when it is the view's; anything else is left alone.
    void removeItem(DesignViewItem* item);
    void clearItems();

    // One texture per QImage object, counted once more for every call; 0 when the
    // texture could not be made, and then uncounted. Needs the view's context.
    GLuint textureForImage(const QImage* image);
    // The count of hand-outs of a texture not yet released; 0 for an unknown id.
    int textureReferences(GLuint id) const;

    // The matrices of the last aim; every frame and every pick aims the camera
    // first, by the view's camera state and size, with or without a display.
    const DesignViewCamera& camera() const { return *camera_; }
    // False, the matrices left as they were, when the view's size or window gives
    // no finite projection.
    bool aimCamera() const;
    Point3D unprojectWindowPoint(const Point3D& window) const;
    // Aims the camera, then gives the ray under the window position.
    Line3D pickRay(int x, int y) const;
    // The item under a window position, or null. hit is the pick ray, its end moved
    // to the picked point.
    DesignViewItem* itemAt(int x, int y, Line3D& hit) const;
    // The current frame without alpha; the caller deletes it.
    QPixmap* grabPixmap();

    float fieldOfView() const { return fieldOfView_; }
    bool anisotropicSupported() const { return anisotropicSupported_; }
    float maxAnisotropy() const { return maxAnisotropy_; }
    float sliceAngle() const { return sliceAngle_; }
    Point3D slicePoint() const { return slicePoint_; }
    // The cross-section the slice mode shows, kept by the marker item with its node;
    // the caller repaints.
    void setCrossSectionCentre(float x, float y);
    void setCrossSectionAngle(float radians);

protected:
    void paintEvent(QPaintEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;

    // Aims the camera for a frame of that size and loads its viewport and projection
    // into GL. A size or an orthographic window that would give no finite matrix
    // leaves the last projection and returns false.
    bool setUpProjection(int width, int height);
    // The 3-D part of a frame. While there is no projection nothing is drawn, and
    // the result is false.
    bool paintScene();

    float sliceAngle_ = 0.0f;
    Point3D slicePoint_;

private:
    friend class DesignViewItem;

    struct TextureReference
    {
        int count = 0;
        const QImage* image = nullptr;
    };

    void setUpFixedState();
    bool aimCamera(int width, int height) const;
    void paintOverlays();
    void releaseTexture(GLuint id);

    float fieldOfView_ = 45.0f;
    bool anisotropicSupported_ = false;
    float maxAnisotropy_ = 1.0f;
    std::map<const QImage*, QOpenGLTexture*> texturesByImage;
    std::map<GLuint, TextureReference> textureRefs;
    DesignViewCamera* camera_;
};

} // namespace zok
