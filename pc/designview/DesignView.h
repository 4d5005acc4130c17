#pragma once

#include "designview/AbstractDesignView.h"

#include "acoustics/DesignViewLink.h"
#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "core/BaseNode.h"
#include "gui/SonoplexisNotificationArea.h"
#include "session/SessionResults.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>

class QAction;
class QComboBox;
class QContextMenuEvent;
class QKeyEvent;
class QPixmap;
class SonoplexisStatusBar;

namespace zok {

class HealthIndicatorInputs;
class Model;
class SplCalcThread;
class SplRangeEditor;
class SpotMeasure;
class UndoRedoManager;

// The main 3-D view of the document: the venue with what stands in it and the
// predicted SPL, in the free perspective or one of the four orthographic modes. It
// follows the progress of one SPL calculation thread, turns the thread's reports
// into a status-bar task and its own signals, offers the view's tool actions and the
// two SPL display boxes of the status bar, and saves pictures of itself.
class DesignView : public AbstractDesignView,
                   public node::BaseNode::Listener,
                   public SonoplexisNotificationArea::SonoplexisNotificationAreaListener,
                   public DesignViewLink,
                   public ArchiveDesignView
{
    Q_OBJECT

public:
    // Follows the thread's progress from the start; null follows none.
    DesignView(SplCalcThread* thread, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DesignView() override;

    // The main window's widgets the view shows itself in; not owned.
    void setStatusBar(SonoplexisStatusBar* statusBar);
    SonoplexisStatusBar* statusBar() const { return statusBar_; }
    void setNotificationArea(SonoplexisNotificationArea* area);
    // Takes every action of the view's list.
    void setToolBar(QWidget* toolBar);

    // What the SPL legend opens; not owned, and it outlives the view's scene.
    void setSplRangeDialog(SplRangeEditor* dialog) { splRangeDialog_ = dialog; }

    // Held from each press to its release, so that a drag is one undo step and
    // Escape can put back what it moved; not owned.
    void setUndoManager(UndoRedoManager* manager);

    // The status bar's health light, which the finished filter settings feed, as the
    // application installs it; not owned, null for none.
    void setHealthIndicator(HealthIndicatorInputs* indicator) { healthIndicator_ = indicator; }

    // The design's results the view shows and forwards its result handlers to; not
    // owned. Its notices reach the view's result signals.
    void setResults(SessionResults* results);
    SessionResults* results() const { return results_; }
    SurfaceSplCalc* surfaceGrid(const QuadSurface* surface) const override;

    // Moves the view's progress listener to the thread, or detaches it with null.
    void setSplCalcThread(SplCalcThread* thread);

    Model* model() const { return model_; }
    Model* document() const override { return model_; }
    bool isVenueView() const override { return true; }
    // While set, surfaces and arrays do not follow the mouse.
    bool movementLocked() const { return movementLocked_; }
    bool isMovementLocked() const override { return movementLocked_; }
    // The microphones standing on the front-of-house surface, which the draw order
    // places before the desk.
    const QList<SpotMeasure*>& frontOfHouseMics() const { return frontOfHouseMics_; }

    // A mode outside Free ... Side selects Free; the thread's cross sections then
    // follow the mode's plane. False when the mode was the current one.
    bool setViewMode(int mode) override;

    // Fill the status bar's band-type and frequency boxes from the venue's display
    // node, without a change signal.
    void refreshSplDisplayControls();
    void syncSplFrequencyBox();

    QRectF viewRect(const ViewProjection& plane) const override;
    QRectF sceneRect(const ViewProjection& plane) const override;
    float zoomFactor() const override;
    Point3D cameraTarget() const override;
    Point3D cameraEye() const override;
    float cameraRoll() const override;
    float cameraElevation() const override;
    float cameraAzimuth() const override;
    // The free camera's centre, or the pan of the orthographic mode shown.
    Point3D cameraPosition() const;
    // Kept inside the venue's box, and in the orthographic modes so that the window
    // stays inside the scene extent.
    void setCameraPosition(const Point3D& position);
    void arrangeItemsForPaint(std::vector<DesignViewItem*>& items) override;

    SplCalcThread::ProgressListener* splProgressListener() override;
    SplCalcThread* splCalcThread() const override;
    void recordSplCalcThread(SplCalcThread* thread) override;

    std::vector<ArchiveViewItem*> archiveItems() const override;
    // The design's results of the last finished build; empty without results.
    DesignViewState viewState() const;
    // Results read from an archive, handed to the design's results, which keep them in
    // place of the last build's and run the four result handlers in the order aims,
    // cell records, seams, filter settings.
    void applyViewState(const DesignViewState& state);

    bool notificationButtonClicked(int id, int button) override;

    // Keeps the items in step with the document and schedules the deferred update.
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // Posts the rigging problems of every array to the status bar and their summary
    // to the notification strip, in place of what the last check posted.
    void updateWarnings();
    void updateActionStates();
    // Without a hide request.
    void updateHideAllSurfacesCheck();
    void updateFrontOfHouseMics();
    // Where the pick ray meets the plane the current mode works in; false when it
    // runs parallel to it or meets it behind its start.
    bool workingPlaneHit(const Line3D& ray, Point3D& hit) const;

signals:
    void splCalcErrorSignal(QString errorMessage);
    void filterSettingsCalculated(GLModelInterface::MapArrayToSpeakerParams filterSettings);
    void aimsCalculated(MapArrayToDoubles moduleAims);
    void cellInfoCalculated(MapArrayToCellInfo cellInfo);
    void seamsCalculated(MapArrayToDoubles moduleSeams);
    void acousticModelReady(bool ready);
    void acousticModelBuildStart();
    void acousticModelBuildEnd(bool success);

public slots:
    void setModel(zok::Model* model);
    void setViewModeFree();
    void setViewModeTop();
    void setViewModeSide();
    void setViewModeSlice();
    void setViewModeFront();
    void lockMovement(bool lock);
    void hideAllSurfaces(bool hide);
    void hideAllNASurfaces(bool hide);
    void zoomIn();
    void zoomOut();
    void autoAdjustSPLRange();
    void showSplRangeDialog();
    void resetView();
    void splCalcErrorSlot(QString errorMessage);

private slots:
    // A build's results, handed to the design's results, which write them into the
    // calculated arrays' modules and their bindings; the outer key is the array's
    // index among the arrays the current SPL model computes. Nothing without results.
    void handleFilterSettingsCalculated(GLModelInterface::MapArrayToSpeakerParams filterSettings);
    void handleAimsCalculated(MapArrayToDoubles moduleAims);
    void handleCellInfoCalculated(MapArrayToCellInfo moduleCellAims);
    void handleSeamsCalculated(MapArrayToDoubles moduleSeams);
    void handleAcousticModelReady(bool ready);
    void splModeIndexChanged(int index);
    void splFreqIndexChanged(int index);
    void unsoloAllMics();
    void clearMics();
    // The frame with the display mode written over it; the caller deletes it. Null
    // when the frame could not be read.
    QPixmap* takeScreenShot();
    void saveScreenShotToClipboard();
    void saveScreenShotToFile();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class PrivateImpl;

    void createActions();
    // The view-mode slots store the choice also when it did not change.
    void chooseViewMode(int mode);
    void createSplDisplayBoxes();
    void setActionsVisible(bool visible);
    // Hides or shows the surfaces that pass the test, with a quiet notice each.
    template <class Test>
    void setSurfacesHidden(bool hide, Test test);
    void zoomAboutCentre(bool in);
    // A mouse drag with no item taking it turns or pans the camera.
    void dragCamera(QMouseEvent* event);
    // Whether the held buttons' moves still belong to a click: short of the drag
    // distance from the press, or after Escape ended the drag.
    bool isClickTremor(const QMouseEvent* event);
    // Escape during a drag: the drag ends, and the undo manager held since the press
    // puts the document back as it was then. False when it was not put back.
    bool cancelDrag();
    void releaseUndo();
    // The pointer's venue position in the status bar, or nothing off the plane.
    void showPointerPosition(const Line3D& ray);
    void addMicrophoneAt(const Point3D& point);
    // Lines the last rigging check put into the status bar, and its summary.
    void withdrawWarnings();
    void postSummary(const QStringList& summaries);
    // The health light's model-calculating input off, its filter-settings-ready
    // input as given.
    void reportFilterSettingsReady(bool ready);

    Model* model_ = nullptr;
    QList<SpotMeasure*> frontOfHouseMics_;
    // Read by the calculation thread's reports.
    std::atomic<SonoplexisStatusBar*> statusBar_{nullptr};
    int calcErrorMessageId_ = -1;
    // The same calculation warning in the status bar's list; -1 when none.
    int calcErrorWarningKey_ = -1;
    QList<int> warningKeys_;
    QList<int> errorKeys_;
    int warningsMessageId_ = -1;
    // The one array's summary on show; empty while none or several are.
    QString shownSummary_;
    // The strip may be taken down before the view, with the window around both.
    QPointer<SonoplexisNotificationArea> notificationArea_;
    QAction* unsoloAction_ = nullptr;
    QAction* clearMicsAction_ = nullptr;
    QAction* hideAllAction_ = nullptr;
    QAction* hideNonAudienceAction_ = nullptr;
    QAction* lockAction_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QComboBox* frequencyBox_ = nullptr;
    QComboBox* bandTypeBox_ = nullptr;
    PrivateImpl* impl_ = nullptr;
    SplRangeEditor* splRangeDialog_ = nullptr;
    QPointer<UndoRedoManager> undoManager_;
    HealthIndicatorInputs* healthIndicator_ = nullptr;
    QPointer<SessionResults> results_;
    bool movementLocked_ = false;
};

} // namespace zok
