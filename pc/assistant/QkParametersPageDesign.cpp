// The QK5 parameters page's designs: the request built from both pages, the worker
// that runs it, what a finished design takes over, and the height check at Finish.

#include "assistant/QkParametersPage.h"

#include "assistant/ArraySettingsPage.h"
#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/DesignCarryOver.h"
#include "assistant/DesignJobConnections.h"
#include "core/Point3D.h"
#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace zok {

// Runs the page's design cycle. restartDesign stops the running worker, rebuilds the request from
// the settings page and this page's controls, and starts a numbered job. Its result comes back to
// handleDoneProcessing, which writes the designed coverage and air-loss distances into the
// controls with their signals blocked, carries over what an edited array held, and hands the array
// to the preview and to the page's ownership. The worker reads the request through a plain
// pointer, so a request must outlive its job. validatePage checks the finished array against the
// trim limits.
void QkParametersPage::initializePage()
{
    if (view)
        view->setLineArray(nullptr);
    {
        // setValue emits valueChanged for calls from code too, so the boxes are muted while they
        // are cleared. The blockers end with this scope, and the restartDesign call after it is
        // the one that starts the design.
        const QSignalBlocker frontBlocker(w.alFrontRefSpinBox);
        const QSignalBlocker rearBlocker(w.alRearRefSpinBox);
        w.alFrontRefSpinBox->setValue(0.0);
        w.alRearRefSpinBox->setValue(0.0);
    }
    restartDesign();
}

void QkParametersPage::restartDesign()
{
    DesignArrayWorkerThread::stop(worker);
    // The stopped job no longer reads the request, so it may go.
    designSettings_ = std::make_unique<ArrayDesignRequest>();
    fillRequest(*designSettings_);
    startWorker();
    // completeChanged goes out only when a finished design has just become outdated. If two
    // changes follow each other quickly, the second finds designDone already false and stays
    // silent.
    if (designDone) {
        designDone = false;
        emit completeChanged();
    }
}

void QkParametersPage::fillRequest(ArrayDesignRequest& request) const
{
    // Has to come first: the target trim below is worked out from the minTrim and maxHang that the
    // settings page writes. Without a settings page the request keeps the limits it was
    // constructed with.
    if (settingsPage)
        settingsPage->fillDesignRequest(request);
    const int goal = w.coverageGoalSlider->value();
    request.targetTrim = targetTrimForGoal(request.minTrim, request.maxHang, goal);
    request.coverageWidth = fromDisplayAngle(float(w.horizontalCoverageSpinBox->value()));
    // A single column aims at its centre.
    request.overshoot = 1;
    request.splitBeams = w.splitBeamsCheckBox->isChecked();
    request.applyTilt = w.allowTiltCheckBox->isChecked();
    request.modifyCoverage = w.modifyCoverageCheckBox->isChecked();
    // The page designs one column, so only the first slot is filled. The count is the one last set
    // by setColumnQuantity or read from the last design that arrived.
    request.columnQuantities[0] = columnQuantity_;
    // The bounds are sent whether or not the coverage is modified by hand; modifyCoverage tells
    // the two cases apart.
    request.coverageStart = fromDisplayLength(float(w.startSpinBox1->value()));
    request.coverageEnd = fromDisplayLength(float(w.endSpinBox1->value()));
    request.coverageGoal = goal;
    request.splRequirement = w.splRequirementSlider->value();
    request.airAbsorptionCompensation = w.airAbsorptionCompensationSlider->value();
}

void QkParametersPage::startWorker()
{
    worker = new DesignArrayWorkerThread(designSettings_.get(), document ? document->venue() : nullptr, false,
                                         false, engine_);
    // The number is raised before connecting, so the new job is tied to the new value. If job 3
    // finishes just as a change starts job 4, its late result no longer matches currentJob.
    ++currentJob;
    // Connected before start, so that even a job that ends at once finds its receiver.
    connectLineArrayJob(worker, this, currentJob);
    worker->start(QThread::InheritPriority);
}

void QkParametersPage::calcAlFrontAndRear(double& dAlFrontRef, double& dAlRearRef, AbstractLineArray* lag,
                                          AirLossPresetTy nMode)
{
    if (!lag)
        return;
    float start = 0.0f, end = 0.0f;
    lag->coverageRange(start, end);
    float front = 0.0f, rear = 0.0f;
    AbstractLineArray::airlossModeFractions(nMode, front, rear);
    // Places the fraction between the two ends of the range: with a range from 10000 to 40000 and
    // a fraction of 0.5, the distance is 10000 + 0.5 * 30000 = 25000.
    dAlFrontRef = double(start) + double(front) * (double(end) - start);
    dAlRearRef = double(start) + double(rear) * (double(end) - start);
}

// Leaves front and rear as the caller set them when no branch applies, so the caller must
// initialise both.
void QkParametersPage::airLossReferences(LineArray& designed, double& front, double& rear) const
{
    QAbstractButton* checked = airlossButtons->checkedButton();
    if (checked == w.airlossMode1RadioButton) {
        float start = 0.0f, end = 0.0f;
        designed.coverageRange(start, end);
        front = rear = start;
    } else if (checked == w.airlossMode2RadioButton) {
        calcAlFrontAndRear(front, rear, &designed, AbstractLineArray::AirlossThirds);
    } else if (checked == w.airlossMode3RadioButton) {
        calcAlFrontAndRear(front, rear, &designed, AbstractLineArray::AirlossFarHalf);
    } else if (checked == w.airlossMode4RadioButton) {
        calcAlFrontAndRear(front, rear, &designed, AbstractLineArray::AirlossWholeRange);
    } else if (checked == w.airlossModeUnchangedRadioButton && editedArray) {
        // Unchanged keeps the edited array's distances, not its fractions. A reference at 25 m in
        // a range from 10 to 40 m lies at 0.5; if the new range runs from 10 to 50 m, the same 25
        // m is stored as 0.375.
        front = editedArray->airlossFrontDistance();
        rear = editedArray->airlossBackDistance();
    }
}

void QkParametersPage::storeAirLossFractions(AbstractLineArray& designed, double front, double rear)
{
    float start = 0.0f, end = 0.0f;
    designed.coverageRange(start, end);
    const double length = double(end) - start;
    // A range without length has no fractions; the array keeps its own.
    if (!(std::fabs(length) > 0.0) || !std::isfinite(length))
        return;
    const float frontFraction = float((front - start) / length);
    const float rearFraction = float((rear - start) / length);
    if (!std::isfinite(frontFraction) || !std::isfinite(rearFraction))
        return;
    // The setters hold the front fraction at or below the back one; moving the back
    // one first when the front must pass it keeps both where they are asked to be.
    if (frontFraction > designed.airlossBackFraction()) {
        designed.setAirlossBackFraction(rearFraction);
        designed.setAirlossFrontFraction(frontFraction);
    } else {
        // Here the front goes first. Going from 0.5 and 0.8 to 0.1 and 0.2, a back fraction set
        // first would meet the old front at 0.5.
        designed.setAirlossFrontFraction(frontFraction);
        designed.setAirlossBackFraction(rearFraction);
    }
}

void QkParametersPage::handleDoneProcessing(LineArray* la)
{
    if (la) {
        // The next request starts from the quantity this design ended up with.
        columnQuantity_ = la->countLeadingSameProduct();
        float start = 0.0f, end = 0.0f;
        la->coverageRange(start, end);
        {
            // Showing the result must not look like an edit by the user, which would start another
            // design, whose result would be shown in turn, and so on.
            const QSignalBlocker startBlocker(w.startSpinBox1);
            const QSignalBlocker endBlocker(w.endSpinBox1);
            w.startSpinBox1->setValue(toDisplayLength(start));
            w.endSpinBox1->setValue(toDisplayLength(end));
        }
        double front = 0.0, rear = 0.0;
        airLossReferences(*la, front, rear);
        {
            const QSignalBlocker frontBlocker(w.alFrontRefSpinBox);
            const QSignalBlocker rearBlocker(w.alRearRefSpinBox);
            w.alFrontRefSpinBox->setValue(toDisplayLength(float(front)));
            w.alRearRefSpinBox->setValue(toDisplayLength(float(rear)));
        }
        // Uses the distances as computed, not as read back from the boxes, which round to their
        // number of decimals.
        storeAirLossFractions(*la, front, rear);
        if (editedArray)
            copyDesignContext(*editedArray, *la);
    }
    // The view lets go of the former design before it is deleted.
    if (view)
        view->setLineArray(la);
    // Takes ownership and deletes the former design. A null result leaves the page without a
    // design.
    designedArray_.reset(la);
    designDone = true;
    emit completeChanged();
}

void QkParametersPage::copyDesignContext(const LineArray& edited, LineArray& designed)
{
    carryOverEqualization(edited, designed);
    designed.changeAirlossIntensity(edited.airlossIntensity());
    if (ZoneEqualizer* zones = designed.zoneEqualizer()) {
        if (const ZoneEqualizer* former = edited.zoneEqualizer()) {
            zones->copyFrom(*former);
        } else {
            // An edited array without a zone equalizer counts as one with default settings, so
            // whatever the new design came with is overwritten too.
            const ZoneEqualizer defaults(nullptr);
            zones->copyFrom(defaults);
        }
    }
    carryOverItems(edited, designed);
}

bool QkParametersPage::validatePage()
{
    // The trim limits concern a flown array only; without a design or a settings page there is
    // nothing to compare, and the page passes.
    if (!designedArray_ || !designedArray_->isFlown() || !settingsPage)
        return true;
    if (settingsPage->fitsTrimRoom(*designedArray_))
        return true;
    showThemedMessageBox(QMessageBox::Critical, tr("Array Height Exceeds Limits"),
                         tr("The array will not fit within the Minimum Trim and Maximum Hang limits. Please correct "
                            "this by adjusting those settings or reducing the size of the array."),
                         QMessageBox::Ok, this);
    // False keeps the wizard on this page, so the user can change the settings and try again.
    return false;
}

} // namespace zok
