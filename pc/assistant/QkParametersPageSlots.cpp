// The QK5 parameters page's slots: setters that show a value in its control, and
// the update slots, each of which starts a new design.

#include "assistant/QkParametersPage.h"

#include "assistant/EngineErrorBox.h"
#include "core/Units.h"
#include "gui/ThemedMessageBox.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSlider>

namespace zok {

namespace {

// Ties the page's controls to the design cycle. The setters convert model values to display units
// and write them into a control; the update slots ignore the value they receive and call
// restartDesign, which reads the controls afresh through fillRequest. The choices therefore live
// in the controls themselves, except for the column quantity, which is a member. The setters leave
// signals on, so a value that really changes is announced to whatever is connected to the control.
constexpr int progressDone = 100;

} // namespace

void QkParametersPage::enableSplitBeamsCheckBox(bool enable)
{
    w.splitBeamsCheckBox->setChecked(enable);
}

void QkParametersPage::enableAllowTiltCheckBox(bool enable)
{
    w.allowTiltCheckBox->setChecked(enable);
}

void QkParametersPage::enableModifyCoverage(bool enable)
{
    // The casts give the list a single element type, since labels and spin boxes differ.
    for (QWidget* widget : {static_cast<QWidget*>(w.startBoundLabel), static_cast<QWidget*>(w.endBoundLabel),
                            static_cast<QWidget*>(w.startSpinBox1), static_cast<QWidget*>(w.endSpinBox1)})
        widget->setEnabled(enable);
    // Only the user's switch asks for a new design; a call from code only enables.
    if (sender())
        restartDesign();
}

void QkParametersPage::setHorizontalCoverageSpinBox(double value)
{
    w.horizontalCoverageSpinBox->setValue(toDisplayAngle(float(value)));
}

void QkParametersPage::setHorizontalCoverageAimSpinBox(double value)
{
    w.horizontalCoverageAimSpinBox->setValue(toDisplayAngle(float(value)));
}

void QkParametersPage::setColumnQuantity(int value)
{
    columnQuantity_ = value;
    // The quantity has no control that could announce the change, so the setter starts the design
    // itself.
    restartDesign();
}

void QkParametersPage::setCoverageStartSpinBox(double value)
{
    // The conversion takes a float, so the value is narrowed before it reaches the box, which then
    // rounds it to its decimals.
    w.startSpinBox1->setValue(toDisplayLength(float(value)));
}

void QkParametersPage::setCoverageEndSpinBox(double value)
{
    w.endSpinBox1->setValue(toDisplayLength(float(value)));
}

void QkParametersPage::setCoverageGoalSlider(int value)
{
    w.coverageGoalSlider->setValue(value);
}

void QkParametersPage::setSPLRequirementSlider(int value)
{
    w.splRequirementSlider->setValue(value);
}

void QkParametersPage::setAirAbsorptionCompensationSlider(int value)
{
    w.airAbsorptionCompensationSlider->setValue(value);
}

void QkParametersPage::setProgress(int value)
{
    // The bar is visible for any value but 100: 99 shows it, 100 hides it, and the first lower
    // value of the next job brings it back.
    w.progressBar->setVisible(value != progressDone);
    w.progressBar->setValue(value);
}

void QkParametersPage::setAlFrontRefSpinBox(double dValue)
{
    w.alFrontRefSpinBox->setValue(toDisplayLength(float(dValue)));
}

void QkParametersPage::setAlRearRefSpinBox(double dValue)
{
    w.alRearRefSpinBox->setValue(toDisplayLength(float(dValue)));
}

void QkParametersPage::updateSplitBeamsCheckBox(bool)
{
    restartDesign();
}

void QkParametersPage::updateAllowTiltCheckBox(bool)
{
    restartDesign();
}

void QkParametersPage::updateModifyCoverageCheckBox(bool)
{
    restartDesign();
}

void QkParametersPage::updateCoverageStartSpinBox(double)
{
    restartDesign();
}

void QkParametersPage::updateCoverageEndSpinBox(double)
{
    restartDesign();
}

void QkParametersPage::updateHorizontalCoverageSpinBox(double)
{
    restartDesign();
}

void QkParametersPage::updateHorizontalCoverageAimSpinBox(double)
{
    restartDesign();
}

void QkParametersPage::updateButtonGroup(QAbstractButton*)
{
    restartDesign();
}

void QkParametersPage::updateAlFrontRefSpinBox(double)
{
    restartDesign();
}

void QkParametersPage::updateAlRearRefSpinBox(double)
{
    restartDesign();
}

void QkParametersPage::updateAirlossButtonGroup(QAbstractButton*)
{
    // The checked preset is not part of the request; airLossReferences looks it up when the design
    // arrives, so the button checked at that moment counts.
    restartDesign();
}

void QkParametersPage::updateCoverageGoalSlider(int)
{
    restartDesign();
}

void QkParametersPage::updateSPLRequirementSlider(int)
{
    restartDesign();
}

void QkParametersPage::updateAirAbsorptionCompensationSlider(int)
{
    restartDesign();
}

void QkParametersPage::displayErrorMessage(QString message)
{
    // One box, kept by the page, serves every message; it must exist before an engine can report.
    showEngineError(*errorBox, message);
}

} // namespace zok
