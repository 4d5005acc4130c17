/*
 * Removes arrays, columns of array groups and single array items from the current document, asking
 * the user first unless told not to. The commands for whole arrays all end in removeLineArrays,
 * which decides whether the model or a group gives the array up. Removing an item works on its
 * array directly and goes on to the array removal only when no item is left.
 */
#include "shell/Sonoplexis.h"

#include "core/SelectionManager.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"

#include <algorithm>
#include <vector>

namespace {

// Null for a group itself and for an array standing outside any group, so a non-null result also
// proves that the array is a LineArray.
zok::LineArrayGroup* groupOf(const zok::AbstractLineArray* array)
{
    return dynamic_cast<const zok::LineArray*>(array) ? dynamic_cast<zok::LineArrayGroup*>(array->parent())
                                                      : nullptr;
}

} // namespace

void Sonoplexis::removeLineArray()
{
    removeLineArrays(zok::SelectionManager::instance()->selectedLineArrays(), true);
}

void Sonoplexis::removeLineArray(zok::AbstractLineArray* array)
{
    removeLineArray(array, true);
}

void Sonoplexis::removeLineArray(zok::AbstractLineArray* array, bool prompt)
{
    // A null array has to stop here, since the list version reads the name and parent of its
    // entries unchecked.
    if (array)
        removeLineArrays({array}, prompt);
}

// Works on its own copy of the list, from which it strikes groups. The loop that does so walks a
// second copy, because erasing from the vector being walked would invalidate its iterators.
void Sonoplexis::removeLineArrays(std::vector<zok::AbstractLineArray*> arrays, bool prompt)
{
    if (arrays.empty() || !currentModel())
        return;
    if (prompt) {
        const bool one = arrays.size() == 1;
        const QString title = one ? tr("Remove Array?") : tr("Remove Arrays?");
        const QString text = one ? tr("Are you sure you want to remove array \"%1\"?")
                                       .arg(QString::fromStdString(arrays.front()->name()))
                                 : tr("Are you sure you want to remove the selected arrays?");
        if (showThemedMessageBox(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, this)
            != QMessageBox::Ok)
            return;
    }
    // A column chosen together with its group goes alone: the group stays unless it
    // is left empty.
    for (const zok::AbstractLineArray* array : std::vector<zok::AbstractLineArray*>(arrays))
        if (zok::LineArrayGroup* group = groupOf(array))
            arrays.erase(std::remove(arrays.begin(), arrays.end(), group), arrays.end());
    // With both columns of a two-column group listed, the first pass leaves one column, and the
    // second empties the group and removes it as well. With one column listed, the group stays
    // with the other.
    for (zok::AbstractLineArray* array : arrays) {
        zok::LineArrayGroup* group = groupOf(array);
        if (!group) {
            currentModel()->removeArray(array);
            continue;
        }
        // The cast needs no check, as groupOf found a group only after confirming the type.
        group->removeArray(static_cast<zok::LineArray*>(array));
        if (group->columns().empty())
            currentModel()->removeArray(group);
    }
}

void Sonoplexis::removeLineArrayItem()
{
    const std::vector<zok::LineArrayItem*> items = zok::SelectionManager::instance()->selectedLineArrayItems();
    // Two or more selected items do nothing, as the question and the removal deal with one item.
    if (items.size() == 1)
        removeLineArrayItem(items.front());
}

void Sonoplexis::removeLineArrayItem(zok::LineArrayItem* item)
{
    auto* array = item ? dynamic_cast<zok::LineArray*>(item->parent()) : nullptr;
    if (!array)
        return;
    // Read before the removal, because the second question below still needs the name.
    const QString product = item->productDisplayName();
    const QString text = QStringLiteral("%1 %2 (%3) %4 \"%5\"?")
                             .arg(tr("Are you sure you want to remove item"), array->itemLabel(item), product,
                                  tr("from array"), QString::fromStdString(array->name()));
    if (showThemedMessageBox(QMessageBox::Question, tr("Remove Array Item?"), text, QMessageBox::Ok | QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return;
    // The first try passes false to take out this item alone; a false result leads to the second
    // question, and only an OK there repeats the call with true.
    if (!array->removeItemAndBelow(item, false)) {
        // The rigging would break between the neighbours; the user may take the rest
        // of the stack along.
        const QString rest = array->containsSubwoofer() ? tr("Remove all items above as well?")
                                                        : tr("Remove all items below as well?");
        if (showThemedMessageBox(QMessageBox::Question, tr("Unable to remove ") + product, rest,
                           QMessageBox::Ok | QMessageBox::Cancel, this)
            != QMessageBox::Ok)
            return;
        array->removeItemAndBelow(item, true);
    }
    // Reached after either way of removing. The user has already agreed, so the empty array goes
    // without another question, and its group too if this was the last column.
    if (array->items().empty())
        removeLineArray(array, false);
}
