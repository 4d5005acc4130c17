#pragma once

#include "acoustics/bridge/EaseExportListeners.h"
#include "acoustics/calc/SplCalcThread.h"

#include <juce_core/juce_core.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <string>

class QWidget;

namespace zok {

class AbstractLineArray;
class Model;

// One export of a selected array to EASE, as a loudspeaker file (".xhn") or a
// configuration file (".xglc"): the file is asked for, the engine model of the array
// alone is built on a private passive calculation thread and written on a worker
// thread while a modal progress dialog shows how far it got. Created, run once and
// destroyed on the GUI thread.
class EASEExportTask : public QObject,
                       public juce::Thread,
                       public EASEExportListener,
                       public SplCalcThread::ProgressListener
{
    Q_OBJECT

public:
    // Asks for the file to write (parent, caption, start path, filter); an empty
    // answer writes nothing.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    EASEExportTask(QWidget* parentWidget, Model* model, AbstractLineArray* array, const QString& documentName);
    ~EASEExportTask() override;

    // True when the export succeeded; false without an array, when no file was
    // chosen, on failure or on Cancel.
    bool exportEase();
    bool exportXglc();

    // The worker's body.
    void run() override;

    // The export's progress: the bar takes the fraction, the label the text unless
    // it is a marker. Any thread.
    void progress(double fraction, std::string text) override;
    void progress(float fraction, const std::string& text) override;
    void calculationStarted() override {}
    void calculationFinished(bool) override {}
    void calculationError(const QString&) override {}

    // The private thread of a running export, null otherwise.
    SplCalcThread* privateThread() const { return calcThread; }

    // The file prompt; a null chooser restores the save dialog.
    static void setFileChooser(FileChooser chooser);
    // How long the end of an export waits for the worker before it says so and
    // waits on: it never goes on while the worker runs.
    static void setStopWait(int milliseconds);

signals:
    void updateProgress(int percent);
    void updateMessage(const QString& text);
    void exportSuccess();
    void exportFail();

private:
    bool runExport(bool configuration);

    Model* model; // not owned
    QWidget* parentWidget;
    AbstractLineArray* array; // not owned
    std::string filePath;
    std::string documentName;
    // Owned while an export runs.
    SplCalcThread* calcThread = nullptr;
    std::atomic<bool> xglc{false};
};

} // namespace zok
