// The coverage goals page's slots: setters that show a value in its control, and
// the update slots, which gather changes until they settle.

#include "assistant/CoverageGoalsPage.h"

#include "assistant/EngineErrorBox.h"
#include "core/Units.h"
#include "model/LineArray.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include <initializer_list>

namespace zok {

namespace {

// At this percentage the progress bar disappears.
constexpr int progressDone = 100;

void setBlocked(QCheckBox* box, bool checked)
{
    // Showing a value must not look like a change by the user, which would mark the page pending
    // and start another design. The blocker restores the box's signals when the function returns.
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

void setBlocked(QSlider* slider, int value)
{
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}

void showLength(QDoubleSpinBox* box, double millimetres)
{
    const QSignalBlocker blocker(box);
    // The spin box rounds to its decimals and keeps to its range, so the value read back for a
    // request can differ slightly from the one passed in.
    box->setValue(double(toDisplayLength(float(millimetres))));
}

} // namespace

void CoverageGoalsPage::toggleNonIncrementalArraysCheckBox(bool allow)
{
    setBlocked(w.nonIncrementalSplaysCheckBox, allow);
}

void CoverageGoalsPage::toggleFrontSplaysCheckBox(bool allow)
{
    setBlocked(w.frontSplaysCheckBox, allow);
}

void CoverageGoalsPage::toggleHingeExtensionCheckBox(bool allow)
{
    setBlocked(w.hingeExtensionCheckBox, allow);
}

void CoverageGoalsPage::toggleUpperOvershootCheckBox(bool allow)
{
    setBlocked(w.upperOvershootCheckBox, allow);
}

void CoverageGoalsPage::toggleModifyCoverageCheckBox(bool allow)
{
    setBlocked(w.modifyCoverageCheckBox, allow);
    // The check box's signal is blocked above, so the coverage fields are enabled or disabled here
    // directly.
    for (QWidget* coverage : std::initializer_list<QWidget*>{w.coverageStartLabel, w.coverageStartSpinBox,
                                                             w.coverageEndLabel, w.coverageEndSpinBox})
        coverage->setEnabled(allow);
}

void CoverageGoalsPage::setCoverageStartSpinBox(double coverage)
{
    showLength(w.coverageStartSpinBox, coverage);
}

void CoverageGoalsPage::setCoverageEndSpinBox(double coverage)
{
    showLength(w.coverageEndSpinBox, coverage);
}

void CoverageGoalsPage::setCoverageGoalSlider(int goal)
{
    setBlocked(w.coverageGoalSlider, goal);
}

void CoverageGoalsPage::setSPLRequirementSlider(int requirement)
{
    setBlocked(w.splRequirementSlider, requirement);
}

void CoverageGoalsPage::setProgress(int percentage)
{
    const QSignalBlocker blocker(w.progressBar);
    w.progressBar->setValue(percentage);
    // At 99 the bar is still visible, at 100 it hides; a lower value from the next job brings it
    // back.
    w.progressBar->setVisible(percentage != progressDone);
}

void CoverageGoalsPage::markPending()
{
    setPending(true);
    // Starting a running timer begins its wait again. With a settle time of 750 ms, changes at 0,
    // 500 and 900 ms lead to one update at about 1650 ms.
    settleTimer.start();
}

void CoverageGoalsPage::setPending(bool on)
{
    // The signal makes the wizard ask isComplete() again and adjust its buttons, so it is sent
    // only when the state really changes.
    if (on == pending)
        return;
    pending = on;
    emit completeChanged();
}

// The new value is not kept in this slot or in the similar ones below: fillRequest() reads the
// controls themselves once the update runs.
void CoverageGoalsPage::updateNonIncrementalArraysCheckBox(bool)
{
    markPending();
}

void CoverageGoalsPage::updateFrontSplaysCheckBox(bool)
{
    markPending();
}

void CoverageGoalsPage::updateHingeExtensionCheckBox(bool)
{
    markPending();
}

void CoverageGoalsPage::updateModifyCoverageCheckBox(bool allow)
{
    if (!allow) {
        float start = 0.0f, end = 0.0f;
        // Without the user's own coverage the fields return to what the venue gives. The current
        // design's hang point is used, or a default point before there is a design; when nothing
        // can be computed, the fields keep their values.
        if (computeDefaultCoverage(designedArray_ ? designedArray_->hangPoint(true) : Point3D(), start, end))
            showCoverage(start, end);
    }
    markPending();
}

void CoverageGoalsPage::updateCoverageStartSpinBox(double)
{
    markPending();
}

void CoverageGoalsPage::updateCoverageEndSpinBox(double)
{
    markPending();
}

void CoverageGoalsPage::updateUpperOvershootCheckBox(bool)
{
    markPending();
}

void CoverageGoalsPage::updateCoverageGoalSlider(int)
{
    markPending();
}

void CoverageGoalsPage::updateSPLRequirementSlider(int)
{
    markPending();
}

void CoverageGoalsPage::displayErrorMessage(QString message)
{
    showEngineError(*errorBox, message);
}

} // namespace zok
