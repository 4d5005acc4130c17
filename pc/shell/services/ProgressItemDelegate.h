#pragma once

#include <QStyledItemDelegate>

// A cell drawn as a progress bar: the display value is the progress in percent (text
// that reads as a whole number counts), and an optional note (NoteRole) is written
// inside the bar from the left, the percentage then kept at the right.
class ProgressItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int NoteRole = Qt::UserRole + 1;
    // The room the percentage keeps at the right of a bar with a note.
    static constexpr const char* percentageRoom = "888 %";

    explicit ProgressItemDelegate(QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The same bar in a cell that cannot be edited.
class NoEditProgressItemDelegate : public ProgressItemDelegate
{
    Q_OBJECT

public:
    using ProgressItemDelegate::ProgressItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
