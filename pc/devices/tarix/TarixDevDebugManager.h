#pragma once

#include <QMutex>
#include <QObject>
#include <QVector>

namespace zok {

class OnlineDevice;
class TarixDevDebugList;

// Gathers the service exports of the selected devices for the export dialog: one
// list per device, running until all its values have come, then completed. Owns
// the lists. Lives on the GUI thread.
class TarixDevDebugManager : public QObject
{
    Q_OBJECT

public:
    explicit TarixDevDebugManager(QObject* parent = nullptr);

    // Makes and starts the device's list; a device that is not connected or has no
    // product definition with network data is counted as failed instead.
    void addDevice(OnlineDevice* device);
    int failedCount() const { return failed; }
    QVector<TarixDevDebugList*> runningLists() const;
    QVector<TarixDevDebugList*> completedLists() const;
    // Ends the export: every list is deleted and both vectors are emptied.
    void discardLists();

public slots:
    void onDeviceCompleted(zok::TarixDevDebugList* list);

signals:
    void deviceCompleted(zok::TarixDevDebugList* list);
    void deviceFailedChanged(int count);

private:
    mutable QMutex lock;
    QVector<TarixDevDebugList*> running;
    QVector<TarixDevDebugList*> completed;
    int failed = 0;
};

} // namespace zok
