#pragma once

#include "panels/services/AudioMeterSettings.h"

#include <QLinearGradient>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace zok {

// One level meter: a bar lit from its low end up to the level through green, yellow
// and red, with a dB scale beside it. It only shows the last levels it was given;
// whoever feeds it sets the pace.
class AudioMeterWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int verticalOrientation = 0;
    static constexpr int horizontalOrientation = 1;
    // Below the level A must rise over for the lamp, the scale starts here.
    static constexpr float lampFloor = -50.0f;
    // The channel kind whose channels are marked by letters; any other by numbers.
    static constexpr uint8_t letteredKind = 0;

    enum Option : unsigned {
        FixedTicks = 1u << 0,
        Horizontal = 1u << 1,
        Compact = 1u << 2,
        Dimmed = 1u << 3,
        LimiterIndicator = 1u << 4,
        InvertedIndicator = 1u << 5,
        OnOffIndicator = 1u << 6,
        SignalLamp = 1u << 7,
        DualBar = 1u << 8,
    };

    struct Tick
    {
        float value = 0.0f;
        QString text;
        QRectF rect;
    };

    AudioMeterWidget(int orientation, bool limiterIndicator);

    void setSettings(const AudioMeterSettings& settings);
    const AudioMeterSettings& settings() const { return current; }
    void setLevel(double dB);
    void setLevelB(double dB);
    void setLimiterValue(double value);
    void setDualBar(bool on);

    // Options other than the dual bar are set here; the caller asks for the layout.
    void setOption(Option option, bool on);
    bool hasOption(Option option) const { return (options & option) != 0; }
    void relayout();

    // Low byte the kind, bits 8-23 the channel index.
    uint32_t channelLabelId() const { return labelId; }
    void setChannelLabelId(uint32_t id) { labelId = id; }
    uint8_t channelKind() const { return uint8_t(labelId & 0xffu); }
    int channelIndex() const { return int16_t((labelId >> 8) & 0xffffu); }

    bool isSelected() const { return selected; }
    void setSelected(bool on) { selected = on; }
    bool isGreyed() const { return greyed; }
    void setGreyed(bool on);
    void setBadge(int number);
    int badgeNumber() const { return badge; }

    double level() const { return levelA; }
    double secondLevel() const { return levelB; }
    double limiterValue() const { return limiter; }
    double limiterFraction() const { return fraction; }
    float scaleMinimum() const { return scaleMin; }
    const std::vector<Tick>& ticks() const { return tickLabels; }
    QRectF barRect() const { return bar; }
    QRectF limiterRect() const { return limiterArea; }
    QRectF lampRect() const { return lamp; }

signals:
    void clicked(QPointF globalPosition, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double position(double dB) const;
    void computeScale();
    void layoutVertical();
    void layoutHorizontal();
    void buildTicks();
    void buildGradient();
    void paintBar(QPainter& painter, const QRectF& area, double fill) const;
    void paintLamp(QPainter& painter, const QRectF& area, double dB) const;
    QColor unlitColour() const;

    unsigned options = 0;
    uint32_t labelId = 2;
    AudioMeterSettings current;
    float scaleMin = -40.0f;
    double levelA = -40.0;
    double levelB = -40.0;
    double positionA = 0.0;
    double positionB = 0.0;
    double limiter = 0.0;
    double fraction = 0.0;
    bool selected = false;
    bool greyed = false;
    int badge = 0;
    QRectF bar;
    QRectF barB;
    QRectF lamp;
    QRectF lampB;
    QRectF limiterArea;
    QRectF badgeArea;
    QLinearGradient gradient;
    QLinearGradient gradientB;
    std::vector<Tick> tickLabels;
};

} // namespace zok
