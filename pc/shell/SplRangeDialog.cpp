/*
 * Couples a span slider, two spin boxes and two combo boxes to the SPL settings of one venue.
 * showForVenue fills the controls while their signals are cut off, then the couplings carry user
 * changes: the slider moves the spin boxes, and the spin boxes trigger splRangeDialogSave, which
 * writes through storeRange and its limits. A change of display mode refills the frequency list
 * before it is saved. A null spanSlider marks a form that lacks a needed control, and the methods
 * that use the controls test it or the venue first.
 */
#include "shell/SplRangeDialog.h"

#include "acoustics/calc/SplCalcThread.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "model/SplDisplayNode.h"
#include "spanslider/QxtSpanSlider.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Display modes 0 ... 2 choose a band; from 3 on the frequency is fixed.
constexpr int firstFixedMode = 3;
constexpr int publicModeCount = 6;
// Internal mode offers one entry more, so the mode indexes run 0 ... 6 instead of 0 ... 5.
constexpr int internalModeCount = 7;
constexpr int sliderTickInterval = 10;

} // namespace

SplRangeDialog::SplRangeDialog(QWidget* form, QObject* designView) : LoadedFormDialog(form, designView)
{
    bindForm();
}

// Takes the bounds by reference and corrects them in place. For 100 and 50 both pass the clamps,
// then the maximum becomes 101. The highest minimum is 174, so a raised maximum is at most 175 and
// stays within its own limit.
void SplRangeDialog::limitSplRange(float& minimum, float& maximum)
{
    minimum = std::clamp(minimum, lowestMinimum, highestMinimum);
    maximum = std::clamp(maximum, lowestMaximum, highestMaximum);
    if (!(minimum < maximum))
        maximum = minimum + 1.0f;
}

void SplRangeDialog::bindForm()
{
    comboBoxDisplayMode = formChild<QComboBox>("comboBoxDisplayMode");
    comboBoxFreq = formChild<QComboBox>("comboBoxFreq");
    labelFreq = formChild<QLabel>("labelFreq");
    spinBoxSplRangeMin = formChild<QSpinBox>("spinBoxSplRangeMin");
    spinBoxSplRangeMax = formChild<QSpinBox>("spinBoxSplRangeMax");
    auto* buttons = formChild<QDialogButtonBox>("buttonBoxSplRangeDialog");
    replaceSliderPlaceholder();
    // Without every control the dialog does nothing.
    if (!comboBoxDisplayMode || !comboBoxFreq || !labelFreq || !spinBoxSplRangeMin || !spinBoxSplRangeMax
        || !buttons || !spanSlider) {
        // Cleared even if the slider itself was made, because this pointer is the mark by which
        // other methods see that the dialog is unusable.
        spanSlider = nullptr;
        return;
    }

    const int modes = isInternalMode() ? internalModeCount : publicModeCount;
    // The item index is the mode number, so the order must stay that of bandTypeName. The list is
    // filled before the signal is connected, since adding the first item already changes the
    // current index.
    for (int mode = 0; mode < modes; ++mode)
        comboBoxDisplayMode->addItem(bandTypeName(mode));

    // Enter in a spin box takes the value; it neither closes nor adjusts the range.
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
        ok->setAutoDefault(false);
        // A button with YesRole still makes the box emit accepted, but the box looks among its
        // AcceptRole buttons when it picks a default on showing.
        buttons->addButton(ok, QDialogButtonBox::YesRole);
    }
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setAutoDefault(false);
    autoButton = buttons->button(QDialogButtonBox::RestoreDefaults);
    if (autoButton) {
        autoButton->setText(tr("Auto Adjust SPL Range"));
        autoButton->setAutoDefault(false);
    }

    // This connection is permanent and not among the couplings, so disconnectCouplings leaves it
    // active and code that sets the mode must block the combo box.
    connect(comboBoxDisplayMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SplRangeDialog::comboBoxDisplayModeIndexChanged);
    if (auto* dialog = qobject_cast<QDialog*>(form())) {
        connect(dialog, &QDialog::accepted, this, &SplRangeDialog::splRangeDialogSave);
        connect(dialog, &QDialog::rejected, this, &SplRangeDialog::splRangeDialogRevert);
    }
}

// Swaps the form's plain slider for a span slider at the same place in its row. If the placeholder
// or the layout that directly holds it is not found, spanSlider stays null and bindForm gives up.
void SplRangeDialog::replaceSliderPlaceholder()
{
    auto* placeholder = formChild<QSlider>("qxtSpanSliderSplRange");
    if (!placeholder)
        return;
    QBoxLayout* row = nullptr;
    for (QBoxLayout* layout : form()->findChildren<QBoxLayout*>())
        if (layout->indexOf(placeholder) >= 0)
            row = layout;
    if (!row)
        return;
    spanSlider = new QxtSpanSlider(Qt::Horizontal, placeholder->parentWidget());
    spanSlider->setObjectName(placeholder->objectName());
    spanSlider->setMinimumSize(placeholder->minimumSize());
    spanSlider->setHandleMovementMode(QxtSpanSlider::NoOverlapping);
    spanSlider->setRange(0, scaleTop);
    spanSlider->setSingleStep(1);
    spanSlider->setTickPosition(QSlider::TicksBothSides);
    spanSlider->setTickInterval(sliderTickInterval);
    // Inserted while the placeholder is still in the row, as its index gives the position.
    row->insertWidget(row->indexOf(placeholder), spanSlider);
    row->removeWidget(placeholder);
    delete placeholder;
}

// Links slider and spin boxes both ways. The circle ends because a spin box set to the value it
// already has emits nothing. The list is replaced as a whole, so disconnectCouplings must run
// first, or earlier connections would remain with no handle to cut them.
void SplRangeDialog::connectCouplings()
{
    const auto spinValue = qOverload<int>(&QSpinBox::valueChanged);
    couplings = {
        connect(spanSlider, &QxtSpanSlider::lowerValueChanged, spinBoxSplRangeMin, &QSpinBox::setValue),
        connect(spanSlider, &QxtSpanSlider::upperValueChanged, spinBoxSplRangeMax, &QSpinBox::setValue),
        connect(spinBoxSplRangeMin, spinValue, spanSlider, &QxtSpanSlider::setLowerPosition),
        connect(spinBoxSplRangeMax, spinValue, spanSlider, &QxtSpanSlider::setUpperPosition),
        connect(spinBoxSplRangeMin, spinValue, this, &SplRangeDialog::splRangeDialogSave),
        connect(spinBoxSplRangeMax, spinValue, this, &SplRangeDialog::splRangeDialogSave),
        connect(comboBoxFreq, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &SplRangeDialog::splRangeDialogSave),
    };
    if (autoButton)
        couplings.push_back(
            connect(autoButton, &QAbstractButton::clicked, this, &SplRangeDialog::splRangeDialogAutoToggled));
}

void SplRangeDialog::disconnectCouplings()
{
    for (const QMetaObject::Connection& coupling : couplings)
        disconnect(coupling);
    couplings.clear();
}

// With the couplings on, each spin box that changes also saves, so the venue may briefly take one
// new bound with one old one.
void SplRangeDialog::showRange(int minimum, int maximum)
{
    spanSlider->setSpan(minimum, maximum);
    spinBoxSplRangeMin->setValue(minimum);
    spinBoxSplRangeMax->setValue(maximum);
}

void SplRangeDialog::showForVenue(zok::Venue* shown, zok::SplCalcThread* thread)
{
    if (!shown || !spanSlider)
        return;
    if (autoButton)
        autoButton->setVisible(thread != nullptr);
    // The couplings must be off here: venue still refers to the previous venue until the reset
    // below, and a save would write the new range into it.
    disconnectCouplings();
    savedMin = shown->minSpl();
    savedMax = shown->maxSpl();
    // The controls show whole numbers while the saved values keep their fractions. A range
    // starting at 60.4 shows as 60; the next save stores 60, and Cancel brings back 60.4.
    showRange(qRound(savedMin), qRound(savedMax));
    connectCouplings();
    venue.reset(shown);
    calcThread = thread;
    show();

    const QSignalBlocker modeBlocker(comboBoxDisplayMode);
    const QSignalBlocker frequencyBlocker(comboBoxFreq);
    const zok::SplDisplayNode* display = shown->displayNode();
    comboBoxDisplayMode->setCurrentIndex(display->bandType());
    // Called by hand because the blocked combo box reports nothing. It fills the frequency list,
    // which must happen before the index is set.
    updateDisplayModeIndexChanged(display->bandType());
    comboBoxFreq->setCurrentIndex(display->frequencyIndex());
}

void SplRangeDialog::updateDisplayModeIndexChanged(int mode)
{
    if (!spanSlider || mode < 0)
        return;
    // A node of no document stands in for the venue's, so that the list shows the
    // band the venue would be at after the switch.
    zok::SplDisplayNode scratch;
    if (zok::Venue* edited = venue.get()) {
        const zok::SplDisplayNode* display = edited->displayNode();
        // The band goes first, because a frequency index only has meaning within its band's list.
        if (display->bandType() != scratch.bandType())
            scratch.changeBandType(display->bandType());
        if (display->frequencyIndex() != scratch.frequencyIndex())
            scratch.setFrequencyIndex(display->frequencyIndex());
    }
    if (mode != scratch.bandType())
        scratch.changeBandType(mode);

    {
        // clear and addItem move the current index, and without the blocker each move would save a
        // half-filled choice.
        const QSignalBlocker blocker(comboBoxFreq);
        comboBoxFreq->clear();
        for (float frequency : zok::SplDisplayNode::bandFrequencies(mode))
            comboBoxFreq->addItem(formatFrequency(frequency));
        comboBoxFreq->setCurrentIndex(scratch.frequencyIndex());
    }
    // Modes 0, 1 and 2 show the frequency choice; mode 3 and above hide it.
    const bool band = mode < firstFixedMode;
    comboBoxFreq->setVisible(band);
    labelFreq->setVisible(band);
}

void SplRangeDialog::comboBoxDisplayModeIndexChanged(int mode)
{
    // The refill must come first: it works out the new index from the band the venue still has,
    // and the save then reads that index from the list.
    updateDisplayModeIndexChanged(mode);
    splRangeDialogSave();
}

void SplRangeDialog::splRangeDialogSave()
{
    zok::Venue* edited = venue.get();
    if (!edited || !spanSlider)
        return;
    // An undoable step of its own; Cancel keeps it.
    const int mode = comboBoxDisplayMode->currentIndex();
    if (mode >= 0 && mode != edited->displayNode()->bandType())
        edited->setDisplayMode(mode);
    edited->setDisplayFrequencyIndex(comboBoxFreq->currentIndex());

    storeRange(*edited, float(spinBoxSplRangeMin->value()), float(spinBoxSplRangeMax->value()));
}

void SplRangeDialog::storeRange(zok::Venue& edited, float minimum, float maximum)
{
    // Limits are applied before the comparison, so 180 ... 190 becomes 174 ... 190 and writes
    // nothing if the venue already has that range. Otherwise both bounds are set before the single
    // notification, so its receivers see a complete range.
    limitSplRange(minimum, maximum);
    if (minimum == edited.minSpl() && maximum == edited.maxSpl())
        return;
    edited.setMinSpl(minimum);
    edited.setMaxSpl(maximum);
    edited.notifyChanged(true, false);
}

void SplRangeDialog::splRangeDialogRevert()
{
    zok::Venue* edited = venue.get();
    // The test also protects a range outside the limits: a maximum of 200 that was not touched
    // stays 200, whereas storeRange would make it 194.
    if (!edited || (edited->minSpl() == savedMin && edited->maxSpl() == savedMax))
        return;
    storeRange(*edited, savedMin, savedMax);
}

void SplRangeDialog::splRangeDialogAutoToggled()
{
    if (!calcThread || !spanSlider)
        return;
    // Never waits for a running calculation: while one holds the items, nothing.
    float lowest = 0.0f;
    float highest = 0.0f;
    if (!calcThread->enabledItemsSplRange(lowest, highest))
        return;
    // NaN is caught before the cast, since converting it to int is undefined. Infinite values end
    // at 0 or 194.
    const auto onScale = [](float value) {
        return std::isnan(value) ? 0 : int(std::clamp(value, 0.0f, float(scaleTop)));
    };
    // Rounds outward so the levels stay inside: 71.3 ... 98.2 gives 71 ... 99. The couplings are
    // on, so changed spin boxes save the result without a further call.
    showRange(onScale(std::floor(lowest)), onScale(std::ceil(highest)));
}
