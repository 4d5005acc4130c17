#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"

class QFont;

namespace zok {

class Venue;

// The SPL colour scale along the view's right edge: the venue's maximum at the top,
// its minimum at the bottom and nine levels between, in the colours of every SPL
// overlay. A click on it (press and release on one pixel without moving) asks for
// the SPL range dialog. It never takes the mouse events, so the view's navigation
// goes on under it. It lets go of the venue when the venue leaves the document.
class DesignViewSPLLegend : public DesignViewItem, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The sizes follow the font the view's scene builder hands over.
    DesignViewSPLLegend(AbstractDesignView* view, Venue* venue, const QFont& font);
    ~DesignViewSPLLegend() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

    float overlayOrder() const override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override {}
    bool hitTestWindow(int x, int y) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void mouseReleaseEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;

    int lineHeight() const { return lineHeight_; }
    int barWidth() const { return width_; }
    Venue* venue() const { return venue_; }
    // The top of label k (1 to 9) in a view of the height.
    float labelTop(int k, int viewHeight) const;
    // The level a label at that top stands for, to the nearest integer, halves even.
    static int labelValue(float top, float minimum, float maximum, int viewHeight);

signals:
    void splLegendClicked();

private:
    Venue* venue_;
    int pressX_ = 0;
    int pressY_ = 0;
    bool moved_ = false;
    bool pressed_ = false;
    int lineHeight_ = 14;
    int width_ = 30;
};

} // namespace zok
