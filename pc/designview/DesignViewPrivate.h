#pragma once

#include "designview/DesignView.h"

#include "designview/DesignViewItem.h"

#include "acoustics/calc/BuildProgress.h"
#include "acoustics/calc/SplCalcItem.h"
#include "core/AsynchronousUpdater.h"

#include <QObject>
#include <QPoint>
#include <QRectF>

#include <atomic>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zok {

class AbstractLineArray;
class DesignViewFOH;
class EqualizerZone;
class LineArray;
class LineArrayItem;
class Mesh;
class SpotMeasure;
class Venue;

// Orders view planes for the cache of scene extents: by kind, then position and angle.
struct ViewPlaneOrder
{
    bool operator()(const ViewProjection& a, const ViewProjection& b) const
    {
        return std::tie(a.type, a.centreX, a.centreY, a.angle) < std::tie(b.type, b.centreX, b.centreY, b.angle);
    }
};

// The design view's scene of items, its camera, and its hookup to the SPL
// calculation thread whose progress it reports. The listener operations run on the
// reporting thread; everything else on the GUI thread.
class DesignView::PrivateImpl : public QObject, public SplCalcThread::ProgressListener, public AsynchronousUpdater
{
public:
    PrivateImpl(DesignView* view, SplCalcThread* thread, Model* model);
    ~PrivateImpl() override;

    // Deletes every item and builds the scene of the document anew; null leaves an
    // empty scene.
    void setModel(Model* model);

    void progress(float fraction, const std::string& message) override;
    void calculationStarted() override;
    void calculationFinished(bool ok) override;
    void calculationError(const QString& message) override;

    // The items that show a node the document announced; none for a node already shown.
    void addItemsFor(node::BaseNode* node);
    // The items of the node and of everything below it go.
    void removeItemsOf(const node::BaseNode* node);
    // The coverage of each zone a shown array has come to since its items were made:
    // a steerable cabinet brings an array its zones, a copied equalizer new ones.
    void addZoneCoverages(node::BaseNode* changed);
    // The cabinets of a shown array that came without an addition notice: those a
    // copy from another array puts in.
    void addCabinets(node::BaseNode* changed);
    // The rigging warnings and action states after a burst of notices.
    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;

    void resetCamera();
    QRectF sceneRect(const ViewProjection& plane);
    QRectF viewRect(const ViewProjection& plane);
    // One step of 1.1 about the last mouse position.
    void zoomStep(bool in);
    // The zoom of an orthographic plane or mode: side and slice share one.
    float& planeZoom(int planeKind);
    float& modeZoom(int mode);

    DesignView* const view;
    Model* model = nullptr;
    Venue* venue = nullptr;
    DesignViewFOH* fohItem = nullptr;
    SplCalcThread* thread = nullptr;
    // The display node's values the scene was built with.
    int cachedFrequencyIndex = 0;
    int cachedBandType = 0;
    // Between a left-button press and its release; the scene extent stays as it is.
    bool leftButtonHeld = false;
    // Under the pointer, or taking the presses and moves since a press; null when none.
    DesignViewItem* hoverItem = nullptr;
    // Where the first button of the gesture went down. Until the pointer has gone
    // the drag distance from there, the moves are a click's tremor and move nothing.
    QPoint pressAt;
    bool dragStarted = false;
    // Escape ended the drag; the moves until the release do nothing.
    bool dragCancelled = false;
    // The undo manager is held from the press to the release.
    bool holdingUndo = false;

    Point3D freeCentre;
    float freeRoll = 0.0f;
    float freeElevation = 0.0f;
    float freeAzimuth = 0.0f;
    float freeZoom = 0.0f;
    float topZoom = 1.0f;
    float sideZoom = 1.0f;
    float frontZoom = 1.0f;
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    Point3D topPosition;
    Point3D sidePosition;
    Point3D frontPosition;
    std::map<ViewProjection, QRectF, ViewPlaneOrder> sceneRects;
    // The node each placed item was made for. Items let go of their node when they
    // hear it go, before the view hears it, so the view finds them by this record.
    std::map<const DesignViewItem*, const node::BaseNode*> shownNodes;

private:
    // The items of the document, in the order the draw order and picking expect.
    void buildScene();
    // Adds the item to the view and registers it with the thread when it computes SPL.
    template <class Item, class... Arguments>
    Item* place(Arguments&&... arguments);
    // A microphone's item, whose SPL the microphone calculation computes.
    void placeMicrophone(SpotMeasure* microphone);
    // A mesh's item and its name label.
    void placeMesh(Mesh* mesh);
    // The hang markers of an array or group, and its stage marker when asked.
    void placeTrims(AbstractLineArray* array, bool withStage);
    // The zones of the array that show a coverage: those of a steerable array that is
    // not all subwoofers.
    static std::vector<EqualizerZone*> coveredZones(const LineArray* array);
    // The coverage of each zone of a steerable array, then the array's own.
    void placeCoverages(LineArray* array, bool zonesReversed);
    // Takes the item out of the thread without waiting for a running pass.
    void leaveThread(SplCalcItem* item);
    void addArrayItems(LineArray* array, bool ownHandles, bool zonesReversed = false);
    // Items for the array's cabinets the view does not show yet; whether any was added.
    bool placeCabinets(LineArray* array);
    // The node the item was made for, or the node it shows.
    const node::BaseNode* shownNode(const DesignViewItem* item) const;
    bool isShown(const node::BaseNode* node) const;

    // The reports of the builds; the id of the build's task in the status bar is 0
    // while the view has none.
    BuildProgress build_;
    std::atomic<unsigned> progressTask_{0};
};

template <class Item, class... Arguments>
Item* DesignView::PrivateImpl::place(Arguments&&... arguments)
{
    auto* item = new Item(std::forward<Arguments>(arguments)...);
    view->addItem(item);
    shownNodes[item] = item->modelNode();
    if (auto* calculated = dynamic_cast<SplCalcItem*>(static_cast<DesignViewItem*>(item)); calculated && thread)
        thread->addItem(calculated);
    return item;
}

// The thread's cross sections follow this plane for the view mode.
ViewProjection calculationPlaneForMode(int mode);

} // namespace zok
