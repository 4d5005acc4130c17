#pragma once

#include "designview/DesignViewItem.h"

#include <array>

class QFontMetrics;

namespace zok {

class Venue;

// The coordinate axes through the venue origin: each positive half solid, each
// negative half dashed, long enough to pass the whole venue, labelled "X", "Y" and
// "Z" where each axis leaves the view.
class DesignViewAxes : public DesignViewItem
{
    Q_OBJECT

public:
    DesignViewAxes(AbstractDesignView* view, Venue* venue);

    // The length of each half axis: 500 m (1650 ft in US units), doubled until it
    // passes the venue.
    float axisLength() const;

    void paintOverlay(QPainter* painter) override;
    void paintGL() override;

private:
    struct Axes
    {
        Point3D origin;
        Point3D x;
        Point3D y;
        Point3D z;
    };

    enum Edge
    {
        TopEdge,
        BottomEdge,
        LeftEdge,
        RightEdge
    };

    Axes axes() const;
    void placeLabels(const Axes& axes);
    void drawLabel(const Line3D& segment, const QString& text, const QFont& font, const QFontMetrics& metrics);

    // The right edge of the labels lies this far inside the view's.
    const int labelMargin_ = 30;
    // Where the window's four edges sweep through the scene, rebuilt on every paint.
    std::array<Plane3D, 4> edgePlanes_;
    Venue* const venue_;
};

} // namespace zok
