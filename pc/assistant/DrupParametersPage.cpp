// The subwoofer page: its form, what an edited group shows in it, the coverage it
// falls back to, and the settle timer that gathers changes.

#include "assistant/DrupParametersPage.h"

#include "assistant/DefaultCoverage.h"
#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/DesignJobConnections.h"
#include "assistant/EngineErrorBox.h"
#include "assistant/FormWidget.h"
#include "assistant/YubParametersPage.h"
#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zok {

namespace {

constexpr char formPath[] = ":/sonoplexisUiFiles/arrayWizard/arrayWizardDrupParameters.ui";

// A stored goal between 0 and 1 as a slider position over the scale; values out of
// that range are held at its ends, and no number leaves the slider where it is.
int goalPosition(float stored, float scale, const QSlider* slider)
{
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (!std::isfinite(stored))
        return slider->value();
    // Adding a half rounds to the nearest position, which works because the clamped value is not
    // negative: on a scale of 10, 0.37 gives 4.2 and so 4, while 1.7 is held at 10.
    return int(std::clamp(stored, 0.0f, 1.0f) * scale + 0.5f);
}

// Sets a value without valueChanged, so that filling in a box does not start the settle timer.
void showBlocked(QDoubleSpinBox* box, double value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

} // namespace

// The order matters: the form is loaded before bindForm looks widgets up in it, the venue is
// copied before any default coverage is computed, and connectWidgets comes last so that the
// starting values do not count as changes by the user.
DrupParametersPage::DrupParametersPage(Model* document_, ArraySettingsPage* settings, LineArrayGroup* edited,
                                       ArrayPreview* preview, QWidget* parent)
    : QWizardPage(parent)
    , document(document_)
    , settingsPage(settings)
    , editedGroup(edited)
    , view(preview)
{
    errorBox = makeEngineErrorBox(this, tr("Error"));
    form = layFormInto(this, formPath);
    bindForm();
    if (document && document->venue()) {
        // The default coverage is computed from this copy, whereas the design jobs are given the
        // document's own venue.
        venue_ = std::make_unique<Venue>(nullptr);
        venue_->copyFrom(*document->venue());
    }
    connect(w.modifyCoverageCheckBox, &QCheckBox::toggled, this, &DrupParametersPage::updateModifyCoverageCheckBox);
    if (editedGroup) {
        showEditedGoals();
    } else {
        // A new array has no hang point yet, so the default is taken for a default-constructed
        // point. If there is none, the boxes keep the values of the form.
        float start = 0.0f, end = 0.0f;
        if (computeDefaultCoverage(Point3D(), start, end)) {
            showBlocked(w.coverageStartSpinBox, toDisplayLength(start));
            showBlocked(w.coverageEndSpinBox, toDisplayLength(end));
        }
    }
    connectWidgets();
}

DrupParametersPage::~DrupParametersPage()
{
    if (timerId)
        killTimer(timerId);
    // This must happen while the page is still whole: it delivers the results still queued, and
    // their handlers read currentJob by reference. Raising the number first makes them all
    // outdated, so their groups are deleted rather than shown.
    endDesignJobs(worker, currentJob, this);
    // The preview may be showing one of the groups about to be deleted, so it lets go first.
    if (view && !layouts_.isEmpty())
        view->setLineArrayGroup(nullptr);
    dropLayouts();
}

// The pointers are borrowed from the form, and every other method relies on them being set.
void DrupParametersPage::bindForm()
{
    w.configurationComboBox = formWidget<QComboBox>(form, "configurationComboBox");
    w.horizontalCoverageNegLabel = formWidget<QLabel>(form, "horizontalCoverageNegLabel");
    w.horizontalCoverageNegSpinBox = formWidget<QDoubleSpinBox>(form, "horizontalCoverageNegSpinBox");
    w.horizontalCoveragePosLabel = formWidget<QLabel>(form, "horizontalCoveragePosLabel");
    w.horizontalCoveragePosSpinBox = formWidget<QDoubleSpinBox>(form, "horizontalCoveragePosSpinBox");
    w.modifyCoverageCheckBox = formWidget<QCheckBox>(form, "modifyCoverageCheckBox");
    w.coverageStartLabel = formWidget<QLabel>(form, "coverageStartLabel");
    w.coverageStartSpinBox = formWidget<QDoubleSpinBox>(form, "coverageStartSpinBox");
    w.coverageEndLabel = formWidget<QLabel>(form, "coverageEndLabel");
    w.coverageEndSpinBox = formWidget<QDoubleSpinBox>(form, "coverageEndSpinBox");
    w.splRequirementSlider = formWidget<QSlider>(form, "splRequirementSlider");
    w.coverageGoalSlider = formWidget<QSlider>(form, "coverageGoalSlider");
    w.rejectionSlider = formWidget<QSlider>(form, "rejectionSlider");
    w.progressBar = formWidget<QProgressBar>(form, "progressBar");

    // The boxes hold display units. Values pass through the toDisplay functions on the way in and
    // the fromDisplay functions when a request is built.
    const QString angle = angleUnitSuffix();
    w.horizontalCoverageNegSpinBox->setSuffix(angle);
    w.horizontalCoveragePosSpinBox->setSuffix(angle);
    const QString length = lengthUnitSuffix();
    w.coverageStartSpinBox->setSuffix(length);
    w.coverageEndSpinBox->setSuffix(length);
    w.progressBar->hide();
}

// Runs before connectWidgets, so the sliders can be set without blocking their signals. The check
// box is already connected by then and does need it.
void DrupParametersPage::showEditedGoals()
{
    const bool byHand = !editedGroup->coverageFollowsFloors();
    {
        // The page designs only once it is entered.
        const QSignalBlocker blocker(w.modifyCoverageCheckBox);
        w.modifyCoverageCheckBox->setChecked(byHand);
    }
    // The blocked toggle did not reach updateModifyCoverageCheckBox, so the boxes are enabled or
    // disabled here.
    enableCoverageBoxes(byHand);
    if (byHand) {
        showBlocked(w.horizontalCoverageNegSpinBox, toDisplayAngle(editedGroup->horizontalCoverageNegative()));
        showBlocked(w.horizontalCoveragePosSpinBox, toDisplayAngle(editedGroup->horizontalCoveragePositive()));
        showBlocked(w.coverageStartSpinBox, toDisplayLength(editedGroup->coverageRangeStart()));
        showBlocked(w.coverageEndSpinBox, toDisplayLength(editedGroup->coverageRangeEnd()));
    } else {
        resetCoverage();
    }
    const GroupSettings& stored = editedGroup->settings();
    w.splRequirementSlider->setValue(goalPosition(stored.coverageSplRequirement, goalScale, w.splRequirementSlider));
    w.coverageGoalSlider->setValue(goalPosition(stored.coverageConsistencyGoal, goalScale, w.coverageGoalSlider));
    // The scale is 1 / 0.25 = 4 positions, so a stored 0.5 shows as position 2, which storeGoals
    // turns back into 0.5.
    w.rejectionSlider->setValue(goalPosition(stored.coverageRejectionGoal, 1.0f / rejectionStep, w.rejectionSlider));
}

void DrupParametersPage::connectWidgets()
{
    const auto doubleChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    for (QSlider* slider : {w.splRequirementSlider, w.coverageGoalSlider, w.rejectionSlider})
        connect(slider, &QSlider::valueChanged, this, &DrupParametersPage::triggerUpdate);
    for (QDoubleSpinBox* box : {w.horizontalCoverageNegSpinBox, w.horizontalCoveragePosSpinBox,
                                w.coverageStartSpinBox, w.coverageEndSpinBox})
        connect(box, doubleChanged, this, &DrupParametersPage::triggerUpdate);
    // The activated signal comes only from a choice by the user. Refilling the box from code does
    // not raise it, which is why handleDoneProcessing calls configurationChanged itself.
    connect(w.configurationComboBox, qOverload<int>(&QComboBox::activated), this,
            &DrupParametersPage::configurationChanged);
}

bool DrupParametersPage::computeDefaultCoverage(const Point3D& hangPoint, float& start, float& end) const
{
    return defaultCoverage(venue_.get(), hangPoint, start, end);
}

// The distances are set silently, but the angles are not: once the widgets are connected, an angle
// that really changes starts the settle timer. A caller that needs a new design in any case must
// call triggerUpdate, as updateModifyCoverageCheckBox does.
void DrupParametersPage::resetCoverage()
{
    const Point3D hangPoint = editedGroup ? editedGroup->hangPoint(true) : Point3D();
    float start = 0.0f, end = 0.0f;
    if (computeDefaultCoverage(hangPoint, start, end)) {
        showBlocked(w.coverageStartSpinBox, toDisplayLength(start));
        showBlocked(w.coverageEndSpinBox, toDisplayLength(end));
    }
    constexpr float quarterTurn = float(M_PI / 2.0);
    w.horizontalCoveragePosSpinBox->setValue(toDisplayAngle(quarterTurn));
    w.horizontalCoverageNegSpinBox->setValue(toDisplayAngle(-quarterTurn));
}

// Once the widgets are connected, a value that moves the slider also starts the settle timer, just
// as a drag by the user would.
void DrupParametersPage::setSPLRequirementSlider(int value)
{
    w.splRequirementSlider->setValue(value);
}

void DrupParametersPage::setRejection(int value)
{
    w.rejectionSlider->setValue(value);
}

// The bar is visible for any value but the one that means complete, so the last report of a job
// hides it.
void DrupParametersPage::setProgress(int value)
{
    w.progressBar->setVisible(value != YubParametersPage::progressComplete);
    w.progressBar->setValue(value);
}

void DrupParametersPage::enableCoverageBoxes(bool enable)
{
    // The list's type is spelled out because boxes and labels share only the base class QWidget,
    // which the compiler would not deduce.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             w.coverageStartSpinBox, w.coverageEndSpinBox, w.horizontalCoverageNegSpinBox,
             w.horizontalCoveragePosSpinBox, w.coverageStartLabel, w.coverageEndLabel,
             w.horizontalCoverageNegLabel, w.horizontalCoveragePosLabel})
        widget->setEnabled(enable);
}

void DrupParametersPage::updateModifyCoverageCheckBox(bool enable)
{
    // Ticking the box keeps the values shown as a starting point for editing; clearing it puts the
    // defaults back before the new design is requested.
    enableCoverageBoxes(enable);
    if (!enable)
        resetCoverage();
    triggerUpdate();
}

// An error leaves designDone as it is. Since updateAll cleared it when the job started, the page
// stays incomplete until a later design succeeds.
void DrupParametersPage::displayErrorMessage(QString message)
{
    showEngineError(*errorBox, message);
}

// The wizard calls this on entering the page, which is what starts the first design.
void DrupParametersPage::initializePage()
{
    triggerUpdate();
}

// Each call starts the wait afresh: changes at 0, 150 and 300 ms lead to a single design at about
// 500 ms. A timerId other than 0 means that one is pending.
void DrupParametersPage::triggerUpdate()
{
    if (timerId)
        killTimer(timerId);
    timerId = startTimer(settleTime, Qt::CoarseTimer);
}

void DrupParametersPage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QWizardPage::timerEvent(event);
        return;
    }
    // Qt timers repeat, so this one is stopped after its first shot. The id is cleared before
    // updateAll so that updatePending no longer reports a wait.
    killTimer(timerId);
    timerId = 0;
    updateAll();
}

} // namespace zok
