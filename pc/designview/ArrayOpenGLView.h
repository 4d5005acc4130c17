#pragma once

#include "designview/AbstractDesignView.h"
#include "designview/ArrayPreview.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <map>

namespace zok {

class AbstractLineArray;
class DesignViewItem;
class LineArray;
class LineArrayGroup;
class Model;

// A small 3-D view of one line array or one group of arrays on its own: the array's
// items, its cabinets and, in an interactive view, its details. The camera orbits the
// shown array and the orthographic window frames it with a margin; showing an array
// selects the slice through its aim, a group the free view. An interactive view
// follows the selection, selects the shown array on a click beside it and offers a
// copy of its picture; a passive one (the default, as the array assistant keeps it)
// only shows.
class ArrayOpenGLView : public AbstractDesignView,
                        public node::BaseNode::Listener,
                        public SelectionListener,
                        public juce::ChangeListener,
                        public ArrayPreview
{
    Q_OBJECT

public:
    // The preview's size at 96 DPI, in pixels.
    static constexpr int hintSide = 250;
    // Each side of the shown array's bounds, as a share of their extent.
    static constexpr double frameMargin = 0.1;
    // The elevation stops short of straight up and down.
    static constexpr float maxElevation = 1.5607964f;

    explicit ArrayOpenGLView(QWidget* parent = nullptr, const QGLWidget* shareWidget = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    ~ArrayOpenGLView() override;

    // Interactive views show the details, pass input to the items, select and offer
    // their menu.
    void setPassive(bool passive);
    bool isPassive() const { return passive_; }
    LineArray* lineArray() const { return lineArray_; }
    LineArrayGroup* lineArrayGroup() const { return lineArrayGroup_; }
    Model* model() const { return model_; }

    QSize sizeHint() const override;

    bool isArrayPreview() const override { return true; }
    bool isVenueView() const override { return false; }
    QRectF viewRect(const ViewProjection& plane) const override;
    QRectF sceneRect(const ViewProjection& plane) const override;
    float zoomFactor() const override { return 1.0f; }
    Point3D cameraTarget() const override;
    Point3D cameraEye() const override;
    float cameraRoll() const override { return roll_; }
    float cameraElevation() const override { return elevation_; }
    float cameraAzimuth() const override { return azimuth_; }
    void arrangeItemsForPaint(std::vector<DesignViewItem*>&) override {}
    bool isMovementLocked() const override { return globalLock_; }
    // The two lines of the details' captions, while they are shown.
    int captionBandHeight() const override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void setPreviewVisible(bool visible) override { setVisible(visible); }
    bool isPreviewVisible() const override { return isVisible(); }

public slots:
    void setLineArray(zok::LineArray* lineArray) override;
    void setLineArrayGroup(zok::LineArrayGroup* lineArrayGroup) override;
    void setModel(zok::Model* model);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AbstractLineArray* shown() const;
    // Hears the shown node and the model: a node of the model is heard through the
    // model only, which tells of its removal also when an ancestor goes.
    void listen();
    void stopListening();
    // Forgets what is shown and its items; the new node is stored by the caller.
    void clearShown();
    // The item for a node of the shown array: it leaves with the node, also when it
    // let go of the node first.
    void addNodeItem(DesignViewItem* item, const node::BaseNode* node);
    void addArrayItems(LineArray* array);
    void removeItemsOf(const node::BaseNode* node);
    void setHovered(DesignViewItem* item, QMouseEvent* event, const Line3D& hit, bool release);
    void copyImageToClipboard();

    float lastMouseX_ = 0.0f;
    float lastMouseY_ = 0.0f;
    float roll_ = 0.0f;
    float elevation_ = 0.2617994f;
    float azimuth_ = -1.3089969f;
    Model* model_ = nullptr;
    LineArray* lineArray_ = nullptr;
    LineArrayGroup* lineArrayGroup_ = nullptr;
    DesignViewItem* hoveredItem_ = nullptr;
    std::map<const DesignViewItem*, const node::BaseNode*> itemNodes_;
    // The shown node when the view listens to it itself.
    node::BaseNode* heardNode_ = nullptr;
    bool passive_ = true;
    bool globalLock_ = false;
};

} // namespace zok
