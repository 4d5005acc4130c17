#pragma once

#include "designview/AssImpMesh.h"
#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QPointF>
#include <QStringList>

#include <array>
#include <vector>

class QColor;
class QStatusBar;

namespace zok {

class AbstractLineArray;
class LineArray;
class LineArrayItem;
class ZokDefinitionFile;
struct DefinitionImage;
struct RiggingLoadPoint;

// One cabinet of a line array: the product's 3-D model, or its box with the product's
// face pictures, coloured by selection, hover and the load on its rigging; the
// cabinet's aiming line to the nearest venue surface; the forces at its rigging
// holes. Dragging moves the whole array (or its group); in the array preview the
// wheel changes the splay, and on the top cabinet the tilt, pull-up or pick point.
class DesignViewLineArrayItem : public DesignViewItem,
                                public node::BaseNode::Listener,
                                public juce::ChangeListener,
                                public SelectionListener,
                                public AssImpMesh
{
    Q_OBJECT

public:
    enum RiggingState
    {
        WithinLimits = 0,
        NearLimit = 1,
        OverLimit = 2
    };

    static constexpr float probeLength = 1000000.0f;
    // The index of the cabinet's front among its box planes.
    static constexpr int frontFace = 4;

    DesignViewLineArrayItem(AbstractDesignView* view, LineArrayItem* item, QStatusBar* statusBar);
    ~DesignViewLineArrayItem() override;

    ModelNode* modelNode() const override;
    bool isTransparent() const override;
    float paintDepth() const override;
    PaintRole paintRole() const override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    bool hitTestWindow(int x, int y) override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void wheelEvent(QWheelEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;
    void keyPressEvent(QKeyEvent* event) override;
    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;

    GLuint loadTexture(const QString& name) override;
    void releaseTexture(GLuint id) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    // The state of one rigging hole: over when its force reaches a limit (the rated
    // limits scaled by 10 / design factor, or as rated for holes rated from the
    // ground up), or the item carries too many items below it; near within 90 % of a
    // limit. A hole without a rating on a side is not held to that side.
    static int holeState(const RiggingLoadPoint& hole, int designFactor, bool tooManyBelow);
    // The face picture of a face: the one of view index face + 1, for face 3 that of
    // index 3 when none has 4; null when there is none.
    static const DefinitionImage* faceImage(const ZokDefinitionFile& product, int face);
    // The corners of a face picture on the product's box: the x and z of its box
    // corners 1, 5, 4 and 0 (face 3: 5, 1, 0, 4) within their bounding rectangle. The
    // unit square for a box without eight corners.
    static Plane3D faceTextureQuad(const ZokDefinitionFile& product, int face);

    // The pick point a wheel turn chooses: the next name for a negative step count,
    // else the previous one, kept within the list; a name not in it counts as before
    // the first. Empty for an empty list.
    static QString nextPickPoint(const QStringList& names, const QString& current, int steps);

    LineArrayItem* item() const { return item_; }
    int riggingState() const { return riggingState_; }
    bool hasAimLine() const { return aimLineReady_ && hasSpeaker_ && !isSubwoofer_; }
    const Line3D& aimLine() const { return aimLine_; }
    bool aimHit() const { return aimHit_; }
    bool isArrayTouched() const { return arrayTouched_; }
    bool isItemSelected() const { return itemSelected_; }
    // What the fill shows before hover and transparency.
    QColor fillColour() const;

private:
    struct HoleCircle
    {
        QPointF centre;
        float radius = 1.0f;
        bool contains(const QPointF& point) const;
    };

    void readSpeakerKind();
    void readAimingSetting();
    bool updateSelectionFlags();
    bool updateTransparency();
    bool updateRiggingState();
    void computeAimLine();
    void buildFaces();
    int designFactor() const;
    std::vector<RiggingLoadPoint> holes() const;
    HoleCircle holeCircle(const RiggingLoadPoint& hole) const;
    void showHoleTooltip(const QPoint& position, const QPoint& globalPosition);
    void showStatusText(const Point3D& at);
    // The group the item's array belongs to, else the array.
    AbstractLineArray* movedNode() const;
    void dragTo(QMouseEvent* event, const Line3D& ray);
    void turnTopItem(int steps);
    Point3D sliceOffset() const;
    bool aimLineDrawn() const;
    void paintCabinet(const QColor& fill, const QColor& edge, float opacity);
    void paintAimLine();
    void detach();

    int riggingState_ = WithinLimits;
    LineArrayItem* item_;
    QStatusBar* statusBar_;
    // The document root the item listens to; null once it is gone.
    node::BaseNode* root_;
    std::vector<Plane3D> boxFaces_;
    Point3D position_;
    std::array<GLuint, 6> faceTextures_{};
    std::array<Plane3D, 6> faceTexCoords_;
    bool facesReady_ = false;
    Line3D aimProbe_;
    Line3D aimLine_;
    Point3D aimNormal_;
    bool aimHit_ = false;
    bool showAimingLines_ = false;
    bool hasSpeaker_ = false;
    bool transparent_ = false;
    bool isSubwoofer_ = false;
    bool itemSelected_ = false;
    bool itemOrAncestorSelected_ = false;
    bool arrayTouched_ = false;
    bool geometryReady_ = false;
    bool aimLineReady_ = false;
    Point3D pressPoint_;
    Point3D dragOffset_;
};

} // namespace zok
