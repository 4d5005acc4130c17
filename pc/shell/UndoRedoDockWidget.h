#pragma once

#include "acoustics/undo/UndoRedoManager.h"

#include <QDateTime>
#include <QDockWidget>
#include <QPointer>

class QTableWidget;

// The undo history dock ("Undo/Redo Manager"): the snapshots the undo manager holds,
// newest first, with their number, how long ago they were taken and the changes
// that made them; the current one is bold. A double click makes a row's snapshot
// current in one step, however far back or ahead it lies.
class UndoRedoDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    enum Column { NumberColumn = 0, TimeColumn = 1, DescriptionColumn = 2, ColumnCount = 3 };
    // The ages are refreshed this often, whether or not anything changed.
    static constexpr int ageRefreshMs = 30000;

    UndoRedoDockWidget(QWidget* mainWindow, zok::UndoRedoManager* undoManager);

    QTableWidget* table() const { return table_; }

    // How long ago, in words: whole calendar days first, then hours, minutes and
    // seconds.
    static QString ageText(const QDateTime& taken, const QDateTime& now);
    // The snapshot's change descriptions joined by ", ", each left out when the
    // text so far already holds it.
    static QString changeDescription(const zok::UndoRedoManager::Snapshot& snapshot);

public slots:
    void setupUI();
    void undoRedoChange();
    void handleCellDoubleClicked(int row, int column);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // The manager goes before the window's docks when the window closes.
    QPointer<zok::UndoRedoManager> undoManager_;
    QTableWidget* table_;
};
