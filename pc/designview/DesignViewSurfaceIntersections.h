#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <utility>
#include <vector>

namespace zok {

class Venue;

// Dashed black lines where the venue's surfaces cut through one another, so that
// overlapping surfaces show; refreshed in a deferred update whenever a surface
// changes.
class DesignViewSurfaceIntersections : public DesignViewItem,
                                       public node::BaseNode::Listener,
                                       public SelectionListener
{
    Q_OBJECT

public:
    DesignViewSurfaceIntersections(AbstractDesignView* view, Venue* venue);
    ~DesignViewSurfaceIntersections() override;

    ModelNode* modelNode() const override;
    void paintOverlay(QPainter*) override {}
    void paintGL() override;

    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int, node::BaseNode*) override {}

    // Every pair of surfaces in the venue's order, each strip followed by the
    // segments chained to it.
    void recompute();
    const std::vector<std::pair<Point3D, Point3D>>& segments() const { return segments_; }

private:
    std::vector<std::pair<Point3D, Point3D>> segments_;
    Venue* venue_;
};

} // namespace zok
