#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/SelectionListener.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

namespace zok {

class DanteDevice;

// While "networkAutoIdentify" is on, tells every Dante device the user selects,
// directly or through a design object bound to it, to identify itself, and tells
// those that leave the selection to stop. A burst of selection changes gives one
// pass, deferred onto the GUI thread. The network view makes one.
class IdentifyManager : public QObject, public SelectionListener, public AsynchronousUpdater
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit IdentifyManager(QObject* parent);
    ~IdentifyManager() override;

    void selectionChanged(int kind, node::BaseNode* node) override;
    // The pass; the update with an id is the base's, which does nothing.
    void handleAsyncUpdate() override;
    using AsynchronousUpdater::handleAsyncUpdate;

    // The time the pass takes as now; the wall clock unless a test moves it.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    int holdTime() const { return holdTime_; }
    // The setting as the last pass read it.
    bool autoIdentifies() const { return autoIdentify_; }
    // The devices told to identify, by device id, and when they were last told.
    const QMap<QString, QDateTime>& identifying() const { return identifying_; }

public slots:
    // The setting may have changed: read it again on the next pass.
    void settingsChanged();

private:
    void requestPass();
    void switchOffRecent(const QDateTime& now);
    void identifySelection(const QDateTime& now);
    // The device whose id the key is, looked up afresh; null once it is gone.
    static DanteDevice* findDevice(const QString& key);
    static void tell(DanteDevice* device, bool on);
    bool recent(const QDateTime& told, const QDateTime& now) const;

    bool settingsDirty_ = false;
    bool selectionDirty_ = false;
    bool autoIdentify_ = true;
    int holdTime_ = 10000;
    QMap<QString, QDateTime> identifying_;
    Clock clock_;
};

} // namespace zok
