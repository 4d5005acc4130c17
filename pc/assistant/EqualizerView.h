#pragma once

#include "assistant/BlandMessageItem.h"
#include "assistant/DraggerInfo.h"
#include "assistant/LinkLabelItem.h"
#include "core/BaseNode.h"

#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QRectF>

#include <cstdint>
#include <vector>

class QGraphicsPolygonItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace zok {

class DraggerGraphicsItem;
class EQData;
class EqualizerBands;
class ModelNode;

// The curve editor of one equalizer: every band as a filled curve over frequency,
// their sum as a white line, handles on the parametric and shelf bands, the high-
// and low-pass curves dragged sideways and the overall gain up and down. A static
// view is a read-only picture: curves only, and no edit ever reaches the data.
//
// The owner creates the scene, without a scene rectangle; the view adds its grid to
// it and fits the grid into the viewport.
class EqualizerView : public QGraphicsView, public node::BaseNode::Listener, public DraggerInfo
{
    Q_OBJECT

public:
    EqualizerView(QGraphicsScene* scene, bool staticView, QWidget* parent = nullptr);
    ~EqualizerView() override;

    bool isStaticView() const { return staticView_; }
    EQData* eqData() const { return eqData_; }
    // Hover highlighting of the band curves, applied when data is bound.
    void setNoHoverHighlight(bool off) { noHoverHighlight_ = off; }
    int selectedFilter() const { return selectedIndex_; }
    EqualizerBands* bands() const { return bands_; }
    // The handles, in the order they were made; null for an index without one.
    std::vector<DraggerGraphicsItem*> draggers() const;
    DraggerGraphicsItem* dragger(int index) const;
    QRectF sceneFrame() const { return sceneFrame_; }
    LinkLabelItem* linkLabel() const { return linkLabel_; }
    BlandMessageItem* messageItem() const { return messageItem_; }
    QGraphicsPolygonItem* zoneOutside() const { return zoneOutside_; }
    QGraphicsRectItem* zoneInside() const { return zoneInside_; }

    // The handle of the band at its model's frequency, gain, Q, enabled state and
    // visibility, and its curve computed again.
    void refreshBand(int index);
    // A count below 1 removes the badge.
    void setLinkCount(int count);
    // An empty text removes the message.
    void setMessage(const QString& text);
    // A notice centred over the whole curve, such as why it is disabled; an empty
    // text removes it.
    void setOverlayText(const QString& text);
    QString overlayText() const;

    float draggerFreq(int index) const override;
    float draggerGain(int index) const override;
    int draggerType(int index) const override;
    bool isParametric(int index) const override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

signals:
    void draggerFilterFreqChanged(int index, float freq);
    void draggerFilterGainChanged(int index, float gain);
    void draggerFilterQFactorChanged(int index, float value);
    void draggerFilterEnabledChanged(int index, bool enb);
    void selectedFilterChanged(int);

public slots:
    void setEQData(zok::EQData* data);
    void setGain(float gain);
    void setEnable(bool enable);
    void setPEQAllEnable(bool enable);
    void setMuted(bool mute);
    void triggerAsyncUpdate();
    void setFilterSubtype(int index, uint32_t subtype);
    void setFilterType(int index, uint32_t type, uint32_t subtype);
    void resetFilter(int index);
    void setFilterFreq(int index, float freq);
    void setFilterGain(int index, float gain);
    void setFilterQFactor(int index, float q);
    void setFilterEnabled(int index, bool enabled);
    void setFilterHidden(int index, bool hidden);
    void showAllPEQs();
    void setModelFilterFreq(int index, float freq);
    void setModelFilterGain(int index, float gain);
    void setModelFilterQFactor(int index, float q);
    void setModelFilterEnabled(int index, bool enb);
    void setDraggerModelFreq(int index, float freq);
    void setDraggerModelGain(int index, float gain);
    void setDraggerModelQFactor(int index, float q);
    void setDraggerModelEnabled(int index, bool enb);
    void setSelectedFilter(int index);
    void setSelectedDragger(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void addGrid();
    void unbind();
    // What is left of the binding once the data itself has gone: nothing of it is
    // touched any more.
    void forgetData();
    void forgetScene();
    void connectData();
    void addBandsAndHandles();
    void addHandle(int index, const QColor& colour);
    void updateZoneFrame();
    void removeZoneFrame();
    // Frequency labels along the bottom edge, and every label kept whole inside
    // the viewport.
    void placeLabels();
    void placeLinkLabel();
    void placeMessage();
    // A handle of a band without gain, and a disabled one, sits on the 0 dB line.
    void moveHandleTo(DraggerGraphicsItem* handle, float freq, float gain);
    void select(int index);
    // The handle of the index, null in a static view.
    DraggerGraphicsItem* editableHandle(int index) const;

    const bool staticView_;
    bool noHoverHighlight_ = false;
    QRectF sceneFrame_;
    QPointer<QGraphicsScene> scene_;
    EQData* eqData_ = nullptr;
    ModelNode* node_ = nullptr;
    EqualizerBands* bands_ = nullptr;
    std::vector<QPointer<DraggerGraphicsItem>> draggers_;
    int selectedIndex_ = -1;
    int updateTimer_ = 0;
    QGraphicsPolygonItem* zoneOutside_ = nullptr;
    QGraphicsRectItem* zoneInside_ = nullptr;
    struct AxisLabel
    {
        QGraphicsSimpleTextItem* item;
        // Where the label belongs in the scene.
        QPointF anchor;
        bool alongBottom;
    };
    std::vector<AxisLabel> labels_;
    QPointer<LinkLabelItem> linkLabel_;
    QPointer<QLabel> overlay_;
    QPointer<BlandMessageItem> messageItem_;
};

} // namespace zok
