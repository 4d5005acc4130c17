/*
 * Keeps an equalizer's curves in step with its data: values are read from EQData, turned into
 * responses on a shared frequency grid and plotted on the items. One flat index addresses data,
 * items and responses alike, with parametric bands first, then filter bands, then the overall
 * gain; a zone equalizer has parametric bands only and no sum. The items' enable flags also decide
 * what counts in the sum, so they must be set before a band is evaluated. Drags and clicks on the
 * curves are merely passed on as signals, and the curves move when an update method is called
 * afterwards.
 */
#include "assistant/EqualizerBands.h"

#include "assistant/EqualizerBand.h"
#include "assistant/services/EQData.h"
#include "model/ZoneEqualizer.h"

#include <QGraphicsScene>

#include <cmath>

namespace zok {

namespace {

// Parametric bands and the overall gain are drawn as a 48 kHz processor runs them,
// the filter bands at 96 kHz.
constexpr float peqSampleRate = 48000.0f;
constexpr float filterSampleRate = 96000.0f;
constexpr float gainSampleRate = 48000.0f;

// True only for an Equalizer whose isDmvContext() holds; its overall gain curve and sum then stay
// drawn while the equalizer is disabled.
bool keepsGain(EQData* data)
{
    const auto* equalizer = dynamic_cast<const Equalizer*>(data);
    return equalizer && equalizer->isDmvContext();
}

bool isLockedBand(const BandValues* band)
{
    // Limits that agree in whole hertz leave nothing to drag: 80.2 and 80.9 both truncate to 80
    // and lock the band, while 79.9 and 80.1 don't.
    return band && std::trunc(band->freq.minimumAsFloat()) == std::trunc(band->freq.maximumAsFloat());
}

} // namespace

// The data must not be null, as the initializers already call it. They also build on each other in
// the order of the members' declaration: the filter count needs zone_, and the size of the
// responses needs both counts. With 10 parametric and 4 filter bands there are 15 responses, the
// overall gain at index 14.
EqualizerBands::EqualizerBands(EQData* data, QGraphicsScene* scene, bool staticView, QObject* parent)
    : QObject(parent)
    , data_(data)
    , staticView_(staticView)
    , zone_(dynamic_cast<ZoneEqualizer*>(data) != nullptr)
    , keepGainWhenDisabled_(keepsGain(data))
    , peqCount_(data->peqBandCount())
    , filterCount_(zone_ ? 0 : data->filterBandCount())
    , responses_(staticView ? staticViewPoints : editorPoints, zone_ ? peqCount_ : peqCount_ + filterCount_ + 1)
{
    const auto add = [&](int index, int type) {
        auto* item = new EqualizerBand(index, type, staticView);
        if (scene)
            scene->addItem(item);
        return item;
    };
    const auto kindAt = [data](int index) {
        eq_data::FilterT key;
        // A band without a filter key ends up as a PeqItem, the default of itemTypeOfKind().
        return data->filterKeyAt(index, &key) ? int(key.kind()) : int(eq_data::InvalidKind);
    };
    for (int i = 0; i < peqCount_; ++i) {
        EqualizerBand* item = add(i, EqualizerBand::itemTypeOfKind(kindAt(i)));
        item->setHidden(data->isBandHidden(i));
        // The position in items_ is the flat index, so the bands have to be appended in exactly
        // this order.
        items_.emplace_back(item);
    }
    if (zone_) {
        updateAll();
        return;
    }
    for (int i = peqCount_; i < peqCount_ + filterCount_; ++i) {
        EqualizerBand* item = add(i, EqualizerBand::itemTypeOfKind(kindAt(i)));
        item->setHidden(data->isBandHidden(i));
        item->setLocked(isLockedBand(data->bandAt(i)));
        connect(item, &EqualizerBand::filterRelativeFreqChanged, this, &EqualizerBands::setFilterBandRelativeFreq);
        connect(item, &EqualizerBand::mousePressed, this, &EqualizerBands::filterBandClicked);
        items_.emplace_back(item);
    }
    EqualizerBand* gain = add(gainIndex(), EqualizerBand::GainItem);
    if (!staticView)
        connect(gain, &EqualizerBand::gainBandRelativeGainChanged, this, &EqualizerBands::setGainBandRelativeGain);
    items_.emplace_back(gain);
    sumItem_ = add(-1, EqualizerBand::SumItem);
    // Needs every item in place, because setEnable() uses the items and the sum without a null
    // check.
    updateAll();
}

EqualizerBands::~EqualizerBands()
{
    // The scene may have deleted the items already; the guarded pointers are then null, and
    // deleting null does nothing.
    for (const QPointer<EqualizerBand>& item : items_)
        delete item.data();
    delete sumItem_.data();
}

bool EqualizerBands::isPeq(int index) const
{
    return index >= 0 && index < peqCount_;
}

bool EqualizerBands::isFilter(int index) const
{
    return !zone_ && index >= peqCount_ && index < peqCount_ + filterCount_;
}

int EqualizerBands::gainIndex() const
{
    return zone_ ? -1 : peqCount_ + filterCount_;
}

EqualizerBand* EqualizerBands::item(int index) const
{
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)].data() : nullptr;
}

bool EqualizerBands::included(int index) const
{
    const EqualizerBand* band = item(index);
    if (!band || !band->isGroupEnable() || !band->isEnable())
        return false;
    // The overall gain depends on its item's flags alone, which lets it count even while the data
    // is disabled.
    if (index == gainIndex())
        return true;
    return data_->isEnabled() && data_->isBandActive(index) && !data_->isBandHidden(index);
}

void EqualizerBands::evaluate(int index, float sampleRate)
{
    const BandValues* band = data_->bandAt(index);
    // A band the data doesn't have is evaluated with default values and kept out of the sum.
    responses_.update(index, band ? *band : BandValues(), sampleRate, band && included(index));
}

void EqualizerBands::plotItem(int index)
{
    if (EqualizerBand* band = item(index))
        band->plot(responses_.frequencies().data(), responses_.response(index), responses_.pointCount());
}

void EqualizerBands::plotSum()
{
    if (sumItem_)
        sumItem_->plot(responses_.frequencies().data(), responses_.sum(), responses_.pointCount());
}

void EqualizerBands::recomputeSum()
{
    std::vector<bool> inSum(size_t(responses_.bandCount()));
    for (int i = 0; i < responses_.bandCount(); ++i)
        inSum[size_t(i)] = included(i);
    responses_.recomputeSum(inSum);
}

void EqualizerBands::setBandColour(int idx, QColor colour)
{
    if (EqualizerBand* band = item(idx))
        band->setColour(colour);
}

void EqualizerBands::setEnable(bool enable)
{
    // Only flags and the sum change here; the curves are drawn again from the stored responses. A
    // parametric band needs three switches on: the equalizer's, the one for all parametric bands
    // and its own.
    const bool peqAll = data_->isPEQAllEnabled();
    for (int i = 0; i < peqCount_; ++i) {
        const BandValues* band = data_->bandAt(i);
        item(i)->setEnable(enable && peqAll && band && band->enabled.toBool());
        plotItem(i);
    }
    if (zone_)
        return;
    for (int i = peqCount_; i < peqCount_ + filterCount_; ++i) {
        item(i)->setEnable(enable && data_->isBandActive(i));
        plotItem(i);
    }
    const bool gainShown = enable || keepGainWhenDisabled_;
    item(gainIndex())->setEnable(gainShown);
    sumItem_->setEnable(gainShown);
    recomputeSum();
    plotItem(gainIndex());
    plotSum();
}

// The data must already hold the new state of this switch, because updateBand() reads it there
// again to enable each parametric item.
void EqualizerBands::setPEQAllEnable(bool enable)
{
    for (int i = 0; i < peqCount_; ++i)
        item(i)->setGroupEnable(enable);
    for (int i = 0; i < peqCount_; ++i)
        updateBand(i);
}

void EqualizerBands::setMuted(bool mute)
{
    for (const QPointer<EqualizerBand>& band : items_)
        band->setMuted(mute);
    if (sumItem_)
        sumItem_->setMuted(mute);
}

void EqualizerBands::setSelectedPEQ(int idx, bool select)
{
    for (int i = 0; i < peqCount_; ++i) {
        item(i)->setHighlight(i == idx && select);
        // A zone equalizer shows the selected curve alone, so an index that matches no band hides
        // them all until showAllPEQs().
        if (zone_)
            item(i)->setVisible(i == idx);
    }
}

// Highlights one band across both groups by clearing the other group. The overall gain and indexes
// out of range change nothing.
void EqualizerBands::setSelectedFilter(int index, bool enable)
{
    if (isFilter(index)) {
        for (int i = peqCount_; i < peqCount_ + filterCount_; ++i)
            item(i)->setHighlight(i == index && enable);
        for (int i = 0; i < peqCount_; ++i)
            item(i)->setHighlight(false);
    } else if (isPeq(index)) {
        for (int i = peqCount_; i < peqCount_ + filterCount_; ++i)
            item(i)->setHighlight(false);
        setSelectedPEQ(index, enable);
    }
}

void EqualizerBands::setDisableFilterHoverHighlighting(bool disable)
{
    for (int i = 0; i < peqCount_ + filterCount_; ++i)
        item(i)->setHoverAllowed(!disable);
}

void EqualizerBands::setFilterEnabled(int index, bool enable)
{
    if (EqualizerBand* band = item(index)) {
        // For a filter band this flag stands. For a parametric one updateBand() replaces it with
        // the state found in the data.
        band->setEnable(enable);
        updateBand(index);
    }
}

void EqualizerBands::setFilterHidden(int index, bool hidden)
{
    if (EqualizerBand* band = item(index)) {
        band->setHidden(hidden);
        updateBand(index);
    }
}

void EqualizerBands::showAllPEQs()
{
    for (int i = 0; i < peqCount_; ++i)
        item(i)->setVisible(true);
}

void EqualizerBands::updatePEQBand(int idx)
{
    if (!isPeq(idx))
        return;
    const BandValues* band = data_->bandAt(idx);
    // Must come before evaluate(), which asks included() and so this flag whether the band belongs
    // in the sum.
    item(idx)->setEnable(data_->isPEQAllEnabled() && band && band->enabled.toBool() && data_->isEnabled());
    evaluate(idx, peqSampleRate);
    plotItem(idx);
    plotSum();
}

void EqualizerBands::updateBand(int index)
{
    if (isPeq(index))
        return updatePEQBand(index);
    if (index == gainIndex() && !zone_)
        return updateGainBand();
    if (!isFilter(index))
        return;
    evaluate(index, filterSampleRate);
    plotItem(index);
    plotSum();
}

void EqualizerBands::updateGainBand()
{
    if (zone_)
        return;
    responses_.evaluate(gainIndex(), data_->gainBand(), gainSampleRate);
    plotItem(gainIndex());
    // The overall gain is evaluated without touching the kept sum, so the sum has to be built
    // again from all included bands.
    recomputeSum();
    plotSum();
}

void EqualizerBands::updateAll()
{
    // Goes first so that the flags are right when the bands are evaluated; the curves it plots
    // from older responses are replaced by the loops below.
    setEnable(data_->isEnabled());
    setMuted(data_->isMuted());
    for (int i = 0; i < peqCount_; ++i) {
        evaluate(i, peqSampleRate);
        plotItem(i);
    }
    for (int i = peqCount_; i < peqCount_ + filterCount_; ++i) {
        evaluate(i, filterSampleRate);
        plotItem(i);
    }
    if (!zone_) {
        responses_.evaluate(gainIndex(), data_->gainBand(), gainSampleRate);
        plotItem(gainIndex());
    }
    recomputeSum();
    plotSum();
}

void EqualizerBands::setGainBandRelativeGain(float gainDelta)
{
    emit gainBandRelativeGainChanged(gainDelta);
}

void EqualizerBands::setFilterBandRelativeFreq(int index, float freqDelta)
{
    emit filterBandRelativeFreqChanged(index, freqDelta);
}

} // namespace zok
