/*
 * Paints a cell that holds a whole number as a progress bar with its percentage, and with an
 * optional note from NoteRole at the left. The second delegate keeps such cells from being edited.
 */
#include "shell/services/ProgressItemDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace {

constexpr int progressMaximum = 100;

} // namespace

ProgressItemDelegate::ProgressItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ProgressItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    bool isNumber = false;
    const int progress = index.data(Qt::DisplayRole).toInt(&isNumber);
    // Other cells keep the plain painting done above.
    if (!isNumber)
        return;
    const QString note = index.data(NoteRole).toString();

    QStyleOptionProgressBar bar;
    bar.rect = option.rect;
    bar.minimum = 0;
    bar.maximum = progressMaximum;
    bar.progress = progress;
    bar.text = QStringLiteral("%1%").arg(progress);
    bar.textVisible = true;
    // Moves the percentage to the right edge, which frees the left for the note.
    if (!note.isEmpty())
        bar.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);

    if (note.isEmpty())
        return;
    QRect noteRect = option.rect;
    // Ends the note's rectangle short of the percentage. The note is drawn after the bar, which
    // would otherwise cover it.
    noteRect.setRight(noteRect.right() - option.fontMetrics.horizontalAdvance(QLatin1String(percentageRoom)));
    painter->drawText(noteRect, Qt::AlignLeft | Qt::AlignVCenter, QLatin1Char(' ') + note);
}

QWidget* NoEditProgressItemDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Without an editor widget the view opens no editing for the cell.
    return nullptr;
}
