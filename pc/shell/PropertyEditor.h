#pragma once

#include "core/SelectionListener.h"

#include <QObject>

class QLabel;
class QWidget;

namespace zok {
class Model;
}

// The property editor in its dock. This form of it names the selected document
// node; it edits no properties yet.
class PropertyEditor : public QObject, public zok::SelectionListener
{
    Q_OBJECT

public:
    explicit PropertyEditor(QWidget* dock);

    void selectionChanged(int kind, zok::node::BaseNode* node) override;
    QString shownText() const;

public slots:
    void setModel(zok::Model* model);

private:
    QLabel* label_;
};
