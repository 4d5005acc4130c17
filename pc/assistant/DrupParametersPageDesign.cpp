// The subwoofer page's designs: the request built from both pages, the worker that
// runs it, the layouts that come back and the checks at Finish.

#include "assistant/DrupParametersPage.h"

#include "assistant/ArraySettingsPage.h"
#include "assistant/CopyEqDialog.h"
#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/DesignCarryOver.h"
#include "assistant/DesignJobConnections.h"
#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>

#include <algorithm>

namespace zok {

// Replaces any running design with one for the present settings. The former layouts stay in the
// box and the preview until the new result arrives.
void DrupParametersPage::updateAll()
{
    DesignArrayWorkerThread::stop(worker);
    // The stopped job no longer reads the request, so it may go.
    request_ = std::make_unique<ArrayDesignRequest>();
    fillRequest(*request_);
    // Qt can queue a signal to another thread only if its argument types are registered, so this
    // comes before the connections.
    DesignArrayWorkerThread::registerResultTypes();
    worker = new DesignArrayWorkerThread(request_.get(), document ? document->venue() : nullptr, true, true,
                                         engine_);
    // connectDesignJob copies the number, so it is raised first. If job 3 was stopped and job 4
    // now runs, a list still queued by job 3 no longer matches and is deleted. Connecting before
    // the start means that no report is missed.
    ++currentJob;
    connectDesignJob<QList<DrupLayout>>(worker, this, currentJob);
    worker->start(QThread::InheritPriority);
    // Finish must not accept layouts that belong to older settings. The signal goes out only when
    // the state really changes.
    if (designDone) {
        designDone = false;
        emit completeChanged();
    }
}

void DrupParametersPage::fillRequest(ArrayDesignRequest& request) const
{
    // The settings page goes first because the target trim below is worked out from the request's
    // minTrim and maxHang.
    if (settingsPage) {
        settingsPage->fillDesignRequest(request);
        request.surfaceHeight = fromDisplayLength(float(settingsPage->widgets().surfaceHeightSpinBox->value()));
    }
    request.rejection = float(w.rejectionSlider->value()) * rejectionStep;
    // The slider ends at 10 but keeps the column page's scale of 12 steps.
    request.targetTrim = targetTrimForGoal(request.minTrim, request.maxHang, w.coverageGoalSlider->value());
    // The goal and the SPL requirement go to the engine as raw slider positions, not as the
    // fractions between 0 and 1 that storeGoals keeps in the group.
    request.coverageGoal = w.coverageGoalSlider->value();
    request.splRequirement = w.splRequirementSlider->value();
    request.horizontalCoverageNegative = fromDisplayAngle(float(w.horizontalCoverageNegSpinBox->value()));
    request.horizontalCoveragePositive = fromDisplayAngle(float(w.horizontalCoveragePosSpinBox->value()));
    request.coverageStart = fromDisplayLength(float(w.coverageStartSpinBox->value()));
    request.coverageEnd = fromDisplayLength(float(w.coverageEndSpinBox->value()));
    request.modifyCoverage = w.modifyCoverageCheckBox->isChecked();
}

// The preview must have let go of the groups before this is called. Combo box entries may outlive
// the list, as selectedLayoutGroup checks its index against it.
void DrupParametersPage::dropLayouts()
{
    for (const DrupLayout& layout : layouts_)
        delete layout.group;
    layouts_.clear();
}

// Needs an edited group. Columns are paired by position: with 4 former and 6 new ones, the first 4
// take over equalization and items, and the last 2 stay as designed.
void DrupParametersPage::carryOver(LineArrayGroup& designed) const
{
    carryOverEqualization(*editedGroup, designed);
    const std::vector<LineArray*> former = editedGroup->columns();
    const std::vector<LineArray*> fresh = designed.columns();
    const size_t pairs = std::min(former.size(), fresh.size());
    for (size_t i = 0; i < pairs; ++i) {
        carryOverEqualization(*former[i], *fresh[i]);
        carryOverItems(*former[i], *fresh[i]);
    }
}

// The reverse of goalPosition: SPL position 7 is stored as 0.7 and rejection position 3 as 0.75.
// If all three goals already match, the group sends no change notice.
void DrupParametersPage::storeGoals(LineArrayGroup& designed) const
{
    GroupSettings& stored = designed.settings();
    const float spl = float(w.splRequirementSlider->value()) / goalScale;
    const float consistency = float(w.coverageGoalSlider->value()) / goalScale;
    const float rejection = std::clamp(float(w.rejectionSlider->value()) * rejectionStep, 0.0f, 1.0f);
    if (stored.coverageSplRequirement == spl && stored.coverageConsistencyGoal == consistency
        && stored.coverageRejectionGoal == rejection)
        return;
    stored.coverageSplRequirement = spl;
    stored.coverageConsistencyGoal = consistency;
    stored.coverageRejectionGoal = rejection;
    designed.notifyChanged(false, false);
}

void DrupParametersPage::handleDoneProcessing(QList<DrupLayout> lags)
{
    // The preview may still show a group of the old list, so it is emptied before those groups are
    // deleted. From here on the page owns the new ones.
    if (view)
        view->setLineArrayGroup(nullptr);
    dropLayouts();
    w.configurationComboBox->clear();
    layouts_ = lags;
    for (const DrupLayout& layout : layouts_) {
        if (layout.group) {
            if (editedGroup)
                carryOver(*layout.group);
            storeGoals(*layout.group);
        }
        // Each arg call fills the lowest marker left, so the label, given first, ends up in the
        // brackets: depth 2, width 3 and height 1 with label A read "2 x 3 x 1 (A)". A layout
        // without a group gets an entry too, which keeps box and list indexes equal.
        w.configurationComboBox->addItem(QStringLiteral("%2 x %3 x %4 (%1)")
                                             .arg(layout.label)
                                             .arg(layout.depthCount)
                                             .arg(layout.widthCount)
                                             .arg(layout.heightCount));
    }
    if (!layouts_.isEmpty()) {
        w.configurationComboBox->setCurrentIndex(0);
        configurationChanged(0);
    }
    // An empty list also counts as done: the page is then complete, but there is no selected
    // group.
    designDone = true;
    emit completeChanged();
}

void DrupParametersPage::configurationChanged(int idx)
{
    if (!view)
        return;
    // An index outside the list empties the preview.
    view->setLineArrayGroup(idx >= 0 && idx < layouts_.size() ? layouts_[idx].group : nullptr);
}

LineArrayGroup* DrupParametersPage::selectedLayoutGroup() const
{
    // The index is -1 while the box is empty, which gives null.
    const int index = w.configurationComboBox->currentIndex();
    return index >= 0 && index < layouts_.size() ? layouts_[index].group : nullptr;
}

bool DrupParametersPage::validatePage()
{
    LineArrayGroup* selected = selectedLayoutGroup();
    // With no layout chosen, or with further pages to come, there is nothing to check here and the
    // wizard may go on.
    if (!isFinalPage() || !selected)
        return true;
    // The trim limits concern flown arrays only. Returning false keeps the wizard on this page,
    // and the equalizer copy is offered only once the array has passed.
    if (selected->isFlown() && settingsPage && !settingsPage->fitsTrimRoom(*selected)) {
        showThemedMessageBox(QMessageBox::Critical, tr("Array Height Exceeds Limits"),
                             tr("The array that will not fit within the Minimum Trim and Maximum Hang limits. "
                                "Please correct this by adjusting those settings or reducing the size of the "
                                "array."),
                             QMessageBox::Ok, this);
        return false;
    }
    offerEqualizerCopy(this, editedGroup, selected);
    return true;
}

} // namespace zok
