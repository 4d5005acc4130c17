// The column page's slots: setters that show a value in its control, and the
// update slots, each of which starts a new design.

#include "assistant/YubParametersPage.h"

#include "assistant/EngineErrorBox.h"
#include "core/Units.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <initializer_list>

namespace zok {

// Tells whether the signal now being handled came from the given kind of box in one of the rows;
// the member pointer picks quantity, start or end. Called directly, outside a signal, sender() is
// null and the answer is false.
template <class Box>
bool YubParametersPage::sentByRow(Box* ColumnRow::*box) const
{
    const QObject* from = sender();
    for (const ColumnRow& row : w.rows) {
        if (from && row.*box == from)
            return true;
    }
    return false;
}

// Sets the tick itself, not whether the box can be used.
void YubParametersPage::enableSplitBeamsCheckBox(bool enable)
{
    w.splitBeamsCheckBox->setChecked(enable);
}

// Switches the overshoot buttons, the headings and each row's number, start and end. The quantity
// boxes are left as they are.
void YubParametersPage::enableModifyCoverage(bool enable)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             w.overshootLeftRadioButton, w.overshootBothRadioButton, w.overshootRightRadioButton,
             w.columnNumberLabel, w.columnQuantityLabel, w.startBoundLabel, w.endBoundLabel})
        widget->setEnabled(enable);
    for (const ColumnRow& row : w.rows) {
        for (QWidget* widget : std::initializer_list<QWidget*>{row.number, row.start, row.end})
            widget->setEnabled(enable);
    }
    // With the controls off, the choice falls back to both sides, which fillRequest sends as
    // centre.
    if (!enable)
        w.overshootBothRadioButton->setChecked(true);
    // Only the user's switch asks for a new design; a call from code only enables.
    if (sender())
        updateAll();
}

// Takes radians and shows display units; fillRequest converts back. Unlike showDistance, this
// setter does not block signals, so a changed value is announced as if it had been typed.
void YubParametersPage::setHorizontalCoverageSpinBox(double value)
{
    w.horizontalCoverageSpinBox->setValue(toDisplayAngle(float(value)));
}

void YubParametersPage::setHorizontalCoverageAimSpinBox(double value)
{
    w.horizontalCoverageAimSpinBox->setValue(toDisplayAngle(float(value)));
}

void YubParametersPage::setOvershootButtonGroup(QAbstractButton* button)
{
    if (button)
        button->setChecked(true);
}

// The column counts from zero, and one without a row is ignored. The test comes before the cast
// because -1 as a size_t would be a huge index.
void YubParametersPage::setColumnQuantitySpinBox(int column, int value)
{
    if (column >= 0 && column < int(w.rows.size()))
        w.rows[size_t(column)].quantity->setValue(value);
}

// The value is in millimetres and is converted for display.
void YubParametersPage::setColumnStartSpinBox(int column, double value)
{
    if (column >= 0 && column < int(w.rows.size()))
        w.rows[size_t(column)].start->setValue(toDisplayLength(float(value)));
}

void YubParametersPage::setColumnEndSpinBox(int column, double value)
{
    if (column >= 0 && column < int(w.rows.size()))
        w.rows[size_t(column)].end->setValue(toDisplayLength(float(value)));
}

// Takes the plain step that targetTrimForGoal reads, where a higher step means a lower target; the
// slider itself limits it to its range.
void YubParametersPage::setCoverageGoalSlider(int value)
{
    w.coverageGoalSlider->setValue(value);
}

void YubParametersPage::setSPLRequirementSlider(int value)
{
    w.splRequirementSlider->setValue(value);
}

void YubParametersPage::setAirAbsorptionCompensationSlider(int value)
{
    w.airAbsorptionCompensationSlider->setValue(value);
}

// The bar is hidden once the value equals progressComplete, and any other value brings it back.
void YubParametersPage::setProgress(int value)
{
    w.progressBar->setVisible(value != progressComplete);
    w.progressBar->setValue(value);
}

void YubParametersPage::setAlFrontRefSpinBox(double dValue)
{
    w.alFrontRefSpinBox->setValue(toDisplayLength(float(dValue)));
}

void YubParametersPage::setAlRearRefSpinBox(double dValue)
{
    w.alRearRefSpinBox->setValue(toDisplayLength(float(dValue)));
}

// The argument goes unused here and in the slots below, since fillRequest reads all the controls
// afresh.
void YubParametersPage::updateSplitBeamsCheckBox(bool)
{
    updateAll();
}

void YubParametersPage::updateModifyCoverageCheckBox(bool)
{
    updateAll();
}

void YubParametersPage::updateCoverageStartSpinBox(double)
{
    updateAll();
}

void YubParametersPage::updateCoverageEndSpinBox(double)
{
    updateAll();
}

void YubParametersPage::updateHorizontalCoverageSpinBox(double)
{
    updateAll();
}

void YubParametersPage::updateHorizontalCoverageAimSpinBox(double)
{
    updateAll();
}

void YubParametersPage::updateButtonGroup(QAbstractButton*)
{
    updateAll();
}

void YubParametersPage::updateAlFrontRefSpinBox(double)
{
    updateAll();
}

void YubParametersPage::updateAlRearRefSpinBox(double)
{
    updateAll();
}

// The air-loss mode is not part of the request. It takes effect when the new design arrives and
// airLossReferences reads the checked button.
void YubParametersPage::updateAirlossButtonGroup(QAbstractButton*)
{
    updateAll();
}

// The overloads with a column number restart the design without asking who sent the signal.
void YubParametersPage::updateColumnQuantitySpinBox(int, int)
{
    updateAll();
}

void YubParametersPage::updateColumnStartSpinBox(int, double)
{
    updateAll();
}

void YubParametersPage::updateColumnEndSpinBox(int, double)
{
    updateAll();
}

// This overload carries no column, so it acts only when a row's quantity box is the sender; a
// direct call does nothing.
void YubParametersPage::updateColumnQuantitySpinBox(int)
{
    if (sentByRow(&ColumnRow::quantity))
        updateAll();
}

void YubParametersPage::updateColumnStartSpinBox(double)
{
    if (sentByRow(&ColumnRow::start))
        updateAll();
}

void YubParametersPage::updateColumnEndSpinBox(double)
{
    if (sentByRow(&ColumnRow::end))
        updateAll();
}

// Each call stops the run before it, so a quick series of steps does not pile up designs.
void YubParametersPage::updateCoverageGoalSlider(int)
{
    updateAll();
}

void YubParametersPage::updateSPLRequirementSlider(int)
{
    updateAll();
}

void YubParametersPage::updateAirAbsorptionCompensationSlider(int)
{
    updateAll();
}

// Only shows the message. designDone stays as updateAll left it, so an error alone does not
// complete the page.
void YubParametersPage::displayErrorMessage(QString message)
{
    showEngineError(*errorBox, message);
}

} // namespace zok
