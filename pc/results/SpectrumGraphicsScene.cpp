/*
 * Draws the microphone, snapshot and average curves over a grid in a scene one unit wide and high.
 * Setting new curves schedules a rebuild, while a selection change rebuilds at once; both end in
 * handleAsyncUpdate(), which discards the old items and creates new ones. The curve data is
 * borrowed: each curve holds a pointer to its item, which clearItems() resets, so the curves must
 * still exist whenever that runs.
 */
#include "results/SpectrumGraphicsScene.h"

#include "results/PainterPathDisplayData.h"
#include "results/SpectrumGridGraphicsObject.h"

#include "core/SelectionManager.h"
#include "model/SpectrumSnapshot.h"
#include "model/SpotMeasure.h"

#include <QGraphicsPathItem>
#include <QPen>

namespace {

constexpr int selectedWidth = 4;
constexpr int averageWidth = 2;
constexpr qreal fadedAlpha = 0.5;

QGraphicsPathItem* addCurveItem(QGraphicsScene& scene, PainterPathDisplayData* curve, const QPen& pen)
{
    QGraphicsPathItem* item = scene.addPath(curve->path, pen, Qt::NoBrush);
    // A hidden curve still gets an item, so its visibility can be changed later through the stored
    // pointer.
    item->setVisible(curve->visible);
    curve->item = item;
    return item;
}

} // namespace

SpectrumGraphicsScene::SpectrumGraphicsScene(QObject* parent)
    : QGraphicsScene(parent)
    , grid_(new SpectrumGridGraphicsObject)
{
    addItem(grid_);
    grid_->setPos(0.0, 0.0);
    // A fixed rectangle keeps the scene from growing when a curve reaches beyond the unit square.
    setSceneRect(0.0, 0.0, 1.0, 1.0);
    zok::SelectionManager::instance()->addSelectionListener(this);
}

SpectrumGraphicsScene::~SpectrumGraphicsScene()
{
    if (zok::SelectionManager* selection = zok::SelectionManager::existingInstance())
        selection->removeSelectionListener(this);
}

void SpectrumGraphicsScene::setMicCurves(PainterPathDisplayData* average, const MicCurveMap& curves)
{
    averageCurve_ = average;
    micCurves_ = curves;
    triggerAsyncUpdate(0, 0);
}

void SpectrumGraphicsScene::setSnapshotCurves(const SnapshotCurveMap& curves)
{
    snapshotCurves_ = curves;
    triggerAsyncUpdate(0, 0);
}

void SpectrumGraphicsScene::clearCurves()
{
    // Must precede forgetting the curves, because it reaches their item pointers through these
    // members.
    clearItems();
    averageCurve_ = nullptr;
    micCurves_.clear();
    snapshotCurves_.clear();
}

// The curves' items go with the clear, so the curves forget them first.
void SpectrumGraphicsScene::clearItems()
{
    for (PainterPathDisplayData* curve : qAsConst(micCurves_))
        curve->item = nullptr;
    for (PainterPathDisplayData* curve : qAsConst(snapshotCurves_))
        curve->item = nullptr;
    if (averageCurve_)
        averageCurve_->item = nullptr;
    // clear() deletes every item in the scene. Taking the grid out first keeps it alive, and
    // adding it back before any curve places it beneath them.
    removeItem(grid_);
    clear();
    addItem(grid_);
}

void SpectrumGraphicsScene::selectionChanged(int, zok::node::BaseNode*)
{
    handleAsyncUpdate();
}

void SpectrumGraphicsScene::handleAsyncUpdate()
{
    clearItems();
    const zok::SelectionManager* selection = zok::SelectionManager::instance();
    // When microphones and snapshots are both selected, the unselected curves are drawn at half
    // opacity so the selected ones stand out. Otherwise all are opaque.
    const bool mixed = !selection->selectedSpotMeasures().empty() && !selection->selectedSpectrumSnapshots().empty();
    const qreal alpha = mixed ? fadedAlpha : 1.0;
    for (auto curve = micCurves_.cbegin(); curve != micCurves_.cend(); ++curve)
        addCurve(curve.key(), curve.value(), alpha);
    for (auto curve = snapshotCurves_.cbegin(); curve != snapshotCurves_.cend(); ++curve)
        addCurve(curve.key(), curve.value(), alpha);
    // The average is added last, so it lies on top of the other curves.
    if (averageCurve_ && !averageCurve_->path.isEmpty()) {
        QPen pen(averageCurve_->color, averageWidth, Qt::DotLine);
        pen.setCosmetic(true);
        addCurveItem(*this, averageCurve_, pen);
    }
}

void SpectrumGraphicsScene::addCurve(const zok::node::BaseNode* node, PainterPathDisplayData* curve, qreal alpha)
{
    if (curve->path.isEmpty())
        return;
    QPen pen;
    if (zok::SelectionManager::instance()->isSelected(node)) {
        pen = QPen(curve->color, selectedWidth);
    } else {
        QColor faded = curve->color;
        faded.setAlphaF(alpha);
        pen = QPen(faded, 1);
    }
    // A cosmetic pen is measured in device pixels. Without it a width of 4 would be four times the
    // width of the whole scene.
    pen.setCosmetic(true);
    addCurveItem(*this, curve, pen);
}
