// The column page's designs: the request built from both pages, the worker that
// runs it, what a finished group shows and takes over, and the checks at Finish.

#include "assistant/YubParametersPage.h"

#include "assistant/ArraySettingsPage.h"
#include "assistant/CopyEqDialog.h"
#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/DesignCarryOver.h"
#include "assistant/DesignJobConnections.h"
#include "assistant/QkParametersPage.h"
#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "gui/ThemedMessageBox.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/ZoneEqualizer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

namespace zok {

namespace {

// The overshoot modes of the request.
constexpr int overshootLeft = 0;
constexpr int overshootCentre = 1;
constexpr int overshootRight = 2;

// The signals stay blocked while the value goes in. Otherwise showing a finished design's
// distances would emit valueChanged, and a slot hearing it could start another design.
void showDistance(QDoubleSpinBox* box, float millimetres)
{
    const QSignalBlocker blocker(box);
    box->setValue(toDisplayLength(millimetres));
}

} // namespace

// The view lets go of its group first, and both reference distances read zero until
// handleDoneProcessing fills them from the new design. The page itself starts no run of its own
// here beyond the one in updateAll.
void YubParametersPage::initializePage()
{
    if (view)
        view->setLineArrayGroup(nullptr);
    showDistance(w.alFrontRefSpinBox, 0.0f);
    showDistance(w.alRearRefSpinBox, 0.0f);
    updateAll();
}

// Restarts the design from the controls' present state. Whatever run is under way is stopped, a
// fresh request replaces the old one, and the page counts as unfinished until handleDoneProcessing
// sets designDone again.
void YubParametersPage::updateAll()
{
    DesignArrayWorkerThread::stop(worker);
    // The stopped job no longer reads the request, so it may go.
    std::array<double, ArrayDesignRequest::columnSlots> carried{};
    // On the first call there is no earlier request, so the carried values stay zero.
    if (request_)
        carried = request_->carriedValues;
    request_ = std::make_unique<ArrayDesignRequest>();
    request_->carriedValues = carried;
    fillRequest(*request_);
    // The thread gets a bare pointer into request_, so the request has to stay alive and in place
    // for the whole run. That is why the old thread is stopped before request_ is replaced.
    worker = new DesignArrayWorkerThread(request_.get(), document ? document->venue() : nullptr, true, false,
                                         engine_);
    // The number is raised before the connections are made, so they are given the number of the
    // new job and not that of the stopped one.
    ++currentJob;
    connectDesignJob<LineArrayGroup*>(worker, this, currentJob);
    worker->start(QThread::InheritPriority);
    // The signal goes out only when a finished design turns unfinished; restarting during a run
    // changes nothing for the wizard. The flag falls first because the wizard asks for
    // completeness in answer to the signal.
    if (designDone) {
        designDone = false;
        emit completeChanged();
    }
}

void YubParametersPage::fillRequest(ArrayDesignRequest& request) const
{
    // The settings page goes first because the trim target below is worked out from the minTrim
    // and maxHang it may set. Without that page the request's own defaults stand.
    if (settingsPage)
        settingsPage->fillDesignRequest(request);
    const int goal = w.coverageGoalSlider->value();
    // With minTrim 3000, maxHang 10000 and a goal of 3, the target is 3000 + 7000 * 9 / 12 = 8250
    // mm.
    request.targetTrim = targetTrimForGoal(request.minTrim, request.maxHang, goal);
    request.coverageWidth = fromDisplayAngle(float(w.horizontalCoverageSpinBox->value()));
    request.aimAngle = fromDisplayAngle(float(w.horizontalCoverageAimSpinBox->value()));
    // Anything but left or right counts as centre, and so does the button for both sides.
    if (w.overshootLeftRadioButton->isChecked())
        request.overshoot = overshootLeft;
    else if (w.overshootRightRadioButton->isChecked())
        request.overshoot = overshootRight;
    else
        request.overshoot = overshootCentre;
    request.splitBeams = w.splitBeamsCheckBox->isChecked();
    request.modifyCoverage = w.modifyCoverageCheckBox->isChecked();
    // Hidden rows count too: the engine always reads six.
    for (size_t i = 0; i < w.rows.size(); ++i) {
        request.columnQuantities[i] = w.rows[i].quantity->value();
        request.columnStart[i] = fromDisplayLength(float(w.rows[i].start->value()));
        request.columnEnd[i] = fromDisplayLength(float(w.rows[i].end->value()));
    }
    request.coverageGoal = goal;
    request.splRequirement = w.splRequirementSlider->value();
    request.airAbsorptionCompensation = w.airAbsorptionCompensationSlider->value();
}

// On a null or empty group both outputs keep what the caller put in them, so the caller has to set
// them beforehand.
void YubParametersPage::calcAlFrontAndRear(double& dAlFrontRef, double& dAlRearRef, LineArrayGroup* lag,
                                           AirLossPresetTy nMode)
{
    if (!lag || lag->columns().empty())
        return;
    QkParametersPage::calcAlFrontAndRear(dAlFrontRef, dAlRearRef, lag, nMode);
}

// Picks the two reference distances, in millimetres, by the checked air-loss button. Both are zero
// when no listed button is checked, or when "unchanged" is checked without an edited group.
void YubParametersPage::airLossReferences(LineArrayGroup& designed, double& front, double& rear) const
{
    front = rear = 0.0;
    float start = 0.0f, end = 0.0f;
    designed.coverageRange(start, end);
    QAbstractButton* checked = airlossButtons->checkedButton();
    if (checked == w.airlossMode1RadioButton) {
        // This mode uses the near end of the coverage for both references.
        front = rear = start;
    } else if (checked == w.airlossMode2RadioButton) {
        calcAlFrontAndRear(front, rear, &designed, AbstractLineArray::AirlossThirds);
    } else if (checked == w.airlossMode3RadioButton) {
        calcAlFrontAndRear(front, rear, &designed, AbstractLineArray::AirlossFarHalf);
    } else if (checked == w.airlossMode4RadioButton) {
        calcAlFrontAndRear(front, rear, &designed, AbstractLineArray::AirlossWholeRange);
    } else if (checked == w.airlossModeUnchangedRadioButton && editedGroup) {
        front = editedGroup->airlossFrontDistance();
        rear = editedGroup->airlossBackDistance();
    }
}

// Writes the designed columns back into the rows without setting off a new design. Rows beyond the
// last column are hidden but keep their old values, and a null group hides them all.
void YubParametersPage::showColumns(const LineArrayGroup* lag)
{
    const std::vector<LineArray*> columns = lag ? lag->columns() : std::vector<LineArray*>();
    for (size_t i = 0; i < w.rows.size(); ++i) {
        const ColumnRow& row = w.rows[i];
        const bool shown = i < columns.size();
        row.number->setVisible(shown);
        row.start->setVisible(shown);
        row.end->setVisible(shown);
        if (!shown)
            continue;
        {
            // showDistance blocks signals only for the length boxes, so the quantity needs its own
            // blocker.
            const QSignalBlocker blocker(row.quantity);
            row.quantity->setValue(columns[i]->countLeadingSameProduct());
        }
        float start = 0.0f, end = 0.0f;
        columns[i]->coverageRange(start, end);
        showDistance(row.start, start);
        showDistance(row.end, end);
    }
}

// Needs a non-null editedGroup, which handleDoneProcessing checks before the call.
void YubParametersPage::carryOver(LineArrayGroup& designed) const
{
    carryOverEqualization(*editedGroup, designed);
    designed.changeAirlossIntensity(editedGroup->airlossIntensity());
    const std::vector<LineArray*> former = editedGroup->columns();
    const std::vector<LineArray*> fresh = designed.columns();
    // Columns are paired by position. Going from three columns to five, the first three take over
    // their predecessors' settings and the last two keep what the design gave them.
    const size_t pairs = std::min(former.size(), fresh.size());
    for (size_t i = 0; i < pairs; ++i) {
        carryOverEqualization(*former[i], *fresh[i]);
        if (ZoneEqualizer* zones = fresh[i]->zoneEqualizer()) {
            if (const ZoneEqualizer* old = former[i]->zoneEqualizer()) {
                zones->copyFrom(*old);
            } else {
                // A former column without zones resets the new one to stock zone values, so
                // nothing the design put there remains.
                const ZoneEqualizer defaults(nullptr);
                zones->copyFrom(defaults);
            }
        }
        carryOverItems(*former[i], *fresh[i]);
    }
    designed.takeViewMetadata(*editedGroup);
    // Notified last, so listeners see the group with everything taken over.
    designed.notifyChanged(true, false);
}

// Takes ownership of the finished group. A null group still ends the run: the rows are hidden, the
// view is emptied and the former design is dropped.
void YubParametersPage::handleDoneProcessing(LineArrayGroup* lag)
{
    showColumns(lag);
    if (lag && !lag->columns().empty()) {
        double front = 0.0, rear = 0.0;
        airLossReferences(*lag, front, rear);
        showDistance(w.alFrontRefSpinBox, float(front));
        showDistance(w.alRearRefSpinBox, float(rear));
        QkParametersPage::storeAirLossFractions(*lag, front, rear);
    }
    if (editedGroup && lag)
        carryOver(*lag);
    // The view lets go of the former design before it is deleted.
    if (view)
        view->setLineArrayGroup(lag);
    designedGroup_.reset(lag);
    if (lag) {
        const bool match = w.matchSPLRadioButton->isChecked();
        // Listeners are told only when the setting really changes.
        if (lag->settings().matchSPL != match) {
            lag->settings().matchSPL = match;
            lag->notifyChanged(false, false);
        }
    }
    designDone = true;
    emit completeChanged();
}

// Returning false keeps the wizard on this page. The checks run only when this is the final page
// and a design exists, and the trim check only for a flown array.
bool YubParametersPage::validatePage()
{
    if (!isFinalPage() || !designedGroup_)
        return true;
    if (designedGroup_->isFlown() && settingsPage && !settingsPage->fitsTrimRoom(*designedGroup_)) {
        showThemedMessageBox(QMessageBox::Critical, tr("Array Height Exceeds Limits"),
                             tr("The array will not fit within the Minimum Trim and Maximum Hang limits. Please "
                                "correct this by adjusting those settings or reducing the size of the array."),
                             QMessageBox::Ok, this);
        return false;
    }
    offerEqualizerCopy(this, editedGroup, designedGroup_.get());
    return true;
}

} // namespace zok
