// The context menus of what stands in the venue and of processors: surfaces with
// their microphone grids and exclusions, drawings and microphones.

#include "shell/ContextActionManager.h"

#include "gui/Theme.h"
#include "model/Drawing.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "shell/ContextActionData.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

bool anyColumnExcludes(const zok::LineArrayGroup& group, const zok::Surface* surface)
{
    // A group has no exclusion of its own here: it counts as excluding the surface as soon as one
    // column does, so the check mark also shows when the columns differ. A group without columns
    // gives false.
    const std::vector<zok::LineArray*> columns = group.columns();
    return std::any_of(columns.begin(), columns.end(),
                       [surface](const zok::LineArray* column) { return column->isExcludedSurface(surface); });
}

} // namespace

bool excludesSurface(const zok::AbstractLineArray* array, const zok::Surface* surface)
{
    // The group is tested first and answers through its columns. A null array fails both casts and
    // gives false.
    if (const auto* group = dynamic_cast<const zok::LineArrayGroup*>(array))
        return anyColumnExcludes(*group, surface);
    const auto* single = dynamic_cast<const zok::LineArray*>(array);
    return single && single->isExcludedSurface(surface);
}

void ContextActionManager::buildSurfaceMenu(QMenu* menu, zok::QuadSurface* surface)
{
    placeMainAction(menu, "actionCloneFloor", SeparatorAfter);
    menu->addAction(viewAnchor);
    menu->addAction(inspectorAnchor);
    // The submenu made here belongs to menu. Its three entries carry the same surface and differ
    // by their action code alone, so the label has no part in which grid is made.
    QMenu* grids = menu->addMenu(tr("Add mic grid"));
    addOwnAction(grids, QStringLiteral("3 x 5"), MicGrid3x5, nodeData(surface));
    addOwnAction(grids, QStringLiteral("5 x 7"), MicGrid5x7, nodeData(surface));
    addOwnAction(grids, QStringLiteral("Custom"), MicGridCustom, nodeData(surface));
    addOwnAction(menu, tr("Remove locked mics"), RemoveLockedMics, nodeData(surface));
    menu->addSeparator();
    // Null means that there is no array to exclude the surface from; the separator is then left
    // out as well.
    if (QMenu* exclude = buildExcludeSurfaceMenu(menu, surface)) {
        menu->addMenu(exclude);
        menu->addSeparator();
    }
    // The state shown is read while the menu is built, so these marks are right only for a menu
    // that is built anew each time it opens.
    addSwitch(menu, tr("Audience"), Audience, nodeData(surface), surface->isAudience());
    addSwitch(menu, tr("Hide"), HideSurface, nodeData(surface), surface->isHidden());
    addSwitch(menu, tr("Lock"), LockSurface, nodeData(surface), surface->isMovementLocked());
    menu->addSeparator();
    menu->addAction(deviceAnchor);
    placeMainAction(menu, "actionRemoveFloor");
}

QMenu* ContextActionManager::buildExcludeSurfaceMenu(QMenu* menu, zok::Surface* surface)
{
    // Accepts a null surface, and one outside a model; both give no submenu.
    const zok::Model* model = surface ? surface->findModel() : nullptr;
    if (!model)
        return nullptr;
    // Created on the first array with a steerable item, so that a model without one returns null
    // and leaves no empty submenu behind. With three arrays of which the second and third are
    // steerable, it is made at the second and holds the general entry, a separator and two
    // switches.
    QMenu* exclude = nullptr;
    for (zok::AbstractLineArray* array : model->arrays()) {
        if (!array->hasSteerableItem())
            continue;
        if (!exclude) {
            // The menu owns it, so that it goes with the menu.
            exclude = new QMenu(QStringLiteral("Exclude Surface From"), menu);
            placeMainAction(exclude, "actionExcludeSurface", SeparatorAfter);
        }
        // The entry concerns two nodes, so its data is a pair in place of the usual single node:
        // the surface first, then the array. Whatever reads it depends on this order and on the
        // exact vector type, as QVariant does not match a vector of another pointer type.
        const std::vector<zok::ModelNode*> pair{surface, array};
        addSwitch(exclude, QString::fromStdString(array->fullName()), ExcludeSurfaceFrom, QVariant::fromValue(pair),
                  excludesSurface(array, surface));
    }
    return exclude;
}

void ContextActionManager::buildDrawingMenu(QMenu* menu, zok::Drawing* drawing)
{
    menu->addAction(viewAnchor);
    placeMainAction(menu, "actionRotate90Clockwise");
    placeMainAction(menu, "actionRotate90CounterClockwise");
    // SeparatorAfter closes the turning commands here, and the mirroring ones below, so moving an
    // entry to the end of its block means moving this argument too.
    placeMainAction(menu, "actionRotate180", SeparatorAfter);
    placeMainAction(menu, "actionFlipHorizontal");
    placeMainAction(menu, "actionFlipVertical", SeparatorAfter);
    addSwitch(menu, tr("Hide"), HideDrawing, nodeData(drawing), drawing->isHidden());
    addSwitch(menu, tr("Lock"), LockDrawing, nodeData(drawing), drawing->isMovementLocked());
    menu->addSeparator();
    placeMainAction(menu, "actionRemoveDrawing");
}

void ContextActionManager::buildSpotMeasureMenu(QMenu* menu, zok::SpotMeasure* microphone)
{
    placeMainAction(menu, "actionCloneMic", SeparatorAfter);
    addSwitch(menu, tr("Enabled"), MicEnabled, nodeData(microphone), microphone->isEnabled());
    menu->addAction(inspectorAnchor);
    menu->addAction(viewAnchor);
    menu->addAction(deviceAnchor);
    menu->addSeparator();
    // The returned action is needed here, since the icon is set on the new entry itself.
    addOwnAction(menu, tr("Remove"), RemoveMic, nodeData(microphone))->setIcon(theme::icon(QStringLiteral("delete")));
}

void ContextActionManager::buildProcessorMenu(QMenu* menu)
{
    // Takes no node: every entry is one of the application's main actions or a shared anchor, so
    // none carries the processor as data.
    placeMainAction(menu, "actionEditProcessor");
    menu->addAction(deviceAnchor);
    placeMainAction(menu, "actionRemoveProcessor");
    placeMainAction(menu, "actionSaveProcessorPreset");
}
