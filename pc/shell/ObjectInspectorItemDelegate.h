#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class QAbstractItemView;

// Carries the button strip of one row of the project explorer.
class ToolButtonContainerWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// Paints the strip column of the project explorer. The strips are made disabled and
// come alive only while the mouse is over their row or the strip itself, so that a
// click on a row's buttons is always meant for that row.
class ObjectInspectorItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ObjectInspectorItemDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemView* view;
};
