#pragma once

#include "devices/dante/ZOKDeviceParameterInterface.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <array>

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

signals:
    void startThread(int id = 0);

private slots:
    void handleButtonClicked();
    void handleSoftwareInfoReady(QString softwareInfo);
    void uploadParametersComplete(int result);
    void uploadParametersProgress(float percent);
    void uploadParametersListeningComplete(int result);
    void uploadParametersListeningProgress(float percent);
    void uploadParametersSoloComplete(int result);
    void uploadParametersSoloProgress(float percent);
    void onClioExeClicked();
    void onClioWorkDirClicked();
    void onDefineSnapsClicked();
    void onDefineFactoryDefaultsClicked();
    void onUserDefsFileClicked();

private:
    enum UploadKind { SnapshotUpload, FactoryUpload, UserUpload, MuteUpload };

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
};

} // namespace zok
