#include "designview/DesignViewPrivate.h"

#include "designview/DesignViewAxes.h"
#include "designview/DesignViewCoverage.h"
#include "designview/DesignViewDragger.h"
#include "designview/DesignViewDrawing.h"
#include "designview/DesignViewFOH.h"
#include "designview/DesignViewGrid.h"
#include "designview/DesignViewLineArray.h"
#include "designview/DesignViewLineArrayGroup.h"
#include "designview/DesignViewLineArrayItem.h"
#include "designview/DesignViewMesh.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewSPLLegend.h"
#include "designview/DesignViewSPLMap.h"
#include "designview/DesignViewSPLPosition.h"
#include "designview/DesignViewSpotMeasure.h"
#include "designview/DesignViewSurface.h"
#include "designview/DesignViewSurfaceIntersections.h"
#include "designview/DesignViewTrim.h"

#include "acoustics/calc/SplCalcItem.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/Drawing.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SplDisplayNode.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>
#include <utility>

namespace zok {

DesignView::PrivateImpl::PrivateImpl(DesignView* view, SplCalcThread* thread, Model* model) : view(view)
{
    resetCamera();
    setModel(model);
    this->thread = thread;
    if (thread)
        thread->addProgressListener(this);
}

DesignView::PrivateImpl::~PrivateImpl()
{
    if (thread)
        thread->removeProgressListener(this);
    setModel(nullptr);
}

void DesignView::PrivateImpl::leaveThread(SplCalcItem* item)
{
    // Its records go with it: an item made later at the same address must not find
    // them.
    item->unregister();
}

void DesignView::PrivateImpl::setModel(Model* newModel)
{
    view->resetCamera();
    resetCamera();
    model = nullptr;
    venue = nullptr;
    for (DesignViewItem* item : view->items())
        if (auto* calculated = dynamic_cast<SplCalcItem*>(item))
            leaveThread(calculated);
    view->clearItems();
    fohItem = nullptr;
    hoverItem = nullptr;
    shownNodes.clear();
    model = newModel;
    if (model) {
        venue = model->venue();
        cachedFrequencyIndex = venue->displayNode()->frequencyIndex();
        cachedBandType = venue->displayNode()->bandType();
        buildScene();
    }
    view->update();
}

// The items go into the view in this order, which the paint sort keeps among equals
// and picking takes as its tie-break: the grid, the axes, the surface intersections,
// the SPL legend, the SPL position marker, the SPL map, the front of house, then
// per microphone its item, per mesh its item, the surfaces,
// the drawings whose image loaded, and last the arrays of the document in its order,
// each with its dragger, trims, coverages and modules.
void DesignView::PrivateImpl::buildScene()
{
    place<DesignViewGrid>(view, venue);
    place<DesignViewAxes>(view, venue);
    auto* legend = place<DesignViewSPLLegend>(view, venue, view->font());
    QObject::connect(legend, &DesignViewSPLLegend::splLegendClicked, view, &DesignView::showSplRangeDialog);
    place<DesignViewSPLPosition>(view, venue->splPosition());
    place<DesignViewSPLMap>(view, venue, view->statusBar());
    place<DesignViewSurfaceIntersections>(view, venue);
    fohItem = place<DesignViewFOH>(view, venue);
    for (SpotMeasure* microphone : venue->spotMeasures())
        placeMicrophone(microphone);
    for (Mesh* mesh : venue->meshes())
        placeMesh(mesh);
    for (Surface* surface : venue->allSurfaces()) {
        if (auto* quad = dynamic_cast<QuadSurface*>(surface))
            place<DesignViewQuadSurface>(view, quad, view->statusBar());
        else if (auto* strip = dynamic_cast<SimpleSurface*>(surface))
            place<DesignViewSurface>(view, strip, view->statusBar());
    }
    // A drawing whose picture could not be read shows nothing to place.
    for (Drawing* drawing : venue->drawings().drawings())
        if (!drawing->isImageMissing())
            place<DesignViewDrawing>(view, drawing, view->statusBar());
    for (AbstractLineArray* array : model->arrays()) {
        if (auto* line = dynamic_cast<LineArray*>(array)) {
            place<DesignViewLineArray>(view, line);
            place<DesignViewDragger>(view, line);
            placeTrims(line, true);
            placeCoverages(line, false);
        } else if (auto* group = dynamic_cast<LineArrayGroup*>(array)) {
            place<DesignViewLineArrayGroup>(view, group);
            place<DesignViewDragger>(view, group);
            placeTrims(group, false);
            place<DesignViewCoverage>(view, group);
            // The group's hang heights are its columns'; they get no trims of their own.
            for (LineArray* column : group->columns()) {
                place<DesignViewLineArray>(view, column);
                placeCoverages(column, false);
            }
        }
        for (LineArrayItem* module : array->getItems())
            place<DesignViewLineArrayItem>(view, module, view->statusBar());
    }
}

void DesignView::PrivateImpl::placeMicrophone(SpotMeasure* microphone)
{
    place<DesignViewSpotMeasure>(view, microphone);
    place<DesignViewDragger>(view, microphone);
}

void DesignView::PrivateImpl::placeMesh(Mesh* mesh)
{
    place<DesignViewMesh>(view, mesh);
    place<DesignViewDragger>(view, mesh);
}

void DesignView::PrivateImpl::placeTrims(AbstractLineArray* array, bool withStage)
{
    place<DesignViewTrim>(view, array, DesignViewTrim::HangMax);
    place<DesignViewTrim>(view, array, DesignViewTrim::HangMin);
    if (withStage)
        place<DesignViewTrim>(view, array, DesignViewTrim::StageHeight);
}

std::vector<EqualizerZone*> DesignView::PrivateImpl::coveredZones(const LineArray* array)
{
    const ZoneEqualizer* equalizer = array->zoneEqualizer();
    if (!equalizer || !array->hasSteerableItem() || array->allItemsSubwoofers())
        return {};
    return equalizer->zones();
}

void DesignView::PrivateImpl::placeCoverages(LineArray* array, bool zonesReversed)
{
    std::vector<EqualizerZone*> zones = coveredZones(array);
    if (zonesReversed)
        std::reverse(zones.begin(), zones.end());
    for (EqualizerZone* zone : zones)
        place<DesignViewCoverage>(view, zone);
    place<DesignViewCoverage>(view, array);
}

} // namespace zok
