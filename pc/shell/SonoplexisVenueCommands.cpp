/*
 * Carries out the commands that add, remove, rotate and flip the parts of a venue. Adding builds
 * the object, places it when the triggering action carries a position, hands it to the venue and
 * then selects it. Removing asks the user first, and rotating and flipping share one routine that
 * reads the transformation from the triggering action's object name. Several methods depend on
 * sender(), so they do their full work only when run as slots of a QAction.
 */
#include "shell/Sonoplexis.h"

#include "core/Plane3D.h"
#include "core/SelectionManager.h"
#include "designview/MeshScene.h"
#include "designview/Point3DMetaType.h"
#include "gui/FileDialogs.h"
#include "gui/ThemedMessageBox.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QAction>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The place a design-view command carries; none when the data is something else.
bool positionOf(const QObject* sender, zok::Point3D& position)
{
    // A null sender, as in a direct call, gives a null action here and so counts as having no
    // position.
    const auto* action = qobject_cast<const QAction*>(sender);
    // The type is compared because value() would return a default point for other data, which
    // could not be told from a real position.
    if (!action || action->data().userType() != qMetaTypeId<zok::Point3D>())
        return false;
    position = action->data().value<zok::Point3D>();
    return true;
}

// The transformation an action names by its object name; 0 changes nothing.
int drawingTransformOf(const QString& actionName)
{
    // The keys must match the object names in the form; an action renamed there falls through to
    // 0.
    static const std::pair<const char*, int> transforms[] = {
        {"actionRotate90Clockwise", zok::Drawing::RotateClockwise},
        {"actionRotate90CounterClockwise", zok::Drawing::RotateCounterClockwise},
        {"actionRotate180", zok::Drawing::Rotate180},
        {"actionFlipHorizontal", zok::Drawing::FlipHorizontally},
        {"actionFlipVertical", zok::Drawing::FlipVertically},
    };
    for (const auto& [name, transform] : transforms)
        if (actionName == QLatin1String(name))
            return transform;
    return 0;
}

} // namespace

void Sonoplexis::addSurface()
{
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (!venue)
        return;
    auto* surface = new zok::QuadSurface(nullptr);
    zok::Point3D position;
    if (positionOf(sender(), position)) {
        zok::Plane3D corners = surface->polygon();
        // Moves the surface's centre onto the position and keeps its size and orientation. With
        // the centre at (1, 1, 0) and the position at (5, 3, 0), each corner shifts by (4, 2, 0).
        corners.translate(position - corners.center());
        surface->setCorners(corners);
    }
    venue->addSurface(surface);
    zok::SelectionManager::instance()->select(surface, false);
}

void Sonoplexis::addMesh()
{
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (!venue)
        return;
    zok::Point3D position;
    // Read before the file dialog opens, while the triggering action is certain to exist. The flag
    // is kept because an unset position cannot be recognised by its value.
    const bool placed = positionOf(sender(), position);
    // Qt expects the patterns in parentheses and separated by spaces, while the list comes with
    // semicolons: "a;b" becomes "(a b)" behind the description.
    const QString filter = tr("3D Model Files", "File Open") + QLatin1Char('(')
                           + zok::meshImportExtensions().replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    const QString path = zok::getOpenFileName(this, tr("Open", "File Open"), documentFolder(), filter);
    // The path is empty when the dialog was cancelled. The mesh is created only after this, so
    // nothing is left to clean up.
    if (path.isEmpty())
        return;
    auto* mesh = new zok::Mesh(nullptr, path, QString());
    if (placed)
        mesh->setPosition(position);
    venue->addMesh(mesh);
    zok::SelectionManager::instance()->select(mesh, false);
}

void Sonoplexis::addMic()
{
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (!venue)
        return;
    auto* mic = new zok::SpotMeasure(nullptr, QString());
    zok::Point3D position;
    // Without a position the microphone keeps the place its constructor gave it.
    if (positionOf(sender(), position))
        mic->setPosition(position);
    venue->addSpotMeasure(mic);
    zok::SelectionManager::instance()->select(mic, false);
}

void Sonoplexis::removeSurface()
{
    removeSurfaces(zok::SelectionManager::instance()->selectedSurfaces());
}

void Sonoplexis::removeSurface(zok::Surface* surface)
{
    if (surface)
        removeSurfaces({surface});
}

// Both removeSurface() forms end here, so the question and the handling of chains are the same for
// one surface and for a selection. One question covers the whole list.
void Sonoplexis::removeSurfaces(const std::vector<zok::Surface*>& surfaces)
{
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (surfaces.empty() || !venue)
        return;
    const bool one = surfaces.size() == 1;
    const QString title = one ? tr("Remove Surface?") : tr("Remove Surfaces?");
    const QString text = one ? tr("Are you sure you want to remove surface \"%1\"?").arg(surfaces.front()->name())
                             : tr("Are you sure you want to remove the selected surfaces?");
    if (showThemedMessageBox(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, this) != QMessageBox::Ok)
        return;
    // A later surface of the list may lie in the chain an earlier one dropped; only
    // those still in the venue are touched.
    for (zok::Surface* surface : surfaces) {
        // Fetched again on each pass, because the removal before may have changed it. For a chain
        // A, B, C with B and C selected, B's turn removes both, and C is then not found and is
        // passed over. The pointer is only compared until it is known to be present.
        const std::vector<zok::Surface*> present = venue->allSurfaces();
        if (std::find(present.begin(), present.end(), surface) == present.end())
            continue;
        auto* segment = dynamic_cast<zok::SimpleSurface*>(surface);
        // Only a segment behind the head of its chain is cut off here. The head itself, and
        // surfaces that are not segments, are removed through the venue.
        if (segment && segment->firstInChain() != segment) {
            zok::SimpleSurface* previous = segment->firstInChain();
            // Only next() is used to follow the chain, so the segment before this one is found by
            // walking from the head. The walk ends because the segment belongs to that chain.
            while (previous->next() != segment)
                previous = previous->next();
            // The segment and every one behind it go.
            while (previous->next())
                previous->removeNext();
            // The segment that was selected is gone, so the selection moves to the new end of the
            // chain.
            zok::SelectionManager::instance()->select(previous, false);
        } else {
            venue->removeSurface(surface);
        }
    }
}

void Sonoplexis::removeDrawing()
{
    // A copy of the selection, so removing drawings below cannot disturb the loop even if it
    // changes what is selected.
    const std::vector<zok::Drawing*> drawings = zok::SelectionManager::instance()->selectedDrawings();
    if (drawings.empty() || !currentModel())
        return;
    if (showThemedMessageBox(QMessageBox::Question, tr("Remove Drawings?"),
                       tr("Are you sure you want to remove the selected drawings?"),
                       QMessageBox::Ok | QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return;
    for (zok::Drawing* drawing : drawings)
        currentModel()->venue()->drawings().removeDrawing(drawing);
}

void Sonoplexis::removeDrawing(zok::Drawing* drawing)
{
    if (!drawing || !currentModel())
        return;
    if (showThemedMessageBox(QMessageBox::Question, tr("Remove Drawing?"),
                       tr("Are you sure you want to remove drawing \"%1\"?").arg(drawing->name()),
                       QMessageBox::Ok | QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return;
    currentModel()->venue()->drawings().removeDrawing(drawing);
}

void Sonoplexis::rotateDrawing(zok::Drawing* drawing)
{
    // Rotating and flipping do not differ here; the name of the triggering action decides which
    // transformation is applied.
    transformDrawings({drawing});
}

void Sonoplexis::rotateDrawing()
{
    transformDrawings(zok::SelectionManager::instance()->selectedDrawings());
}

void Sonoplexis::flipDrawing(zok::Drawing* drawing)
{
    transformDrawings({drawing});
}

void Sonoplexis::flipDrawing()
{
    transformDrawings(zok::SelectionManager::instance()->selectedDrawings());
}

// sender() still names the action here, as the slots call this directly. Without an action there
// is no name to read, and nothing is done.
void Sonoplexis::transformDrawings(const std::vector<zok::Drawing*>& drawings)
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!action)
        return;
    const int transform = drawingTransformOf(action->objectName());
    // The forms taking a single drawing pass their pointer on unchecked, so null is filtered out
    // here.
    for (zok::Drawing* drawing : drawings)
        if (drawing)
            drawing->applyTransform(transform);
}
