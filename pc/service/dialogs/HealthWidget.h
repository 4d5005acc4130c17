#pragma once

#include "core/SelectionListener.h"
#include "service/services/SystemHealth.h"

#include <QColor>
#include <QWidget>

#include <algorithm>
#include <vector>

class QLabel;

namespace zok {

namespace node {
class BaseNode;
}

// The colours shared by the health cells and the system tile: exactly 1 green, below
// the amber floor red, amber between.
QColor healthColour(float value);
// The light end of a health gradient.
QColor healthTint(const QColor& colour);

// A widget of the health tree that hears when a module below it stops answering
// fully, or answers fully again. By default the news climbs to the parent widget.
class HealthStateChangeNotify
{
public:
    virtual ~HealthStateChangeNotify() = default;

    // The parent widget's notifier; null without one.
    virtual HealthStateChangeNotify* parentNotify();
    virtual void healthStateChanged(bool below);

protected:
    // The widget this notifier is.
    virtual QWidget* notifyWidget() = 0;
};

// One coloured cell: a name, a colour for the health value, a bar at the bottom
// that tells whether the module answers, and an icon once something was excluded.
class HealthWidget : public QWidget, public HealthStateChangeNotify
{
    Q_OBJECT

public:
    HealthWidget(QWidget* parent, const QString& text);

    // Bold, centred text: the cell above a column or an array.
    void makeHeader();
    void setText(const QString& text);
    QString text() const;
    // Each repaints when the value changes.
    void setHealth(float value);
    void setAnswering(bool answering);
    void setHealedIconVisible(bool visible);
    float health() const { return health_; }
    bool answering() const { return answering_; }
    float responsiveness() const { return responsiveness_; }
    bool healedIconShown() const;

public slots:
    void setWarningsHidden(bool hidden);
    bool warningsHidden() const { return warningsHidden_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QWidget* notifyWidget() override { return this; }

    QLabel* textLabel;
    QLabel* healedIcon;
    bool answering_ = true;
    float health_ = 0.0f;
    float responsiveness_ = 1.0f;
    bool warningsHidden_ = false;
};

// The cell of one module, bound to its place in the design.
class ModuleHealthWidget : public HealthWidget, public SelectionListener
{
    Q_OBJECT

public:
    ModuleHealthWidget(QWidget* parent, const QString& text);

    void setHealth(const ModuleHealth& module);
    void selectionChanged(int kind, node::BaseNode* changed) override;
    bool isSelectedCell() const { return selected; }

    node::BaseNode* node = nullptr;

public slots:
    void handleCustomContextMenu(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool selected = false;
};

// Shared by the cells, columns and arrays: a press selects the node alone, a right
// click runs the node's context menu, a selection change repaints when the node's
// own state changed.
void selectHealthNode(node::BaseNode* node);
void runHealthContextMenu(QWidget* widget, node::BaseNode* node, const QPoint& pos);
bool refreshHealthSelection(QWidget* widget, node::BaseNode* node, bool& selected);

// Widgets in the design's order: by place among the parent's children, a subwoofer
// column's items from its last child. Widgets without a place keep their order.
template <class Widget>
void sortByDesignOrder(std::vector<Widget*>& widgets);
bool healthNodeBefore(node::BaseNode* a, node::BaseNode* b);

template <class Widget>
void sortByDesignOrder(std::vector<Widget*>& widgets)
{
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](Widget* a, Widget* b) { return healthNodeBefore(a->node, b->node); });
}

} // namespace zok
