#pragma once

#include "core/Point3D.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

class QComboBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTcpServer;

namespace zok {

class DanteDeviceSpecifics;
class Equalizer;
class LineArrayItem;
class Model;
class NetworkDanteDevice;
class SmaartConnection;

// Find Me: the microphone located from the arrival delays the measurement
// program measures for three loudspeaker modules, one sounding at a time.
// A QObject around its loaded form, which it runs modally.
class TrilaterationDialog : public QObject
{
    Q_OBJECT

public:
    // A module of the design and the specifics of the online device bound to it.
    using DeviceMap = std::map<LineArrayItem*, DanteDeviceSpecifics*>;

    // How long the steps let the loudspeakers settle and wait for an upload's
    // report; a test may shorten them.
    struct Pauses
    {
        int muteSettleMs = 2000;
        int dspSettleMs = 3000;
        int uploadReportMs = 5000;
    };

    TrilaterationDialog(QWidget* parent, Model* model);
    // Stops the link's thread and waits for it; deletes the form.
    ~TrilaterationDialog() override;

    QDialog* form() const { return form_; }
    // Runs the form modally.
    int exec();
    void setPauses(const Pauses& pauses) { pauses_ = pauses; }

    // The workflow: mute, measure three modules, restore, locate.
    void runFindMe();
    bool setModuleMuted(LineArrayItem* module, const DeviceMap& devices, bool mute);
    void setMeasurementDsp(bool measuring, LineArrayItem* const modules[3], const DeviceMap& devices);
    void restoreMutes(const DeviceMap& devices);
    void waitForParamSent();
    bool solveLocation(Point3D& location, const double delays[3], LineArrayItem* const modules[3]);

public slots:
    void result(const double& delay);
    void error(int code, const QString& text);
    void initSmaartConnection();
    void findSmaart();
    void paramSent(zok::NetworkDanteDevice* device, bool success);

private:
    void listenForUploads();
    DeviceMap boundDevices() const;
    // The three modules to measure, or false after telling the user why.
    bool chooseModules(const DeviceMap& devices, LineArrayItem* modules[3]);
    // One delay: the mean of the non-zero tries; false on a network error.
    bool measureDelay(double& delay);
    void restoreAndFinish(LineArrayItem* const modules[3], const DeviceMap& devices);
    void finishRun();
    void setProgress(int step);
    // Serves events until the condition holds or the time is up; false on time-out.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
    void pause(int ms);
    // Message boxes of a run stay away once the form was closed.
    void tell(int icon, const QString& title, const QString& text);

    Model* model;
    QPointer<QDialog> form_;
    QPushButton* startButton = nullptr;
    QLineEdit* nameLineEdit = nullptr;
    QProgressBar* progressBar = nullptr;
    QGroupBox* debugGroupBox = nullptr;
    QComboBox* column1ComboBox = nullptr;
    QComboBox* column2ComboBox = nullptr;
    QLineEdit* speakerLineEdits[3] = {};
    QLineEdit* location1LineEdit = nullptr;
    QLineEdit* location2LineEdit = nullptr;
    QLineEdit* finalLocationLineEdit = nullptr;

    QTcpServer* server = nullptr;
    SmaartConnection* connection = nullptr;
    QTimer timer;
    double lastDelay = -1.0;
    bool errorFlag = false;
    NetworkDanteDevice* uploaded = nullptr;
    bool running = false;
    // Set when the form closes during a run, which then restores and ends.
    bool aborted = false;
    Pauses pauses_;
};

} // namespace zok
