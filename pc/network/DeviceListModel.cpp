/*
 * Turns one dragged tree row into drag data, reading only the item's data roles. The array role is
 * tried before the key role, so a row that has both is dragged as an array.
 */
#include "network/DeviceListModel.h"

#include "network/DeviceLibraryMimeData.h"

namespace zok {

int registerSelfRecognizedArrayMetaType()
{
    // The static local registers on the first call; later calls return the same id.
    static const int id = qRegisterMetaType<SelfRecognizedArray>("SelfRecognizedArray");
    return id;
}

void SelTreeView::mousePressEvent(QMouseEvent* event)
{
    clearSelection();
    QTreeView::mousePressEvent(event);
}

QMimeData* DeviceListModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.size() != 1)
        return nullptr;
    const QStandardItem* item = itemFromIndex(indexes.front());
    if (!item)
        return nullptr;
    const QVariant array = item->data(deviceroles::array);
    if (array.isValid()) {
        auto* mime = new DeviceLibraryMimeData;
        // A value stored under another type is still accepted if it converts; otherwise the array
        // stays default while hasArray is set.
        if (array.userType() == registerSelfRecognizedArrayMetaType())
            mime->array = array.value<SelfRecognizedArray>();
        else if (QVariant converted = array; converted.convert(registerSelfRecognizedArrayMetaType()))
            mime->array = converted.value<SelfRecognizedArray>();
        mime->hasArray = true;
        mime->mixed = item->data(deviceroles::mixed).toString() == mixedArrayText;
        return mime;
    }
    const QVariant key = item->data(deviceroles::key);
    if (!key.isValid())
        return nullptr;
    // The stored key already has its prefix, so it becomes the text unchanged.
    auto* mime = new DeviceLibraryMimeData;
    mime->setText(key.toString());
    return mime;
}

} // namespace zok
