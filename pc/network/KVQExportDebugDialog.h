#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zok {

class OnlineDevice;
class TarixDevDebugList;
class TarixDevDebugManager;

// Exports the debug parameters of the networked Tarix devices, one CSV file per
// device, into a folder the user chooses. Run modally by the main window while the
// Tarix discovery runs.
class KVQExportDebugDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KVQExportDebugDialog(QWidget* parent);
    ~KVQExportDebugDialog() override;

    // "KVQ_Debug" in the settings folder, created when missing.
    static QString defaultExportLocation();
    TarixDevDebugManager* exportManager() const { return manager; }

public slots:
    void onBeginExporting();
    void onRetryExporting();
    void onCancelDialog();
    void onEditLocation();
    void onExportDevicesIndexChanged(int index);
    void onExportAvailable();
    void onDeviceCompleted(zok::TarixDevDebugList* list);
    void onDeviceFailedChanged(int count);
    void onTaskCompleted();

private:
    void buildForm();
    void fillDeviceChoices();
    void startExport(const QVector<OnlineDevice*>& devices);
    void finishExport();
    // The folder of the location text, its last level made when missing; empty when
    // it cannot be made.
    QString exportFolder() const;
    void writeDeviceCsv(const TarixDevDebugList* list, const QString& folder, const QString& suffix) const;
    void showCompleted(int done, int total);

    QLineEdit* lineEditExportLocation = nullptr;
    QPushButton* pushButtonEditLocation = nullptr;
    QComboBox* comboBoxExportDevices = nullptr;
    QProgressBar* progressBarExporting = nullptr;
    QPushButton* pushButtonRetry = nullptr;
    QPushButton* pushButtonExportAvailable = nullptr;
    QLabel* labelCompletedValue = nullptr;
    QPushButton* pushButtonBegin = nullptr;
    QPushButton* pushButtonCancel = nullptr;
    QVector<QPointer<OnlineDevice>> selectedDevices;
    QVector<QPointer<OnlineDevice>> allDevices;
    TarixDevDebugManager* manager = nullptr;
};

} // namespace zok
