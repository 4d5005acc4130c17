#pragma once

#include "devices/dante/ZOKDeviceParameterInterface.h"
#include "service/dialogs/QCClioScripts.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTextEdit;
class QTimer;

namespace zok {

class DanteDevice;

// The factory quality-control station of a QK5 module: the operator's test
// buttons with a result box beside each, the paths of the measurement program
// and its working directory, and the parameter files its tests upload. Every
// module job runs on the station's one worker thread.
class QCWidgetQK5 : public QWidget
{
    Q_OBJECT

public:
    using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

    static constexpr int OutputCount = 36;
    static constexpr int LfOutputCount = 6;
    // Outputs a group solo leaves on.
    static constexpr int SoloGroupSize = 3;

    QCWidgetQK5(QWidget* parent, DanteDevice* device);
    ~QCWidgetQK5() override;

    // The working directory's text ending in a separator, ready for a file name.
    QString workingDirectory() const;
    void refreshResults();
    void setFactoryDefaultsFile(const QString& path);
    void setUserDefaultsFile(const QString& path);

    // The measurement program's result boxes: appended as a paragraph or
    // replacing the text; pending events are let through so that a click on
    // "STOP CLIO" is taken during a run.
    void logSubAssembly(const QString& text, bool append);
    void logSubRub(const QString& text, bool append);
    void logFull(const QString& text, bool append);
    void logFullRub(const QString& text, bool append);
    void logConsole(const QString& text, bool append);
    void showQcMessage(const QString& text);

    // Parameter files: a name and a value a line.
    bool readNameValueFile(const QString& path, QStringList& names, QStringList& values);
    void loadParameterFile(const QString& path, TargetParameterMap& map);
    void uploadSnapshotFile(int number);
    void uploadFactoryDefaults();
    void uploadUserDefaults();

    // Mute patterns over the module's outputs (1 to 6 LF, then HF).
    void soloOutput(int output);
    void soloOutputGroup(int first);
    void soloLfOutputs();
    void unmuteAllOutputs();
    void showMuteState(int channel);

    // The measurement program: started from its path with "TCP", then driven
    // by scripts over a connection to the port of the setting
    // "QK5_QC/clioPort" on this machine.
    void launchClio();
    // 1 passed, -1 failed, 0 no verdict.
    int runClioScript(const QStringList& lines, int count);
    int runMlsTest(const QString& driver, int number, bool full);
    int runRubBuzzTest();
    bool renameResultFile(const QString& from, const QString& to);
    // The waits of the runs; the station keeps its own until one is handed in.
    void setDelays(std::unique_ptr<QCClioDelays> replacement);

    // The verdict on the first 36 amplifier temperatures (outputs 1 to 6 LF).
    static QString ampTemperatureVerdict(const std::vector<qint8>& temperatures);

    static constexpr int ExchangePort = 1234;
    static constexpr int AmpStatusIntervalMs = 5000;
    static constexpr int AmpTooHot = 60;
    static constexpr int LfSpreadLimit = 5;
    static constexpr int HfSpreadLimit = 8;
    static constexpr int ClearAllLogsMask = 7;

signals:
    void startThread(int id = 0);

private slots:
    void handleButtonClicked();
    void handleSoftwareInfoReady(QString softwareInfo);
    void handleIrdaInfoReady(QString irdaInfo);
    void uploadParametersComplete(int result);
    void uploadParametersProgress(float percent);
    void uploadParametersListeningComplete(int result);
    void uploadParametersListeningProgress(float percent);
    void uploadParametersSoloComplete(int result);
    void uploadParametersSoloProgress(float percent);
    void uploadParametersSnapshot1Complete(int result);
    void uploadParametersSnapshot1Progress(float percent);
    void handleGovUITestComplete(QString uiTestResults);
    void handleStoreSnapshotComplete(QString snapshotResults);
    void queryStatusAmp();
    void onClioExeClicked();
    void onClioWorkDirClicked();
    void onDefineSnapsClicked();
    void onDefineFactoryDefaultsClicked();
    void onUserDefsFileClicked();

private:
    enum UploadKind { SnapshotUpload, FactoryUpload, UserUpload, MuteUpload };
    enum ClioRun { SingleRun, SubAssemblyRun, SubAssemblyRubRun, FullRun, FullRubRun };
    using ResultWriter = void (QCWidgetQK5::*)(const QString& text, bool append);

    // The buttons' actions, by the object names of the dispatch table.
    void startSoftwareInfoJob();
    void startIrdaJob();
    void startUiTestJob();
    void startStoreSnapshotJob();
    void testDantePorts();
    void testLed();
    void startSnapshotChain();
    void soloFromSpin();
    void unmuteFromButton();
    void startAmpStatus();
    void clearLogs();
    void stopClio();
    void runClioSingle();
    void runClioSubAssembly();
    void runClioSubAssemblyRub();
    void runClioFull();
    void runClioFullRub();

    // The measured series of the sub-assembly and full runs and the
    // sub-assembly rub and buzz run.
    void runClioSeries(ClioRun run);
    // False, after telling the operator, when a field would break a script
    // line or move a result file; otherwise the run is marked active.
    bool beginClioRun(bool usesSerial);
    bool clioFieldsUsable(bool usesSerial) const;
    bool askQuestion(const QString& title, const QString& text);
    void runManualChecks();

    void buildLayout();
    QWidget* pathRow(const QString& label, QLineEdit* edit, const char* browseName, void (QCWidgetQK5::*browse)());
    // Every box and field is named as its member, for the tests.
    QTextEdit* resultBox(const char* name, const QString& text);
    // Without a key the file is shown only, not stored.
    void labelDefaultsFile(QTextEdit* box, const QString& key, const QString& buttonText, const QString& path);
    void writeLog(QTextEdit* box, const QString& text, bool append);
    void uploadMutePattern(bool (*muted)(int output, int solo), int solo);
    void startUpload(TargetParameterMap& map, UploadKind kind);
    // The upload's status text as the box shows it.
    static QString completionText(int result);

    bool clioStopRequested = false;
    // A run blocks the GUI thread but lets events through; no second run may
    // start inside it.
    bool clioRunActive = false;
    int currentSnapshot = 0;
    QLineEdit* serialEdit = nullptr;
    QTextEdit* versionsText = nullptr;
    QTextEdit* dantePortsText = nullptr;
    QTextEdit* snapshotText = nullptr;
    QTextEdit* factoryDefaultsText = nullptr;
    QTextEdit* irdaText = nullptr;
    QTextEdit* ledText = nullptr;
    QTextEdit* uiTestText = nullptr;
    QTextEdit* ampStatusText = nullptr;
    QTextEdit* clioSubAssemblyText = nullptr;
    QTextEdit* clioSubRubText = nullptr;
    QTextEdit* clioFullText = nullptr;
    QTextEdit* clioFullRubText = nullptr;
    QTextEdit* userDefaultsText = nullptr;
    QTextEdit* clioConsoleText = nullptr;
    QSpinBox* soloChannelSpin = nullptr;
    QLabel* muteStateLabel = nullptr;
    QLineEdit* workDirEdit = nullptr;
    QLineEdit* clioExeEdit = nullptr;
    DanteDevice* device;
    QString softwareInfo;
    QString irdaInfo;
    QString uiTestResults;
    QString factoryUploadStatus;
    QString userUploadStatus;
    QString snapshotStatus;
    QThread workerThread;
    QTimer* ampStatusTimer = nullptr;
    std::array<QString, 4> presetFiles;
    QString factoryDefaultsFile;
    QString userDefaultsFile;
    // Snapshots whose store failed in the running chain, in chain order.
    std::vector<int> failedSnapshots;
    quint16 clioPort = ExchangePort;
    std::unique_ptr<QCClioDelays> delays;
};

} // namespace zok
