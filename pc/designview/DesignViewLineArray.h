#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zok {

class ArrayAim;
class ArrayCoverageTarget;
class LineArray;
class LineArrayItem;
class Surface;
class Venue;

// One line from a cabinet edge to the nearest venue surface, or to the far end of its
// ray when it meets none; the normal is the met surface's, zero without one.
struct AimingLine
{
    Point3D start;
    Point3D end;
    Point3D normal;
    bool hit = false;
};

// The lines of one venue-detection sweep, in the colour they are drawn in.
struct SweepLineSet
{
    int mode = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    std::vector<Line3D> lines;
};

// The venue-detection switches of internal mode ("debug/SurfaceDetection/..."),
// compared as a whole, since their packed word lets the step overlap two flags.
struct DetectionDebugSettings
{
    // Outside internal mode every switch keeps its default.
    static DetectionDebugSettings read();

    bool operator==(const DetectionDebugSettings& other) const;
    bool operator!=(const DetectionDebugSettings& other) const { return !(*this == other); }
    // The switches packed as the detection's debug output names them.
    std::int64_t word() const;
    // DesignViewLineArray's shadowing mode of the switches.
    int shadowingMode() const;

    bool typeOverride = false;
    QString type;
    bool shadowingOverride = false;
    QString shadowing;
    bool showOrig = false;
    bool showAverages = false;
    bool showAveragesExtended = false;
    bool showMinMax = false;
    double stepSize = 0.0;
};

// The angle brought by whole turns into [-pi, pi]; a value that is no number stays.
float wrap(float angle);

// The design-view item of one line array. It draws what tells where the array points
// (the coverage lines of its edges, the aiming lines of steerable cabinets, their
// per-cell lines in internal mode, the venue-detection sweeps and the splay texts),
// lets the user re-aim the array by dragging a coverage line, selects the array on a
// press, removes it with Delete and opens its context menu. The cabinets are items of
// their own.
class DesignViewLineArray : public DesignViewItem,
                            public node::BaseNode::Listener,
                            public juce::ChangeListener,
                            public SelectionListener
{
    Q_OBJECT

public:
    // The coverage line a press grabbed.
    enum Handle
    {
        NoHandle = 0,
        PositiveHorizontalHandle = 1,
        NegativeHorizontalHandle = 2,
        UpperHandle = 3,
        LowerHandle = 4
    };
    // The places of the four coverage lines.
    enum CoverageLine
    {
        UpperLine = 0,
        LowerLine = 1,
        PositiveHorizontalLine = 2,
        NegativeHorizontalLine = 3,
        coverageLineCount = 4
    };
    // How a detection sweep removes what nearer surfaces hide.
    enum Shadowing
    {
        NewShadowing = 0,
        NoShadowing = 1,
        OldShadowing = 2,
        ExperimentalShadowing = 3
    };
    // The sweeps a detection runs; the unprocessed one follows the array's aim.
    enum SweepMode
    {
        UnprocessedSweep = 0,
        AveragesSweep = 2,
        AveragesExtendedSweep = 3,
        MinMaxSweep = 4
    };

    DesignViewLineArray(AbstractDesignView* view, LineArray* array);
    ~DesignViewLineArray() override;

    ModelNode* modelNode() const override;
    bool isTransparent() const override;
    float paintDepth() const override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    // Only the coverage lines of a selected array can be picked; without a mouse button
    // held the picked line becomes the grabbed one, so that it shows highlighted.
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseReleaseEvent(QMouseEvent* event, Line3D hit) override;
    // Drags the grabbed coverage line with the left button.
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Without a context-menu builder installed no menu is shown.
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;

    LineArray* lineArray() const;
    int grabbedHandle() const;
    bool isArraySelected() const;
    bool isInSelection() const;
    bool fullRangePresent() const;
    // "coverageLines" as the item follows it.
    bool coverageLinesWanted() const;
    // A coverage line, whether it ends on a surface, and whether the array gives it at
    // all (its cabinet's product tells its angles).
    Line3D coverageLine(int line) const;
    bool coverageLineHits(int line) const;
    bool hasCoverageLine(int line) const;
    float positiveLimit() const;
    float negativeLimit() const;
    const std::vector<AimingLine>& aimingLines() const;
    bool aimingLinesValid() const;
    const std::vector<SweepLineSet>& sweepLineSets() const;
    const std::vector<Line3D>& sweepLines() const;
    bool venueDetectionShown() const;
    bool sweepLinesShown() const;
    std::int64_t debugWord() const;

    // Recomputes the coverage lines, the venue detection and the aiming lines, each
    // as far as it is invalid and shown.
    void rebuild();
    void computeCoverageLine(const LineArrayItem* cabinet, int line);
    // The line one ray gives.
    static AimingLine castAimingLine(float roll, float tilt, float azimuth, const std::vector<Surface*>& surfaces,
                                     const Point3D& origin);
    // Casts one ray and appends the line it gives.
    AimingLine addAimingLine(float roll, float tilt, float azimuth, const std::vector<Surface*>& surfaces,
                             const Point3D& origin);
    // In internal mode, one line per cell of every steerable cabinet's last build, in
    // the colour of its driver band.
    struct CellLine
    {
        AimingLine line;
        QColor colour;
    };
    std::vector<CellLine> cellLines() const;
    void updateVenueDetection();
    std::vector<Line3D> runDetectionSweep(const Venue& venue, const ArrayAim& aim, const ArrayCoverageTarget& target,
                                          int mode, float width, float lowZ, float highZ, int frontExtension,
                                          int rearExtension, int shadowing) const;
    void storeSweepLines(int mode, const std::vector<Line3D>& lines, const ArrayAim& aim, int blue);

private:
    class PrivateImpl;

    void readSettings();
    void updateSelectionState();
    // The coverage lines in the order pressing and picking try them.
    bool pickCoverageLine(const Line3D& ray, int& handle, Point3D* point, float* distance) const;
    void dragHorizontal(const Line3D& ray, float limit);
    void dragVertical(const Line3D& ray, bool upper);
    void chooseRiggingPosition(float wanted);
    void drawLines();
    void drawCellLines();
    void drawLengthLabel(const Line3D& line, const QFont& font);

    std::unique_ptr<PrivateImpl> d;
};

} // namespace zok
