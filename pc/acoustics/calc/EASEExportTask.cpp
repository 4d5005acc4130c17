#include "acoustics/calc/EASEExportTask.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "engine/GllExport.h"
#include "model/AbstractLineArray.h"
#include "model/Model.h"

#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

namespace zok {

namespace {

const char* const exportThreadName = "EASE Export Thread";
const char* const calculatingText = "Calculating...";
const char* const markerTexts[] = {"!BuildEnd", "!BuildEnd=success", "!notdone"};
const char* const easeSuffix = "xhn";
const char* const configurationSuffix = "xglc";
constexpr int percent = 100;

std::atomic<int> exportStopWaitMs{60000};

QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

EASEExportTask::FileChooser& fileChooser()
{
    static EASEExportTask::FileChooser chooser = saveFileName;
    return chooser;
}

bool isMarker(const std::string& text)
{
    for (const char* marker : markerTexts)
        if (text == marker)
            return true;
    return false;
}

} // namespace

EASEExportTask::EASEExportTask(QWidget* parentWidget, Model* model, AbstractLineArray* array,
                               const QString& documentName)
    : juce::Thread(exportThreadName)
    , model(model)
    , parentWidget(parentWidget)
    , array(array)
    , documentName(documentName.toStdString())
{
}

EASEExportTask::~EASEExportTask()
{
    // Never ends with the worker still in its body: it uses the task.
    signalThreadShouldExit();
    waitForThreadToExit(-1);
}

void EASEExportTask::setFileChooser(FileChooser chooser)
{
    fileChooser() = chooser ? std::move(chooser) : FileChooser(saveFileName);
}

void EASEExportTask::setStopWait(int milliseconds)
{
    exportStopWaitMs = milliseconds;
}

bool EASEExportTask::exportEase()
{
    return runExport(false);
}

bool EASEExportTask::exportXglc()
{
    return runExport(true);
}

bool EASEExportTask::runExport(bool configuration)
{
    if (!array)
        return false;
    const QString filter = configuration ? tr("EASE Configuration Files (*.xglc);;All Files (*.*)")
                                         : tr("EASE Files (*.xhn);;All Files (*.*)");
    const QString start = QDir::homePath() + QLatin1Char('/') + QString::fromStdString(array->name());
    QString path = QDir::toNativeSeparators(fileChooser()(parentWidget, tr("Save File"), start, filter));
    if (path.isEmpty())
        return false;
    // The save dialog adds no suffix here, and the writers take only their own.
    const QLatin1String suffix(configuration ? configurationSuffix : easeSuffix);
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    filePath = path.toStdString();

    calcThread = new SplCalcThread(model, true, nullptr);
    calcThread->addProgressListener(this);
    xglc = configuration;

    // The dialog listens before the worker starts: a worker that ends at once must
    // still close it.
    QDialog dialog(parentWidget);
    dialog.setWindowTitle(configuration ? tr("xglc Export") : tr("EASE Export"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* label = new QLabel(&dialog);
    auto* bar = new QProgressBar(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(buttons);
    connect(this, &EASEExportTask::updateMessage, label, &QLabel::setText);
    connect(this, &EASEExportTask::updateProgress, bar, &QProgressBar::setValue);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(this, &EASEExportTask::exportSuccess, &dialog, &QDialog::accept);
    connect(this, &EASEExportTask::exportFail, &dialog, &QDialog::reject);
    // The middle priority of the thread kit.
    startThread(juce::Thread::Priority::normal);
    const bool accepted = dialog.exec() == QDialog::Accepted;

    if (!accepted) {
        calcThread->modelInterface()->stopEaseExport();
        calcThread->stopRequested = true;
    }
    signalThreadShouldExit();
    if (!waitForThreadToExit(exportStopWaitMs))
        qWarning() << "EASE export: the worker has not ended yet; waiting for it";
    // The worker uses the private thread until its very end.
    waitForThreadToExit(-1);
    calcThread->removeProgressListener(this);
    delete calcThread;
    calcThread = nullptr;
    return accepted;
}

void EASEExportTask::run()
{
    SplCalcThread* thread = calcThread;
    if (!thread)
        return;
    // Nothing to build is a failed build: the dialog must not wait for Cancel.
    if (!thread->model()) {
        emit exportFail();
        return;
    }
    auto snapshot = std::make_unique<Model>(*thread->model(), Model::ForCalculation());
    while (!snapshot->arrays().empty())
        snapshot->removeArray(snapshot->arrays().front());
    snapshot->addArray(array->clone());
    thread->enqueueSnapshot(snapshot.release());
    thread->restartRequested = false;
    bool silent = false;
    if (!thread->buildAcousticModel(silent)) {
        // A build that failed would otherwise leave the dialog waiting for Cancel.
        emit exportFail();
        return;
    }
    emit updateProgress(0);
    emit updateMessage(QString::fromLatin1(calculatingText));
    // A Cancel since the build ended: the driver clears the bridge's stop when it
    // starts, so it would write the file the user no longer wants.
    if (thread->stopRequested) {
        emit exportFail();
        return;
    }
    bool written = false;
    if (xglc)
        written = ExportXglc(thread->modelInterface()->acousticModel(), filePath);
    else
        written = thread->modelInterface()->exportEase(documentName, filePath, this);
    if (written)
        emit exportSuccess();
    else
        emit exportFail();
}

void EASEExportTask::progress(double fraction, std::string text)
{
    emit updateProgress(static_cast<int>(fraction * percent));
    if (!isMarker(text))
        emit updateMessage(QString::fromStdString(text));
}

void EASEExportTask::progress(float fraction, const std::string& text)
{
    progress(static_cast<double>(fraction), text);
}

} // namespace zok
