#pragma once

#include "service/LogRecords.h"
#include "service/OneShotJob.h"

#include <juce_events/juce_events.h>

#include <QByteArray>
#include <QString>
#include <QTableWidget>

#include <vector>

class QPushButton;
class QTimer;

namespace zok {

class DanteDevice;

// One record log of a governor loudspeaker as a table, newest record first, one
// column per driver. The device form fetches the named log from its device (at
// once when first shown, then every 300000 ms); the file form shows a ".zoklog"
// file and is the viewer the program opens such files in.
class LogWidget : public QTableWidget, public juce::ChangeListener
{
    Q_OBJECT

public:
    enum : int { RefreshIntervalMs = 300000, FileFormColumns = 22 };

    LogWidget(QWidget* parent, DanteDevice* device, const QString& logName, QPushButton* fetchButton);
    LogWidget(QWidget* parent, const QString& path);
    ~LogWidget() override;

    // The log bytes last received or loaded.
    const QByteArray& logData() const { return data; }
    bool fetching() const { return job.pending(); }
    // No further fetches until the page is shown again.
    void stopRefresh();

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

public slots:
    void getLog();
    void importLog();
    void exportLog();
    void logReceived(bool ok, const QByteArray& bytes);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUp();
    void stopWorker();
    void handleRecord(const LogRecordHeader& header, const QByteArray& payload);
    void showTemperatures(const QByteArray& payload);
    void showImpedances(const QByteArray& payload);
    void showFaults(const QByteArray& payload);
    void applyIdentityRecord(const QByteArray& payload);
    void setNumberedColumns(int count);
    void setDriverColumns(int lf, int mf, int hf);
    // The channels a record of so many values fills, widening a file form's table.
    int channelsOf(int values);
    // A cell of the record being decoded.
    void setText(int column, const QString& text);
    void setCell(int column, QTableWidgetItem* item);
    void placeDecodedRows();
    void copySelection() const;

    QString logName;
    bool metric = true;
    QPushButton* fetchButton = nullptr;
    QTimer* refreshTimer = nullptr;
    QByteArray data;
    // The rows of the log being read, oldest first, until they are placed.
    std::vector<std::vector<QTableWidgetItem*>> decoded;
    OneShotJob job;
    DanteDevice* device = nullptr;
    // The data columns after the timestamp.
    int dataColumns = -1;
    bool growColumns = false;
};

} // namespace zok
