/*
 * Carries values both ways between the equalizer and the panel's controls. On the way in, setters
 * write the equalizer's values into spin boxes and check boxes with their signals blocked, so that
 * a write is not taken for a user's edit. On the way out, slots turn an edit into a signal for
 * selectedBand_, or pass it to setPassFreqChanged and setPassTypeChanged for the two pass filters.
 * The parametric bands share one set of controls, so a setter called for a band other than
 * selectedBand_ leaves them alone. Changing the band therefore means changing selectedBand_ first
 * and refilling the controls after it.
 */
#include "assistant/AcousticView.h"

#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "assistant/services/EQData.h"
#include "gui/ThemedMessageBox.h"
#include "model/Equalizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Positions in parametricTypes, and so in the type box, that setPEQType tests to decide which
// value controls a filter type shows. Reordering the table means changing these too.
enum ParametricEntry { ParametricEntryIndex = 0, LowPassEntry = 1, HighPassEntry = 2 };

// The model names a filter type by two numbers while the box knows an entry's position; the
// position of a pair in the table below links the two.
struct TypePair
{
    uint32_t type;
    uint32_t subtype;
};

// The parametric type box in entry order; the last pair has no entry in the box.
constexpr TypePair parametricTypes[] = {{0, 0}, {1, 2}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {4, 0}};
// Taken from the array, so a new pair widens the bounds checks below by itself; it is 8 now, one
// more than the box's entries.
constexpr int parametricTypeCount = int(sizeof(parametricTypes) / sizeof(parametricTypes[0]));

// The bandwidth rule switches at this linear band gain.
constexpr double bandwidthGainKnee = 2.0;

// Signals are blocked because setValue would otherwise emit valueChanged, as if the user had
// typed. The spin box still clamps and rounds the value to its current range, so the range has to
// be right beforehand.
void showBlocked(QDoubleSpinBox* box, double value)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

// Null entries are skipped, so callers can list controls that setUpGroup has cleared for the
// product in use.
void setEnabledAll(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* widget : widgets)
        if (widget)
            widget->setEnabled(on);
}

} // namespace

// The codes are not positions: entries run by slope, so code 8 stands at position 3. Lookups
// therefore go through the item data. The texts are just marked for translation here;
// fillPassFilterLists passes them to tr().
const std::vector<PassFilterEntry>& standardPassFilterTypes()
{
    static const std::vector<PassFilterEntry> entries = {
        {QT_TRANSLATE_NOOP("AcousticView", "Through"), 0},
        {QT_TRANSLATE_NOOP("AcousticView", "6dB Bessel"), 1},
        {QT_TRANSLATE_NOOP("AcousticView", "12dB Butterworth"), 2},
        {QT_TRANSLATE_NOOP("AcousticView", "12dB Bessel"), 8},
        {QT_TRANSLATE_NOOP("AcousticView", "12dB Linkwitz Riley"), 14},
        {QT_TRANSLATE_NOOP("AcousticView", "24dB Butterworth"), 3},
        {QT_TRANSLATE_NOOP("AcousticView", "24dB Bessel"), 9},
        {QT_TRANSLATE_NOOP("AcousticView", "24dB Linkwitz Riley"), 15},
        {QT_TRANSLATE_NOOP("AcousticView", "30dB Butterworth"), 4},
        {QT_TRANSLATE_NOOP("AcousticView", "30dB Bessel"), 10},
        {QT_TRANSLATE_NOOP("AcousticView", "36dB Butterworth"), 5},
        {QT_TRANSLATE_NOOP("AcousticView", "36dB Bessel"), 11},
        {QT_TRANSLATE_NOOP("AcousticView", "36dB Linkwitz Riley"), 16},
        {QT_TRANSLATE_NOOP("AcousticView", "42dB Butterworth"), 6},
        {QT_TRANSLATE_NOOP("AcousticView", "42dB Bessel"), 12},
        {QT_TRANSLATE_NOOP("AcousticView", "48dB Butterworth"), 7},
        {QT_TRANSLATE_NOOP("AcousticView", "48dB Bessel"), 13},
        {QT_TRANSLATE_NOOP("AcousticView", "48dB Linkwitz Riley"), 17},
    };
    return entries;
}

// Built once from the standard list: "Through" is dropped, and two 18dB types go in behind the
// last 12dB one, which has code 14. 18 entries become 17, then 19. A change to the standard list
// shows up here too.
const std::vector<PassFilterEntry>& dmvPassFilterTypes()
{
    static const std::vector<PassFilterEntry> entries = [] {
        std::vector<PassFilterEntry> list(standardPassFilterTypes().begin() + 1, standardPassFilterTypes().end());
        auto after = list.begin();
        while (after != list.end() && after->code != 14)
            ++after;
        // Were code 14 ever gone from the list, the two entries would go to the end; stepping past
        // end() would be undefined.
        list.insert(after == list.end() ? after : after + 1,
                    {{QT_TRANSLATE_NOOP("AcousticView", "18dB Butterworth"), 19},
                     {QT_TRANSLATE_NOOP("AcousticView", "18dB Bessel"), 18}});
        return list;
    }();
    return entries;
}

// Gives -1 for a pair that is not in the table. For example, type 3 with subtype 1 gives entry 4.
// The last pair gives 7, which is past the box's end, so a caller must compare the result with the
// box's count.
int parametricTypeEntry(uint32_t type, uint32_t subtype)
{
    for (int entry = 0; entry < parametricTypeCount; ++entry)
        if (parametricTypes[entry].type == type && parametricTypes[entry].subtype == subtype)
            return entry;
    return -1;
}

// The reverse of parametricTypeEntry. On false both outputs keep their old values; that covers the
// -1 a combo box reports when nothing is selected.
bool parametricTypeOf(int entry, uint32_t& type, uint32_t& subtype)
{
    if (entry < 0 || entry >= parametricTypeCount)
        return false;
    type = parametricTypes[entry].type;
    subtype = parametricTypes[entry].subtype;
    return true;
}

// Converts Q to bandwidth and back with the same formula, since for a given gain it is a constant
// divided by the value. At 12 dB the linear gain is about 3.98 and the constant about 1.41, so 2
// becomes about 0.705, and 0.705 becomes 2 again. Cut and boost count alike, and both branches
// agree at the knee, where the constant is 1. The value must not be zero.
double qBandwidthConversion(double value, double gainDb)
{
    const double linear = std::pow(10.0, std::abs(gainDb) / 20.0);
    return linear >= bandwidthGainKnee ? std::sqrt(linear * 0.5) / value : 1.0 / value;
}

// The equalizer side.

void AcousticView::setGain(float gain)
{
    showBlocked(gainBox_, gain);
}

void AcousticView::setDelay(float delay)
{
    showBlocked(delayBox_, delay);
}

void AcousticView::setMute(bool mute)
{
    const QSignalBlocker blocker(muteBox_);
    muteBox_->setChecked(mute);
}

void AcousticView::setInvert(bool invert)
{
    const QSignalBlocker blocker(invertBox_);
    invertBox_->setChecked(invert);
}

// For a DMV first group just the curve view follows the switch; its other controls are left as
// they are. The enabled signal goes out in both cases.
void AcousticView::setEqualizerEnabled(bool enable)
{
    if (firstGroupIsDmv()) {
        curveView_->setEnable(enable);
    } else {
        setEnabledAll({gainBox_, delayBox_, muteBox_, invertBox_, resetAllButton_, highTypeBox_, highFreqBox_,
                       lowTypeBox_, lowFreqBox_, peqSelectLabel_, prevButton_, nextButton_},
                      enable);
        // The selected band's controls need the equalizer and the band itself to be on. A panel
        // without a band check box counts the band as on.
        const bool band = enable && (!peqEnableBox_ || peqEnableBox_->isChecked());
        setEnabledAll({peqTypeLabel_, peqTypeBox_, peqFreqLabel_, peqFreqBox_, peqGainLabel_, peqGainBox_,
                       peqQCombo_, peqQBox_, zoneStartLabel_, zoneStartBox_, zoneEndLabel_, zoneEndBox_,
                       zoneStartZLabel_, zoneStartZBox_, zoneEndZLabel_, zoneEndZBox_, overrideZBox_,
                       modifierBox_},
                      band);
        // These two follow the equalizer alone, so a band that is switched off can still be reset
        // or switched on again.
        setEnabledAll({peqResetButton_, peqEnableBox_}, enable);
        curveView_->setEnable(enable);
        if (processingEnable_) {
            const QSignalBlocker blocker(processingEnable_);
            processingEnable_->setChecked(enable);
        }
    }
    emit enabled(enable);
}

// The switch for all bands belongs to DMV panels, where it also shows or hides the band controls.
// For other products nothing but the signal remains.
void AcousticView::setPEQEnableAll(bool enable)
{
    if (firstGroupIsDmv()) {
        peqControls_->setVisible(enable);
        if (peqEnableAll_) {
            const QSignalBlocker blocker(peqEnableAll_);
            peqEnableAll_->setChecked(enable);
        }
        setBandControlsEnabled(data_ && data_->isPEQEnabled(selectedBand_));
    }
    emit peqEnableAll(enable);
}

// Searches by code, not by position. A code the list lacks leaves the present selection, since
// setting -1 would blank the box.
void AcousticView::selectPassSubtype(QComboBox* combo, uint32_t subtype)
{
    const int entry = combo->findData(subtype);
    if (entry >= 0)
        combo->setCurrentIndex(entry);
}

// The negative test comes first because lpfIndex_ and hpfIndex_ can be negative themselves, and -1
// would then match a filter the equalizer does not have.
void AcousticView::setFilterSubtype(int index, uint32_t subtype)
{
    if (index < 0)
        return;
    if (index == lpfIndex_ && lowTypeBox_)
        selectPassSubtype(lowTypeBox_, subtype);
    else if (index == hpfIndex_ && highTypeBox_)
        selectPassSubtype(highTypeBox_, subtype);
}

void AcousticView::setFilterType(int index, uint32_t type, uint32_t subtype)
{
    if (index != selectedBand_ || isPassIndex(index))
        return;
    // An entry past the box's end would empty it.
    const int entry = parametricTypeEntry(type, subtype);
    if (entry >= 0 && entry < peqTypeBox_->count())
        peqTypeBox_->setCurrentIndex(entry);
}

// The pass filters are tested before the selected band, so an index that is both goes to the pass
// filter's own box.
void AcousticView::setFilterFreq(int index, float freq)
{
    if (index < 0)
        return;
    if (index == lpfIndex_) {
        showBlocked(lowFreqBox_, freq);
    } else if (index == hpfIndex_) {
        showBlocked(highFreqBox_, freq);
    } else if (index == selectedBand_) {
        showBlocked(peqFreqBox_, freq);
    }
}

void AcousticView::setFilterGain(int index, float gain)
{
    if (index == selectedBand_ && !isPassIndex(index))
        showBlocked(peqGainBox_, gain);
}

// Turning Q into bandwidth uses the gain shown in the gain box, so callers that load a band must
// write its gain before its Q. With the wrong order the old band's gain would shape the new band's
// bandwidth.
void AcousticView::setFilterQFactor(int index, float q)
{
    if (index != selectedBand_ || isPassIndex(index))
        return;
    showBlocked(peqQBox_, qUnitsIsQ_ ? double(q) : qBandwidthConversion(q, peqGainBox_->value()));
}

void AcousticView::setFilterEnabled(int index, bool enable)
{
    if (index == selectedBand_ && !isPassIndex(index))
        setBandControlsEnabled(enable);
}

// Reloads the selected band's controls from the equalizer; other bands and the pass filters have
// nothing to reload here.
void AcousticView::resetFilter(int index)
{
    if (index != selectedBand_ || isPassIndex(index) || !data_)
        return;
    // Blocks the signals of the view, not those of its widgets: a slot run by the type box may
    // still adjust visibility, but its peqTypeChanged does not get out as a new edit.
    const QSignalBlocker blocker(this);
    setFilterType(index, uint32_t(data_->peqType(index)), uint32_t(data_->peqSubtype(index)));
    setFilterFreq(index, data_->peqFreq(index));
    setFilterGain(index, data_->peqGain(index));
    setFilterQFactor(index, data_->peqQ(index));
    setFilterEnabled(index, data_->isPEQEnabled(index));
    if (zoneEqualizer_)
        showZoneOfSelectedBand();
}

// Changes the unit on display, not the stored value, which stays a Q. The flag must change before
// the redraw, because setFilterQFactor reads it.
void AcousticView::setQMeasuredInQ(bool q)
{
    if (q == qUnitsIsQ_ || !data_)
        return;
    qUnitsIsQ_ = q;
    setFilterQFactor(selectedBand_, data_->peqQ(selectedBand_));
}

void AcousticView::setBandControlsEnabled(bool on)
{
    // While the whole equalizer is off its band controls stay off, whatever band is
    // picked.
    if (!firstGroupIsDmv() && data_ && !data_->isEnabled())
        on = false;
    // The check box shows the state but is not in the list that gets disabled below, as it is the
    // way to switch the band on again.
    if (peqEnableBox_) {
        const QSignalBlocker blocker(peqEnableBox_);
        peqEnableBox_->setChecked(on);
    }
    setEnabledAll({peqTypeLabel_, peqTypeBox_, peqFreqLabel_, peqFreqBox_, peqGainLabel_, peqGainBox_, peqQCombo_,
                   peqQBox_, zoneStartLabel_, zoneStartBox_, zoneEndLabel_, zoneEndBox_, overrideZBox_},
                  on);
    // The height boxes need one condition more than the rest of the zone controls: the override
    // has to be checked.
    const bool heights = on && overrideZBox_->isChecked();
    setEnabledAll({zoneStartZLabel_, zoneStartZBox_, zoneEndZLabel_, zoneEndZBox_}, heights);
}

// Run this before writing a band's values: a spin box clamps to the range it has, so a value valid
// for the new band could be cut to the old band's limits. Needs data_ to be set.
void AcousticView::setBandRanges(int idx)
{
    peqFreqBox_->setRange(data_->peqFreqMinimum(idx), data_->peqFreqMaximum(idx));
    peqGainBox_->setRange(data_->peqGainMinimum(idx), data_->peqGainMaximum(idx));
    peqQBox_->setRange(data_->peqQMinimum(idx), data_->peqQMaximum(idx));
}

// Reloads the whole panel without changing the selected band. Needs data_ to be set. The switches
// come first and the band controls last, so that the final enabled state is the selected band's
// own.
void AcousticView::refreshFromEqualizer()
{
    showBlocked(gainBox_, data_->gainBand().gain.toFloat());
    showBlocked(delayBox_, data_->delay());
    setEqualizerEnabled(data_->isEnabled());
    setPEQEnableAll(data_->isPEQAllEnabled());
    setMute(data_->isMuted());
    setInvert(data_->invertParam().toBool());
    for (int index : {hpfIndex_, lpfIndex_})
        if (index >= 0) {
            setFilterSubtype(index, uint32_t(data_->subtypeAt(index)));
            setFilterFreq(index, data_->freqAt(index));
        }
    const int band = selectedBand_;
    if (isPassIndex(band))
        return;
    setFilterType(band, uint32_t(data_->peqType(band)), uint32_t(data_->peqSubtype(band)));
    setFilterFreq(band, data_->peqFreq(band));
    showBlocked(peqGainBox_, data_->peqGain(band));
    setFilterQFactor(band, data_->peqQ(band));
    // The count is tested before isPEQEnabled, so a selection past the last band switches the
    // controls off without asking for that band's state.
    setBandControlsEnabled(data_->isPEQAllEnabled() && band < data_->peqBandCount() && data_->isPEQEnabled(band));
}

// Selecting the current band again does nothing, so this cannot serve as a refresh; resetFilter
// and refreshFromEqualizer do that.
void AcousticView::setSelectedPEQ(int idx)
{
    if (idx == selectedBand_ || !data_)
        return;
    // Set before anything is filled in, because the setters below ignore an index that is not
    // selectedBand_.
    selectedBand_ = idx;
    emit selectedFilterChanged(idx);
    // Bands count from 0 in the code and from 1 on screen.
    const QString number = QString::number(idx + 1);
    peqSelectLabel_->setText(zoneEqualizer_ ? tr("Zone %1 PEQ").arg(number) : tr("PEQ %1").arg(number));
    setBandRanges(idx);
    setFilterType(idx, uint32_t(data_->peqType(idx)), uint32_t(data_->peqSubtype(idx)));
    setFilterFreq(idx, data_->peqFreq(idx));
    setFilterGain(idx, data_->peqGain(idx));
    setFilterQFactor(idx, data_->peqQ(idx));
    if (!isPassIndex(idx))
        setBandControlsEnabled(data_->isPEQEnabled(idx));
    if (zoneEqualizer_)
        showZoneOfSelectedBand();
}

// The user side.

void AcousticView::resetAllButtonClicked()
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(this);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(tr("Reset All"));
    box->setText(tr("Are you sure you want to reset all the equalizer settings?"));
    box->setStandardButtons(QMessageBox::Reset | QMessageBox::Cancel);
    // With Cancel as the default, the Return key keeps the settings. The reset itself is left to
    // whoever receives the signal.
    box->setDefaultButton(QMessageBox::Cancel);
    if (box->exec() == QMessageBox::Reset)
        emit resetAllConfirmed();
}

// The filter's index travels in the key's third field, from which setPassFreqChanged reads it
// back.
void AcousticView::spinboxChangedHPFFreq(double freq)
{
    if (std::isfinite(freq) && hpfIndex_ >= 0)
        setPassFreqChanged(eq_data::FilterT(eq_data::HPF, 0, uint32_t(hpfIndex_)), freq);
}

void AcousticView::spinboxChangedLPFFreq(double freq)
{
    if (std::isfinite(freq) && lpfIndex_ >= 0)
        setPassFreqChanged(eq_data::FilterT(eq_data::LPF, 0, uint32_t(lpfIndex_)), freq);
}

// Turns the menu position into the filter code stored with the entry: position 3 of the standard
// list sends 8. The range check also drops the -1 sent when the box is emptied.
void AcousticView::setHighTypeChanged(int menuIndex)
{
    if (!highTypeBox_ || menuIndex < 0 || menuIndex >= highTypeBox_->count() || hpfIndex_ < 0)
        return;
    setPassTypeChanged(eq_data::FilterT(eq_data::HPF, 0, uint32_t(hpfIndex_)),
                       highTypeBox_->itemData(menuIndex).toUInt());
}

void AcousticView::setLowTypeChanged(int menuIndex)
{
    if (!lowTypeBox_ || menuIndex < 0 || menuIndex >= lowTypeBox_->count() || lpfIndex_ < 0)
        return;
    setPassTypeChanged(eq_data::FilterT(eq_data::LPF, 0, uint32_t(lpfIndex_)),
                       lowTypeBox_->itemData(menuIndex).toUInt());
}

// Entry 0 shows the Q controls, and entries 1 and 2 hide the gain. Entry 4, for example, hides Q,
// shows the gain and sends type 3 with subtype 1.
void AcousticView::setPEQType(int menuIndex)
{
    uint32_t type = 0;
    uint32_t subtype = 0;
    if (!parametricTypeOf(menuIndex, type, subtype))
        return;
    peqQCombo_->setVisible(menuIndex == ParametricEntryIndex);
    peqQBox_->setVisible(menuIndex == ParametricEntryIndex);
    const bool withGain = menuIndex != LowPassEntry && menuIndex != HighPassEntry;
    peqGainLabel_->setVisible(withGain);
    peqGainBox_->setVisible(withGain);
    emit peqTypeChanged(selectedBand_, type, subtype);
}

void AcousticView::setPEQFreq(double freq)
{
    if (std::isfinite(freq))
        emit peqFreqChanged(selectedBand_, float(freq));
}

void AcousticView::setPEQGain(double gain)
{
    if (std::isfinite(gain))
        emit peqGainChanged(selectedBand_, float(gain));
}

// Converts what was typed back to the Q that the equalizer stores. A bandwidth of 0.5 at 0 dB
// becomes a Q of 2. Zero and negative values are dropped, since the conversion divides by the
// value.
void AcousticView::setPEQQFactor(double value)
{
    if (!std::isfinite(value) || value <= 0.0 || !data_)
        return;
    const double q = qUnitsIsQ_ ? value : qBandwidthConversion(value, data_->peqGain(selectedBand_));
    // Tested again because dividing by an extremely small bandwidth can overflow to infinity.
    if (std::isfinite(q))
        emit peqQFactorChanged(selectedBand_, float(q));
}

void AcousticView::setPEQEnabled(bool enable)
{
    emit peqEnabled(selectedBand_, enable);
}

void AcousticView::resetPEQ()
{
    emit peqReset(selectedBand_);
}

void AcousticView::setQMeasuredInQ()
{
    setQMeasuredInQ(true);
}

// Choice 0 means Q and every other choice bandwidth. Picking the unit already in use changes
// nothing.
void AcousticView::setQUnits(int choice)
{
    if (!data_)
        return;
    if (choice == 0) {
        if (qUnitsIsQ_)
            return;
        qUnitsIsQ_ = true;
        if (!isPassIndex(selectedBand_))
            showBlocked(peqQBox_, data_->peqQ(selectedBand_));
        return;
    }
    if (!qUnitsIsQ_)
        return;
    qUnitsIsQ_ = false;
    setFilterQFactor(selectedBand_, data_->peqQ(selectedBand_));
}

void AcousticView::selectPrevPEQ()
{
    const int count = data_ ? data_->peqBandCount() : 0;
    if (count <= 0)
        return;
    // Wraps backwards: with 5 bands, band 0 leads to -1 and then 4. The clamp below handles a
    // selection outside the bands, such as 9, which would give 8 and becomes 4.
    int previous = selectedBand_ - 1;
    if (previous < 0)
        previous += count;
    setSelectedPEQ(std::clamp(previous, 0, count - 1));
}

void AcousticView::selectNextPEQ()
{
    const int count = data_ ? data_->peqBandCount() : 0;
    if (count <= 0)
        return;
    // Wraps forwards: with 5 bands, 4 leads to 0, and so does a selection of -1.
    setSelectedPEQ((selectedBand_ + 1) % count);
}

void AcousticView::setSelectedFilter(int index)
{
    // The pass filters have their own groups, and the curve view's other bands
    // (none picked, shelves, the overall gain) no band controls.
    if (isPassIndex(index) || !data_ || index < 0 || index >= data_->peqBandCount())
        return;
    setSelectedPEQ(index);
}

} // namespace zok
