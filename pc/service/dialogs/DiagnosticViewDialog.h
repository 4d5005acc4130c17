#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "service/OneShotJob.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zok {

class DanteDevice;

// The service window of one device, at most one per device. This form of it
// serves the Haverstrand amplifiers with their identity, versions and address;
// the other families, notes, meters and logs come with the service widgets. It is
// deleted when closed and closes when its device goes away.
class DiagnosticViewDialog : public QDialog, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The open window of the device (re-parented to the parent widget) or a new one;
    // null without a device. The caller shows and activates it.
    static QWidget* openForHaverstrandDevice(QWidget* parent, HaverstrandDevice* device, QWidget* parentWidget);
    // The same for a Dante loudspeaker module, matched by its device id: its name
    // and id, and for a governor loudspeaker its maintenance and log pages and the
    // notes it keeps.
    static QWidget* openForDanteDevice(QWidget* parent, DanteDevice* device, QWidget* parentWidget);

    // Every open window, each once.
    static const QList<DiagnosticViewDialog*>& openDialogs();

    ~DiagnosticViewDialog() override;

    HaverstrandDevice* haverstrand() const { return haverstrandDevice; }
    // Empty for a window of another device.
    const QString& danteDeviceId() const { return danteId; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The notes a governor loudspeaker keeps; nothing in a window without them.
    void saveNotes();
    void enableSaveButton();
    void loadNotes();
    void saveSuccessful(bool ok);
    void loadSuccessful(bool ok, const QString& text);

protected:
    // Refused while the notes are being saved.
    void closeEvent(QCloseEvent* event) override;

private:
    DiagnosticViewDialog(QWidget* parent, HaverstrandDevice* device);
    DiagnosticViewDialog(QWidget* parent, DanteDevice& device);
    // The maintenance and log pages and the notes area of a governor loudspeaker.
    void addGovernorServiceAreas(DanteDevice* device);
    bool isResponsive() const;
    // Follows whether the device answers.
    void updateServiceButtons();
    // Hidden while empty.
    void showNotesMessage(const QString& text);
    static DiagnosticViewDialog* placed(DiagnosticViewDialog* dialog);

    QPointer<HaverstrandDevice> haverstrandDevice;
    QString danteId;
    // The pages of a Dante module's window; null in a window of another device.
    QTabWidget* tabs = nullptr;
    DanteDevice* danteDevice = nullptr;
    QLabel* notesMessage = nullptr;
    QPlainTextEdit* notesEditor = nullptr;
    QPushButton* saveNotesButton = nullptr;
    QList<QPushButton*> logButtons;
    OneShotJob notesJob;
    bool notesLoadStarted = false;
    bool notesModified = false;
};

} // namespace zok
