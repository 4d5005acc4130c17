#pragma once

#include "devices/dante/DanteManagerListener.h"
#include "network/SelfRecognizedArray.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <vector>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QThreadPool;

namespace zok {

class Model;
class PresetWidget;
class PresetWorker;

// The modal window of the ten preset slots: each a tile, one of which the user
// selects to store the design's modules into as their numbered snapshot, recall
// into chosen arrays, rename or clear. Store and recall run one worker per module
// on the global thread pool; the window shows their mean progress and the outcome.
class PresetManagerDialog : public QDialog, public DanteManagerListener
{
    Q_OBJECT

public:
    static constexpr int slotCount = 10;
    static constexpr int refreshIntervalMs = 500;

    PresetManagerDialog(QWidget* parent, Model* model, const QString& projectFileName,
                        const std::vector<SelfRecognizedArray>& recognisedArrays);
    ~PresetManagerDialog() override;

    void updateButtons();

    Model* model() const { return document; }
    const QString& projectFileName() const { return projectFile; }
    const std::vector<SelfRecognizedArray>& recognisedArrays() const { return recognised; }
    const QList<PresetWorker*>& workers() const { return running; }
    // Slot 1 to 10.
    PresetWidget* tile(int slot) const { return tiles.value(slot - 1); }

    // Takes the worker, hears its progress and outcome, and starts it on the pool.
    void startWorker(PresetWorker* worker);
    // A slot's files could not be written: said in red beside the outcome.
    void reportWriteFailure();

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;

public slots:
    void presetClicked();
    void buttonClicked(QAbstractButton* button);
    void finished(bool acknowledged);
    void progress(float fraction);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    PresetWidget* selectedTile() const;
    // Cancels, waits for and deletes every worker.
    void releaseWorkers();

    QThreadPool* pool;
    QPushButton* recallButton = nullptr;
    QPushButton* storeButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* clearButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* statusLabel = nullptr;
    Model* document;
    QString projectFile;
    QList<PresetWorker*> running;
    std::vector<SelfRecognizedArray> recognised;
    QList<PresetWidget*> tiles;
    bool writeFailed = false;
};

} // namespace zok
