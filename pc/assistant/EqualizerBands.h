#pragma once

#include "assistant/BandResponses.h"
// The guarded pointers below convert to plain ones inline.
#include "assistant/EqualizerBand.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <vector>

class QGraphicsScene;

namespace zok {

class EQData;

// The curve items of an equalizer's bands and of their sum, with their responses on
// the frequency grid. A change of one band evaluates that band alone and moves it in
// the kept sum; the overall band, the switches and a reset recompute the sum.
class EqualizerBands : public QObject
{
    Q_OBJECT

public:
    static constexpr int editorPoints = 1000;
    static constexpr int staticViewPoints = 50;

    // Adds the items to the scene and computes every band.
    EqualizerBands(EQData* data, QGraphicsScene* scene, bool staticView, QObject* parent);
    ~EqualizerBands() override;

    const BandResponses& responses() const { return responses_; }
    // The curve of a parametric, filter or overall band by flat index; null otherwise.
    EqualizerBand* item(int index) const;
    // Null for a zone equalizer.
    EqualizerBand* sumItem() const { return sumItem_; }
    bool keepsGainWhenDisabled() const { return keepGainWhenDisabled_; }

signals:
    void gainBandRelativeGainChanged(float gainDelta);
    void filterBandRelativeFreqChanged(int index, float freqDelta);
    void filterBandClicked(int index);

public slots:
    void setBandColour(int idx, QColor colour);
    void setEnable(bool enable);
    void setEnable() { setEnable(true); }
    void setPEQAllEnable(bool enable);
    void setPEQAllEnable() { setPEQAllEnable(true); }
    void setMuted(bool mute);
    void setMuted() { setMuted(true); }
    void setSelectedPEQ(int idx, bool select);
    void setSelectedPEQ(int idx) { setSelectedPEQ(idx, true); }
    void setSelectedFilter(int index, bool enable);
    void setSelectedFilter(int index) { setSelectedFilter(index, true); }
    void setDisableFilterHoverHighlighting(bool disable);
    void setFilterEnabled(int index, bool enable);
    void setFilterEnabled(int index) { setFilterEnabled(index, true); }
    void setFilterHidden(int index, bool hidden);
    void setFilterHidden(int index) { setFilterHidden(index, true); }
    void showAllPEQs();
    void updatePEQBand(int idx);
    void updateBand(int index);
    void updateGainBand();
    void updateAll();
    void setGainBandRelativeGain(float gainDelta);
    void setFilterBandRelativeFreq(int index, float freqDelta);

private:
    bool isPeq(int index) const;
    bool isFilter(int index) const;
    int gainIndex() const;
    // Whether the band's response belongs in the sum: the same test for the kept sum
    // and for a recomputation, so that the two always agree.
    bool included(int index) const;
    void evaluate(int index, float sampleRate);
    void plotItem(int index);
    void plotSum();
    void recomputeSum();

    EQData* const data_;
    const bool staticView_;
    const bool zone_;
    const bool keepGainWhenDisabled_;
    const int peqCount_;
    const int filterCount_;
    BandResponses responses_;
    std::vector<QPointer<EqualizerBand>> items_;
    QPointer<EqualizerBand> sumItem_;
};

} // namespace zok
