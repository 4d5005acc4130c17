#pragma once

#include <QGraphicsView>
#include <QString>

#include <array>
#include <memory>

class QGraphicsLineItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QLabel;

namespace zok {

class AbstractLineArray;
class AirLossDraggerItem;

// The air-loss plot of one array: over its coverage range (x) and a logarithmic
// frequency axis (y), the frequency up to which the response stays consistent once
// compensated, with a front and a rear marker for the two distances of the
// compensation and the headroom the settings cost. The scene is 640 x 480 and the
// plot runs from x 20 to 630 and from y 0 (top of the axis) to 460 (its bottom).
class AirLossLimitsView : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr double sceneWidth = 640.0;
    static constexpr double sceneHeight = 480.0;
    static constexpr double plotLeft = 20.0;
    static constexpr double plotWidth = 610.0;
    static constexpr double plotRight = plotLeft + plotWidth;
    static constexpr double plotHeight = 460.0;
    // Every 3 dB frequency of the plot is taken no higher than this.
    static constexpr float frequencyCap = 15000.0f;

    AirLossLimitsView(AbstractLineArray* array, QGraphicsScene* scene, QWidget* parent, float temperature,
                      float humidity, float start, float end);
    ~AirLossLimitsView() override;

    double frontDistance() const;
    double rearDistance() const;
    void updateLimits();

    // A coverage of no depth maps every distance to the plot's left edge.
    bool hasCoverageDepth() const;
    double xOfDistance(double millimetres) const;
    double distanceAtX(double x) const;
    double yOfFrequency(double hertz) const;

    AirLossDraggerItem* frontMarker() const { return markers_[0]; }
    AirLossDraggerItem* rearMarker() const { return markers_[1]; }
    double intensity() const { return intensity_; }
    float targetFrequency() const { return targetFrequency_; }
    float consistentDistance() const { return consistentDistance_; }
    float frequencyAxisBottom() const { return freqLow_; }
    float frequencyAxisTop() const { return freqHigh_; }
    float fohDistance() const { return fohDistance_; }
    double headroom() const { return headroom_; }
    QGraphicsSimpleTextItem* frontLabel() const { return distanceLabels_[0]; }
    QGraphicsSimpleTextItem* rearLabel() const { return distanceLabels_[1]; }
    QGraphicsSimpleTextItem* frequencyText() const { return frequencyText_; }
    // The dialog's label for the sentence that explains the settings, filled at once
    // and after every change.
    void setExplanationLabel(QLabel* label);

    // "8.2kHz", "950Hz".
    static QString frequencyText(float hertz);
    // "2.5  dB".
    static QString headroomText(double decibels);
    // A distance under a coverage line: one decimal unless it is nearly whole.
    static QString coverageText(float millimetres);

signals:
    void refFrontChanged(double millimetres);
    void refRearChanged(double millimetres);
    void headroomChanged(double decibels);
    void headroomChangedMessage(const QString& text);

public slots:
    void setStartCoverage(float c);
    void setEndCoverage(float c);
    void refFrontPositionChanged(double x);
    void refRearPositionChanged(double x);
    void refPositionChanged(zok::AirLossDraggerItem* dragger, double x);
    void setRefFront(float millimetres);
    void setRefRear(float millimetres);
    void setIntensity(float v);
    void draggersUpdated();
    void swapDraggerOrder();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Construction, in its order.
    void readReferenceDistances();
    void computeFohDistance();
    void drawFrequencyGrid();
    void drawCoverageLimits();
    void setUpMarker(AirLossDraggerItem* marker, double x);
    void placeMarkers();
    void drawClimate();
    void drawFoh();

    QGraphicsSimpleTextItem* addText(const QString& text);
    void arrangeLabels();
    void renewTexts();
    void markTogetherWhenLevel();
    // Markers that stand apart are together no more, the one that stood still
    // included: its flag would let it jump past the other when dragged next.
    void partWhenApart();

    AbstractLineArray* array_ = nullptr;
    double start_ = 0.0;
    double end_ = 0.0;
    float fohDistance_ = -1.0f;
    float temperature_ = 0.0f;
    float humidity_ = 0.0f;
    double intensity_ = 5.0;
    float targetFrequency_ = 0.0f;
    float consistentDistance_ = 0.0f;
    double headroom_ = 0.0;
    // Front, then rear; the two swap parts when one is dragged across the other.
    std::array<AirLossDraggerItem*, 2> markers_{};
    std::array<QGraphicsLineItem*, 3> targetLine_{};
    QLabel* explanation_ = nullptr;
    double startLabelRight_ = 0.0;
    double endLabelLeft_ = 0.0;
    std::array<QGraphicsSimpleTextItem*, 2> distanceLabels_{};
    QGraphicsSimpleTextItem* frequencyText_ = nullptr;
    float freqLow_ = 2000.0f;
    float freqHigh_ = 20000.0f;
    double frontReference_ = 0.0;
    double rearReference_ = 0.0;
};

} // namespace zok
