/*
 * Asks for the file an acoustic archive is saved to, and shows what is still uncalculated before
 * that. When everything is ready the file chooser appears directly; otherwise a dialog lists the
 * state of the model, surfaces, side view and microphones. The constructor builds the empty form
 * and initialise must fill it before exec. After that a timer follows the calculated results,
 * while a signal of the view follows the model and enables saving. Status labels are replaced by
 * row number, so the order in which rows are added matters.
 */
#include "results/SPLArchiveSaveDialog.h"

#include "designview/DesignView.h"
#include "gui/FileDialogs.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "results/ArchiveReadiness.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace zok {

namespace {

// Serves as the translation context and as the form's object name. Translations are found by
// context and source text together, so changing either here shows the text untranslated.
const char* const formContext = "SPLSaveArchiveDialog";
constexpr int pollIntervalMs = 1000;
constexpr int initialWidth = 303;
constexpr int initialHeight = 69;

// Grid rows by which later updates find their status label; initialise has to add its rows in this
// same order.
enum Row { modelRow = 0, surfaceRow = 1, sideViewRow = 2, microphoneRow = 3 };

QString formText(const char* text)
{
    return QCoreApplication::translate(formContext, text);
}

const QString readyStyle = QStringLiteral("color:green;");
const QString notReadyStyle = QStringLiteral("color:red;");
const QString notAvailableStyle = QStringLiteral("color:black;");

// The status of a count row: "Not Available" only when offered and nothing exists.
void countStatusText(int calculated, int count, bool withNotAvailable, QString& text, QString& style)
{
    // With nothing to calculate, the offered case reads "Not Available" in black; without the
    // offer the same zeros fall through to "0 Ready" in green.
    if (withNotAvailable && count == 0 && calculated == 0) {
        text = formText("Not Available");
        style = notAvailableStyle;
    } else if (calculated < count) {
        // 3 calculated of 5 gives "3 of 5 Ready" in red; 5 of 5 gives "5 Ready" in green.
        text = formText("%1 of %2 Ready").arg(calculated).arg(count);
        style = notReadyStyle;
    } else {
        text = formText("%1 Ready").arg(count);
        style = readyStyle;
    }
}

QString chooseArchiveFile(QWidget* parent, const QString& initialPath)
{
    // Outside the class this name means the free function; inside a member of SPLArchiveSaveDialog
    // it would find the static member instead. The file pattern is appended after translation, so
    // a translation cannot alter it.
    return getSaveFileName(parent, QCoreApplication::translate(formContext, "Save", "File Save State"), initialPath,
                           QCoreApplication::translate(formContext, "Zok Files", "File Save State")
                               + QStringLiteral(" (*.zokcab)"));
}

} // namespace

QString SPLArchiveSaveDialog::getSaveFileName(DesignView* view, SplCalcThreadManager* manager,
                                              const QString& initialPath, QWidget* parent, Qt::WindowFlags flags)
{
    const ArchiveReadiness readiness = archiveReadiness(view, manager);
    // With nothing left to wait for, the status dialog is skipped.
    if (readiness.everythingReady()) {
        const QString chosen = chooseArchiveFile(parent, initialPath);
        return chosen.isNull() ? QString() : chosen;
    }
    SPLArchiveSaveDialog dialog(view, initialPath, parent, flags);
    prepareDialogWindow(&dialog, theme::darkTitleBar);
    dialog.initialise(readiness);
    // The path is copied out before the dialog, a local object, is destroyed. Every other way of
    // closing it gives a null string.
    if (dialog.exec() == QDialog::Accepted)
        return dialog.chosenPath();
    return QString();
}

SPLArchiveSaveDialog::SPLArchiveSaveDialog(DesignView* view, const QString& initialPath, QWidget* parent,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , initialPath_(initialPath)
    , view_(view)
{
    buildForm();
}

void SPLArchiveSaveDialog::buildForm()
{
    setObjectName(QLatin1String(formContext));
    setWindowTitle(formText("Archive Acoustic Information"));
    resize(initialWidth, initialHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    widgetArea_ = new QWidget(this);
    widgetArea_->setObjectName(QStringLiteral("widgetArea"));
    widgetArea_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    layout->addWidget(widgetArea_);
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget_2"));
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    saveAsButton_ = new QPushButton(formText("Save As..."), buttons);
    saveAsButton_->setObjectName(QStringLiteral("btnSaveAs"));
    row->addWidget(saveAsButton_);
    cancelButton_ = new QPushButton(formText("Cancel"), buttons);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(cancelButton_);
    layout->addWidget(buttons);
    // Created without a parent; it is filled first and joins widgetArea_ at the end of initialise.
    grid_ = new QGridLayout();
}

void SPLArchiveSaveDialog::initialise(const ArchiveReadiness& readiness)
{
    connect(saveAsButton_, &QPushButton::clicked, this, &SPLArchiveSaveDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    QString status;
    QString style;
    QString modelText = formText("Acoustic Model Built");
    // The asterisks refer to the note added below the rows under the same condition.
    if (!readiness.mainModelCurrent)
        modelText += QStringLiteral(" **");
    addRow(modelText, readiness.modelBuilt ? formText("Ready") : formText("Not Ready"),
           readiness.modelBuilt ? readyStyle : notReadyStyle);
    countStatusText(readiness.surfacesCalculated, readiness.surfaceCount, true, status, style);
    addRow(formText("Surface SPL calculated"), status, style);
    addRow(formText("Side View SPL calculated"),
           readiness.sideViewCalculated ? formText("Ready") : formText("Not Ready"),
           readiness.sideViewCalculated ? readyStyle : notReadyStyle);
    countStatusText(readiness.microphonesCalculated, readiness.microphoneCount, true, status, style);
    addRow(formText("Microphone SPL calculated"), status, style);
    if (!readiness.mainModelCurrent) {
        // The note spans both columns and takes the row after the last one. nextRow_ is not
        // advanced, so a row added later would land on it.
        auto* note = new QLabel(formText("** Main SPL Model must be current. See SPL Models Dialog."));
        note->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        grid_->addWidget(note, nextRow_, 0, 1, 2);
    }

    // The surface and side view figures now on show are kept, so that a timer tick replaces their
    // labels only when the figures differ.
    surfacesCalculated_ = readiness.surfacesCalculated;
    surfaceCount_ = readiness.surfaceCount;
    sideViewCalculated_ = readiness.sideViewCalculated;
    // Polling is needed only while a result is outstanding. The model row is not part of this
    // condition, because its changes arrive by signal.
    if (readiness.surfacesCalculated < readiness.surfaceCount || !readiness.sideViewCalculated
        || readiness.microphonesCalculated < readiness.microphoneCount) {
        pollTimer_ = new QTimer(this);
        connect(pollTimer_, &QTimer::timeout, this, &SPLArchiveSaveDialog::timerCheckTriggered);
        pollTimer_->start(pollIntervalMs);
    }
    // Gives the grid and the labels added so far their parent, which then deletes them with the
    // dialog.
    widgetArea_->setLayout(grid_);
    // Only the acoustic model is required for saving; missing surface, side view or microphone
    // results leave the button enabled.
    saveAsButton_->setEnabled(readiness.modelBuilt);
    // Without a view there is no signal to wait for, and the button stays disabled.
    if (!readiness.modelBuilt && view_)
        connect(view_, &DesignView::acousticModelReady, this, &SPLArchiveSaveDialog::acousticModelReady);
}

int SPLArchiveSaveDialog::addRow(const QString& text, const QString& status, const QString& styleSheet)
{
    auto* label = new QLabel(text);
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    grid_->addWidget(label, nextRow_, 0);
    auto* statusLabel = new QLabel(status);
    statusLabel->setStyleSheet(styleSheet);
    grid_->addWidget(statusLabel, nextRow_, 1);
    // Returns the row just filled and moves on to the next.
    return nextRow_++;
}

void SPLArchiveSaveDialog::setRowStatus(int row, const QString& text, const QString& styleSheet)
{
    QLayoutItem* old = grid_->itemAtPosition(row, 1);
    auto* label = new QLabel(text);
    label->setStyleSheet(styleSheet);
    // removeItem only detaches the item and leaves its ownership here, so both item and old label
    // are deleted. The widget pointer has to be read before the item goes; otherwise the old label
    // would stay visible beneath the new one.
    if (old) {
        QWidget* widget = old->widget();
        grid_->removeItem(old);
        delete old;
        delete widget;
    }
    grid_->addWidget(label, row, 1);
}

void SPLArchiveSaveDialog::showCount(int row, int calculated, int count, bool withNotAvailable)
{
    QString status;
    QString style;
    countStatusText(calculated, count, withNotAvailable, status, style);
    setRowStatus(row, status, style);
}

void SPLArchiveSaveDialog::showFlag(int row, bool ready)
{
    setRowStatus(row, ready ? formText("Ready") : formText("Not Ready"), ready ? readyStyle : notReadyStyle);
}

void SPLArchiveSaveDialog::timerCheckTriggered()
{
    // Starts from a fresh record and recounts the results only; the model's state is not looked at
    // here.
    ArchiveReadiness now;
    countSplResults(view_, now);
    if (now.surfacesCalculated != surfacesCalculated_ || now.surfaceCount != surfaceCount_) {
        surfacesCalculated_ = now.surfacesCalculated;
        surfaceCount_ = now.surfaceCount;
        // Updates do not offer "Not Available", so a count that drops to zero reads "0 Ready".
        showCount(surfaceRow, surfacesCalculated_, surfaceCount_, false);
    }
    if (now.sideViewCalculated != sideViewCalculated_) {
        sideViewCalculated_ = now.sideViewCalculated;
        showFlag(sideViewRow, sideViewCalculated_);
    }
    if (now.microphonesCalculated != microphonesCalculated_ || now.microphoneCount != microphoneCount_) {
        microphonesCalculated_ = now.microphonesCalculated;
        microphoneCount_ = now.microphoneCount;
        showCount(microphoneRow, microphonesCalculated_, microphoneCount_, false);
    }
    // Nothing in this class starts the timer again, so the rows it updates keep their last status
    // from here on.
    if (sideViewCalculated_ && surfacesCalculated_ == surfaceCount_ && microphonesCalculated_ == microphoneCount_)
        pollTimer_->stop();
}

void SPLArchiveSaveDialog::acousticModelReady(bool ready)
{
    // The button's state doubles as the record of the last known model state, so a repeated signal
    // does not rebuild the label.
    if (ready == saveAsButton_->isEnabled())
        return;
    saveAsButton_->setEnabled(ready);
    showFlag(modelRow, ready);
}

void SPLArchiveSaveDialog::save()
{
    chosenPath_ = chooseArchiveFile(this, initialPath_);
    // Cancelling the file chooser closes this dialog too, instead of returning to it, and the
    // caller gets a null path.
    if (chosenPath_.isEmpty())
        reject();
    else
        accept();
}

} // namespace zok
