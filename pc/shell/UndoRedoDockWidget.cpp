#include "shell/UndoRedoDockWidget.h"

#include "acoustics/undo/UndoRedoManager.h"

#include <QHeaderView>
#include <QTableWidget>

UndoRedoDockWidget::UndoRedoDockWidget(QWidget* mainWindow, zok::UndoRedoManager* undoManager)
    : QDockWidget(mainWindow), undoManager_(undoManager), table_(new QTableWidget(0, 3, this))
{
    setObjectName(QStringLiteral("UndoRedoDockWidget"));
    setWindowTitle(tr("Undo/Redo Manager"));
    table_->setHorizontalHeaderLabels({tr("#"), tr("Time"), tr("Change Description")});
    table_->setColumnWidth(0, 25);
    table_->setColumnWidth(1, 100);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWidget(table_);
    if (undoManager_) {
        connect(undoManager_, &zok::UndoRedoManager::undoAvailable, this, &UndoRedoDockWidget::undoRedoChange);
        connect(undoManager_, &zok::UndoRedoManager::redoAvailable, this, &UndoRedoDockWidget::undoRedoChange);
    }
}

void UndoRedoDockWidget::undoRedoChange()
{
    const auto& snapshots = undoManager_->snapshots();
    const int count = int(snapshots.size());
    table_->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const int index = count - 1 - row;
        const QString texts[] = {QString::number(index + 1), snapshots[size_t(index)]->taken.toString(Qt::ISODate),
                                 snapshots[size_t(index)]->changeText()};
        for (int column = 0; column < 3; ++column) {
            auto* cell = new QTableWidgetItem(texts[column]);
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (index == undoManager_->index()) {
                QFont bold = cell->font();
                bold.setWeight(QFont::Bold);
                cell->setFont(bold);
            }
            table_->setItem(row, column, cell);
        }
    }
}
