#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkMeterText.h"
#include "panels/services/AudioMeterSettings.h"

#include <QFont>
#include <QLinearGradient>
#include <QObject>
#include <QString>

#include <vector>

namespace zok {

// One vertical bar meter of the network view: a level bar (two side by side in
// stereo), optional reduction bars or on/off indicators, scale labels on its left and
// a green, yellow and red gradient by its settings. Levels come from devices: a value
// that is not a finite number reads as the scale bottom.
class NetAudioMeter : public QObject, public NetworkChildItem, public BoundsUpdater
{
    Q_OBJECT

public:
    // The only orientation the network view builds.
    static constexpr int vertical = 2;

    struct ScaleLabel
    {
        QRectF rect;
        int alignment = 0;
        QString text;
        // Laid out once, and placed as the alignment says: the scale is drawn with
        // every level.
        NetworkMeterText shown;
        QPointF topLeft;
    };

    NetAudioMeter(int orientation, int flags, const QRectF& rect, QGraphicsItem* parent = nullptr);

    int flags() const { return meterFlags; }
    int orientation() const { return meterOrientation; }
    // Laid out again only by layoutBars; a changed Inactive flag repaints.
    void setFlags(int flags);
    void setInactive(bool inactive);
    void setGeometry(int orientation, const QRectF& rect);
    const QRectF& rect() const { return area; }
    void layoutBars();

    void applySettings(const AudioMeterSettings& settings);
    const AudioMeterSettings& settings() const { return current; }
    void resetLevels();
    // Both reductions start again at the new minimum.
    void setReductionRange(float minimum, float maximum);
    void setLevel(double level);
    void setSecondLevel(double level);
    double level() const { return levels[0].value; }
    double secondLevel() const { return levels[1].value; }
    double levelFraction() const { return levels[0].fraction; }
    double secondLevelFraction() const { return levels[1].fraction; }
    // Nothing without the Reduction flag.
    void setReduction(double value);
    void setSecondReduction(double value);
    double reduction() const { return reductions[0].value; }
    double reductionFraction() const { return reductions[0].fraction; }
    // Reductions grow from the other end.
    void setInverted(bool inverted);
    bool isInverted() const { return inverted; }
    void setMutedLook(bool muted);
    bool mutedLook() const { return muted; }
    void setChannel(AudioChannelInfo channel) { audioChannel = channel; }
    AudioChannelInfo channel() const { return audioChannel; }

    const QRectF& barRect() const { return bars[0]; }
    const QRectF& secondBarRect() const { return bars[1]; }
    const QRectF& scaleRect() const { return scale; }
    const QRectF& reductionRect() const { return reductionBars[0]; }
    const QRectF& secondReductionRect() const { return reductionBars[1]; }
    const std::vector<ScaleLabel>& scaleLabels() const { return labels; }
    const QLinearGradient& gradient() const { return zones; }

    void updateBounds() override {}
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Reading
    {
        double value = 0.0;
        double fraction = 0.0;
    };

    void buildScaleLabels();
    void updateGradient();
    // Stores the level clamped to the scale; whether it changed.
    bool storeLevel(Reading& reading, double level, bool always);
    void storeReduction(Reading& reading, double value);
    // Nothing without the Reduction flag; a change repaints.
    void changeReduction(Reading& reading, double value);
    double restLevel() const;
    void paintBar(QPainter* painter, const QRectF& bar, double fraction, const QColor& background) const;
    void paintReduction(QPainter* painter, const QRectF& rect, const Reading& reading,
                        const QColor& background) const;

    int meterFlags;
    int meterOrientation;
    QRectF area;
    Reading levels[2] = {{-80.0, 0.0}, {-120.0, 0.0}};
    AudioMeterSettings current;
    Reading reductions[2];
    bool inverted = false;
    bool muted = false;
    AudioChannelInfo audioChannel{AudioChannelInfo::Input, int16_t(-1)};
    QLinearGradient zones;
    QRectF bars[2];
    QRectF scale;
    QRectF reductionBars[2];
    std::vector<ScaleLabel> labels;
    QFont labelFont;
};

} // namespace zok
