#pragma once

#include "service/dialogs/HealthWidget.h"

class QGridLayout;
class QVBoxLayout;

namespace zok {

class LineArray;

// One column: a header cell above one cell per module, in the design's order.
class ColumnHealthWidget : public QWidget, public SelectionListener, public HealthStateChangeNotify
{
    Q_OBJECT

public:
    ColumnHealthWidget(QWidget* parent, LineArray* column);

    void setHealth(const ColumnHealth& column);
    void setWarningsHidden(bool hidden);
    void selectionChanged(int kind, node::BaseNode* changed) override;
    HealthWidget* headerCell() const { return header; }
    // In the shown order.
    const std::vector<ModuleHealthWidget*>& moduleCells() const { return cells; }

    node::BaseNode* node;

public slots:
    void handleCustomContextMenu(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QWidget* notifyWidget() override { return this; }

private:
    QVBoxLayout* layout;
    HealthWidget* header;
    std::vector<ModuleHealthWidget*> cells;
    bool selected = false;
};

// One array group, or the entry of all columns outside a group (no node, no
// header): its columns in a grid of the group's rows.
class ArrayHealthWidget : public QWidget, public SelectionListener, public HealthStateChangeNotify
{
    Q_OBJECT

public:
    ArrayHealthWidget(QWidget* parent, node::BaseNode* array);

    void setHealth(const ArrayHealth& array);
    void setWarningsHidden(bool hidden);
    void selectionChanged(int kind, node::BaseNode* changed) override;
    HealthWidget* headerCell() const { return header; }
    const std::vector<ColumnHealthWidget*>& columnWidgets() const { return columns; }
    QGridLayout* columnGrid() const { return grid; }

    node::BaseNode* node;

public slots:
    void handleCustomContextMenu(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QWidget* notifyWidget() override { return this; }

private:
    void layOutColumns();

    QGridLayout* grid = nullptr;
    QVBoxLayout* layout;
    HealthWidget* header;
    std::vector<ColumnHealthWidget*> columns;
    bool selected = false;
};

// The row of all arrays of the system.
class ArraysHealthWidget : public QWidget, public HealthStateChangeNotify
{
    Q_OBJECT

public:
    explicit ArraysHealthWidget(QWidget* parent);

    void setHealth(const SystemHealth& system);
    // The first ancestor that hears, through the scroll area's viewport.
    HealthStateChangeNotify* parentNotify() override;
    const std::vector<ArrayHealthWidget*>& arrayWidgets() const { return arrays; }

protected:
    QWidget* notifyWidget() override { return this; }

private:
    QGridLayout* grid;
    std::vector<ArrayHealthWidget*> arrays;
};

} // namespace zok
