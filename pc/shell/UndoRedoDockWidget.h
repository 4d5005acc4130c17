#pragma once

#include <QDockWidget>

class QTableWidget;

namespace zok {
class UndoRedoManager;
}

// The undo history dock ("Undo/Redo Manager"): the snapshots the undo manager holds,
// newest first, with their number, when they were taken and the changes that made
// them; the current one is bold.
class UndoRedoDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    UndoRedoDockWidget(QWidget* mainWindow, zok::UndoRedoManager* undoManager);

    QTableWidget* table() const { return table_; }

public slots:
    void undoRedoChange();

private:
    zok::UndoRedoManager* undoManager_;
    QTableWidget* table_;
};
