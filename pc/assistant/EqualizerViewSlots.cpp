/*
 * Keeps the band curves and the handles in step with the equalizer data, and passes edits the
 * other way as signals. Incoming values go onto a handle through quietly and then to bands_, which
 * recomputes or restyles the curve; a static view has no editable handle, so only its curves
 * change. Outgoing edits run from the setDraggerModel slots through the setModelFilter slots to an
 * emitted signal. Bulk changes are gathered by a timer into one refresh of every band. Slots that
 * draw do nothing while bands_ is null.
 */
#include "assistant/BlandMessageItem.h"
#include "assistant/DraggerGraphicsItem.h"
#include "assistant/EqualizerBand.h"
#include "assistant/EqualizerBands.h"
#include "assistant/EqualizerScale.h"
#include "assistant/EqualizerView.h"
#include "assistant/services/EQData.h"

#include <QSignalBlocker>
#include <QTimerEvent>

namespace zok {

namespace {

// The view shows the model's values on a handle with the handle's signals blocked,
// so that showing a value never sends it back as an edit.
template <typename Change>
void quietly(DraggerGraphicsItem* handle, Change change)
{
    // Null is an ordinary case here: a static view, or an index without a handle. Callers can
    // therefore pass the lookup result unchecked.
    if (!handle)
        return;
    const QSignalBlocker blocker(handle);
    change(*handle);
}

} // namespace

DraggerGraphicsItem* EqualizerView::editableHandle(int index) const
{
    return staticView_ ? nullptr : dragger(index);
}

// The value passed in is ignored; the call only tells bands_ that its gain band is out of date.
void EqualizerView::setGain(float)
{
    if (bands_)
        bands_->updateGainBand();
}

void EqualizerView::setEnable(bool enable)
{
    if (!bands_)
        return;
    // A handle needs both switches on: enabling the equalizer leaves the handle of an inactive
    // band disabled.
    for (DraggerGraphicsItem* handle : draggers())
        handle->setEnabled(enable && eqData_->isBandActive(handle->index()));
    bands_->setEnable(enable);
}

void EqualizerView::setPEQAllEnable(bool enable)
{
    if (!bands_)
        return;
    for (DraggerGraphicsItem* handle : draggers()) {
        // Handles of bands that are not parametric keep the state they had.
        if (isParametric(handle->index()))
            handle->setEnabled(enable && eqData_->isBandActive(handle->index()));
    }
    bands_->setPEQAllEnable(enable);
}

void EqualizerView::setMuted(bool mute)
{
    if (bands_)
        bands_->setMuted(mute);
}

// Requests made before the timer fires share it, so ten calls in a row cost one refresh, run once
// control is back in the event loop.
void EqualizerView::triggerAsyncUpdate()
{
    if (updateTimer_ == 0)
        updateTimer_ = startTimer(0, Qt::CoarseTimer);
}

void EqualizerView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != updateTimer_) {
        QGraphicsView::timerEvent(event);
        return;
    }
    // Qt timers repeat until killed. Clearing the id before the work lets a request made during
    // the refresh start a new timer.
    killTimer(updateTimer_);
    updateTimer_ = 0;
    // The data may have been unbound between the request and this event.
    if (!eqData_ || !bands_)
        return;
    // One index beyond the two counts is refreshed too: 8 and 4 bands give 13, so indices 0 to 12.
    const int total = eqData_->peqBandCount() + eqData_->filterBandCount() + 1;
    for (int i = 0; i < total; ++i)
        refreshBand(i);
    bands_->updateGainBand();
    setEnable(eqData_->isEnabled());
}

void EqualizerView::refreshBand(int index)
{
    if (!bands_)
        return;
    bands_->updateBand(index);
    quietly(editableHandle(index), [&](DraggerGraphicsItem& handle) {
        // The enabled state is set before the move, because a disabled handle belongs on the 0 dB
        // line whatever its gain.
        handle.setEnabled(eqData_->isEnabled() && eqData_->isBandActive(index));
        moveHandleTo(&handle, eqData_->freqAt(index), eqData_->gainAt(index));
        handle.setQFactor(eqData_->qAt(index));
        handle.setVisible(!eqData_->isBandHidden(index));
    });
}

void EqualizerView::setFilterSubtype(int index, uint32_t)
{
    if (bands_)
        bands_->updateBand(index);
}

// Type and subtype are read from nowhere but the data, so the data must already hold them when
// this runs.
void EqualizerView::setFilterType(int index, uint32_t, uint32_t)
{
    refreshBand(index);
}

void EqualizerView::resetFilter(int index)
{
    refreshBand(index);
}

void EqualizerView::setFilterFreq(int index, float freq)
{
    if (!bands_)
        return;
    quietly(editableHandle(index),
            [&](DraggerGraphicsItem& handle) { handle.setXPosition(float(eq_scale::sceneX(freq))); });
    bands_->updateBand(index);
}

void EqualizerView::setFilterGain(int index, float gain)
{
    if (!bands_)
        return;
    quietly(editableHandle(index), [&](DraggerGraphicsItem& handle) {
        // A disabled handle stays at its height; the curve below is still recomputed.
        if (handle.isDraggerEnabled())
            handle.setYPosition(float(eq_scale::sceneY(gain)));
    });
    bands_->updateBand(index);
}

void EqualizerView::setFilterQFactor(int index, float q)
{
    if (!bands_)
        return;
    quietly(editableHandle(index), [&](DraggerGraphicsItem& handle) { handle.setQFactor(q); });
    bands_->updateBand(index);
}

void EqualizerView::setFilterEnabled(int index, bool enabled)
{
    if (!bands_)
        return;
    // A band switched on while the whole equalizer is off is still shown as off.
    const bool state = enabled && eqData_->isEnabled();
    quietly(editableHandle(index), [&](DraggerGraphicsItem& handle) { handle.setEnabled(state); });
    bands_->setFilterEnabled(index, state);
}

void EqualizerView::setFilterHidden(int index, bool hidden)
{
    if (!bands_)
        return;
    quietly(editableHandle(index), [&](DraggerGraphicsItem& handle) { handle.setVisible(!hidden); });
    bands_->setFilterHidden(index, hidden);
}

void EqualizerView::showAllPEQs()
{
    if (bands_)
        bands_->showAllPEQs();
}

void EqualizerView::setModelFilterFreq(int index, float freq)
{
    emit draggerFilterFreqChanged(index, freq);
}

void EqualizerView::setModelFilterGain(int index, float gain)
{
    emit draggerFilterGainChanged(index, gain);
}

void EqualizerView::setModelFilterQFactor(int index, float q)
{
    emit draggerFilterQFactorChanged(index, q);
}

void EqualizerView::setModelFilterEnabled(int index, bool enb)
{
    emit draggerFilterEnabledChanged(index, enb);
}

void EqualizerView::setDraggerModelFreq(int index, float freq)
{
    setModelFilterFreq(index, freq);
}

void EqualizerView::setDraggerModelGain(int index, float gain)
{
    setModelFilterGain(index, gain);
}

void EqualizerView::setDraggerModelQFactor(int index, float q)
{
    setModelFilterQFactor(index, q);
}

void EqualizerView::setDraggerModelEnabled(int index, bool enb)
{
    setModelFilterEnabled(index, enb);
}

void EqualizerView::setSelectedFilter(int index)
{
    select(index);
}

void EqualizerView::setSelectedDragger(int index)
{
    select(index);
}

void EqualizerView::select(int index)
{
    // selectedIndex_ is updated before the signal goes out, so a listener that sets the same index
    // again emits nothing and the exchange ends.
    if (index != selectedIndex_) {
        const int previous = selectedIndex_;
        selectedIndex_ = index;
        if (!staticView_) {
            if (DraggerGraphicsItem* old = dragger(previous)) {
                old->setSelect(false);
                old->setMarkerShown(false);
                old->setCursor(Qt::PointingHandCursor);
            }
            if (DraggerGraphicsItem* chosen = dragger(index))
                chosen->setSelect(true);
        }
        emit selectedFilterChanged(index);
    }
    // This runs even for an unchanged index, and uses the member because a listener may have
    // selected another band during the signal.
    if (bands_)
        bands_->setSelectedFilter(selectedIndex_, true);
}

} // namespace zok
