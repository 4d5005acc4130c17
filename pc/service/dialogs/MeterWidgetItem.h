#pragma once

#include "service/MeterSpecs.h"

#include <QWidget>

#include <vector>

namespace zok {

// The ground of the meters widget, under every meter.
QColor metersGround();

// One vertical meter of a module, with an optional gain-reduction bar beside it.
// Values arrive in dB before the scale's offset; each is held within the scale, and
// only a change repaints.
class MeterWidgetItem : public QWidget
{
public:
    explicit MeterWidgetItem(QWidget* parent = nullptr);

    // A scale of a name the item has (without regard to case) is overwritten in place;
    // a new one is applied when it is the only one or selected.
    void addScale(const MeterScale& scale);
    // -1 when absent.
    int indexOfScale(const QString& name) const;
    // Indexes outside the list do nothing.
    void selectScale(int index);
    // The level when the id is the meter's, the gain reduction when it is that bar's.
    void setValue(int id, float value);
    // Shown at the next repaint.
    void setMuted(bool on) { muted = on; }
    // Sets the bar of a gain reduction.
    void setGainReduction(int id, float minimum, float maximum, float initial);
    void setMeterId(int id) { meterId = id; }
    void setLevel(float value);

    int meterIdValue() const { return meterId; }
    int gainReductionId() const { return grId; }
    float levelValue() const { return level; }
    float gainReductionValue() const { return grValue; }
    bool isMuted() const { return muted; }
    const std::vector<MeterScale>& scaleList() const { return scales; }
    // The applied scale.
    float scaleTop() const { return top; }
    float scaleBottom() const { return bottom; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The value held within [minimum, maximum]; NaN reads as the minimum.
    static float held(float value, float minimum, float maximum);

    int meterId = 0;
    int grId = 0;
    std::vector<MeterScale> scales;
    float top = 0.0f;
    float clip = 0.0f;
    float limit = 0.0f;
    float bottom = -40.0f;
    float zero = 0.0f;
    float level = -120.0f;
    float levelMin = -40.0f;
    float levelMax = 0.0f;
    float grValue = 0.0f;
    float grMin = 0.0f;
    float grMax = 40.0f;
    bool muted = false;
};

// The dB labels beside a module's input meter.
class ScaleWidgetItem : public QWidget
{
public:
    enum UnitsMode { DbuUnits = 0, DbfsUnits = 1 };

    explicit ScaleWidgetItem(QWidget* parent = nullptr);

    void setRange(float topValue, float bottomValue);
    void setUnitsMode(int mode) { unitsMode = mode; }
    int unitsModeValue() const { return unitsMode; }
    float topValue() const { return top; }
    float bottomValue() const { return bottom; }
    // The labels a paint of that height draws, top first, with their baselines.
    std::vector<std::pair<float, int>> labels(int height) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float top = 24.0f;
    float bottom = -40.0f;
    int step = 5;
    int unitsMode = DbuUnits;
};

} // namespace zok
