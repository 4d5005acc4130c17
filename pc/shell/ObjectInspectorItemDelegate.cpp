/*
 * Painting a cell also switches its button strip on or off, before the base class draws the cell.
 */
#include "shell/ObjectInspectorItemDelegate.h"

#include <QAbstractItemView>
#include <QCursor>

ObjectInspectorItemDelegate::ObjectInspectorItemDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), view(view)
{
}

void ObjectInspectorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (QWidget* strip = view->indexWidget(index)) {
        const bool overRow = option.state.testFlag(QStyle::State_MouseOver);
        // The cursor is tested as well, since the strip is a widget lying over the cell and the
        // row need not count as hovered while the mouse is on it.
        strip->setEnabled(overRow || strip->rect().contains(strip->mapFromGlobal(QCursor::pos())));
    }
    QStyledItemDelegate::paint(painter, option, index);
}
