#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/BaseNode.h"
#include "devices/dante/ZOKDeviceParameterInterface.h"

#include <QPointer>
#include <QStringList>
#include <QThread>

#include <utility>
#include <vector>

class QAbstractButton;
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ParameterSyncWorker;

namespace zok {

class DanteDevice;
class DanteManager;
class Model;
class NetworkDanteDevice;

// Brings the bound loudspeaker modules of the design in step with the design's
// parameters. The main window builds one for the document, says whether the upload
// starts at once, populates it and destroys it when it returns. Each module's
// transfer runs on a thread of its own; its row shows the module's sync state, the
// transfer's progress as a bar and its outcome. The thread base only gives the
// object its QObject part and is never started.
class ParameterSyncDialog : public QThread, public node::BaseNode::Listener, public AsynchronousUpdater
{
    Q_OBJECT

public:
    using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

    // The roles of a module row's first column.
    enum { DeviceRole = Qt::UserRole, BindingRole = Qt::UserRole + 1 };

    ParameterSyncDialog(QWidget* parentWidget, Model* model);
    ~ParameterSyncDialog() override;

    void setUploadAtOnce(bool atOnce) { uploadAtOnce = atOnce; }

    // Fills the list and runs the dialog modally; whether every transfer succeeded.
    bool populate();

    // A Busy module is looked at again a little later.
    QString statusText(DanteDevice* device);
    // A sync state with the bits of the categories that differ, of a governor
    // loudspeaker or of the Kestor line.
    static QString syncStateText(int state, int categories, bool kestorLine);
    QStringList deviceColumns(DanteDevice* device);
    static TargetParameterMap targetParameters(NetworkDanteDevice* binding, DanteDevice* device);
    bool startDeviceSync(QTreeWidgetItem* row, bool download);
    void cancelWorkers();

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void handleAsyncUpdate() override;

    QDialog* dialog() const { return dialogWidget; }
    QTreeWidget* treeWidget() const { return tree; }
    int workerCount() const { return int(workers.size()); }
    ParameterSyncWorker* workerFor(const DanteDevice* device) const;

public slots:
    bool initSync(bool download);
    bool initSync() { return initSync(false); }
    void completeSync(int result);
    void progressChanged(float percent);
    void buttonClicked(QAbstractButton* button);

private:
    using WorkerPair = std::pair<QPointer<QThread>, ParameterSyncWorker*>;

    std::vector<QTreeWidgetItem*> allRows() const;
    QTreeWidgetItem* rowOf(const DanteDevice* device) const;
    static DanteDevice* deviceOf(const QTreeWidgetItem* row);
    static NetworkDanteDevice* bindingOf(const QTreeWidgetItem* row);
    std::vector<WorkerPair>::iterator workerOf(const QObject* worker);
    // Waits until the worker's job and thread are over, then deletes it.
    static void release(const WorkerPair& pair);
    void showResult(QTreeWidgetItem* row, const QString& text, bool failed);
    void restoreButtons();
    void fillTree();
    void stopListening();
    QPushButton* standardButton(int which) const;

    QWidget* parentWidget;
    QPointer<QDialog> dialogWidget;
    QTreeWidget* tree = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    std::vector<WorkerPair> workers;
    Model* model;
    DanteManager* dante;
    // The devices this dialog listens to.
    std::vector<DanteDevice*> watched;
    bool hadErrors = false;
    bool allSucceeded = false;
    bool uploadAtOnce = true;
    QPushButton* uploadButton = nullptr;
    QPushButton* checkButton = nullptr;
};

} // namespace zok
