/*
 * Brings the rows of the SPL models list in line with the models they point to. Each row carries
 * an untyped pointer that treeItemPointer reads back, and the caller casts it to the type that
 * belongs to that level of the tree. refreshSplModelItem updates the model's row first, then
 * prunes and updates its children, and settles the edit flag last because that depends on the
 * children left.
 */
#include "results/SplModelRows.h"

#include "acoustics/calc/SplCalcThread.h"
#include "model/Model.h"

#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>

namespace zok {

namespace {

const QString soloMarker = QStringLiteral("S");

QString markerOf(const AbstractLineArray& array)
{
    return array.isSolo() ? soloMarker : QString();
}

// A row ignores a text or check state equal to the one it shows, so writing an
// unchanged value raises no item change.
void showMember(QTreeWidgetItem& row, const AbstractLineArray& array)
{
    row.setText(0, QString::fromStdString(array.name()));
    row.setText(1, markerOf(array));
}

} // namespace

void* treeItemPointer(const QTreeWidgetItem* row)
{
    if (!row)
        return nullptr;
    // A value stored under another type is tried through QVariant's conversion; an unset or
    // unconvertible one gives null.
    QVariant value = row->data(0, Qt::UserRole);
    if (value.userType() == QMetaType::VoidStar)
        return value.value<void*>();
    return value.convert(QMetaType::VoidStar) ? value.value<void*>() : nullptr;
}

void updateSplModelItemEditable(QTreeWidgetItem* row)
{
    const Qt::ItemFlags flags = row->flags();
    const bool editable = row->childCount() > 0;
    // The exclusive or flips just the edit flag, and it runs only when the flag is wrong, because
    // setting flags also raises an item change.
    if (flags.testFlag(Qt::ItemIsEditable) != editable)
        row->setFlags(flags ^ Qt::ItemIsEditable);
}

void refreshSplModelItem(QTreeWidgetItem* row)
{
    auto* splModel = static_cast<SplCalcThread*>(treeItemPointer(row));
    if (!splModel)
        return;
    row->setCheckState(0, splModel->running ? Qt::Checked : Qt::Unchecked);

    const std::vector<AbstractLineArray*>& members = splModel->arrays();
    // A model with a single array shows that array in its own row, so child rows left from a
    // larger membership go. takeChildren hands them over, hence the delete.
    if (members.size() == 1) {
        showMember(*row, *members.front());
        qDeleteAll(row->takeChildren());
    }
    const Model* document = splModel->model();
    // With no child rows to inspect, the document's marked arrays decide the marker; otherwise the
    // loop below gathers it from the members.
    bool soloed = row->childCount() == 0 && document && !document->markedArrays().empty();
    // The index advances only past a child that stays, since removing one moves the next into its
    // place.
    for (int index = 0; index < row->childCount();) {
        QTreeWidgetItem* child = row->child(index);
        const void* pointer = treeItemPointer(child);
        // The child's pointer is compared but not followed, because the array it names may have
        // left the model and been destroyed.
        const auto member = std::find_if(members.begin(), members.end(), [pointer](const AbstractLineArray* array) {
            return static_cast<const void*>(array) == pointer;
        });
        if (member == members.end()) {
            delete row->takeChild(index);
            continue;
        }
        showMember(*child, **member);
        soloed = soloed || (*member)->isSolo();
        ++index;
    }
    // For a single array showMember has already written this column.
    if (members.size() != 1)
        row->setText(1, soloed ? soloMarker : QString());
    updateSplModelItemEditable(row);
}

} // namespace zok
