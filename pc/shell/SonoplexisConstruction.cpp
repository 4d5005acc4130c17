/*
 * Builds the main window, wires it to the design session and takes it apart again. The constructor
 * loads the main form, finds or creates its docks, creates the dialogs and connects the session's
 * signals; only then does it load an empty design and try the command line files, so that the
 * first model already reaches the connected parts. The destructor detaches views and listeners
 * from the model while the session still exists. A nested access class lets the acoustic-model
 * archive code load designs and change settings without knowing the window's class.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/archive/AcousticModelArchiveReader.h"
#include "acoustics/archive/MainWindowAccess.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "assistant/DesignFactorDialog.h"
#include "assistant/InventoryManagerDialog.h"
#include "core/SelectionManager.h"
#include "core/ShellState.h"
#include "core/TextFunctions.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "designview/ArrayOpenGLView.h"
#include "designview/DesignView.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "gui/UiLoader.h"
#include "model/DocumentReader.h"
#include "model/Model.h"
#include "results/FreqRespWindow.h"
#include "results/SplCalcThreadDockWidget.h"
#include "service/dialogs/FirmwareUpgradeDialog.h"
#include "shell/AutoUpdater.h"
#include "shell/KeyboardShortcutStore.h"
#include "shell/KeyboardShortcutsDialog.h"
#include "shell/LinkGroupsDockWidget.h"
#include "shell/NetworkIndicators.h"
#include "shell/ObjectInspector.h"
#include "shell/SonoplexisNetworkListener.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/SonoplexisWindowUpdater.h"
#include "shell/SplRangeDialog.h"
#include "shell/StyleSheets.h"
#include "shell/TempAndHumidityDialog.h"
#include "shell/UndoRedoDockWidget.h"

#include "win/Dwm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

// Set through setSonoplexisMainWindow, not by the constructor, so it is null until that call. The
// pointer does not own the window.
Sonoplexis* theMainWindow = nullptr;

// Shows each name of the update-details table in bold.
class BoldNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Measured as drawn, so that the column and row fit the bold name.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the font from the model, so bold has to be set after it or it
        // would be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(true);
    }
};

} // namespace

// A key without a value gives an invalid variant where no default is supplied, which converts to
// false or an empty list; the callers here rely on such conversions.
QVariant Sonoplexis::setting(const char* key)
{
    return WorkspaceSettings::instance()->value(QLatin1String(key));
}

void Sonoplexis::store(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
}

Sonoplexis* sonoplexisMainWindow()
{
    return theMainWindow;
}

void setSonoplexisMainWindow(Sonoplexis* window)
{
    theMainWindow = window;
}

const QRect Sonoplexis::defaultGeometry(50, 50, 1148, 836);

// What the acoustic-model archive reaches of the window.
class Sonoplexis::ArchiveAccess : public zok::MainWindowAccess
{
public:
    // Keeps a reference only. The window owns this object, so the reference stays valid for as
    // long as the object lives.
    explicit ArchiveAccess(Sonoplexis& window) : window(window) {}

    zok::Model* currentModel() const override { return window.currentModel(); }
    bool loadDocument(juce::XmlElement& root, zok::LoadErrors& errors) override
    {
        // On failure the method returns before the current file and the title are touched.
        if (!window.loadDocument(&root, &errors))
            return false;
        // The design came from the archive, not from the file shown before: Save must
        // ask for a name rather than write over that file.
        window.setCurrentFile(juce::File());
        window.updateWindowTitle();
        return true;
    }
    zok::ArchiveDesignView* designView() const override { return window.designViewWidget; }
    zok::ArchiveResults* results() const override { return window.designSession->results(); }
    zok::SplCalcThreadManager* splManager() const override { return &window.designSession->splManager(); }
    zok::NetworkHealthStatus* healthStatus() const override { return &window.networkHealthStatus->state(); }
    void setInterpolation(int index) override
    {
        static const char* const names[] = {"action1_Fastest", "action2_Fast", "action3_Normal", "action4_Better",
                                            "action5_Best"};
        // The index goes straight into the table of names, so anything outside 0 to 4 is dropped
        // first. Index 2 checks action3_Normal and stores 2.
        if (index < 0 || index > 4)
            return;
        if (auto* action = window.findChild<QAction*>(QLatin1String(names[index])))
            action->setChecked(true);
        // Written here because setChecked does not emit triggered(), so a handler connected to
        // that signal would not run. The value is stored even if the action is missing.
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("interpolation"), index);
    }
    void setWithoutAirAbsorption(bool without) override
    {
        // As with the interpolation, both the menu's check mark and the stored setting are
        // updated, so that they agree.
        if (auto* action = window.findChild<QAction*>(QStringLiteral("actionWithout_Air_Absorption")))
            action->setChecked(without);
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("modeWithoutAirAbsorption"), without);
    }
    QObject* windowObject() const override { return &window; }
    void showCriticalMessage(const QString& title, const QString& text) override
    {
        showThemedMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, &window);
    }

private:
    Sonoplexis& window;
};

Sonoplexis::Sonoplexis(SonoplexisUpdater* updater, const QStringList& files, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags),
      designSession(std::make_unique<zok::DesignSession>()),
      autoUpdater(std::make_unique<AutoUpdater>(updater)),
      updater(updater),
      archiveAccess(std::make_unique<ArchiveAccess>(*this))
{
    // Queued connections, such as those between threads, can carry this type only once it is
    // registered.
    qRegisterMetaType<std::vector<quint32>>("std::vector<quint32>");

    // If the form cannot be loaded, or its top widget is not a main window, an empty one stands in
    // so that the steps below still have a menu bar and a place for docks.
    form = qobject_cast<QMainWindow*>(loadForm(QLatin1String(mainFormPath), this));
    if (!form) {
        form = new QMainWindow(this);
        form->setObjectName(QStringLiteral("SonoplexisClass"));
    }
    if (theme::isDark)
        form->menuBar()->setStyleSheet(darkMenuBarStyleSheet(screenLogicalDpi));
    // The loader makes the form's top widget a window of its own; inside this one
    // it is a plain child.
    form->setWindowFlags(Qt::Widget);
    setCentralWidget(form);
    // Has to come before any use of the dock members, as it finds or creates them.
    findFormParts();

    objectInspector = new ObjectInspector(objectInspectorDock);
    // Connected before fileNew runs below, so the inspector is given the first model too.
    connect(this, &Sonoplexis::modelSet, objectInspector, &ObjectInspector::setModel);
    setUpDock(objectInspectorDock, false);

    buildWorkArea();
    loadKeyboardShortcuts(menuBar());
    // Dereferences designViewWidget, so the design view must exist by this call.
    createDialogs();

    linkGroupsDock = new LinkGroupsDockWidget(this);
    setUpDock(linkGroupsDock->dockWidget(), false);
    // Docks go into the nested form rather than this window; the form's layout is the one restored
    // and resized below.
    form->addDockWidget(Qt::RightDockWidgetArea, linkGroupsDock->dockWidget());
    connect(this, &Sonoplexis::modelSet, linkGroupsDock, &LinkGroupsDockWidget::setModel);
    undoRedoDock = new UndoRedoDockWidget(this, designSession->undoManager());
    setUpDock(undoRedoDock, false);
    form->addDockWidget(Qt::RightDockWidgetArea, undoRedoDock);
    // Works on updateDetailsBox, which createDialogs loaded.
    setUpUpdateDetailsDialog();

    autoUpdater->addListener(windowUpdater.get());
    // The question appears while the autoUpdatePrompt setting is not true. The message's id is
    // kept in messageIds.
    if (!setting("autoUpdatePrompt").toBool())
        messageIds[0] = notificationArea->addMessage(
            SonoplexisNotificationArea::Information,
            tr("Would you like Zok Sonoplexis to periodically check for updates?"), tr("Yes"), tr("No"));
    runUpdateChecker(setting("checkForUpdates").toBool());

    // These connections must be in place before fileNew, or the window would miss the change to
    // the first model.
    connect(designSession.get(), &zok::DesignSession::modelAboutToChange, this, &Sonoplexis::leaveModel);
    connect(designSession.get(), &zok::DesignSession::modelSet, this, &Sonoplexis::followModel);
    connect(designSession.get(), &zok::DesignSession::modifiedChanged, this, &Sonoplexis::updateWindowTitle);
    // A new design has an empty file, which does not belong in the recent list, so that case is
    // left out.
    connect(designSession.get(), &zok::DesignSession::currentFileChanged, this, [this] {
        if (currentDocumentFile() != juce::File())
            updateRecentFileActions();
    });
    connect(designSession.get(), &zok::DesignSession::backupFailed, this, &Sonoplexis::reportBackupFailure);
    // Comes before the command line files, so the window has a design to show even if none of them
    // opens.
    fileNew();
    openCommandLineFiles(files);

    // Reset at each start, and before the window registers as a change listener, so this write
    // does not notify it.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("globalLock"), false);
    WorkspaceSettings::instance()->addChangeListener(this);
    zok::SelectionManager::instance()->addSelectionListener(this);
    asyncModelChange();
    // Qt matches docks to the stored state by object name, so all of them must exist by now. An
    // empty or unusable state makes restoreState return false, and the first-start widths apply.
    if (!form->restoreState(setting("windowState").toByteArray(), 0)) {
        // Without a stored layout the docks start as wide as their titles, the
        // project explorer's rows and the property names beside their values need,
        // so that none is cut; the explorer takes at most a share of the window, as
        // the design view needs the most.
        const int explorerWidth = std::clamp(objectInspector->fittingWidth(), firstDockWidth,
                                             std::max(firstDockWidth, width() * explorerWidthPercent / 100));
        // The upper bound of the explorer's width is raised to at least firstDockWidth, since
        // std::clamp needs its lower bound not to exceed the upper. If the window's share came to
        // 200 and firstDockWidth were 250, the width would be 250.
        form->resizeDocks({objectInspectorDock, splModelsDock, propertyEditorDock, arrayViewDock},
                          {explorerWidth, explorerWidth, firstPropertiesDockWidth, firstPropertiesDockWidth},
                          Qt::Horizontal);
    }
    // Applied last, after the stored layout has been restored.
    if (setting("monitorMode").toBool())
        setMonitorOnlyMode(true, false);
}

Sonoplexis::~Sonoplexis()
{
    // Nothing of the document reaches the window while it is taken apart.
    if (currentModel()) {
        // The window stops listening first, so the steps below do not call back into it through
        // the model or its venue.
        currentModel()->removeListener(this);
        if (currentModel()->venue())
            currentModel()->venue()->removeListener(this);
    }
    // The selection is cleared while the model's objects still exist. The existing instance is
    // asked for because the manager may already be gone.
    if (zok::SelectionManager* selection = zok::SelectionManager::existingInstance())
        selection->select(nullptr, false);
    // The view's items and the link-group rows listen to the document's nodes, and
    // the document goes first.
    if (designViewWidget)
        designViewWidget->setModel(nullptr);
    if (arrayView)
        arrayView->setModel(nullptr);
    if (linkGroupsDock)
        linkGroupsDock->setModel(nullptr);
    if (freqRespWindow)
        freqRespWindow->setModel(nullptr);
    notificationArea->removeListener(this);
    // The SPL models list listens to the manager's models, which outlive this body.
    delete splModelsList;
    // Deleted here by hand rather than with the window's other children, so the pointer is
    // cleared.
    splModelsList = nullptr;
    // These two hooks are global and outlast the window, so they are emptied here rather than left
    // set.
    zok::setContextMenuBuilderFactory({});
    zok::setDeviceWindowOpener(nullptr);

    deleteUiLoader();
    deleteDefaultShortcuts();
    networkListener.reset();
    zok::deleteRegisteredCreators();
    // The updater and the notification area are given windowUpdater as a plain pointer, so it is
    // taken off both before it is destroyed.
    autoUpdater->removeListener(windowUpdater.get());
    autoUpdater.reset();
    notificationArea->removeListener(windowUpdater.get());
    windowUpdater.reset();
    // Removes the listeners registered at the end of the constructor. Either singleton may already
    // have been destroyed, hence the null checks.
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
    if (zok::SelectionManager* selection = zok::SelectionManager::existingInstance())
        selection->removeSelectionListener(this);
}

// Called at startup with the stored setting and again whenever the menu option changes.
void Sonoplexis::runUpdateChecker(bool run)
{
    autoUpdater->setAutoCheck(run);
}

void Sonoplexis::setPendingUpgrade(const QString& first, const QString& second)
{
    pendingUpgrade[0] = first;
    pendingUpgrade[1] = second;
}

void Sonoplexis::findFormParts()
{
    toolBarMainWindow = form->findChild<QToolBar*>(QStringLiteral("toolBarMainWindow"));
    toolBarFile = form->findChild<QToolBar*>(QStringLiteral("toolBarFile"));
    toolBarEdit = form->findChild<QToolBar*>(QStringLiteral("toolBarEdit"));
    // Pairs the address of each dock member with the object name in the form, so that the loop can
    // fill the members through the pointers.
    const std::pair<QDockWidget**, const char*> docks[] = {
        {&objectInspectorDock, "dockWidgetObjectInspector"},
        {&propertyEditorDock, "dockWidgetPropertyEditor"},
        {&splModelsDock, "dockWidgetSplModelsList"},
        {&arrayViewDock, "dockWidgetArrayView"},
    };
    for (const auto& [dock, name] : docks) {
        *dock = form->findChild<QDockWidget*>(QLatin1String(name));
        // A form without the dock still gets one, so that its contents have a home.
        if (!*dock) {
            *dock = new QDockWidget(form);
            (*dock)->setObjectName(QLatin1String(name));
            // The object name given above is what the layout state uses to recognise the dock; the
            // left area is only where it starts.
            form->addDockWidget(Qt::LeftDockWidgetArea, *dock);
        }
    }
    setThemedIcon(formAction("actionShowDesignView"), "design-view");
    setThemedIcon(formAction("actionShowNetworkView"), "network-view");
    const QPalette palette = QApplication::palette();
    // The dock cannot be null here, because the loop above creates it if the form has none. The
    // colours come from the palette as it is at this moment.
    objectInspectorDock->setStyleSheet(
        QStringLiteral("QDockWidget{background-color:red;}QDockWidget::title{background-color:%1;color:%2;}")
            .arg(colorToRgbString(palette.color(QPalette::Light)), colorToRgbString(palette.color(QPalette::WindowText))));
}

QWidget* Sonoplexis::loadDialogForm(const char* path, QWidget* parent, bool darkTitleBar)
{
    QWidget* loaded = loadForm(QLatin1String(path), parent);
    // The title bar is dark only if the caller asks for it and the theme has dark title bars too;
    // passing false keeps it plain in either theme.
    prepareDialogWindow(loaded, darkTitleBar && theme::darkTitleBar);
    return loaded;
}

// Needs the form, the design view and the design session. The update details box loaded here is
// only finished later, by setUpUpdateDetailsDialog.
void Sonoplexis::createDialogs()
{
    keyboardShortcutsDialog = new KeyboardShortcutsDialog(
        loadDialogForm(":/sonoplexisUiFiles/dialogs/keyboardShortcutsDialog/keyboardShortcutsDialog.ui", form, true),
        this);
    tempAndHumidityDialog = new TempAndHumidityDialog(
        loadDialogForm(":/sonoplexisUiFiles/dialogs/tempAndHumidityDialog/tempAndHumidityDialog.ui", form, true),
        this);
    splRangeDialog = new SplRangeDialog(
        loadDialogForm(":/sonoplexisUiFiles/dialogs/splRangeDialog/splRangeDialog.ui", form, true), designViewWidget);
    designViewWidget->setSplRangeDialog(splRangeDialog);

    zok::UndoRedoManager* undoManager = designSession->undoManager();
    // Connected before the constructor loads the first design, so the undo and redo actions follow
    // the manager from the start.
    connect(undoManager, &zok::UndoRedoManager::undoAvailable, this, &Sonoplexis::setUndoEnabled);
    connect(undoManager, &zok::UndoRedoManager::redoAvailable, this, &Sonoplexis::setRedoEnabled);
    designViewWidget->setUndoManager(undoManager);

    inventoryManagerDialog = new zok::InventoryManagerDialog(
        loadDialogForm(":/sonoplexisUiFiles/dialogs/inventoryManagerDialog/inventoryForm.ui", form, true), this);
    designFactorDialog = new zok::DesignFactorDialog(
        loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/designFactorDialog/designFactorForm.ui"), this), this);

    aboutBox = loadDialogForm(":/sonoplexisUiFiles/dialogs/aboutSonoplexisDialog/aboutSonoplexis.ui", this, false);
    if (aboutBox) {
        // The size read from the form is scaled to the screen's resolution and then fixed, so the
        // user cannot resize the box.
        const QSize size = aboutBox->size();
        aboutBox->setFixedSize(dpiScaleRounded(size.width()), dpiScaleRounded(size.height()));
        if (auto* version = aboutBox->findChild<QLabel*>(QStringLiteral("labelVersion")))
            version->setText(zok::versionString(4));
        if (auto* name = aboutBox->findChild<QLabel*>(QStringLiteral("labelApplicationName")))
            name->setText(zok::productName());
    }
    // Loads the inventory dialog's form a second time, as a separate widget that
    // setUpUpdateDetailsDialog turns into the update list.
    updateDetailsBox = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/inventoryManagerDialog/inventoryForm.ui"), form);
    firmwareUpgradeDialog = new zok::FirmwareUpgradeDialog(
        loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/firmwareUpgradeDialog/firmwareUpgradeForm.ui"), this), this);
}

// Reshapes a copy of the inventory form into a plain two-column list. Each part is looked up by
// name and skipped if the form lacks it.
void Sonoplexis::setUpUpdateDetailsDialog()
{
    if (!updateDetailsBox)
        return;
    updateDetailsBox->setWindowTitle(tr("Software Update Details"));
    if (auto* description = updateDetailsBox->findChild<QLabel*>(QStringLiteral("labelDialogDescription")))
        description->setText(tr("The software update contains the following components"));
    updateDetailsTable = updateDetailsBox->findChild<QTableWidget*>(QStringLiteral("tableInventory"));
    if (updateDetailsTable) {
        updateDetailsTable->setColumnCount(2);
        updateDetailsTable->setHorizontalHeaderLabels({tr("Name"), tr("Version")});
        // The view does not take ownership of a delegate, so the table is made its parent and
        // deletes it. Only the name column is bold.
        updateDetailsTable->setItemDelegateForColumn(0, new BoldNameDelegate(updateDetailsTable));
    }
    // These parts serve choosing inventory items and have no use in a list that is only read.
    for (const char* name : {"widgetItemDetails", "labelInventoryItemTitle", "textBrowserInventoryItemDetails",
                             "pushButtonSelectAllNone"})
        if (auto* widget = updateDetailsBox->findChild<QWidget*>(QLatin1String(name)))
            widget->hide();
    // Replaces whatever standard buttons the form came with, leaving Ok alone.
    if (auto* buttons = updateDetailsBox->findChild<QDialogButtonBox*>(QStringLiteral("buttonBoxInventoryManager")))
        buttons->setStandardButtons(QDialogButtonBox::Ok);
    // Comes after the widgets are hidden, as hidden widgets do not count towards the size hint.
    updateDetailsBox->resize(updateDetailsBox->sizeHint());
}

void Sonoplexis::openCommandLineFiles(const QStringList& files)
{
    // Only a single archive is handled here, with the extension in any letter case. An archive
    // among several files goes through openDocument like the rest.
    if (files.size() == 1 && files.front().endsWith(QLatin1String(".zokcab"), Qt::CaseInsensitive)) {
        openAcousticModelArchive(this, files.front());
        return;
    }
    // Stops at the first file that opens: if the first of three fails and the second opens, the
    // third is not tried. Paths are made absolute because juce::File expects a full path.
    for (const QString& file : files)
        if (openDocument(juce::File(toJuceString(QFileInfo(file).absoluteFilePath()))))
            break;
}

// The window keeps ownership; callers must not delete the result or use it after the window is
// gone.
zok::MainWindowAccess* Sonoplexis::archiveWindow() const
{
    return archiveAccess.get();
}

// The widget argument is not used. The global function of the same name does the work and reaches
// the window only through the access object.
void Sonoplexis::openAcousticModelArchive(QWidget*, const QString& path)
{
    zok::openAcousticModelArchive(archiveWindow(), path);
}
