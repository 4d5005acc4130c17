#pragma once

#include "results/SpectrumAnalyzer.h"
#include "results/SpectrumGraphicsScene.h"

#include "core/BaseNode.h"
#include "core/Taper.h"

#include <QColor>
#include <QMainWindow>
#include <QMap>
#include <QPushButton>

#include <vector>

class FreqRespSnaps;
class PainterPathDisplayData;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QVBoxLayout;
class SonoplexisStatusBar;
class SpectrumGraphicsView;

namespace zok {
class Model;
class SplCalcThread;
class SplCalcThreadManager;
class SpectrumSnapshot;
class SpotMeasure;
} // namespace zok

// A push button that tells a single press from a double click and never toggles.
class DoubleClickablePushButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

signals:
    void doubleClicked();
    void singleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Keeps the zoom buttons at the plot's top right while the plot is resized.
class FreqRespResizeListener : public QObject
{
public:
    FreqRespResizeListener(QPushButton* zoomIn, QPushButton* zoomOut, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* zoomIn_;
    QPushButton* zoomOut_;
};

// The frequency-response window, a window of its own beside the main window: the
// predicted curve at every microphone of the document's venue, their average and
// the stored snapshots, with one small colour button per microphone that selects it
// (a press) or switches it off and on (a double click). It owns the analyzer that
// computes the curves for the document it shows.
class FreqRespWindow : public QMainWindow, public zok::node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The thread's SPL-model manager, when it has one, gives each new document's
    // analyzer its current SPL model.
    FreqRespWindow(zok::SplCalcThread* calcThread, QWidget* parent);
    ~FreqRespWindow() override;

    zok::Model* model() const { return model_; }
    SpectrumAnalyzer* analyzer() const { return analyzer_; }
    QLabel* frequencyLabel() const { return labelFrequency_; }
    QLabel* clickToDisableLabel() const { return labelClickToDisable_; }
    SonoplexisStatusBar* progressBar() const { return statusBar_; }
    SpectrumGraphicsScene* scene() const { return scene_; }
    SpectrumGraphicsView* view() const { return view_; }
    FreqRespSnaps* snapshotPane() const { return snaps_; }
    QPushButton* averageButton() const { return averageButton_; }
    PainterPathDisplayData* averageCurve() const { return averageCurve_; }
    const QMap<QPushButton*, zok::SpotMeasure*>& micButtons() const { return micButtons_; }
    const MicCurveMap& micCurves() const { return micCurves_; }
    const SnapshotCurveMap& snapshotCurves() const { return snapshotCurves_; }
    // The button rows below the top row, one layout a row.
    QVBoxLayout* buttonRows() const { return buttonRows_; }

    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;

    // A restored window rectangle moved and cut into the available area, keeping a
    // title bar's height free at the top.
    static QRect fitIntoScreen(QRect window, const QRect& available, int titleBarHeight);

public slots:
    void setModel(zok::Model* model);
    void plotFrequencyResponses(FreqResponseMap responses, std::vector<float> frequencies);
    void showContextMenuForMic(const QPoint& position);
    void zoomIn();
    void zoomOut();
    void selectionEvent();
    void updateMicEnabled();
    void snapshotCapture();
    void snapshotCaptureAll();
    void showSnaps(int state);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void restoreWindowGeometry();
    void releaseCurves(const FreqResponseMap* next = nullptr);
    void deleteMicButtons();
    PainterPathDisplayData* makeCurve(const std::vector<float>& levels, const std::vector<float>& frequencies,
                                      const QColor& color);
    void addMicCurve(zok::SpotMeasure* microphone, const std::vector<float>& levels,
                     const std::vector<float>& frequencies);
    void addSnapshotCurve(zok::SpectrumSnapshot* snapshot, const std::vector<float>& frequencies);
    void addAverage(const std::vector<float>& sums, const std::vector<float>& frequencies);
    void layOutMicButtons();
    void styleMicButton(QPushButton* button, bool enabled);
    zok::SpotMeasure* senderMicrophone() const;
    // The snapshots of the microphones with an entry in the analyzer's responses.
    std::vector<zok::SpectrumSnapshot*> captureSnapshots(const std::vector<zok::SpotMeasure*>& microphones);
    zok::SplCalcThread* registrationThread() const;

    zok::Model* model_ = nullptr;
    zok::SplCalcThread* calcThread_;
    zok::SplCalcThreadManager* manager_ = nullptr;
    SpectrumAnalyzer* analyzer_ = nullptr;
    QMap<QPushButton*, zok::SpotMeasure*> micButtons_;
    QMap<QPushButton*, QColor> buttonColors_;
    MicCurveMap micCurves_;
    SnapshotCurveMap snapshotCurves_;
    QPushButton* averageButton_ = nullptr;
    PainterPathDisplayData* averageCurve_ = nullptr;
    zok::LogarithmicTaper frequencyTaper_;
    zok::LinearTaper levelTaper_;
    SpectrumGraphicsScene* scene_ = nullptr;
    SpectrumGraphicsView* view_ = nullptr;
    FreqRespSnaps* snaps_ = nullptr;
    SonoplexisStatusBar* statusBar_ = nullptr;
    QPushButton* zoomInButton_ = nullptr;
    QPushButton* zoomOutButton_ = nullptr;
    FreqRespResizeListener* resizeListener_ = nullptr;
    QWidget* form_ = nullptr;
    QBoxLayout* topRow_ = nullptr;
    QVBoxLayout* buttonRows_ = nullptr;
    QLabel* labelClickToDisable_ = nullptr;
    QLabel* labelFrequency_ = nullptr;
    QCheckBox* showSnaps_ = nullptr;
};
