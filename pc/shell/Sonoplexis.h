#pragma once

#include "core/BaseNode.h"
#include "core/SelectionListener.h"
#include "gui/SonoplexisNotificationArea.h"
#include "results/SplSamplerOwner.h"
#include "session/DesignSession.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class AutoUpdater;
class FreqRespWindow;
class QAction;
class QActionGroup;
class SonoplexisNetworkListener;
class KeyboardShortcutsDialog;
class LinkGroupsDockWidget;
class NetworkHealthStatus;
class NetworkSyncStatus;
class ObjectInspector;
class PropertyEditor;
class QDockWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolBar;
class SonoplexisStatusBar;
class SonoplexisUpdater;
class SonoplexisWindowUpdater;
class SplRangeDialog;
class TempAndHumidityDialog;
class UndoRedoDockWidget;

namespace zok {
class AbstractLineArray;
class Drawing;
class LineArrayItem;
class ModelNode;
class Processor;
class SpotMeasure;
class Surface;
class ArrayOpenGLView;
class DanteManager;
class DesignFactorDialog;
class DesignView;
class FirmwareUpgradeDialog;
class InventoryManagerDialog;
class LineArray;
class LoadErrors;
class MainWindowAccess;
class Model;
class NetworkDanteDevice;
class NetworkView;
struct ReportOutcome;
class SplCalcThreadDockWidget;
} // namespace zok

// The listener parts of the main window, reachable by qobject_cast under these names.
Q_DECLARE_INTERFACE(zok::node::BaseNode::Listener, "BaseNode::Listener")
Q_DECLARE_INTERFACE(juce::ChangeListener, "ChangeListener")
Q_DECLARE_INTERFACE(zok::SelectionListener, "SelectionListener")

// The program's one main window. It embeds the main form, takes its menu bar,
// finds its tool bars, docks and actions by object name, and adds the work area (the
// design and network views in a stack), the docks' contents, the status bar with
// its indicators, the notification strip, the dialogs and the update checker. Its
// design session holds the document; the window announces each new one with
// modelSet to the docks and dialogs.
class Sonoplexis : public QMainWindow,
                   public zok::node::BaseNode::Listener,
                   public SonoplexisNotificationArea::SonoplexisNotificationAreaListener,
                   public juce::ChangeListener,
                   public zok::SelectionListener,
                   public zok::SplSamplerOwner
{
    Q_OBJECT
    Q_INTERFACES(zok::node::BaseNode::Listener SonoplexisNotificationArea::SonoplexisNotificationAreaListener
                     juce::ChangeListener zok::SelectionListener)

public:
    static constexpr const char* mainFormPath = ":/sonoplexisUiFiles/mainWindow/sonoplexis.ui";
    // Where the window stands when no stored geometry can be restored.
    static const QRect defaultGeometry;
    // The width of the docks on either side until the user's own layout is stored:
    // the right side's rows show a name and a value side by side.
    static constexpr int firstDockWidth = 220;
    static constexpr int firstPropertiesDockWidth = 300;
    // The project explorer widens to its rows up to this share of the window's width.
    static constexpr int explorerWidthPercent = 30;
    static constexpr int recentFileCount = zok::DesignSession::recentFileCount;
    static constexpr int firstBackupMs = zok::DesignSession::firstBackupMs;
    static constexpr int nextBackupMs = zok::DesignSession::nextBackupMs;
    static constexpr int fileSavedMessageMs = 2000;
    // Long enough to read a path by.
    static constexpr int reportPlaceMessageMs = 30000;

    Sonoplexis(SonoplexisUpdater* updater, const QStringList& files, QWidget* parent = nullptr,
               Qt::WindowFlags flags = {});
    ~Sonoplexis() override;

    void setPendingUpgrade(const QString& first, const QString& second);
    QString pendingUpgradeFirst() const { return pendingUpgrade[0]; }
    QString pendingUpgradeSecond() const { return pendingUpgrade[1]; }

    // Monitor-only mode hides the design tools; locked, the user cannot leave it.
    void setMonitorOnlyMode(bool on, bool locked);
    bool isMonitorOnly() const { return monitorOnly; }

    // The document: built from a "document" element, or from the built-in template
    // without one; false, with the current document kept, when it cannot be read.
    bool loadDocument(juce::XmlElement* root, zok::LoadErrors* errors);
    bool openDocument(const juce::File& file);
    void closeDocument();
    bool maybeSaveChanges();
    void setCurrentFile(const juce::File& file);
    void updateRecentFileActions();
    void updateWindowTitle();
    // The start folder of every file dialog of the window.
    QString documentFolder() const;
    void reportMissingDrawings();
    // Imports an acoustic-model archive (".zokcab" in any case) into a new document.
    void openAcousticModelArchive(QWidget* parent, const QString& path);
    void showLogFile(QWidget* parent, const QString& path);

    // The open design: its document, file, undo history, SPL calculation and backup.
    zok::DesignSession* session() const { return designSession.get(); }
    zok::Model* currentModel() const { return designSession->model(); }
    const juce::File& currentDocumentFile() const { return designSession->currentFile(); }
    bool isModified() const { return designSession->isModified(); }
    const QTimer& documentBackupTimer() const { return designSession->backupTimer(); }
    // Runs while a network refresh keeps the next one off.
    const QTimer& networkRefreshPause() const { return networkRefreshTimer; }
    zok::SplCalcThreadManager* splCalcManager() { return &designSession->splManager(); }
    zok::DesignView* designView() const { return designViewWidget; }
    zok::SessionResults* results() const { return designSession->results(); }
    zok::SplSampleSurfaces sampleSurfaces() override;
    zok::SplCalcThread* currentSplModel() override;
    zok::NetworkView* networkView() const { return networkViewWidget; }
    QStackedWidget* workArea() const { return stack; }
    SonoplexisNotificationArea* notifications() const { return notificationArea; }
    SonoplexisStatusBar* sonoplexisStatusBar() const { return statusBarWidget; }
    AutoUpdater* updateChecker() const { return autoUpdater.get(); }
    SonoplexisWindowUpdater* updateNotices() const { return windowUpdater.get(); }
    QMainWindow* formWindow() const { return form; }
    int updatePromptId() const { return messageIds[0]; }

    // The array the insert command hands the array wizard for the product: one item of
    // it, or the product carried by the first owned rigging that can carry it. Null,
    // with built false, when the library lacks the product or nothing owned carries it.
    std::unique_ptr<zok::LineArray> startingArray(const QString& product, bool& built) const;

    // The arrays the device commands work on: those of the current SPL model, each
    // group resolved into its columns, or every line array of the document.
    std::vector<zok::LineArray*> calculatedArrays() const;
    // What countArrayDevices finds of the bound modules below arrays.
    struct ArrayDeviceCount
    {
        zok::DanteManager* dante = nullptr;
        int online = 0;
        int offline = 0;
        // The bindings whose device is not on the network, in document order.
        std::vector<zok::NetworkDanteDevice*> offlineBindings;
    };
    // Counts the array's bindings whose device the Dante manager holds and those it
    // does not; a binding naming no device counts as offline.
    void countArrayDevices(const zok::AbstractLineArray* array, ArrayDeviceCount& count) const;

    // What the update checker found is ready: the program update asks to close the
    // window, downloaded data files are installed.
    void handleUpdateInstall();
    void showUpdateDetails();

    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;
    bool notificationButtonClicked(int id, int button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, zok::node::BaseNode* node) override;

signals:
    void modelSet(zok::Model* model);
    void documentClosed();

public slots:
    // The menu commands, in the order of the window's meta-object table, which
    // string-based connections and invokeMethod callers rely on. Those whose work
    // comes with their own windows and document operations are declared here with
    // the menus that reach them.
    void fileNew();
    void fileOpen();
    void fileOpenGLO();
    void fileExportEaseXglc();
    void fileOpenState();
    // Writes the document to its file, asking for one while it is untitled.
    bool fileSave();
    bool fileSaveAs();
    bool fileSaveState();
    void fileImport();
    void fileImportDrawing();
    void fileExportEASE();
    void fileExportGLO();
    void fileExportFilterSettings();
    void fileExportKVSettings();
    void fileCreatePDF();
    void fileCreateCSV();
    void fileExit();
    void editUndo();
    void editRedo();

    void viewShowDesignView(bool shown);
    void viewShowNetworkView(bool shown);
    void viewAimingLines(bool on);
    void viewAimingCoverageLines(bool on);
    void viewArrayNames(bool on);
    void viewEnableCalculations(bool on);
    void viewSPL(bool on);
    void viewSPLmiconly(bool on);
    void viewSPLMap(bool on);
    void viewContourLines(bool on);
    void viewSweepLines(bool on);
    void viewVenueDetection(bool on);
    void viewSPLDistribution();
    void viewShowExcludedSurfaces(bool on);
    void viewShowCoveragePattern(bool on);

    void networkConnect();
    void networkRefresh();
    void networkDisconnect();
    void networkConfigure();
    void networkDiagnostics();
    void networkDiagnosticsCopyToClipboard();
    void networkShowLogWindow();
    void networkAutoIdentify(bool on);
    void networkPresetManager();
    void uploadArrayParameters();
    void networkUnify();

    void optionsTempHumidity();
    void optionsWithoutAirAbsorption(bool without);
    void optionsAutoAdjustSplRange(bool on);
    void optionsSplInterpFastest();
    void optionsSplInterpFast();
    void optionsSplInterpNormal();
    void optionsSplInterpBetter();
    void optionsSplInterpBest();
    void optionsNearestN();
    void optionsSideViewContour036();
    void optionsSideViewContour024();
    void optionsSideViewContour012();
    void optionsTopViewContour123();
    void optionsTopViewContour246();
    void optionsTopViewContour369();
    void optionsDesignFactor();
    void optionsUnitsSI();
    void optionsUnitsUS();
    void optionsMeasurementType(QAction* action);
    void optionsMaxSpl(bool on);
    void optionsFlatSpl(bool on);
    void optionsGlobalEarHeightFloor();
    void optionsGlobalEarHeightSeated();
    void optionsGlobalEarHeightStanding();
    void optionsSweepSettings();
    // The theme of the sending action, when an action sends it.
    void optionsThemeChanged(bool checked);
    void optionsThemeChanged(QAction* action);
    void optionsVenueDetectionNarrow();
    void optionsVenueDetectionWide();
    // 0 narrow, 3 wide; others nothing.
    void setOptionsVenueDetectionMethod(int method);

    void toolsRecalculate();
    void toolsFindMe();
    void toolsInventoryManager();
    void toolsFirmwareUpgradeDialog();
    void toolsAutoCheckForUpdates(bool on);
    void toolsCheckForUpdates();
    void toolsKeyboardShortcuts();
    void networkExportKVQDiagnostics();

    void windowShowObjectInspector(bool shown);
    void windowShowPropertyEditor(bool shown);
    void windowShowSplModelsWindow(bool shown);
    void windowShowUndoRedoManager(bool shown);
    void windowShowArrayView(bool shown);
    void windowFrequencyResponse(bool show);
    void windowLinkGroups(bool shown);
    void windowMonitorOnly(bool on);

    void helpDocs();
    void helpAboutSonoplexis();
    void betaModeDialog();
    void hideWarnings();
    // The device managers' firmware checks; the warning is shown once a run.
    void deviceFirmwareOutOfDate();
    void debugSurfaceDetectionOverride(bool on);
    void debugSurfaceDetectionShadowingOverride(bool on);

    // Check marks only; the actions' own signals follow as usual. The
    // acoustic-model archive applies its options through these.
    // The n-th entry of the SPL interpolation group, from 0; others nothing.
    void setInterpolation(int n);
    void setWithoutAirAbsorption(bool without);
    void setMaxFlatSPL(bool maximum);
    void saveBackup();
    void setUndoRedoDocument(zok::Model* document);
    void asyncModelChange();
    // The warning of an xglc export that cannot be done.
    void onEaseExportFail();

    // The project explorer's context commands; those taking a node act on it, the
    // others on the selection.
    void insertArray();
    void editArray();
    void addSurface();
    void addMesh();
    void addMic();
    void unassignAll();
    void addProcessor();
    void removeProcessor(zok::Processor* processor);
    void removeProcessor();
    void editProcessor(zok::Processor* processor);
    void editProcessor();
    void saveProcessorPreset(zok::Processor* processor);
    void saveProcessorPreset();
    void showProcessingWindow(zok::ModelNode* node);
    void showProcessingWindow();
    void excludeSurfaceFromArrays();
    void openDiagnosticDialog();
    void cloneSurface(zok::Surface* surface);
    void cloneSurface();
    void cloneArray(zok::AbstractLineArray* array);
    void cloneArray();
    void cloneMic(zok::SpotMeasure* mic);
    void cloneMic();
    void saveArrayPreset(zok::AbstractLineArray* array);
    void saveArrayPreset();
    void editArrayWizard(zok::AbstractLineArray* array);
    void editArrayWizard();
    // Unbinds every network device below the array.
    void unassignLineArray(zok::AbstractLineArray* array);
    void removeSurface(zok::Surface* surface);
    void removeSurface();
    void removeLineArray(zok::AbstractLineArray* array, bool prompt);
    void removeLineArray(zok::AbstractLineArray* array);
    void removeLineArray();
    void removeLineArrayItem(zok::LineArrayItem* item);
    void removeLineArrayItem();
    void removeDrawing(zok::Drawing* drawing);
    void removeDrawing();
    // The drawing turned or mirrored as the sending action's name says.
    void rotateDrawing(zok::Drawing* drawing);
    void rotateDrawing();
    void flipDrawing(zok::Drawing* drawing);
    void flipDrawing();
    // The air-loss dialog of the one selected array, or of the array given; only an
    // array with a steerable product has one.
    void modifyAirLoss(zok::AbstractLineArray* lineArray);
    void modifyAirLoss();
    void editZoneControl(zok::AbstractLineArray* lineArray);
    void editZoneControl();

    // Accepts a project path (also inside a backup's name), or says why not.
    bool checkFileOpenExtension(QWidget* parent, const QString& path);
    void openRecentFile();
    // The project explorer's registered actions, by the row's node and the text.
    void handleObjectInspectorActionTriggered(QAction* action);
    // The first-start dialogs and a firmware upgrade the command line asked for,
    // once the window was first shown.
    void initSettingsDialogs();
    void setUndoEnabled(bool enabled, QString text);
    void setRedoEnabled(bool enabled, QString text);

public:
    // Attaches the undo history to the document, or detaches it and greys out undo
    // and redo.
    void enableUndoRedo(bool enable, zok::Model* document);
    void updateDesignFactorButton(int factor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class ArchiveAccess;
    // What the acoustic-model archive reaches of this window.
    zok::MainWindowAccess* archiveWindow() const;

    static QVariant setting(const char* key);
    static void store(const char* key, const QVariant& value);

    void findFormParts();
    void buildWorkArea();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildToolbarsMenu();
    void buildNetworkMenu();
    void buildOptionsMenu();
    void buildColorThemeMenu();
    void buildToolsMenu();
    void buildWindowMenu();
    void buildDebugMenu();
    void buildHelpShortcuts();
    void buildContextActions();
    void registerContextActions();
    void registerDeviceSpecifics();
    QAction* formAction(const char* name) const;
    // The themed image of that name as an icon; none while the program carries no
    // such image, so that a tool button keeps showing its text.
    static QIcon themedIcon(const char* name);
    static void setThemedIcon(QAction* action, const char* name);
    // Connects the form's action of that name, when there is one, to the slot.
    template <typename Signal, typename Slot>
    QAction* connectAction(const char* name, Signal signal, Slot slot);
    void applySplInterpolation(int value);
    // The network status button: the log window while logging is enabled, the
    // network configuration otherwise.
    void networkStatusClicked();
    void createDialogs();
    void setUpDock(QDockWidget* dock, bool visible);
    void setUpUpdateDetailsDialog();
    // Writes the node as a preset file of the kind the user names: 0 the venue, 1 an
    // array, 2 a processor; nothing for a missing node.
    void savePreset(int kind, zok::ModelNode* node);
    // Removes arrays, columns and the groups they leave empty, asking first when told.
    void removeLineArrays(std::vector<zok::AbstractLineArray*> arrays, bool prompt);
    // Asks once, naming the first, then removes them all; undo comes back with the
    // last processor gone.
    void removeProcessors(const std::vector<zok::Processor*>& processors);
    // The "Unsupported Firmware" box of a device; its "Firmware Manager" opens the
    // firmware upgrade window.
    void refuseUnsupportedFirmware(const QString& productCode, const QString& deviceName);
    // Asks once for all of them, then removes them.
    void removeSurfaces(const std::vector<zok::Surface*>& surfaces);
    // The drawings turned or mirrored as the sending action's name says.
    void transformDrawings(const std::vector<zok::Drawing*>& drawings);
    // The preset loaders of the project explorer; a preset that does not read
    // leaves the document as it was.
    void loadVenuePreset();
    void loadArrayPreset();
    void loadProcessorPreset();
    // The root of a preset file the user picks, of the kind's suffix; null when none
    // was picked or it does not read.
    std::unique_ptr<juce::XmlElement> openPresetFile(const char* suffix, QString* path = nullptr);
    void warnOperatingModesChanged();
    void swapModel(zok::Model* newModel);
    // The window's part of a change of the current model: its own listeners, the
    // venue-detection actions, the network view and the modelSet notice.
    void leaveModel(zok::Model* leaving);
    void followModel(zok::Model* model);
    void openCommandLineFiles(const QStringList& files);
    void fileSaved();
    void reportBackupFailure(const QString& backup);
    void showOpenFailure(const juce::File& file, const zok::LoadErrors& errors);
    // Tells where a report went, or that none could be written.
    void reportCreated(const zok::ReportOutcome& outcome, const QString& title, const QString& failure);
    // Starts or stops the update checker when it is not already so.
    void runUpdateChecker(bool run);
    QWidget* loadDialogForm(const char* path, QWidget* parent, bool darkTitleBar);

    int messageIds[4] = {-1, -1, -1, -1};
    std::unique_ptr<zok::DesignSession> designSession;
    QTimer networkRefreshTimer;
    QAction* recentFileActions[recentFileCount] = {};
    std::unique_ptr<SonoplexisWindowUpdater> windowUpdater;
    std::unique_ptr<AutoUpdater> autoUpdater;
    SonoplexisUpdater* updater;
    SonoplexisNotificationArea* notificationArea = nullptr;
    QMainWindow* form = nullptr;
    QToolBar* toolBarMainWindow = nullptr;
    QToolBar* toolBarFile = nullptr;
    QToolBar* toolBarEdit = nullptr;
    SonoplexisStatusBar* statusBarWidget = nullptr;
    QPushButton* designFactorButton = nullptr;
    QPushButton* networkStatusButton = nullptr;
    NetworkSyncStatus* networkSyncStatus = nullptr;
    NetworkHealthStatus* networkHealthStatus = nullptr;
    QDockWidget* objectInspectorDock = nullptr;
    QDockWidget* propertyEditorDock = nullptr;
    QDockWidget* arrayViewDock = nullptr;
    QDockWidget* splModelsDock = nullptr;
    ObjectInspector* objectInspector = nullptr;
    PropertyEditor* propertyEditor = nullptr;
    zok::ArrayOpenGLView* arrayView = nullptr;
    zok::SplCalcThreadDockWidget* splModelsList = nullptr;
    LinkGroupsDockWidget* linkGroupsDock = nullptr;
    UndoRedoDockWidget* undoRedoDock = nullptr;
    zok::DesignView* designViewWidget = nullptr;
    zok::NetworkView* networkViewWidget = nullptr;
    QStackedWidget* stack = nullptr;
    KeyboardShortcutsDialog* keyboardShortcutsDialog = nullptr;
    TempAndHumidityDialog* tempAndHumidityDialog = nullptr;
    SplRangeDialog* splRangeDialog = nullptr;
    zok::InventoryManagerDialog* inventoryManagerDialog = nullptr;
    zok::DesignFactorDialog* designFactorDialog = nullptr;
    QWidget* aboutBox = nullptr;
    QWidget* updateDetailsBox = nullptr;
    QTableWidget* updateDetailsTable = nullptr;
    zok::FirmwareUpgradeDialog* firmwareUpgradeDialog = nullptr;
    QString pendingUpgrade[2];
    // Made by the first show; runs initSettingsDialogs once.
    QTimer* settingsDialogsTimer = nullptr;
    bool monitorOnly = false;
    bool warningsHidden = false;
    QString lastDiagnosticReport;
    QActionGroup* interpolationGroup = nullptr;
    FreqRespWindow* freqRespWindow = nullptr;
    std::unique_ptr<SonoplexisNetworkListener> networkListener;
    // The texts of the context actions, which the explorer's own entries are matched by.
    QMap<QString, QString> contextTexts;
    std::unique_ptr<ArchiveAccess> archiveAccess;
};

// The one main window while the event loop runs; null before and after.
Sonoplexis* sonoplexisMainWindow();
void setSonoplexisMainWindow(Sonoplexis* window);
