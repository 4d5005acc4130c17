// The notes a governor loudspeaker keeps: loaded once the device answers, saved on
// the user's request, each transfer on a worker of its own.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "devices/dante/DanteDevice.h"
#include "service/NotesWorker.h"

#include <QDebug>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zok {

void DiagnosticViewDialog::saveNotes()
{
    if (!notesEditor || !device)
        return;
    saveNotesButton->setEnabled(false);
    notesModified = false;
    notesJob.releaseFinished();
    // A second click while a transfer runs is dropped.
    if (notesJob.pending())
        return;
    auto* worker = new NotesWorker(1, device, notesEditor->toPlainText());
    connect(worker, &NotesWorker::saveSuccess, this, &DiagnosticViewDialog::saveSuccessful, Qt::QueuedConnection);
    notesJob.start(worker, &NotesWorker::saveNotes);
    notesSaving = true;
}

void DiagnosticViewDialog::loadNotes()
{
    if (!notesEditor || !device)
        return;
    notesJob.releaseFinished();
    if (notesJob.pending())
        return;
    notesEditor->clear();
    notesEditor->setPlainText(tr("Loading Notes..."));
    // The placeholder is no edit of the user's.
    saveNotesButton->setEnabled(false);
    notesModified = false;
    auto* worker = new NotesWorker(0, device, QString());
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
    notesSaving = false;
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
