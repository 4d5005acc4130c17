#pragma once

#include <QColor>
#include <QGraphicsPathItem>
#include <QObject>
#include <QPointF>

namespace zok {

// The filled curve of one equalizer band, or the outline of their sum. The overall
// gain curve is dragged up and down, the high- and low-pass curves sideways; the
// other kinds take no mouse.
class EqualizerBand : public QObject, public QGraphicsPathItem
{
    Q_OBJECT

public:
    enum ItemType
    {
        // Parametric, band-pass, all-pass and notch bands.
        PeqItem = 0,
        GainItem = 1,
        HighPassItem = 2,
        LowPassItem = 3,
        HighShelfItem = 4,
        LowShelfItem = 5,
        SumItem = 6
    };

    // index is the band's flat index, -1 for the sum.
    EqualizerBand(int index, int itemType, bool staticView);

    // The item type of a band kind of the filter key.
    static int itemTypeOfKind(int kind);

    int index() const { return index_; }
    int itemType() const { return itemType_; }
    bool isEnable() const { return enabled_; }
    bool isGroupEnable() const { return groupEnabled_; }
    bool isHidden() const { return hidden_; }
    bool isLocked() const { return locked_; }
    bool isMuted() const { return muted_; }
    bool isHighlighted() const { return highlighted_; }
    QColor colour() const { return colour_; }
    // While off, hovering never turns on, whatever the state.
    void setHoverAllowed(bool allowed);

signals:
    void gainBandRelativeGainChanged(float gainDelta);
    void filterRelativeFreqChanged(int index, float freqDelta);
    void mousePressed(int index);

public slots:
    void setColour(QColor newColour);
    void setHighlight(bool highlight);
    void setHighlight() { setHighlight(true); }
    void setEnable(bool enable);
    void setGroupEnable(bool enable);
    void setHidden(bool hidden);
    void setLocked(bool locked);
    void setMuted(bool mute);
    // A flat path unless group-enabled, enabled and shown.
    void plot(const float* freqValues, const float* gainValues, int numOfPoints);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool takesMouse() const;
    void updateHover();
    void restyle();

    const int index_;
    const int itemType_;
    const bool staticView_;
    bool enabled_ = true;
    bool groupEnabled_ = true;
    bool hidden_ = false;
    bool locked_ = false;
    bool muted_ = false;
    bool highlighted_ = false;
    bool hoverAllowed_ = true;
    QColor colour_ = Qt::white;
    QPointF lastScenePos_;
};

} // namespace zok
