/*
 * Clones the selected surface, microphone or array after asking for a name and a position in a
 * CloneDialog. For each kind, one overload acts only on a selection of exactly one object and
 * passes it to the other, which collects the names in use, runs the dialog, makes the copy and
 * hands it to the venue or the model. Surfaces and arrays can also be mirrored. An array's copy
 * gets new column names and, on request, equalizers linked to those of the source.
 */
#include "shell/Sonoplexis.h"

#include "assistant/CloneDialog.h"
#include "core/Plane3D.h"
#include "core/SelectionManager.h"
#include "model/AbstractLineArray.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QDialog>

#include <array>
#include <memory>
#include <vector>

namespace {

// Runs the dialog's form; true only when the user accepted it.
bool accepted(zok::CloneDialog& dialog)
{
    // A dialog whose form is missing counts as cancelled, so the callers stop before they copy
    // anything.
    return dialog.form() && dialog.form()->exec() == QDialog::Accepted;
}

template <class Widget>
Widget* formChild(const zok::CloneDialog& dialog, const char* name)
{
    // Null when the form is missing or has no child of that name and type, so callers test the
    // result.
    return dialog.form() ? dialog.form()->findChild<Widget*>(QLatin1String(name)) : nullptr;
}

// Mirroring about the X axis negates y, about the Y axis x.
zok::Point3D mirrored(zok::Point3D point, const zok::CloneDialog& dialog)
{
    // With X mirroring, (3, 2, 1) becomes (3, -2, 1); with Y mirroring, (-3, 2, 1). X wins if both
    // are set, and z never changes.
    if (dialog.isMirrorX())
        point.y = -point.y;
    else if (dialog.isMirrorY())
        point.x = -point.x;
    return point;
}

} // namespace

void Sonoplexis::cloneSurface()
{
    const std::vector<zok::Surface*> surfaces = zok::SelectionManager::instance()->selectedSurfaces();
    if (surfaces.size() == 1)
        cloneSurface(surfaces.front());
}

void Sonoplexis::cloneSurface(zok::Surface* surface)
{
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (!surface || !venue)
        return;
    const zok::Plane3D corners = surface->polygon();
    const zok::Point3D centre = corners.center();
    // The names of all the venue's surfaces go to uniqueName, which derives the name the dialog
    // proposes.
    QList<QString> taken;
    for (const zok::Surface* present : venue->allSurfaces())
        taken << present->name();
    // The dialog starts at the centre of the surface, so accepting it unchanged puts the copy
    // right on top of the source.
    zok::CloneDialog dialog(zok::uniqueName(surface->name(), taken), centre, 0.0f);
    dialog.hideAim();
    if (!accepted(dialog))
        return;
    const auto* quad = dynamic_cast<const zok::QuadSurface*>(surface);
    if (!quad)
        return;
    auto* copy = new zok::QuadSurface(*quad);
    if (copy->isFoh()) {
        // The venue has one front of house; the copy is an ordinary surface.
        copy->setFoh(false);
        copy->notifyChanged(true, false);
    }
    zok::Plane3D placed = corners;
    // Mirroring works on the source's corners about the coordinate axis and leaves the dialog's
    // position out; only the other branch uses it.
    if (dialog.isMirrorX() || dialog.isMirrorY()) {
        std::array<zok::Point3D, 4> points = placed.corners();
        for (zok::Point3D& point : points)
            point = mirrored(point, dialog);
        placed = zok::Plane3D(points[0], points[1], points[2], points[3]);
    } else {
        // The typed position is where the centre goes, so every corner moves by the difference:
        // centre (0, 10, 0) and position (5, 10, 0) shift the copy by (5, 0, 0).
        placed.translate(dialog.position() - centre);
    }
    copy->setCorners(placed);
    copy->setName(dialog.name());
    venue->addSurface(copy);
}

void Sonoplexis::cloneMic()
{
    const std::vector<zok::SpotMeasure*> mics = zok::SelectionManager::instance()->selectedOf<zok::SpotMeasure>();
    if (mics.size() == 1)
        cloneMic(mics.front());
}

void Sonoplexis::cloneMic(zok::SpotMeasure* mic)
{
    zok::Venue* venue = currentModel() ? currentModel()->venue() : nullptr;
    if (!mic || !venue)
        return;
    QList<QString> taken;
    for (const zok::SpotMeasure* present : venue->spotMeasures())
        taken << present->name();
    // An unnamed microphone gives an unnamed copy: no name is proposed, the name widgets are
    // hidden, and the dialog's name is not read afterwards.
    const bool named = !mic->name().isEmpty();
    zok::CloneDialog dialog(named ? zok::uniqueName(mic->name(), taken) : QString(), mic->position(), 0.0f);
    dialog.hideAim();
    if (!named)
        for (const char* name : {"labelName", "lineEditName"})
            if (auto* widget = formChild<QWidget>(dialog, name))
                widget->hide();
    if (!accepted(dialog))
        return;
    // The copy is built afresh, so only the position and the name, if there is one, carry over
    // from the source.
    auto* copy = new zok::SpotMeasure(nullptr, QString());
    copy->setPosition(dialog.position());
    if (named)
        copy->setName(dialog.name());
    venue->addSpotMeasure(copy);
}

void Sonoplexis::cloneArray()
{
    const std::vector<zok::AbstractLineArray*> arrays = zok::SelectionManager::instance()->selectedLineArrays();
    if (arrays.size() == 1)
        cloneArray(arrays.front());
}

// The copy is prepared completely, with position, coverage, column order and names, before it is
// added to the model. Linking comes last, as it needs the added copy's equalizers.
void Sonoplexis::cloneArray(zok::AbstractLineArray* array)
{
    if (!array || !currentModel())
        return;
    QList<QString> taken;
    for (const zok::AbstractLineArray* present : currentModel()->arrays())
        taken << QString::fromStdString(present->name());
    const QString sourceName = QString::fromStdString(array->name());
    zok::CloneDialog dialog(zok::uniqueName(sourceName, taken), array->hangPoint(true), array->aimAngle());
    // The box is looked up before the dialog runs and read again after the copy is added. If the
    // form has no such box, no link is made.
    auto* link = formChild<QCheckBox>(dialog, "checkBoxLink");
    if (link)
        link->show();
    if (!accepted(dialog))
        return;
    const bool mirror = dialog.isMirrorX() || dialog.isMirrorY();
    // The unique_ptr owns the clone until it is released just before addArray.
    std::unique_ptr<zok::AbstractLineArray> copy(array->clone());
    copy->setName(dialog.name().toStdString());
    copy->setHangPoint(dialog.position());
    copy->setAimAngle(dialog.aim());
    // The height also becomes the stage height for a single ground-stacked array; for a group the
    // cast gives null and this step is skipped.
    if (copy->isGroundStacked())
        if (auto* line = dynamic_cast<zok::LineArray*>(copy.get()))
            line->setStageHeight(dialog.position().z);
    // The coverage and the columns are worked on inside the document, where the
    // array finds its venue and products.
    copy->setParent(currentModel());
    auto* group = dynamic_cast<zok::LineArrayGroup*>(copy.get());
    if (mirror) {
        // Each edge changes sign and the two swap places: a negative edge of -30 and a positive
        // one of 50 are passed as 30 and -50.
        copy->setHorizontalCoverage(-copy->horizontalCoverageNegative(), -copy->horizontalCoveragePositive());
        // The columns are reversed before they are named below, so the labels follow the new
        // order. A group made up of subwoofers alone keeps its order.
        if (group && !group->allItemsSubwoofers())
            group->reverseColumns();
    }
    if (group) {
        const bool block = group->allItemsSubwoofers();
        const std::vector<zok::LineArray*> columns = group->columns();
        for (size_t i = 0; i < columns.size(); ++i) {
            int row = 0;
            int cell = 0;
            group->gridPosition(int(i), row, cell);
            // Grid positions count from zero, labels from one: row 0, cell 2 gives " [col 1:3]" in
            // a subwoofer block and " [col 3]" elsewhere.
            const QString label = block ? QStringLiteral(" [col %1:%2]").arg(row + 1).arg(cell + 1)
                                        : QStringLiteral(" [col %1]").arg(cell + 1);
            columns[i]->setName(group->name() + label.toStdString());
        }
    }
    // Ends the temporary parentage, so that addArray receives an array without a parent.
    copy->setParent(nullptr);
    // From here on the copy is reached through plain pointers; group still points to the same
    // object as added.
    zok::AbstractLineArray* added = copy.release();
    currentModel()->addArray(added);
    if (!link || !link->isChecked())
        return;
    const std::string linkName = array->name() + tr(" Link Group").toStdString();
    zok::LinkGroupManager* links = currentModel()->linkGroups();
    auto* sourceGroup = dynamic_cast<zok::LineArrayGroup*>(array);
    // Needs both arrays to be groups and the copy not to be one control unit; any other pair gets
    // a single link between the two arrays' own equalizers.
    if (group && sourceGroup && !group->isControlUnit()) {
        // Columns controlled one by one link one by one, a mirrored copy's from the far end.
        const std::vector<zok::LineArray*> columns = group->columns();
        const std::vector<zok::LineArray*> sources = sourceGroup->columns();
        const size_t n = columns.size();
        for (size_t i = 0; i < n; ++i) {
            // With 4 columns, a mirrored copy's column 0 is linked to source column 3 and its
            // column 1 to source column 2.
            const size_t from = mirror ? n - 1 - i : i;
            // Skips a column of the copy that has no counterpart in the source. The links all
            // carry the same group name.
            if (from < sources.size())
                links->linkEqualizers(sources[from]->equalizer(), columns[i]->equalizer(), true, linkName);
        }
        return;
    }
    links->linkEqualizers(array->equalizer(), added->equalizer(), true, linkName);
}
