/*
 * Ties the design view to one model at a time and keeps the controls around it in step with that
 * model's venue. Setting a model moves the listener, fills the two status bar boxes with their
 * signals blocked and then refreshes what depends on the venue. From there a choice in a box runs
 * through its slot into the venue, and the frequency list is read back from the venue's display
 * node. Other slots hide surfaces, clear microphones and array marks, or report calculation
 * errors. Venue, boxes and status bar may each be absent, so the code tests for them before use.
 */
#include "designview/DesignView.h"

#include "designview/DesignViewPrivate.h"
#include "designview/SplRangeEditor.h"

#include "acoustics/ModelQueries.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/SplDisplayNode.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

namespace zok {

namespace {

// Where the two boxes go among the status bar's permanent widgets.
constexpr int splBoxesIndex = 2;
constexpr int lastPlainBandType = GLModelInterface::bandBroadbandC;
// The band types up to this one choose a band frequency.
constexpr int lastBandedType = GLModelInterface::bandThreeOctaves;

} // namespace

void DesignView::setModel(Model* model)
{
    // The former model must lose this listener before model_ is overwritten, as no other pointer
    // to it is at hand here.
    if (model_)
        model_->removeListener(this);
    model_ = model;
    // The new scene's cross-section marker sets the section of its document.
    sliceAngle_ = 0.0f;
    slicePoint_.x = 0.0f;
    slicePoint_.y = 0.0f;
    impl_->setModel(model);
    update();
    if (model_)
        model_->addListener(this);
    // Nothing below applies without a venue. The microphone list is emptied so that it keeps no
    // entries of the former scene.
    if (!impl_->venue) {
        frontOfHouseMics_.clear();
        return;
    }
    // The boxes are made once and reused for later models. Without a status bar they stay null,
    // hence the second test below.
    if (!frequencyBox_ || !bandTypeBox_)
        createSplDisplayBoxes();
    if (frequencyBox_ && bandTypeBox_) {
        // Filling the boxes is no choice of the user's: the document keeps its band.
        const QSignalBlocker frequencyBlocker(frequencyBox_);
        // Both blockers last to the end of this block. Unblocked, the first item added to an empty
        // box would become current and send index 0 to splModeIndexChanged, which would overwrite
        // the venue's display mode.
        const QSignalBlocker bandBlocker(bandTypeBox_);
        frequencyBox_->clear();
        bandTypeBox_->clear();
        const int lastType = isInternalMode() ? GLModelInterface::bandRaw : lastPlainBandType;
        // Items are added in the order of the type numbers, without gaps, so an item's index is
        // its band type. splModeIndexChanged and refreshSplDisplayControls rely on that.
        for (int type = 0; type <= lastType; ++type)
            bandTypeBox_->addItem(bandTypeName(type));
    }
    updateHideAllSurfacesCheck();
    refreshSplDisplayControls();
    updateFrontOfHouseMics();
    updateWarnings();
    updateActionStates();
    update();
}

void DesignView::createSplDisplayBoxes()
{
    SonoplexisStatusBar* bar = statusBar_;
    if (!bar)
        return;
    frequencyBox_ = new QComboBox(this);
    bandTypeBox_ = new QComboBox(this);
    // Both boxes are inserted at the same index: the band type box takes place 2 and pushes the
    // frequency box on to place 3.
    bar->insertPermanentWidget(splBoxesIndex, frequencyBox_, 0);
    bar->insertPermanentWidget(splBoxesIndex, bandTypeBox_, 0);
    frequencyBox_->hide();
    bandTypeBox_->hide();
    connect(frequencyBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, &DesignView::splFreqIndexChanged);
    connect(bandTypeBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, &DesignView::splModeIndexChanged);
}

// Rebuilds the frequency list for the venue's current band type and selects the venue's values in
// both boxes. The signals are blocked throughout, so nothing is written back to the venue and
// splModeIndexChanged can call this without being entered again.
void DesignView::refreshSplDisplayControls()
{
    if (!impl_->venue || !frequencyBox_ || !bandTypeBox_)
        return;
    const SplDisplayNode* display = impl_->venue->displayNode();
    const int type = display->bandType();
    {
        const QSignalBlocker blocker(frequencyBox_);
        frequencyBox_->clear();
        for (float frequency : SplDisplayNode::bandFrequencies(type))
            frequencyBox_->addItem(formatFrequency(frequency));
        frequencyBox_->setCurrentIndex(display->frequencyIndex());
    }
    // isHidden() tells only whether the box itself was hidden, so this also works before the
    // window is on screen, when isVisible() would be false.
    frequencyBox_->setVisible(type <= lastBandedType && !bandTypeBox_->isHidden());
    const QSignalBlocker blocker(bandTypeBox_);
    bandTypeBox_->setCurrentIndex(type);
}

// Follows a change of the frequency alone; the list is kept, so it must already fit the current
// band type.
void DesignView::syncSplFrequencyBox()
{
    if (!impl_->venue || !frequencyBox_)
        return;
    const QSignalBlocker blocker(frequencyBox_);
    frequencyBox_->setCurrentIndex(impl_->venue->displayNode()->frequencyIndex());
}

void DesignView::splFreqIndexChanged(int index)
{
    // A box without a current item reports index -1, which is no frequency.
    if (index >= 0 && impl_->venue)
        impl_->venue->setDisplayFrequencyIndex(index);
}

void DesignView::splModeIndexChanged(int index)
{
    if (index < 0 || !impl_->venue)
        return;
    // The venue takes the mode first, because the refresh reads the band type and its frequencies
    // back from the display node.
    impl_->venue->setDisplayMode(index);
    refreshSplDisplayControls();
}

void DesignView::showSplRangeDialog()
{
    if (splRangeDialog_ && impl_->venue)
        splRangeDialog_->showForVenue(impl_->venue, impl_->thread);
}

void DesignView::autoAdjustSPLRange()
{
    if (impl_->thread)
        impl_->thread->autoAdjustSplRange();
}

// Sets the hidden state of the surfaces that pass the test. Those already in that state are
// skipped, so a change is announced only for surfaces that really changed.
template <class Test>
void DesignView::setSurfacesHidden(bool hide, Test test)
{
    if (!impl_->venue)
        return;
    for (Surface* surface : impl_->venue->surfaces()) {
        if (surface->isHidden() == hide || !test(*surface))
            continue;
        surface->setHidden(hide);
        surface->notifyChanged(true, false);
    }
}

void DesignView::hideAllSurfaces(bool hide)
{
    // Showing all surfaces respects the other switch: while hiding of non-audience surfaces is
    // checked, only the audience surfaces come back. Hiding takes them all, whatever that switch
    // says.
    const bool keepNonAudience = !hide && hideNonAudienceAction_ && hideNonAudienceAction_->isChecked();
    setSurfacesHidden(hide, [keepNonAudience](const Surface& surface) {
        return !keepNonAudience || surface.isAudience();
    });
}

void DesignView::hideAllNASurfaces(bool hide)
{
    // The counterpart of the rule in hideAllSurfaces: while everything is hidden, clearing this
    // switch must not bring the non-audience surfaces back.
    if (!hide && hideAllAction_ && hideAllAction_->isChecked())
        return;
    setSurfacesHidden(hide, [](const Surface& surface) { return !surface.isAudience(); });
}

void DesignView::clearMics()
{
    if (!impl_->venue)
        return;
    for (SpotMeasure* microphone : impl_->venue->spotMeasures())
        impl_->venue->removeSpotMeasure(microphone);
}

// Works on the marks of line arrays and their groups. Without a marked array it returns before any
// notice is sent.
void DesignView::unsoloAllMics()
{
    if (!model_)
        return;
    const auto marked = model_->markedArrays();
    if (marked.empty())
        return;
    // Compared before the marks are cleared, since it decides the kind of notice: with 4 of 4
    // arrays marked a plain change is sent, with 3 of 4 an undoable edit.
    const bool all = marked.size() == model_->arrays().size();
    for (LineArrayGroup* group : findLineArrayGroups(model_))
        group->setMarked(false);
    model_->clearMarkedArrays();
    model_->notifyChangedFlags(all ? node::BaseNode::Notice::PlainChange : node::BaseNode::Notice::UndoableEdit,
                               std::string());
}

// Shows the latest calculation error in the status bar and in the notification area. Each place
// remembers the number of its entry, with -1 for none, so a new message replaces the former one
// and an empty message just removes it.
void DesignView::splCalcErrorSlot(QString errorMessage)
{
    if (SonoplexisStatusBar* bar = statusBar_) {
        // The text is escaped before the line breaks are put in; the other way round the break
        // tags would be escaped too and appear as text.
        if (calcErrorWarningKey_ >= 0)
            bar->removeProblem(SonoplexisStatusBar::WarningProblem, calcErrorWarningKey_);
        // The list shows rich text: each line of the warning stays a line.
        calcErrorWarningKey_ = errorMessage.isEmpty()
                                   ? -1
                                   : bar->addWarning(errorMessage.toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                                          QLatin1String("<br>")));
    }
    if (!notificationArea_)
        return;
    if (calcErrorMessageId_ >= 0) {
        notificationArea_->removeMessage(calcErrorMessageId_);
        calcErrorMessageId_ = -1;
    }
    if (!errorMessage.isEmpty())
        calcErrorMessageId_ = notificationArea_->addErrorMessage(errorMessage, QString(), QString(), QString());
}

void DesignView::handleAcousticModelReady(bool ready)
{
    // The exports of the engine model need one that is built.
    for (const char* name : {"actionExport_GLO_File", "actionExport_EASE_xglc_File"})
        if (auto* action = window()->findChild<QAction*>(QLatin1String(name)))
            action->setEnabled(ready);
}

} // namespace zok
