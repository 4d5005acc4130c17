#pragma once

#include "designview/DesignViewItem.h"

#include <juce_events/juce_events.h>

class QRect;

namespace zok {

class Venue;

// The dotted grid of the floor, or of the vertical plane an orthographic view shows,
// and in those views the length rulers along the left and bottom edges with an
// indicator of the two axes shown.
class DesignViewGrid : public DesignViewItem, public juce::ChangeListener
{
    Q_OBJECT

public:
    struct Spacing
    {
        float step = 0.0f;
        float extent = 0.0f;
    };

    DesignViewGrid(AbstractDesignView* view, Venue* venue);
    ~DesignViewGrid() override;

    // 5 m over 500 m (10 ft over 1650 ft in US units), both doubled until the grid
    // reaches past the venue.
    Spacing gridSpacing() const;
    bool metric() const { return metric_; }

    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    void paintLines(float step, float extent);
    void paintIndicator(QPainter* painter, bool frontPlane, bool topPlane, int labelWidth);

    Venue* const venue_;
    bool metric_ = true;
    bool showAxisIndicator_ = true;
};

} // namespace zok
