#pragma once

#include "network/SelfRecognizedArray.h"

#include <QMetaType>
#include <QStandardItemModel>
#include <QTreeView>

namespace zok {

// The item data roles of the online-devices tree.
namespace deviceroles {
// "DID:" and a Dante device's id, or "PID:" and an amplifier's key.
constexpr int key = Qt::UserRole + 1;
// A copy of the recognised array the row stands for.
constexpr int array = Qt::UserRole + 2;
// The text "Mixed": the array's loudspeakers are of more than one product.
constexpr int mixed = Qt::UserRole + 3;
} // namespace deviceroles

inline const QString mixedArrayText = QStringLiteral("Mixed");

// Registers the type under its name once; its id.
int registerSelfRecognizedArrayMetaType();

// The tree of the online devices: a press starts from an empty selection, so pressing
// the selected row again tells the selection once more.
class SelTreeView : public QTreeView
{
    Q_OBJECT

public:
    using QTreeView::QTreeView;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The rows of the online-devices tree; one dragged row gives its drag data.
class DeviceListModel : public QStandardItemModel
{
    Q_OBJECT

public:
    using QStandardItemModel::QStandardItemModel;

    // Null unless exactly one index with an item: an array row gives its array (and
    // whether it is mixed), a device row its key as text; any other row gives none.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
};

} // namespace zok

Q_DECLARE_METATYPE(zok::SelfRecognizedArray)
