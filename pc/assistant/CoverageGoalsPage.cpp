// The coverage goals page: its form, what the controls are connected to, and what
// it shows of an edited array.

#include "assistant/CoverageGoalsPage.h"

#include "assistant/DefaultCoverage.h"

#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/EngineErrorBox.h"
#include "assistant/FormWidget.h"
#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zok {

namespace {

constexpr char formPath[] = ":/sonoplexisUiFiles/arrayWizard/arrayWizardCoverageGoals.ui";

// A slider position stored in a project file, truncated onto the slider; the
// slider's own position for a value that is no number.
int storedPosition(double stored, const QSlider* slider)
{
    if (!std::isfinite(stored))
        return slider->value();
    // Clamped before the conversion, because a double outside the range of int has no defined
    // result. On a slider from 0 to 100, 57.9 gives 57 and 250 gives 100.
    return int(std::clamp(stored, double(slider->minimum()), double(slider->maximum())));
}

} // namespace

// The form has to be bound before anything is connected or shown, since those steps use the widget
// pointers. Default coverage is shown first and an edited array's own settings then replace it.
CoverageGoalsPage::CoverageGoalsPage(ArrayPreview* preview, Model* document_, ArraySettingsPage* settings,
                                     LineArray* edited, QWidget* parent)
    : QWizardPage(parent)
    , view(preview)
    , document(document_)
    , settingsPage(settings)
    , editedArray(edited)
{
    form = layFormInto(this, formPath);
    bindForm();
    connectWidgets();
    setTitle(tr("Coverage Goals"));
    setProgress(0);

    // The default coverage is worked out on the page's own copy of the venue. Without a document
    // venue the copy stays null and the boxes keep the form's values.
    if (document && document->venue()) {
        venue_ = std::make_unique<Venue>(nullptr);
        venue_->copyFrom(*document->venue());
        float start = 0.0f, end = 0.0f;
        // A new array has no hang point yet, so the origin stands in for it.
        if (computeDefaultCoverage(editedArray ? editedArray->hangPoint(true) : Point3D(), start, end))
            showCoverage(start, end);
    }
    if (editedArray)
        showEditedSettings();

    settleTimer.setSingleShot(true);
    // A coarse timer may fire a twentieth early.
    settleTimer.setTimerType(Qt::PreciseTimer);
    // The timer is single-shot, so starting it again while it runs puts the update off by the full
    // interval, and a burst of restarts ends in one updateAll.
    settleTimer.setInterval(settleTime);
    settleTimer.stop();
    connect(&settleTimer, &QTimer::timeout, this, &CoverageGoalsPage::updateAll);
    // Called directly, so the first update does not wait for the timer.
    updateAll();
}

CoverageGoalsPage::~CoverageGoalsPage()
{
    // Stopped first, so that no timeout can call updateAll while the page is being taken down.
    settleTimer.stop();
    // A result still on its way belongs to no job now and is deleted on arrival,
    // which is here and now: the page's posted calls go with it.
    stopWorker();
    // Must come after stopWorker and while the page still exists: the QObject destructor would
    // drop the queued calls undelivered, and a result carried by one would never be deleted.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The preview shows the design without owning it, so it has to let go before the page deletes
    // the array. Without a design of this page the preview is left alone.
    if (view && designedArray_)
        view->setLineArray(nullptr);
}

// Looks up each control once by its object name in the form. The pointers are used without a null
// check from here on, so a control renamed in the form has to be renamed here too.
void CoverageGoalsPage::bindForm()
{
    w.nonIncrementalSplaysCheckBox = formWidget<QCheckBox>(form, "nonIncrementalSplaysCheckBox");
    w.frontSplaysCheckBox = formWidget<QCheckBox>(form, "frontSplaysCheckBox");
    w.hingeExtensionCheckBox = formWidget<QCheckBox>(form, "hingeExtensionCheckBox");
    w.modifyCoverageCheckBox = formWidget<QCheckBox>(form, "modifyCoverageCheckBox");
    w.coverageStartLabel = formWidget<QLabel>(form, "coverageStartLabel");
    w.coverageStartSpinBox = formWidget<QDoubleSpinBox>(form, "coverageStartSpinBox");
    w.coverageEndLabel = formWidget<QLabel>(form, "coverageEndLabel");
    w.coverageEndSpinBox = formWidget<QDoubleSpinBox>(form, "coverageEndSpinBox");
    w.upperOvershootCheckBox = formWidget<QCheckBox>(form, "upperOvershootCheckBox");
    w.coverageGoalSlider = formWidget<QSlider>(form, "coverageGoalSlider");
    w.splRequirementSlider = formWidget<QSlider>(form, "splRequirementSlider");
    w.progressBar = formWidget<QProgressBar>(form, "progressBar");

    const QString length = lengthUnitSuffix();
    for (QDoubleSpinBox* box : {w.coverageStartSpinBox, w.coverageEndSpinBox}) {
        box->setSuffix(length);
        // The boxes then report a value when the entry is finished and not at each digit: typing
        // 12 does not first report 1.
        box->setKeyboardTracking(false);
    }
    w.progressBar->hide();
    errorBox = makeEngineErrorBox(this, tr("Error"));
}

// Connected before the constructor shows any values, so a change made by a setter reaches these
// slots unless the setter blocks the signal.
void CoverageGoalsPage::connectWidgets()
{
    // Names the signal that carries the number, as valueChanged can also have an overload that
    // carries text.
    const auto doubleChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    connect(w.nonIncrementalSplaysCheckBox, &QCheckBox::toggled, this,
            &CoverageGoalsPage::updateNonIncrementalArraysCheckBox);
    connect(w.frontSplaysCheckBox, &QCheckBox::toggled, this, &CoverageGoalsPage::updateFrontSplaysCheckBox);
    connect(w.hingeExtensionCheckBox, &QCheckBox::toggled, this, &CoverageGoalsPage::updateHingeExtensionCheckBox);
    connect(w.modifyCoverageCheckBox, &QCheckBox::toggled, this, &CoverageGoalsPage::updateModifyCoverageCheckBox);
    // toggled fires only on a change, so until the first one these four widgets keep the enabled
    // state the form gives them.
    for (QWidget* coverage : std::initializer_list<QWidget*>{w.coverageStartLabel, w.coverageStartSpinBox,
                                                             w.coverageEndLabel, w.coverageEndSpinBox})
        connect(w.modifyCoverageCheckBox, &QCheckBox::toggled, coverage, &QWidget::setEnabled);
    connect(w.upperOvershootCheckBox, &QCheckBox::toggled, this, &CoverageGoalsPage::updateUpperOvershootCheckBox);
    connect(w.coverageStartSpinBox, doubleChanged, this, &CoverageGoalsPage::updateCoverageStartSpinBox);
    connect(w.coverageEndSpinBox, doubleChanged, this, &CoverageGoalsPage::updateCoverageEndSpinBox);
    connect(w.coverageGoalSlider, &QSlider::valueChanged, this, &CoverageGoalsPage::updateCoverageGoalSlider);
    connect(w.splRequirementSlider, &QSlider::valueChanged, this, &CoverageGoalsPage::updateSPLRequirementSlider);
}

// Needs an edited array; the constructor checks for one before the call.
void CoverageGoalsPage::showEditedSettings()
{
    const LineArray::DesignerSettings stored = editedArray->designerSettings();
    toggleNonIncrementalArraysCheckBox(stored.allowNonIncrementalSplay);
    toggleFrontSplaysCheckBox(stored.allowFrontSplay);
    toggleHingeExtensionCheckBox(stored.allowHingeExt);
    // The stored flag has the opposite sense: an array whose coverage follows the floors leaves
    // the box unchecked.
    toggleModifyCoverageCheckBox(!editedArray->coverageFollowsFloors());
    showCoverage(editedArray->coverageStart(), editedArray->coverageEnd());
    toggleUpperOvershootCheckBox(stored.allowUpperOvershoot);
    // The settings hold the slider positions as floating-point numbers, which may lie off the
    // slider, hence the detour through storedPosition.
    setCoverageGoalSlider(storedPosition(stored.coverageGoal, w.coverageGoalSlider));
    setSPLRequirementSlider(storedPosition(stored.splReq, w.splRequirementSlider));
}

void CoverageGoalsPage::showCoverage(float start, float end)
{
    setCoverageStartSpinBox(start);
    setCoverageEndSpinBox(end);
}

// start and end are meant to be used only when this returns true; the constructor leaves the boxes
// alone otherwise.
bool CoverageGoalsPage::computeDefaultCoverage(const Point3D& hangPoint, float& start, float& end) const
{
    return defaultCoverage(venue_.get(), hangPoint, start, end);
}

// Holds the wizard's button back while a design is pending. QWizard asks again only on
// completeChanged, so code that changes pending has to emit that signal.
bool CoverageGoalsPage::isComplete() const
{
    return !pending;
}

// Ends the wizard at this page, which therefore offers Finish and not Next.
int CoverageGoalsPage::nextId() const
{
    return -1;
}

void CoverageGoalsPage::showEvent(QShowEvent* event)
{
    QWizardPage::showEvent(event);
    // Once each time the page is entered: the wizard may show it more than once
    // while it lays itself out, and the window coming back from the task bar
    // brings nothing new to design.
    if (enteredAnew) {
        // Cleared before the update, so that a further show event arriving meanwhile does not
        // start a second one. Entering the page again has to set the flag anew.
        enteredAnew = false;
        updateAll();
    }
}

} // namespace zok
