#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/SelectionListener.h"

#include <QGraphicsScene>
#include <QMap>

class PainterPathDisplayData;
class SpectrumGridGraphicsObject;

namespace zok {
class SpectrumSnapshot;
class SpotMeasure;
} // namespace zok

using MicCurveMap = QMap<zok::SpotMeasure*, PainterPathDisplayData*>;
using SnapshotCurveMap = QMap<zok::SpectrumSnapshot*, PainterPathDisplayData*>;

// The spectrum plot's items: the grid, which stays for the scene's whole life, and
// one path item per curve, made anew by each rebuild. Selected curves are drawn
// wide; while microphones and snapshots are both selected the others are faded.
class SpectrumGraphicsScene : public QGraphicsScene, public zok::SelectionListener, public zok::AsynchronousUpdater
{
    Q_OBJECT

public:
    explicit SpectrumGraphicsScene(QObject* parent);
    ~SpectrumGraphicsScene() override;

    // The curves are not owned; the rebuild is deferred.
    void setMicCurves(PainterPathDisplayData* average, const MicCurveMap& curves);
    void setSnapshotCurves(const SnapshotCurveMap& curves);
    // No curves at all, at once: only the grid is left.
    void clearCurves();
    SpectrumGridGraphicsObject* grid() const { return grid_; }

    void selectionChanged(int kind, zok::node::BaseNode* node) override;
    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;

private:
    void clearItems();
    void addCurve(const zok::node::BaseNode* node, PainterPathDisplayData* curve, qreal alpha);

    SpectrumGridGraphicsObject* grid_;
    PainterPathDisplayData* averageCurve_ = nullptr;
    MicCurveMap micCurves_;
    SnapshotCurveMap snapshotCurves_;
};
