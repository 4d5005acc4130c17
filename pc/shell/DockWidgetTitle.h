#pragma once

#include <QColor>
#include <QWidget>

class QDockWidget;
class QToolButton;

// The title bar of a dock while the program's own palette is in force: the dock's
// title on a coloured strip, then a button that floats the dock and one that
// closes it.
class DockWidgetTitle : public QWidget
{
    Q_OBJECT

public:
    DockWidgetTitle(const QString& title, QDockWidget* dock, const QColor& text, const QColor& background);

public slots:
    void onUndockClicked();
    void onClose();
    void onTopLevelChanged(bool floating);

private:
    QDockWidget* dock;
    QToolButton* undockButton;
};
