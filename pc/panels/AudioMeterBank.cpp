/*
 * Keeps a row of labelled meters, passes scale and level changes on to them, and forwards their
 * signals with the meter concerned. A click on a meter comes back through selectMeter, which marks
 * that one and unmarks the rest. Bridging hides the meters that are absorbed and refreshes the
 * titles, which depend on span and visibility. The separators follow from the geometry of the
 * meters still shown.
 */
#include "panels/AudioMeterBank.h"

#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterWidget.h"

#include <QLayout>
#include <QPainter>

namespace zok {

AudioMeterBank::AudioMeterBank() = default;

// Gives null for an index out of range; bridge relies on this when its search leaves -1.
AudioLabelledMeter* AudioMeterBank::meter(int index) const
{
    return index >= 0 && index < meterCount() ? meters[std::size_t(index)] : nullptr;
}

AudioLabelledMeterI* AudioMeterBank::meterAt(int index)
{
    return meter(index);
}

void AudioMeterBank::selectScale(const QString& unit)
{
    for (AudioLabelledMeter* each : meters)
        each->selectScale(unit);
}

// Hidden meters are searched too, and the first match wins.
AudioLabelledMeterI* AudioMeterBank::meterForChannel(uint32_t channelKey)
{
    for (AudioLabelledMeter* each : meters)
        if (each->meter()->channelLabelId() == channelKey)
            return each;
    return nullptr;
}

// Makes the meter of the given channel stand for span channels and frees those that a longer
// earlier span had covered. Keys of other kinds and unknown channels are ignored.
void AudioMeterBank::bridge(uint32_t inputKey, int span)
{
    if ((inputKey & 0xffu) != AudioMeterWidget::letteredKind)
        return;
    // The low byte holds the kind and the next 16 bits a signed index, so 0x0002 there means
    // channel 2 and 0xffff means -1.
    const int index = int(int16_t((inputKey >> 8) & 0xffffu));
    int position = -1;
    for (int i = 0; i < meterCount() && position < 0; ++i) {
        const AudioMeterWidget* widget = meters[std::size_t(i)]->meter();
        if (widget->channelKind() == AudioMeterWidget::letteredKind && widget->channelIndex() == index)
            position = i;
    }
    AudioLabelledMeter* first = meter(position);
    if (!first)
        return;
    first->show();
    int next = position + 1;
    for (; next < position + span && next < meterCount(); ++next) {
        meters[std::size_t(next)]->hide();
        meters[std::size_t(next)]->setSpan(1);
    }
    // first->span() is still the old span here, which is why setSpan comes after the loop. Going
    // from span 4 to 2 at position 2 hides meter 3 and shows 4 and 5 again.
    for (; next < position + first->span() && next < meterCount(); ++next) {
        AudioLabelledMeter* freed = meters[std::size_t(next)];
        freed->show();
        freed->setSpan(1);
        freed->updateTitle();
    }
    first->setSpan(span);
    first->updateTitle();
    update();
}

// Orientation and dimming are copied to the meter now, so set them on the bank first; later
// changes do not reach meters already added.
void AudioMeterBank::addMeter(AudioLabelledMeter* added)
{
    AudioMeterWidget* widget = added->meter();
    widget->setOption(AudioMeterWidget::Horizontal, orientationValue == horizontalOrientation);
    widget->setOption(AudioMeterWidget::Dimmed, dimmed);
    // setOption does not move anything by itself, so the new orientation needs this.
    widget->relayout();
    if (layout())
        layout()->addWidget(added);
    else
        added->setParent(this);
    meters.push_back(added);
    connect(added, &AudioLabelledMeter::selected, this, &AudioMeterBank::meterClicked);
    connect(added, &AudioLabelledMeter::muteToggled, this, &AudioMeterBank::muteToggled);
    connect(added, &AudioLabelledMeter::nameChanged, this, &AudioMeterBank::meterNameChanged);
    connect(added, &AudioLabelledMeter::ampBridgeChanged, this, &AudioMeterBank::bridgeChanged);
}

// Null clears the selection and is still announced through meterSelected.
void AudioMeterBank::selectMeter(AudioLabelledMeter* chosen)
{
    for (AudioLabelledMeter* each : meters) {
        each->meter()->setSelected(each == chosen);
        each->meter()->update();
    }
    if (chosen)
        chosen->setFocus();
    emit meterSelected(chosen);
}

void AudioMeterBank::selectByIndex(int index)
{
    // An index of 1 means the first meter. One without a meter keeps the current selection instead
    // of clearing it.
    if (AudioLabelledMeter* chosen = meter(index - 1))
        selectMeter(chosen);
}

void AudioMeterBank::resetLevels()
{
    for (AudioLabelledMeter* each : meters) {
        const AudioMeterSettings& scale = each->meter()->settings();
        // Subtracts the offset as the widget does for its rest level: a bottom of -40 with an
        // offset of 4 gives -44, which the scale clamps to an empty bar.
        each->meter()->setLevel(double(scale.bottom) - double(scale.offset));
        each->meter()->setLimiterValue(scale.reductionMinimum);
    }
}

void AudioMeterBank::setLimiterValue(int index, double value)
{
    if (AudioLabelledMeter* chosen = meter(index))
        chosen->meter()->setLimiterValue(value);
}

void AudioMeterBank::meterClicked(AudioLabelledMeter* clicked)
{
    selectMeter(clicked);
}

void AudioMeterBank::muteToggled()
{
    // sender() is set only during a signal's delivery, so a direct call would emit null.
    emit muteClicked(qobject_cast<AudioLabelledMeter*>(sender()));
}

void AudioMeterBank::meterNameChanged()
{
    emit channelNameChanged(qobject_cast<AudioLabelledMeter*>(sender()));
}

void AudioMeterBank::bridgeChanged(AudioLabelledMeter* changed, bool bridged)
{
    AudioLabelledMeter* partner = changed ? changed->bridgePartner() : nullptr;
    if (!partner)
        return;
    // The meter with the higher channel index is the one hidden, whichever of the two sent the
    // signal.
    const bool changedHigher = changed->meter()->channelIndex() > partner->meter()->channelIndex();
    AudioLabelledMeter* higher = changedHigher ? changed : partner;
    AudioLabelledMeter* lower = changedHigher ? partner : changed;
    const bool wasSelected = higher->meter()->isSelected();
    // Visibility changes before the titles, because updateTitle reads isHidden() of the partner.
    higher->setVisible(!bridged);
    higher->updateTitle();
    // A hidden meter must not stay selected, so the selection moves to the one that remains.
    if (bridged && wasSelected)
        selectMeter(lower);
    lower->updateTitle();
    update();
}

std::vector<int> AudioMeterBank::separatorPositions() const
{
    std::vector<int> positions;
    const AudioLabelledMeter* previous = nullptr;
    for (const AudioLabelledMeter* each : meters) {
        if (each->isHidden())
            continue;
        // Midway between neighbours that are shown: a right edge of 59 and a left edge of 64 give
        // 61. Hidden meters are skipped, so a bridged pair has no line inside it.
        if (previous)
            positions.push_back((previous->geometry().right() + each->geometry().left()) / 2);
        previous = each;
    }
    return positions;
}

void AudioMeterBank::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // Child widgets are painted over the bank, so a line shows where the meters leave a gap.
    for (int x : separatorPositions())
        painter.drawLine(x, 0, x, height());
}

} // namespace zok
