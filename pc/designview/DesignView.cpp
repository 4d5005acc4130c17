/*
 * Builds the main view's tool actions and wires the view to the calculation thread, the design's
 * results and the window's widgets. The constructor makes impl_ before it applies the stored view
 * mode, because the mode decides the plane the thread computes on, and creates the actions last,
 * because the one for the current mode is ticked. The result handlers pass their maps to results_,
 * whose notices come back out through the view's own signals. Thread, results and notification
 * area can be exchanged later; the old one is detached before the new one is attached.
 */
#include "designview/DesignView.h"

#include "designview/DesignViewItem.h"
#include "designview/DesignViewPrivate.h"

#include "service/services/HealthIndicatorInputs.h"
#include "session/SessionResults.h"

#include "core/WorkspaceSettings.h"
#include "gui/ApplicationActions.h"
#include "gui/Theme.h"
#include "model/Model.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>

#include <type_traits>

namespace zok {

namespace {

QString text(const char* source)
{
    // The lookup happens at run time under the context "DesignView". The QT_TRANSLATE_NOOP marks
    // in createActions have to name the same context, or the source text is shown untranslated.
    return QCoreApplication::translate("DesignView", source);
}

QIcon themedIcon(const char* name)
{
    return theme::icon(QLatin1String(name));
}

void storeSetting(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
}

} // namespace

ViewProjection calculationPlaneForMode(int mode)
{
    // Slice and Side share the side plane. Modes not listed, Free and Top among them, fall to the
    // top plane, so the perspective view also gives the thread a definite plane for its cross
    // sections.
    switch (mode) {
    case ViewMode::Front:
        return AbstractDesignView::frontPlane;
    case ViewMode::Slice:
    case ViewMode::Side:
        return AbstractDesignView::sidePlane;
    default:
        return AbstractDesignView::topPlane;
    }
}

DesignView::DesignView(SplCalcThread* thread, QWidget* parent, Qt::WindowFlags flags)
    : AbstractDesignView(parent, nullptr, flags)
{
    setObjectName(QStringLiteral("designView"));
    impl_ = new PrivateImpl(this, thread, nullptr);
    setMouseTracking(true);
    setViewMode(WorkspaceSettings::instance()->value(QStringLiteral("designViewMode")).toInt());
    createActions();
}

DesignView::~DesignView()
{
    // Listeners are taken off so that neither the document nor the strip calls a destroyed view.
    // model_ is a plain pointer and, when set, must still be alive here; notificationArea_ is a
    // QPointer and reads null if the strip went first.
    if (model_)
        model_->removeListener(this);
    delete impl_;
    impl_ = nullptr;
    if (notificationArea_)
        notificationArea_->removeListener(this);
}

void DesignView::createActions()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &DesignView::splCalcErrorSignal, this, &DesignView::splCalcErrorSlot);

    // One row per view mode: the object name of the application's action, its theme icon, the mode
    // compared with viewMode() for the initial tick, and the slot that a click runs.
    struct ModeAction
    {
        const char* name;
        const char* icon;
        int mode;
        void (DesignView::*slot)();
    };
    // In the order of the tool bar.
    const ModeAction modeActions[] = {
        {"actionFreeView", "free-view", Free, &DesignView::setViewModeFree},
        {"actionSideView", "side-view", Side, &DesignView::setViewModeSide},
        {"actionSliceView", "slice-view", Slice, &DesignView::setViewModeSlice},
        {"actionFrontView", "front-view", Front, &DesignView::setViewModeFront},
        {"actionTopView", "top-view", Top, &DesignView::setViewModeTop},
    };
    auto* modeGroup = new QActionGroup(this);
    modeGroup->setExclusive(true);
    for (const ModeAction& entry : modeActions) {
        // These actions belong to the application, not to the view. One that is not found is
        // skipped, and the remaining modes still work.
        QAction* action = findApplicationAction(QLatin1String(entry.name));
        if (!action)
            continue;
        action->setIcon(themedIcon(entry.icon));
        action->setCheckable(true);
        modeGroup->addAction(action);
        addAction(action);
        connect(action, &QAction::triggered, this, entry.slot);
        // setChecked emits toggled but not triggered, so ticking the starting mode does not run
        // the slot and write the setting again.
        if (entry.mode == viewMode())
            action->setChecked(true);
    }

    const auto separator = [this] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        addAction(action);
    };
    // Checkable actions report toggled, the others triggered.
    const auto own = [this](const char* icon, const char* label, const char* tip, auto slot, bool listed = true) {
        auto* action = new QAction(themedIcon(icon), text(label), this);
        // Without a tip, Qt shows the action's label as its tool tip; the clear-mics action relies
        // on that.
        if (tip)
            action->setToolTip(text(tip));
        // The slot's signature decides the kind of action: lockMovement(bool) makes a checkable
        // one, resetView() a plain one. Since toggled also fires when code calls setChecked, code
        // that merely brings the tick up to date has to block the signal, as lockMovement does.
        if constexpr (std::is_invocable_v<decltype(slot), DesignView*, bool>) {
            action->setCheckable(true);
            connect(action, &QAction::toggled, this, slot);
        } else {
            connect(action, &QAction::triggered, this, slot);
        }
        // setToolBar and setActionsVisible both work from actions(), so an action left off this
        // list is reached by neither.
        if (listed)
            addAction(action);
        return action;
    };
    separator();
    lockAction_ = own("lock", QT_TRANSLATE_NOOP("DesignView", "Lock surfaces and arrays"),
                      QT_TRANSLATE_NOOP("DesignView", "Lock surfaces and arrays so they can't be moved by the mouse."),
                      &DesignView::lockMovement);
    own("center-view", QT_TRANSLATE_NOOP("DesignView", "Reset view"), QT_TRANSLATE_NOOP("DesignView", "Reset the view"),
        &DesignView::resetView);
    own("zoom-in", QT_TRANSLATE_NOOP("DesignView", "Zoom in"), QT_TRANSLATE_NOOP("DesignView", "Zoom in"),
        &DesignView::zoomIn);
    own("zoom-out", QT_TRANSLATE_NOOP("DesignView", "Zoom out"), QT_TRANSLATE_NOOP("DesignView", "Zoom out"),
        &DesignView::zoomOut);
    separator();
    hideAllAction_ = own("hide-all-surfaces", QT_TRANSLATE_NOOP("DesignView", "Hide all surfaces"),
                         QT_TRANSLATE_NOOP("DesignView", "Hide all surfaces"), &DesignView::hideAllSurfaces);
    // Kept off the tool bar; the view's action states decide when it applies.
    hideNonAudienceAction_ = own("hide-all-NA-surfaces", QT_TRANSLATE_NOOP("DesignView", "Hide non-audience surfaces"),
                                 QT_TRANSLATE_NOOP("DesignView", "Hide non-audience surfaces"),
                                 &DesignView::hideAllNASurfaces, false);
    unsoloAction_ = own("unsolo-all", QT_TRANSLATE_NOOP("DesignView", "Unsolo all arrays"),
                        QT_TRANSLATE_NOOP("DesignView", "Unsolo all arrays"), &DesignView::unsoloAllMics);
    unsoloAction_->setEnabled(false);
    clearMicsAction_ =
        own("remove-all-mics", QT_TRANSLATE_NOOP("DesignView", "Clear all mics"), nullptr, &DesignView::clearMics);
    separator();

    const std::pair<const char*, const char*> splActions[] = {{"actionSPL", "spl"}, {"actionSPLmiconly", "mic-spl"}};
    for (const auto& [name, icon] : splActions) {
        // Looked up below the view's top-level window while the view is being constructed, so the
        // window must already own these actions; one that is missing is left out.
        if (auto* action = window()->findChild<QAction*>(QLatin1String(name))) {
            action->setIcon(themedIcon(icon));
            addAction(action);
        }
    }
    if (QAction* addFloor = findApplicationAction(QStringLiteral("actionAddFloor")))
        addAction(addFloor);
    // Shown with the view.
    setActionsVisible(false);

    // Queued connections can carry only registered argument types. The names are spelled as in the
    // signal declarations, so that these signals can also be delivered across threads.
    qRegisterMetaType<GLModelInterface::MapArrayToSpeakerParams>("GLModelInterface::MapArrayToSpeakerParams");
    qRegisterMetaType<MapArrayToDoubles>("MapArrayToDoubles");
    qRegisterMetaType<MapArrayToCellInfo>("MapArrayToCellInfo");
    connect(this, &DesignView::acousticModelReady, this, &DesignView::handleAcousticModelReady);
}

void DesignView::setActionsVisible(bool visible)
{
    // Visibility belongs to the QAction itself, so its tool bar button goes and comes with it.
    // This also applies to the application's own actions that createActions put on the list.
    for (QAction* action : actions())
        action->setVisible(visible);
}

void DesignView::setStatusBar(SonoplexisStatusBar* statusBar)
{
    statusBar_ = statusBar;
}

void DesignView::setNotificationArea(SonoplexisNotificationArea* area)
{
    // The old strip must let go of the view first, or its button clicks would still arrive here.
    // Passing null just detaches.
    if (notificationArea_)
        notificationArea_->removeListener(this);
    notificationArea_ = area;
    if (notificationArea_)
        notificationArea_->addListener(this);
}

void DesignView::setToolBar(QWidget* toolBar)
{
    toolBar_ = toolBar;
    // Hands over the list as it stands now, in the order createActions built it. An action added
    // to the view later does not reach the tool bar by itself.
    if (toolBar_)
        toolBar_->addActions(actions());
}

void DesignView::setSplCalcThread(SplCalcThread* thread)
{
    // Has to come before recordSplCalcThread, which overwrites the only pointer to the old thread
    // used here.
    if (impl_->thread)
        impl_->thread->removeProgressListener(impl_);
    recordSplCalcThread(thread);
    if (thread)
        thread->addProgressListener(impl_);
}

SplCalcThread::ProgressListener* DesignView::splProgressListener()
{
    return impl_;
}

SplCalcThread* DesignView::splCalcThread() const
{
    return impl_->thread;
}

void DesignView::recordSplCalcThread(SplCalcThread* thread)
{
    // Moves no progress listener: a caller that uses this directly has to attach
    // splProgressListener() itself, while setSplCalcThread does both.
    impl_->thread = thread;
    // A model the view changes to computes its cross sections where the view looks.
    if (thread)
        thread->setViewPlane(calculationPlaneForMode(viewMode()));
}

std::vector<ArchiveViewItem*> DesignView::archiveItems() const
{
    std::vector<ArchiveViewItem*> archived;
    // Keeps the items that also implement ArchiveViewItem, in the order of items(). The pointers
    // are borrowed, so the result is good only while those items exist.
    for (DesignViewItem* item : items())
        if (auto* entry = dynamic_cast<ArchiveViewItem*>(item))
            archived.push_back(entry);
    return archived;
}

void DesignView::setResults(SessionResults* results)
{
    // Drops every connection from the old results to this view. Without this, a replaced design
    // would keep feeding the view's signals, and setting the same results twice would deliver each
    // notice twice.
    if (results_)
        disconnect(results_, nullptr, this, nullptr);
    results_ = results;
    if (!results)
        return;
    connect(results, &SessionResults::aimsCalculated, this, &DesignView::aimsCalculated);
    connect(results, &SessionResults::cellInfoCalculated, this, &DesignView::cellInfoCalculated);
    connect(results, &SessionResults::seamsCalculated, this, &DesignView::seamsCalculated);
    connect(results, &SessionResults::filterSettingsCalculated, this, &DesignView::filterSettingsCalculated);
    connect(results, &SessionResults::filterSettingsReady, this, &DesignView::reportFilterSettingsReady);
    connect(results, &SessionResults::buildEnded, this, &DesignView::acousticModelBuildEnd);
}

SurfaceSplCalc* DesignView::surfaceGrid(const QuadSurface* surface) const
{
    return results_ ? results_->surfaceSpl(surface) : nullptr;
}

DesignViewState DesignView::viewState() const
{
    // results_ is a QPointer, so results destroyed elsewhere read as null: this then returns an
    // empty state, and the forwarding methods below do nothing.
    return results_ ? results_->viewState() : DesignViewState();
}

void DesignView::applyViewState(const DesignViewState& state)
{
    if (results_)
        results_->applyViewState(state);
}

void DesignView::handleAimsCalculated(MapArrayToDoubles moduleAims)
{
    if (results_)
        results_->handleAimsCalculated(std::move(moduleAims));
}

void DesignView::handleCellInfoCalculated(MapArrayToCellInfo moduleCellAims)
{
    if (results_)
        results_->handleCellInfoCalculated(std::move(moduleCellAims));
}

void DesignView::handleSeamsCalculated(MapArrayToDoubles moduleSeams)
{
    if (results_)
        results_->handleSeamsCalculated(std::move(moduleSeams));
}

void DesignView::handleFilterSettingsCalculated(GLModelInterface::MapArrayToSpeakerParams filterSettings)
{
    if (results_)
        results_->handleFilterSettingsCalculated(std::move(filterSettings));
}

void DesignView::reportFilterSettingsReady(bool ready)
{
    if (!healthIndicator_)
        return;
    // Cleared whether or not the settings are ready, so a build that ends without them does not
    // leave the light showing a running calculation.
    healthIndicator_->setModelCalculating(false);
    healthIndicator_->setFilterSettingsReady(ready);
}

bool DesignView::setViewMode(int mode)
{
    // The base class may replace the requested mode, so the plane below comes from viewMode() and
    // not from the argument. A mode out of range, for example, ends as Free and so sends the top
    // plane. The plane is sent even when the mode did not change.
    const bool changed = AbstractDesignView::setViewMode(mode);
    // Null while the view is being built, before the plane has a thread to go to.
    if (impl_ && impl_->thread)
        impl_->thread->setViewPlane(calculationPlaneForMode(viewMode()));
    return changed;
}

void DesignView::chooseViewMode(int mode)
{
    setViewMode(mode);
    // Stores the mode now in force, not the one asked for. A direct call of setViewMode leaves the
    // setting untouched.
    storeSetting("designViewMode", viewMode());
}

void DesignView::setViewModeFree()
{
    chooseViewMode(Free);
}

void DesignView::setViewModeTop()
{
    chooseViewMode(Top);
}

void DesignView::setViewModeSide()
{
    chooseViewMode(Side);
}

void DesignView::setViewModeSlice()
{
    chooseViewMode(Slice);
}

void DesignView::setViewModeFront()
{
    chooseViewMode(Front);
}

void DesignView::lockMovement(bool lock)
{
    movementLocked_ = lock;
    storeSetting("globalLock", lock);
    if (lockAction_) {
        // When code other than the action calls this slot, setChecked would emit toggled and run
        // the slot a second time. The earlier blocking state is put back afterwards, in case a
        // caller had already blocked the action.
        const bool blocked = lockAction_->blockSignals(true);
        lockAction_->setChecked(lock);
        lockAction_->blockSignals(blocked);
    }
}

void DesignView::showEvent(QShowEvent* event)
{
    AbstractDesignView::showEvent(event);
    // The boxes are optional and stay null until they are created. They are refreshed on showing,
    // so that they match the venue's display node again after the view was hidden.
    if (frequencyBox_ && bandTypeBox_) {
        bandTypeBox_->show();
        refreshSplDisplayControls();
    }
    setActionsVisible(true);
}

void DesignView::hideEvent(QHideEvent* event)
{
    AbstractDesignView::hideEvent(event);
    if (frequencyBox_)
        frequencyBox_->hide();
    if (bandTypeBox_)
        bandTypeBox_->hide();
    // Runs after the base class has handled the event, as in showEvent, and takes the view's tools
    // off the tool bar while another page is in front.
    setActionsVisible(false);
}

} // namespace zok
