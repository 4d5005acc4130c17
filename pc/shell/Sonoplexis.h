#pragma once

#include "acoustics/SplCalcThreadManager.h"
#include "core/BaseNode.h"
#include "core/SelectionListener.h"
#include "shell/services/SonoplexisNotificationArea.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>

#include <memory>

class AutoUpdater;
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
class ArrayOpenGLView;
class DesignFactorDialog;
class DesignView;
class DocumentReader;
class FirmwareUpgradeDialog;
class InventoryManagerDialog;
class LoadErrors;
class Model;
class NetworkView;
class SplCalcThreadDockWidget;
class UndoRedoManager;
} // namespace zok

// The program's one main window. It embeds the main form, takes its menu bar,
// finds its tool bars, docks and actions by object name, and adds the work area (the
// design and network views in a stack), the docks' contents, the status bar with
// its indicators, the notification strip, the dialogs and the update checker. It
// owns the current document and announces each new one with modelSet.
class Sonoplexis : public QMainWindow,
                   public zok::node::BaseNode::Listener,
                   public SonoplexisNotificationArea::SonoplexisNotificationAreaListener,
                   public juce::ChangeListener,
                   public zok::SelectionListener
{
    Q_OBJECT

public:
    static constexpr const char* mainFormPath = ":/sonoplexisUiFiles/mainWindow/sonoplexis.ui";
    // Where the window stands when no stored geometry can be restored.
    static const QRect defaultGeometry;
    static constexpr int firstUpdateCheckMs = 5000;
    // The width of the docks on either side until the user's own layout is stored.
    static constexpr int firstDockWidth = 220;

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
    // Writes the document to its file, asking for one while it is untitled.
    bool fileSave();
    void setCurrentFile(const juce::File& file);
    void updateWindowTitle();
    // Imports an acoustic-model archive (".zokcab" in any case) into a new document.
    void openAcousticModelArchive(QWidget* parent, const QString& path);

    zok::Model* currentModel() const { return model; }
    const juce::File& currentDocumentFile() const { return currentFile; }
    bool isModified() const { return modified; }
    zok::SplCalcThreadManager* splCalcManager() { return &splManager; }
    zok::DesignView* designView() const { return designViewWidget; }
    zok::NetworkView* networkView() const { return networkViewWidget; }
    QStackedWidget* workArea() const { return stack; }
    SonoplexisNotificationArea* notifications() const { return notificationArea; }
    SonoplexisStatusBar* sonoplexisStatusBar() const { return statusBarWidget; }
    AutoUpdater* updateChecker() const { return autoUpdater.get(); }
    QMainWindow* formWindow() const { return form; }
    int updatePromptId() const { return messageIds[0]; }

    // Shows a message box titled in the product's way, with the dark title bar in
    // the dark theme; the pressed button.
    QMessageBox::StandardButton showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;
    bool notificationButtonClicked(int id, int button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, zok::node::BaseNode* node) override;

signals:
    void modelSet(zok::Model* model);
    void documentClosed();

public slots:
    void asyncModelChange();
    void setUndoRedoDocument(zok::Model* document);
    void setUndoEnabled(bool enabled, QString text);
    void setRedoEnabled(bool enabled, QString text);
    void viewShowDesignView(bool shown);
    void viewShowNetworkView(bool shown);
    void optionsDesignFactor();
    void helpAboutSonoplexis();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class ArchiveAccess;

    static QVariant setting(const char* key);

    void findFormParts();
    void buildWorkArea();
    void buildViewMenu();
    void buildWindowMenu();
    void createDialogs();
    void setUpDock(QDockWidget* dock, bool visible);
    void setUpUpdateDetailsDialog();
    void updateDesignFactorButton(int factor);
    void swapModel(zok::Model* newModel);
    void openCommandLineFiles(const QStringList& files);
    // Starts or stops the update checker when it is not already so.
    void runUpdateChecker(bool run);
    QWidget* loadDialogForm(const char* path, QWidget* parent, bool darkTitleBar);
    void toggleDock(const char* actionName, QDockWidget* dock);

    int messageIds[4] = {-1, -1, -1, -1};
    // Declared before the SPL models, which follow it, so that it outlives them.
    std::unique_ptr<zok::DocumentReader> documentReader;
    std::unique_ptr<zok::Model> document;
    zok::Model* model = nullptr;
    zok::SplCalcThreadManager splManager;
    juce::File currentFile;
    bool modified = false;
    bool loading = false;
    zok::UndoRedoManager* undoRedoManager = nullptr;
    std::unique_ptr<SonoplexisWindowUpdater> windowUpdater;
    std::unique_ptr<AutoUpdater> autoUpdater;
    bool updateCheckerRunning = false;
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
    bool monitorOnly = false;
    std::unique_ptr<ArchiveAccess> archiveAccess;
};

// The one main window while the event loop runs; null before and after.
Sonoplexis* sonoplexisMainWindow();
void setSonoplexisMainWindow(Sonoplexis* window);
