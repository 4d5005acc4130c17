#include "shell/UndoRedoDockWidget.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int numberColumnWidth = 25;
constexpr int timeColumnWidth = 100;
// What a cell needs beside its text: the style's margins and the grid line.
constexpr int cellPadding = 12;
constexpr int secondsPerHour = 3600;
constexpr int secondsPerMinute = 60;

} // namespace

UndoRedoDockWidget::UndoRedoDockWidget(QWidget* mainWindow, zok::UndoRedoManager* undoManager)
    : QDockWidget(mainWindow), undoManager_(undoManager), table_(new QTableWidget(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("UndoRedoDockWidget"));
    setWindowTitle(tr("Undo/Redo Manager"));
    table_->setHorizontalHeaderLabels({tr("#"), tr("Time"), tr("Change Description")});
    // The style's least section would widen the narrow "#" column.
    table_->horizontalHeader()->setMinimumSectionSize(numberColumnWidth);
    table_->setColumnWidth(NumberColumn, numberColumnWidth);
    // Wide enough for the longest age in the table's bold font, which may be larger
    // than the one the width was chosen for.
    QFont bold = table_->font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    int ageWidth = 0;
    for (const QString& age : {tr("%1 minutes ago").arg(59), tr("%1 seconds ago").arg(59), tr("%1 hours ago").arg(23)})
        ageWidth = std::max(ageWidth, metrics.horizontalAdvance(age) + cellPadding);
    table_->setColumnWidth(TimeColumn, std::max(timeColumnWidth, ageWidth));
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    if (undoManager_) {
        connect(undoManager_, &zok::UndoRedoManager::undoAvailable, this, &UndoRedoDockWidget::undoRedoChange);
        connect(undoManager_, &zok::UndoRedoManager::redoAvailable, this, &UndoRedoDockWidget::undoRedoChange);
    }
    connect(table_, &QTableWidget::cellDoubleClicked, this, &UndoRedoDockWidget::handleCellDoubleClicked);
    setWidget(table_);
    startTimer(ageRefreshMs, Qt::CoarseTimer);
}

QString UndoRedoDockWidget::ageText(const QDateTime& taken, const QDateTime& now)
{
    const qint64 days = taken.daysTo(now);
    const qint64 seconds = taken.secsTo(now);
    const qint64 hours = seconds / secondsPerHour;
    const qint64 minutes = seconds / secondsPerMinute;
    if (days >= 2)
        return tr("%1 days ago").arg(days);
    if (days == 1)
        return tr("%1 day ago").arg(days);
    if (hours >= 2)
        return tr("%1 hours ago").arg(hours);
    if (hours == 1)
        return tr("%1 hour ago").arg(hours);
    if (minutes >= 2)
        return tr("%1 minutes ago").arg(minutes);
    if (minutes == 1)
        return tr("%1 minute ago").arg(minutes);
    if (seconds < 2)
        return tr("%1 second ago").arg(seconds);
    return tr("%1 seconds ago").arg(seconds);
}

QString UndoRedoDockWidget::changeDescription(const zok::UndoRedoManager::Snapshot& snapshot)
{
    QString text;
    for (const zok::UndoRedoManager::Change& change : snapshot.changes) {
        const QString description = QString::fromStdString(change.description);
        if (text.contains(description))
            continue;
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += description;
    }
    return text;
}

void UndoRedoDockWidget::setupUI()
{
    undoRedoChange();
}

void UndoRedoDockWidget::timerEvent(QTimerEvent*)
{
    undoRedoChange();
}

void UndoRedoDockWidget::undoRedoChange()
{
    table_->clearContents();
    if (!undoManager_) {
        table_->setRowCount(0);
        return;
    }
    const auto& snapshots = undoManager_->snapshots();
    const int count = int(snapshots.size());
    const int current = undoManager_->index();
    const QDateTime now = QDateTime::currentDateTime();
    table_->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const int index = count - 1 - row;
        const zok::UndoRedoManager::Snapshot& snapshot = *snapshots[size_t(index)];
        const QString texts[ColumnCount] = {QString::number(index + 1), ageText(snapshot.taken, now),
                                            changeDescription(snapshot)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* cell = new QTableWidgetItem(texts[column]);
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (index == current) {
                QFont bold = cell->font();
                bold.setWeight(QFont::Bold);
                cell->setFont(bold);
            }
            table_->setItem(row, column, cell);
        }
    }
}

void UndoRedoDockWidget::handleCellDoubleClicked(int row, int)
{
    const QTableWidgetItem* number = table_->item(row, NumberColumn);
    if (!undoManager_ || !number)
        return;
    bool read = false;
    const int position = number->text().toInt(&read) - 1;
    if (read && position != undoManager_->index() && position >= 0 && position < int(undoManager_->snapshots().size()))
        undoManager_->jumpTo(position);
}
