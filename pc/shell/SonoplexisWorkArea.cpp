/*
 * Assembles the main window's contents around an already loaded form and keeps the Window-menu
 * actions in step with the docks. buildWorkArea works from shared parts to their users: the status
 * bar, notification area and health light come first, because the design and network views are
 * handed them, and the menus and the saved choice of view come last. Its modelSet connections
 * deliver later models only, so it has to run before a model is set. setUpDock makes the window
 * the event filter of a dock, and eventFilter then turns the dock's show and close events into
 * checked or unchecked actions.
 */
#include "shell/Sonoplexis.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "designview/ArrayOpenGLView.h"
#include "designview/DesignView.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "gui/SonoplexisStatusBar.h"
#include "gui/Theme.h"
#include "network/NetworkView.h"
#include "results/SplCalcThreadDockWidget.h"
#include "shell/DockWidgetTitle.h"
#include "shell/NetworkIndicators.h"
#include "shell/SonoplexisWindowUpdater.h"
#include "shell/properties/PropertyEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// In pixels; a longer text can still widen the button, while a short one such as "Offline" does
// not shrink it below this.
constexpr int networkStatusMinimumWidth = 90;

// The docks whose Window-menu action follows them, by the dock's object name.
const std::pair<const char*, const char*> dockActions[] = {
    {"dockWidgetObjectInspector", "actionShowObjectInspector"},
    {"dockWidgetPropertyEditor", "actionShowPropertyEditor"},
    {"dockWidgetSplModelsList", "actionShowSplModelsWindow"},
    {"dockWidgetArrayView", "actionShowArrayView"},
    {"UndoRedoDockWidget", "actionShowUndoRedoManager"},
    {"linkGroupsDockWidget", "actionLinkGroups"},
    {"FreqRespWindow", "actionFrequency_Response"},
};
// The window whose action only its closing unchecks.
const char* const closeOnlyWindow = "FreqRespWindow";

} // namespace

void Sonoplexis::buildWorkArea()
{
    // restoreGeometry returns false for an empty or unreadable value, as on a run with nothing
    // saved, and the default geometry then applies.
    if (!restoreGeometry(setting("geometry").toByteArray()))
        setGeometry(defaultGeometry);
    // The form may bring its own central widget. Whichever is used needs a layout, since the
    // notification frame and the view stack are added through central->layout() further down. An
    // existing layout is kept, because a widget can hold only one.
    QWidget* central = form->findChild<QWidget*>(QStringLiteral("centralWidget"));
    if (!central) {
        central = new QWidget(form);
        central->setObjectName(QStringLiteral("centralWidget"));
        form->setCentralWidget(central);
    }
    if (!central->layout())
        new QVBoxLayout(central);

    propertyEditor = new PropertyEditor(propertyEditorDock);
    connect(this, &Sonoplexis::modelSet, propertyEditor, &PropertyEditor::setModel);
    splModelsList = new zok::SplCalcThreadDockWidget(form, &designSession->splManager());

    statusBarWidget = new SonoplexisStatusBar(form);
    designFactorButton = new QPushButton(form);
    designFactorButton->setFlat(true);
    designFactorButton->setStyleSheet(
        QStringLiteral("color:%1;").arg(colorToRgbString(palette().color(QPalette::WindowText))));
    updateDesignFactorButton(setting("designFactor").toInt());
    connect(designFactorButton, &QPushButton::clicked, this, &Sonoplexis::optionsDesignFactor);
    statusBarWidget->addPermanentWidget(designFactorButton);
    form->setStatusBar(statusBarWidget);

    networkStatusButton = new QPushButton(tr("Offline"), form);
    networkStatusButton->setObjectName(QStringLiteral("NetworkStatus"));
    networkStatusButton->setFlat(true);
    networkStatusButton->setStyleSheet(
        QStringLiteral("color:%1;").arg(colorToRgbString(QApplication::palette().color(QPalette::WindowText))));
    networkStatusButton->setMinimumWidth(networkStatusMinimumWidth);
    statusBarWidget->addPermanentWidget(networkStatusButton);
    connect(networkStatusButton, &QPushButton::clicked, this, &Sonoplexis::networkStatusClicked);

    // A frame made here joins the central layout before the view stack does, so in the vertical
    // layout made above it sits over the views. A frame from the form keeps the place the form
    // gave it.
    auto* frame = form->findChild<QFrame*>(QStringLiteral("notificationArea"));
    if (!frame) {
        frame = new QFrame(central);
        frame->setObjectName(QStringLiteral("notificationArea"));
        new QHBoxLayout(frame);
        central->layout()->addWidget(frame);
    }
    notificationArea = new SonoplexisNotificationArea(frame);
    notificationArea->addListener(this);

    networkSyncStatus = new NetworkSyncStatus(form);
    networkSyncStatus->setNotificationArea(notificationArea);
    networkSyncStatus->setObjectName(QStringLiteral("networkSyncStatus"));
    statusBarWidget->addPermanentWidget(networkSyncStatus);
    networkHealthStatus = new NetworkHealthStatus(form);
    networkHealthStatus->setObjectName(QStringLiteral("networkHealthStatus"));
    statusBarWidget->addPermanentWidget(networkHealthStatus);
    networkSyncStatus->setHealthLight(networkHealthStatus);

    // The notification area receives a bare pointer while windowUpdater owns the object, so the
    // updater must stay alive for as long as the area may call its listeners.
    windowUpdater = std::make_unique<SonoplexisWindowUpdater>(this);
    notificationArea->addListener(windowUpdater.get());

    // Relies on the manager already holding at least one calculation thread, as the first one is
    // taken without a test for an empty list.
    designViewWidget = new zok::DesignView(designSession->splManager().calcThreads().front(), form);
    designSession->splManager().setDesignView(designViewWidget);
    designSession->results()->setProgressTasks(statusBarWidget);
    designViewWidget->setResults(designSession->results());
    designViewWidget->setStatusBar(statusBarWidget);
    designViewWidget->setNotificationArea(notificationArea);
    designViewWidget->setHealthIndicator(networkHealthStatus);
    if (toolBarMainWindow) {
        // The view's list holds main-window actions that the form may show elsewhere.
        for (QAction* action : designViewWidget->actions())
            for (QToolBar* bar : form->findChildren<QToolBar*>())
                bar->removeAction(action);
        designViewWidget->setToolBar(toolBarMainWindow);
    }
    connect(this, &Sonoplexis::modelSet, designViewWidget, &zok::DesignView::setModel);
    // Start and end of a model build share one slot, which therefore gets both edges of the build.
    connect(designViewWidget, &zok::DesignView::acousticModelBuildStart, this, &Sonoplexis::asyncModelChange);
    connect(designViewWidget, &zok::DesignView::acousticModelBuildEnd, this, &Sonoplexis::asyncModelChange);

    auto* arrayHolder = new QWidget(arrayViewDock);
    auto* arrayLayout = new QVBoxLayout(arrayHolder);
    arrayLayout->setSpacing(0);
    arrayLayout->setContentsMargins(0, 0, 0, 0);
    arrayView = new zok::ArrayOpenGLView(arrayHolder);
    arrayView->setPassive(false);
    arrayLayout->addWidget(arrayView);
    connect(this, &Sonoplexis::modelSet, arrayView, &zok::ArrayOpenGLView::setModel);
    // The dock takes ownership of the holder, and the OpenGL view goes with it as its child.
    arrayViewDock->setWidget(arrayHolder);

    networkViewWidget = new zok::NetworkView(form);
    networkViewWidget->setActionHost(toolBarMainWindow);
    networkViewWidget->setNotificationArea(notificationArea);
    networkViewWidget->setStatusBar(statusBarWidget);
    // The receiver is a singleton that does not belong to the window. Qt drops the connection when
    // either side is destroyed, so nothing has to be undone by hand.
    connect(this, &Sonoplexis::modelSet, zok::KestorConnectionManager::instance(),
            &zok::KestorConnectionManager::setModel);

    // The order of adding fixes the indexes: 0 is the design view and 1 the network view. A
    // stacked widget shows its first page until told otherwise, so the design view is current at
    // this point.
    stack = new QStackedWidget(central);
    stack->addWidget(designViewWidget);
    stack->addWidget(networkViewWidget);
    central->layout()->addWidget(stack);

    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildNetworkMenu();
    buildOptionsMenu();
    buildToolsMenu();
    buildWindowMenu();
    buildDebugMenu();
    buildHelpShortcuts();
    buildContextActions();
    setMenuBar(form->menuBar());

    // Comes after the menu builders, so that handlers they attach to these actions are in place.
    // setChecked emits toggled, not triggered, and only when the state really changes; an action
    // that is already checked stays silent.
    const char* shownView = setting("networkViewVisible").toBool() ? "actionShowNetworkView" : "actionShowDesignView";
    if (auto* view = form->findChild<QAction*>(QLatin1String(shownView)))
        view->setChecked(true);
    if (toolBarMainWindow) {
        toolBarMainWindow->addSeparator();
        if (auto* addArray = form->findChild<QAction*>(QStringLiteral("actionAddLineArray")))
            toolBarMainWindow->addAction(addArray);
        toolBarMainWindow->addSeparator();
    }
}

// Gives a side dock its behaviour and look. It needs the form and the theme loaded, and the dock's
// window title set, because the title is read here for the themed title bar.
void Sonoplexis::setUpDock(QDockWidget* dock, bool visible)
{
    // Visibility is set before the filter is installed, so a show or hide event sent by this very
    // call does not reach eventFilter.
    dock->setVisible(visible);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    dock->installEventFilter(this);
    // Without an applied theme the dock keeps the title bar of its style. The two colours are read
    // once, from the application's palette at this moment.
    if (theme::themeApplied) {
        const QPalette colours = QApplication::palette();
        dock->setTitleBarWidget(new DockWidgetTitle(dock->windowTitle(), dock, colours.color(QPalette::WindowText),
                                                    colours.color(QPalette::Shadow)));
    }
}

// Matches the watched object's name against dockActions and sets the paired action. Closing
// "linkGroupsDockWidget" unchecks "actionLinkGroups", and showing it checks the action again.
// Merely hiding a dock sends no close event and leaves its action as it was. The return value is
// false on each path, so the dock still handles the event itself.
bool Sonoplexis::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show && event->type() != QEvent::Close)
        return false;
    for (const auto& [dockName, actionName] : dockActions) {
        // The link is by name alone: a dock renamed in the form drops out of the table without any
        // message.
        if (watched->objectName() != QLatin1String(dockName))
            continue;
        // Showing "FreqRespWindow" leaves "actionFrequency_Response" untouched, while closing it
        // falls through to setChecked(false).
        if (event->type() == QEvent::Show && qstrcmp(dockName, closeOnlyWindow) == 0)
            continue;
        if (auto* action = form->findChild<QAction*>(QLatin1String(actionName)))
            action->setChecked(event->type() == QEvent::Show);
    }
    return false;
}
