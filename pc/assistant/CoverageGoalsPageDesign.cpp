// The coverage goals page's designs: the request built from both pages, which
// options the products offer, the worker, what a finished design takes over, and
// the checks at Finish.

#include "assistant/CoverageGoalsPage.h"

#include "assistant/ArraySettingsPage.h"
#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/DesignCarryOver.h"
#include "assistant/DesignJobConnections.h"
#include "core/Units.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "designview/ArrayPreview.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHideEvent>
#include <QTimer>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace zok {

void CoverageGoalsPage::initializePage()
{
    // The preview holds a plain pointer to the design, so it is cleared before the reset deletes
    // the array.
    if (view)
        view->setLineArray(nullptr);
    designedArray_.reset();
    enteredAnew = true;
}

void CoverageGoalsPage::hideEvent(QHideEvent* event)
{
    QWizardPage::hideEvent(event);
    // The wizard hides and shows its page again when it lays itself out anew for
    // the page; only a page that stays hidden stops designing.
    QTimer::singleShot(0, this, [this] {
        // This runs on a later turn of the event loop, when a layout change has already shown the
        // page again. With the page as context object, the call is dropped if the page is
        // destroyed first.
        if (isVisible())
            return;
        // A change still waiting to settle must not bring an update for a page out of sight.
        settleTimer.stop();
        stopWorker();
    });
}

void CoverageGoalsPage::updateAll()
{
    // This update covers every change gathered so far, so the waiting timer is no longer needed.
    settleTimer.stop();
    w.hingeExtensionCheckBox->setVisible(hingeExtensionAvailable());
    stopWorker();
    // The stopped job no longer reads the request, so it may go.
    request_ = std::make_unique<ArrayDesignRequest>();
    fillRequest(*request_);
    // A hidden page still gets a fresh request, but no job is started for it.
    if (isVisible())
        startWorker();
    // The timer was stopped above, so it is active here only if something during the update
    // started it again; then the page stays pending.
    setPending(settleTimer.isActive());
}

void CoverageGoalsPage::fillRequest(ArrayDesignRequest& request)
{
    if (settingsPage) {
        // The settings page fills the request first, and the lines below set single fields on top.
        // The quantities and products tested for front splay further down are not set here: they
        // come from this call, or stay at the request's defaults without a settings page.
        settingsPage->fillDesignRequest(request);
        const ArraySettingsPage::Widgets& settings = settingsPage->widgets();
        request.speakerTypeA = settingsPage->selectedProductA();
        request.speakerTypeB = settingsPage->selectedProductB();
        request.speakerOpModeTypeA = settings.topSpeakerOpModeComboBox->currentText();
        request.speakerOpModeTypeB = settings.bottomSpeakerOpModeComboBox->currentText();
        request.topSpeakerCount = settings.topSpeakerQuantitySpinBox->value();
        request.bottomSpeakerCount = settings.bottomSpeakerQuantitySpinBox->value();
    }
    request.allowNonIncrementalSplay = w.nonIncrementalSplaysCheckBox->isChecked();
    const bool frontSplays = isFrontSplayProduct(request.quantityA, request.productA)
                             || isFrontSplayProduct(request.quantityB, request.productB);
    w.frontSplaysCheckBox->setVisible(frontSplays);
    // While the option is hidden its tick is not read, so a tick left from an earlier product does
    // not reach the request.
    if (frontSplays)
        request.allowFrontSplay = w.frontSplaysCheckBox->isChecked();
    // The hinge option counts also while its product offers no such connection.
    request.allowHingeExt = w.hingeExtensionCheckBox->isChecked();
    request.modifyCoverage = w.modifyCoverageCheckBox->isChecked();
    // The spin boxes hold the display unit while the request counts in millimetres, so this undoes
    // the conversion made when the value was shown. With metres on display, 12.5 would become
    // 12500.
    request.coverageStart = fromDisplayLength(float(w.coverageStartSpinBox->value()));
    request.coverageEnd = fromDisplayLength(float(w.coverageEndSpinBox->value()));
    request.allowUpperOvershoot = w.upperOvershootCheckBox->isChecked();
    request.coverageGoal = w.coverageGoalSlider->value();
    request.splRequirement = w.splRequirementSlider->value();
}

void CoverageGoalsPage::startWorker()
{
    // The two false flags ask for a single array rather than a group or layouts. The job gets
    // plain pointers to the page's request and venue, so neither may be replaced until
    // stopWorker() has returned.
    worker = new DesignArrayWorkerThread(request_.get(), venue_.get(), false, false, engine_);
    // Connected before the start, so that not even the first report is missed.
    connectLineArrayJob(worker, this, currentJob);
    worker->start(QThread::InheritPriority);
}

void CoverageGoalsPage::stopWorker()
{
    // Blocks until the thread has ended, and leaves the pointer null.
    DesignArrayWorkerThread::stop(worker);
    // Calls already posted to the page's event queue outlive the disconnect. If job 3 finishes
    // during the wait, the number is 4 by the time its result arrives, which marks that result as
    // stale.
    ++currentJob;
}

bool CoverageGoalsPage::isFrontSplayProduct(int count, const QString& ident)
{
    // An ident without speakers does not count: "RQ5" with count 0 gives false, with count 4 true,
    // and "rq5" is false at any count.
    return count > 0 && ident.startsWith(QLatin1String(frontSplayPrefix), Qt::CaseSensitive);
}

HangMode CoverageGoalsPage::topFlybarHangMode() const
{
    if (!settingsPage)
        return HangMode();
    const ArrayStackDescription stack = settingsPage->stackDescription();
    const ZokDefinitionFile* flybar = DefinitionLibrary::instance()->findByIdent(stack.upperFlybar);
    if (!flybar)
        return HangMode();
    for (const HangMode& mode : flybar->hangModes) {
        // The first mode of that name wins and is returned as a copy, so the caller keeps no
        // reference into the flybar's list.
        if (mode.name == stack.upperHangStyle)
            return mode;
    }
    return HangMode();
}

bool CoverageGoalsPage::hingeExtensionAvailable() const
{
    if (!settingsPage)
        return false;
    const ZokDefinitionFile* product =
        DefinitionLibrary::instance()->findByIdent(settingsPage->stackDescription().upperProduct);
    if (!product || !product->connectionData)
        return false;
    const HangMode mode = topFlybarHangMode();
    // A missing flybar or an unknown hang style yields a mode without a name, which counts as not
    // inverted whatever its flag says.
    const bool inverted = !mode.name.isEmpty() && mode.invert_speakers;
    const bool flown = settingsPage->widgets().flownRadioButton->isChecked();
    const ConnectionItemMap& list = product->connectionData->splayList(flown, inverted);
    const auto unpartnered = list.find(QString());
    if (unpartnered == list.end())
        return false;
    for (const ConnectionItem& item : unpartnered->second) {
        // Case is ignored and the position is free, so "Ext" and "with extension" both match; one
        // match is enough.
        if (item.front_text.contains(QLatin1String("ext"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The page owns the array from the moment it arrives, so each path must either keep it or delete
// it.
void CoverageGoalsPage::handleDoneProcessing(LineArray* la)
{
    // The preview shows another page's array now.
    if (!isVisible()) {
        delete la;
        return;
    }
    // The edited array's settings go over before the preview sees the design. The copying
    // announces nothing, so one notification follows when both steps are done.
    if (editedArray && la) {
        carryOverEqualization(*editedArray, *la);
        carryOverItems(*editedArray, *la);
        la->notifyChanged(true, false);
    }
    // The view lets go of the former design before it is deleted.
    if (view)
        view->setLineArray(la);
    // A null result is taken as well: it clears the preview and the former design, and
    // validatePage() then refuses to finish.
    designedArray_.reset(la);
}

bool CoverageGoalsPage::validatePage()
{
    // With further pages to come the design is not checked here.
    if (!isFinalPage())
        return true;
    if (!designedArray_) {
        showThemedMessageBox(QMessageBox::Critical, tr("Invalid configuration"),
                             tr("The array assistant could not create a valid array. Please modify the array "
                                "settings or press cancel to abort."),
                             QMessageBox::Ok, this);
        return false;
    }
    // The trim limits are tested only for an array that is not ground stacked, and only with a
    // settings page to supply them.
    if (designedArray_->isGroundStacked() || !settingsPage)
        return true;
    if (settingsPage->fitsTrimRoom(*designedArray_))
        return true;
    showThemedMessageBox(QMessageBox::Critical, tr("Array Height Exceeds Limits"),
                         tr("The array will not fit within the Minimum Trim and Maximum Hang limits. Please correct "
                            "this by adjusting these settings or reducing the size of the array."),
                         QMessageBox::Ok, this);
    return false;
}

} // namespace zok
