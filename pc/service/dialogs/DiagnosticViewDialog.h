#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/quembra/QuembraDevice.h"
#include "service/OneShotJob.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class ParameterSyncWorker;
class QTabWidget;
class QThread;

namespace zok {

class DanteDevice;
class DornetDriverTestWidget;
class MetersWidget;
class MicSweepWidget;
class NetworkDanteDevice;
class QuembraStatusWidget;
class ZokDefinitionFile;

// The service window of one device, at most one per device: identity, versions
// and addresses, warnings, the notes a governor loudspeaker keeps, and the
// family's service pages and actions. It is deleted when closed and when its
// device goes away.
class DiagnosticViewDialog : public QDialog, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The open window of the device, or a new one; null without a device. The
    // caller shows and activates it. A Dante module's open window takes the
    // binding given; an amplifier's moves under the parent widget.
    static QWidget* openForDanteDevice(DanteDevice* device, QWidget* parentWidget, NetworkDanteDevice* networkNode);
    static QWidget* openForQuembraDevice(QuembraDevice* device, QWidget* parentWidget, QObject* context);
    static QWidget* openForHaverstrandDevice(HaverstrandDevice* device, QWidget* parentWidget, QObject* context);

    // Every open window, each once.
    static const QList<DiagnosticViewDialog*>& openDialogs();

    ~DiagnosticViewDialog() override;

    DanteDevice* danteDevice() const { return device; }
    QuembraDevice* quembra() const { return quembraDevice; }
    HaverstrandDevice* haverstrand() const { return haverstrandDevice; }
    NetworkDanteDevice* binding() const { return networkNode; }
    // The binding the window made for a Kestor device opened without one.
    NetworkDanteDevice* ownBinding() const { return ownNetworkNode; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void calibrateTiltSensor();
    void clearTiltSensor();
    // The notes a governor loudspeaker keeps; nothing in a window without them.
    void saveNotes();
    void enableSaveButton();
    void loadNotes();
    void saveSuccessful(bool ok);
    void loadSuccessful(bool ok, const QString& text);
    void updateVelmaricAPI(bool on);
    void updateLEDOptions(bool toggled);
    void updateDryContactInterface();
    void clearLogs();
    void reboot();
    void setPowerOff();
    void onQuembraDoNotDisturb(int milliseconds);
    void enableQuembraDevice();
    void enableButtons(bool on);
    void enableButtons();
    void updateKestorLogoLED(int index);
    void completeLogoParamSync(int result);

protected:
    // Refused while the notes are being saved.
    void closeEvent(QCloseEvent* event) override;

private:
    DiagnosticViewDialog(QWidget* parent, DanteDevice* device, NetworkDanteDevice* networkNode);
    DiagnosticViewDialog(QWidget* parent, QuembraDevice* device);
    DiagnosticViewDialog(QWidget* parent, HaverstrandDevice* device);
    void loadFormWidget();
    static DiagnosticViewDialog* placed(DiagnosticViewDialog* dialog);

    // Null when the form lacks it: every step skips a missing widget.
    template <class Widget>
    Widget* formChild(const char* name) const
    {
        return form ? form->findChild<Widget*>(QLatin1String(name)) : nullptr;
    }

    // --- Family tests.
    bool isKestorDevice() const;
    bool isDornetDevice() const;
    bool isGovernorLoudspeaker() const;
    bool hasImpedanceLog() const;
    bool isResponsive() const;
    const ZokDefinitionFile* productDefinition() const;
    const ZokDefinitionFile* nodeDefinition() const;

    // --- Set-up, refresh and button states.
    void setUpLayout();
    void setUpFamilyLayout();
    void setUpKestorArea();
    void setUpGovernorSidebar();
    // In internal mode, the QC station of a QK5 module.
    void addQcTab();
    void setUpMaintenanceTab();
    void setUpLogTabs();
    void setUpAcousticTab();
    void setUpLedControls();
    void setUpLogoCombo();
    void showLogoMode();
    // Cancels a logo upload that runs and waits for its end.
    void stopLogoSync();
    void releaseLogoSync();
    void fitSidebar();
    void fitWindow();
    // Places the button beside the one at the grid's cell, which then spans one column.
    QPushButton* addSideButton(QPushButton* beside, const QString& text, const char* name);
    void removeTab(QWidget*& tab);
    void dropNotesAndMeters();
    void showMuteState();
    void refresh();
    void refreshDante();
    void refreshGovernor();
    void refreshKestor();
    void refreshQuembra();
    void refreshHaverstrand();
    void refreshOther();
    void updateButtonStates();
    void showWarning(const QString& iconPath, const QString& text);
    void checkFirmwareMismatch();
    void checkFirmwareSupport();
    void setLabel(const char* name, const QString& text);
    // Hidden while empty.
    void showNotesMessage(const QString& text);
    void stopLogRefresh();
    void forgetDanteDevice();

    QWidget* form = nullptr;
    QPushButton* firmwareUpdateButton = nullptr;
    QPushButton* saveNotesButton = nullptr;
    QPlainTextEdit* notesEditor = nullptr;
    QLabel* notesMessage = nullptr;
    QTabWidget* tabs = nullptr;
    QWidget* metersTab = nullptr;
    QWidget* maintenanceTab = nullptr;
    QWidget* tempLogTab = nullptr;
    QWidget* impedanceLogTab = nullptr;
    QWidget* errorLogTab = nullptr;
    QWidget* micSweepTab = nullptr;
    MicSweepWidget* micSweepWidget = nullptr;
    DornetDriverTestWidget* driverTestWidget = nullptr;
    QuembraStatusWidget* statusWidget = nullptr;
    DanteDevice* device = nullptr;
    NetworkDanteDevice* networkNode = nullptr;
    NetworkDanteDevice* ownNetworkNode = nullptr;
    QPointer<QuembraDevice> quembraDevice;
    QPointer<HaverstrandDevice> haverstrandDevice;
    OneShotJob notesJob;
    ParameterSyncWorker* logoSyncWorker = nullptr;
    QPointer<QThread> logoSyncThread;
    bool notesLoadStarted = false;
    bool notesModified = false;
    // From a save's start until its result is shown: the window stays open meanwhile,
    // so a failed save is seen while the text is still there to save again.
    bool notesSaving = false;
    bool ledStateKnown = false;
    bool ledGlobalOn = false;
    MetersWidget* metersWidget = nullptr;
    int muteParameterId = -1;
    QPushButton* powerOnButton = nullptr;
    QPushButton* powerOffButton = nullptr;
    QPushButton* factoryResetButton = nullptr;
};

} // namespace zok
