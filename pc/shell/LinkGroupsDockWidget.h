#pragma once

#include <QObject>

class QDockWidget;
class QTreeWidget;

namespace zok {
class Model;
}

// The link-groups dock ("Link Groups") from its form. This form of it lists the
// document's link groups by number and name; it edits nothing yet.
class LinkGroupsDockWidget : public QObject
{
    Q_OBJECT

public:
    explicit LinkGroupsDockWidget(QWidget* mainWindow);

    QDockWidget* dockWidget() const { return dockWidget_; }

public slots:
    void setModel(zok::Model* model);

private:
    QDockWidget* dockWidget_;
    QTreeWidget* treeWidget_ = nullptr;
};
