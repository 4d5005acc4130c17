#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QImage>
#include <QString>

namespace zok {

class AbstractLineArray;
class Mesh;
class SpotMeasure;

// The name label of a movable object of the venue: a line array that is no column of
// a group, a group, a microphone or an imported 3-D model. The label floats above
// the object facing the camera; a click selects the object, a drag with the left
// button moves it through the node's setters at every move (the undo manager joins
// the moves into one step), a right click opens the object's menu. A microphone's
// label only shows its name and level and is never picked.
class DesignViewDragger : public DesignViewItem,
                          public node::BaseNode::Listener,
                          public SelectionListener,
                          public juce::ChangeListener
{
    Q_OBJECT

public:
    // The label image's text is cut to this width, in pixels.
    static constexpr int maxTextWidth = 128;

    DesignViewDragger(AbstractDesignView* view, ModelNode* node);
    ~DesignViewDragger() override;

    ModelNode* modelNode() const override;
    bool isTransparent() const override;
    float paintDepth() const override;
    float overlayOrder() const override;
    void paintOverlay(QPainter*) override {}
    void paintGL() override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseReleaseEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;

    using AsynchronousUpdater::handleAsyncUpdate;
    // Anchor, label and label image anew from the node.
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // A microphone's level is announced for display only; its label shows it all the
    // same.
    bool acceptsFlags(int flags) const override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Renders the label into the label image.
    void updateLabelImage();
    // The label's corners facing the camera as it was last aimed.
    void updateBillboard();

    bool isShown() const { return shown_; }
    bool isHighlighted() const { return highlighted_; }
    const Point3D& anchor() const { return anchor_; }
    const QString& label() const { return label_; }
    const QImage& labelImage() const { return image_; }
    const Plane3D& quad() const { return quad_; }
    GLuint texture() const { return texture_; }

private:
    SpotMeasure* spotMeasure() const;
    AbstractLineArray* lineArray() const;
    Mesh* mesh() const;
    // The node's position as a drag reads and writes it.
    Point3D objectPosition() const;
    // Whether the front and side views leave out a microphone's label: it lies more
    // than 150 mm off its venue's cross section.
    bool isOffSection() const;
    // The move of one axis: y in the top view on the grab point's level, else the
    // height under the pointer's row. False, with nothing changed, without a hit.
    bool moveAlongViewAxis(QMouseEvent* event, const Line3D& ray, Point3D& position) const;
    void dragArray(QMouseEvent* event, const Line3D& ray, bool shift);
    void dragMesh(QMouseEvent* event, const Line3D& ray, bool shift);

    ModelNode* node_;
    bool shown_ = true;
    bool highlighted_ = false;
    Point3D anchor_;
    QString label_;
    Plane3D quad_;
    QImage image_;
    GLuint texture_ = 0;
    bool imageChanged_ = false;
    Point3D grabPoint_;
    Point3D grabOffset_;
};

} // namespace zok
