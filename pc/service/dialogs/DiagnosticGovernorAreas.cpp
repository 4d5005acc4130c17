// The parts of the service window that serve a governor loudspeaker: its
// maintenance and log pages and the notes it keeps.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "devices/dante/DanteDevice.h"
#include "service/GovernorSpecifics.h"
#include "gui/ThemedMessageBox.h"
#include "service/NotesWorker.h"
#include "service/dialogs/LogWidget.h"
#include "service/dialogs/MaintenanceWidget.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zok {

namespace {

enum : int { UnresponsiveFromPolls = 2, AreasWidth = 980, AreasHeight = 620 };


struct LogPage
{
    const char* tab;
    const char* title;
    const char* file;
    const char* prefix;
};

const LogPage logPages[] = {
    {"tempLogTab", QT_TRANSLATE_NOOP("zok::DiagnosticViewDialog", "Temperature Log"), "TemperatureLog.dat", "temp"},
    {"impedanceLogTab", QT_TRANSLATE_NOOP("zok::DiagnosticViewDialog", "Impedance Log"), "ImpedanceLog.dat",
     "impedance"},
    {"errorLogTab", QT_TRANSLATE_NOOP("zok::DiagnosticViewDialog", "Error Log"), "ErrorLog.dat", "error"}};

QPushButton* namedButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

void DiagnosticViewDialog::addGovernorServiceAreas(DanteDevice* device)
{
    DanteDeviceSpecificsYub* specifics = governorSpecifics(device);
    if (!specifics)
        return;
    danteDevice = device;
    const bool impedanceLog = specifics->hasImpedance();

    auto* maintenance = new QWidget(tabs);
    maintenance->setObjectName(QStringLiteral("maintenanceTab"));
    auto* maintenanceLayout = new QVBoxLayout(maintenance);
    maintenanceLayout->addWidget(new MaintenanceWidget(maintenance, device, impedanceLog));
    tabs->addTab(maintenance, tr("Maintenance"));

    for (const LogPage& page : logPages) {
        const QString prefix = QLatin1String(page.prefix);
        if (prefix == QLatin1String("impedance") && !impedanceLog)
            continue;
        auto* tab = new QWidget(tabs);
        tab->setObjectName(QLatin1String(page.tab));
        auto* layout = new QVBoxLayout(tab);
        QPushButton* fetch = namedButton(tr("Fetch"), prefix + QStringLiteral("GetLogButton"), tab);
        QPushButton* exportButton = namedButton(tr("Export"), prefix + QStringLiteral("ExportLogButton"), tab);
        QPushButton* importButton = namedButton(tr("Import"), prefix + QStringLiteral("ImportLogButton"), tab);
        auto* log = new LogWidget(tab, device, QLatin1String(page.file), fetch);
        connect(importButton, &QPushButton::clicked, log, &LogWidget::importLog);
        connect(exportButton, &QPushButton::clicked, log, &LogWidget::exportLog);
        // The device form reads the device's own logs only.
        importButton->hide();
        layout->addWidget(log, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        for (QPushButton* button : {fetch, exportButton, importButton})
            buttons->addWidget(button);
        layout->addLayout(buttons);
        logButtons << fetch << exportButton << importButton;
        tabs->addTab(tab, tr(page.title));
    }

    auto* notes = new QWidget(this);
    notes->setObjectName(QStringLiteral("widgetNotesArea"));
    auto* notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(new QLabel(tr("Notes:"), notes));
    notesMessage = new QLabel(notes);
    notesMessage->setObjectName(QStringLiteral("labelNotesMessage"));
    notesMessage->setTextFormat(Qt::PlainText);
    notesLayout->addWidget(notesMessage);
    notesEditor = new QPlainTextEdit(notes);
    notesEditor->setObjectName(QStringLiteral("textEditNotes"));
    notesLayout->addWidget(notesEditor, 1);
    saveNotesButton = namedButton(tr("Save Notes"), QStringLiteral("pushButtonSaveNotes"), notes);
    notesLayout->addWidget(saveNotesButton, 0, Qt::AlignRight);
    if (auto* info = findChild<QWidget*>(QStringLiteral("widgetInfoArea")))
        if (auto* form = qobject_cast<QFormLayout*>(info->layout()))
            form->addRow(notes);
    connect(saveNotesButton, &QPushButton::clicked, this, &DiagnosticViewDialog::saveNotes);
    connect(notesEditor, &QPlainTextEdit::textChanged, this, &DiagnosticViewDialog::enableSaveButton);
    notesEditor->installEventFilter(this);
    showNotesMessage(QString());
    // Room for the tables' columns beside the identity and the notes.
    resize(AreasWidth, AreasHeight);
    device->addListener(this);
    updateServiceButtons();
}

void DiagnosticViewDialog::showNotesMessage(const QString& text)
{
    notesMessage->setText(text);
    notesMessage->setVisible(!text.isEmpty());
}

bool DiagnosticViewDialog::isResponsive() const
{
    if (!danteDevice)
        return false;
    DanteDeviceSpecifics* specifics = danteDevice->specifics();
    return !specifics || specifics->governorSilentCount() < UnresponsiveFromPolls;
}

void DiagnosticViewDialog::updateServiceButtons()
{
    const bool responsive = isResponsive();
    if (saveNotesButton)
        saveNotesButton->setEnabled(responsive && notesModified);
    for (QPushButton* button : logButtons)
        button->setEnabled(responsive);
    if (!notesLoadStarted && danteDevice && notesEditor && responsive) {
        notesLoadStarted = true;
        loadNotes();
    }
}

void DiagnosticViewDialog::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!danteDevice)
        return;
    if (notice.source == danteDevice) {
        if (notice.kind != node::BaseNode::Notice::Removed)
            return;
        // Every job that uses the device ends before the device does.
        danteDevice->removeListener(this);
        notesJob.release();
        qDeleteAll(findChildren<LogWidget*>());
        danteDevice = nullptr;
        deleteLater();
        return;
    }
    if (notice.kind == node::BaseNode::Notice::Changed && notice.source && notice.source->hasAncestor(danteDevice))
        updateServiceButtons();
}

bool DiagnosticViewDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == notesEditor && event->type() == QEvent::Hide)
        return true;
    return QDialog::eventFilter(watched, event);
}

void DiagnosticViewDialog::closeEvent(QCloseEvent* event)
{
    auto* worker = notesJob.current<NotesWorker>();
    if (worker && notesJob.running() && worker->isSaving()) {
        showThemedMessageBox(QMessageBox::Critical, tr("Notes"),
                             tr("Your notes are still being saved to the device. Please wait."), QMessageBox::Ok,
                             this);
        event->ignore();
        return;
    }
    event->accept();
}

void DiagnosticViewDialog::saveNotes()
{
    if (!notesEditor)
        return;
    saveNotesButton->setEnabled(false);
    notesModified = false;
    notesJob.releaseFinished();
    // A second click while a transfer runs is dropped.
    if (notesJob.pending())
        return;
    auto* worker = new NotesWorker(1, danteDevice, notesEditor->toPlainText());
    connect(worker, &NotesWorker::saveSuccess, this, &DiagnosticViewDialog::saveSuccessful, Qt::QueuedConnection);
    notesJob.start(worker, &NotesWorker::saveNotes);
}

void DiagnosticViewDialog::loadNotes()
{
    if (!notesEditor)
        return;
    notesJob.releaseFinished();
    if (notesJob.pending())
        return;
    notesEditor->clear();
    notesEditor->setPlainText(tr("Loading Notes..."));
    // The placeholder is no edit of the user's.
    saveNotesButton->setEnabled(false);
    notesModified = false;
    auto* worker = new NotesWorker(0, danteDevice, QString());
    connect(worker, &NotesWorker::loadSuccess, this, &DiagnosticViewDialog::loadSuccessful, Qt::QueuedConnection);
    notesJob.start(worker, &NotesWorker::loadNotes);
}

void DiagnosticViewDialog::loadSuccessful(bool ok, const QString& text)
{
    if (!notesEditor)
        return;
    notesEditor->clear();
    if (ok) {
        notesEditor->setPlainText(text);
        showNotesMessage(QString());
    } else {
        showNotesMessage(tr("No notes present."));
    }
    saveNotesButton->setEnabled(false);
    notesModified = false;
}

void DiagnosticViewDialog::saveSuccessful(bool ok)
{
    qDebug() << (ok ? "Save Successful" : "Save Failed");
    if (!notesEditor)
        return;
    if (ok) {
        showNotesMessage(QString());
        return;
    }
    // The text is still the user's only copy: say so and let them try again.
    showNotesMessage(tr("The notes could not be saved to the device."));
    notesModified = true;
    saveNotesButton->setEnabled(true);
}

void DiagnosticViewDialog::enableSaveButton()
{
    if (!saveNotesButton)
        return;
    notesModified = true;
    saveNotesButton->setEnabled(isResponsive());
}

} // namespace zok
