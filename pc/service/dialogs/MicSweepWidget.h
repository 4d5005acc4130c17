#pragma once

#include "service/OneShotJob.h"

#include <QTableWidget>
#include <QVector>

class MicSweepWorker;
class ParameterSyncWorker;
class QPushButton;
class QRadioButton;
class QThread;

namespace zok {

class DanteDevice;

// The acoustic measurement table of a governor loudspeaker: one row per
// amplifier channel, to choose the channels to measure or calibrate, follow
// each one's progress and result, and solo one channel (every other output
// muted) to listen to it. The buttons belong to the window around it.
class MicSweepWidget : public QTableWidget
{
    Q_OBJECT

public:
    enum Column { SoloColumn = 0, SweepColumn = 1, ProgressColumn = 2 };

    MicSweepWidget(QWidget* parent, DanteDevice* device, QPushButton* measureButton, QPushButton* calibrateButton,
                   QPushButton* cancelButton, QPushButton* toggleButton);
    // Unsolos a soloed channel first, after telling the user.
    ~MicSweepWidget() override;

    bool isRunning() const { return running; }
    const QVector<int>& selection() const { return selectedChannels; }

public slots:
    void micSweep();
    void micSweepCalibration();
    void micSweepFinished(bool ok);
    void setProgress(int channel, int progress);
    void cancelMicSweep();
    void toggleSelectionPressed();
    void tableItemChanged(QTableWidgetItem* item);
    void soloButtonClicked();

private:
    void start(bool calibrate);
    void setStatusText(int channel, const QString& text, const QColor& background = QColor());
    void setSelectionEnabled(bool enabled);
    void releaseSolo();
    void unsoloAll();
    void soloChannels(const QVector<int>& channels);
    int rowOfButton(const QRadioButton* button) const;

    bool selectAllNext = false;
    QVector<int> selectedChannels;
    DanteDevice* device;
    // The last measurement or calibration.
    OneShotJob sweep;
    QThread* soloThread = nullptr;
    ParameterSyncWorker* soloWorker = nullptr;
    QPushButton* measureButton;
    QPushButton* calibrateButton;
    QPushButton* cancelButton;
    QPushButton* toggleButton;
    QRadioButton* soloedButton = nullptr;
    bool running = false;
    int n = 0;
};

} // namespace zok
