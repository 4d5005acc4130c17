#pragma once

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <QObject>
#include <QVariant>

#include <memory>

class ModelViewModelObjectFactory;
class QtProperty;
class QWidget;

namespace zok {
class Model;
}

// The property dock: the rows of the selected design objects, read from and
// written to the document through a view-model object, with a small curve view of
// the equalizer above them for a single node that has one. It knows no kind of
// node and holds no document data; the selection and the settings rebuild the
// rows, and the document's notices refresh their values 200 ms after the last.
class PropertyEditor : public QObject, public zok::node::BaseNode::Listener, public zok::SelectionListener
{
    Q_OBJECT

public:
    // The host is the property dock, or any widget that takes the editor's rows.
    explicit PropertyEditor(QWidget* host);
    ~PropertyEditor() override;

    QWidget* host() const { return host_; }
    // Where the view models come from; adaptors added to it show further kinds of
    // node.
    ModelViewModelObjectFactory& viewModelFactory();

    void nodeChanged(const zok::node::BaseNode::Notice& notice) override;
    // Display-only notices too: they bring the values computed for a node, such as
    // a microphone's level, which its rows show.
    bool acceptsFlags(int flags) const override;
    void selectionChanged(int kind, zok::node::BaseNode* node) override;

public slots:
    void setModel(zok::Model* model);
    // Sets the row's value on the view-model property of the row's name.
    void updateModelValueFromView(QtProperty* property, const QVariant& value);

private:
    class PrivateImpl;

    QWidget* const host_;
    zok::Model* document_ = nullptr;
    std::unique_ptr<PrivateImpl> impl_;
};
