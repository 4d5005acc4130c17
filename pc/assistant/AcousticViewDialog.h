#pragma once

#include "core/BaseNode.h"

#include <QDialog>

namespace zok {

class AcousticView;
class Equalizer;
class LineArray;
class LineArrayGroup;
class LineArrayItem;
class ZoneEqualizer;

// The window of one equalizer's processing panel. It follows the document: the
// title tracks the array and product names, and it closes once its node, its
// equalizer or anything above them is removed, or the document closes.
class AcousticViewDialog : public QDialog, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    AcousticViewDialog(node::BaseNode* node, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~AcousticViewDialog() override;

    AcousticView* panel() const { return panel_; }
    Equalizer* equalizer() const { return equalizer_; }
    node::BaseNode* currentNode() const { return currentNode_; }
    void setCurrentNode(node::BaseNode* node) { currentNode_ = node; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;

    // The equalizer a design node's processing edits; null for a node without one.
    static Equalizer* equalizerOf(node::BaseNode* node);

public slots:
    void selectedFilterChanged(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateTitle();
    // Stops every use of the document and closes; the deletion follows.
    void closeForGoneNode(bool equalizerAlive);
    void stopListening();

    node::BaseNode* node_ = nullptr;
    node::BaseNode* currentNode_ = nullptr;
    LineArrayItem* item_ = nullptr;
    LineArray* array_ = nullptr;
    LineArrayGroup* group_ = nullptr;
    ZoneEqualizer* zoneEqualizer_ = nullptr;
    Equalizer* equalizer_ = nullptr;
    // The document's root, whose listeners hear the removal of any node in it.
    node::BaseNode* root_ = nullptr;
    AcousticView* panel_ = nullptr;
};

// The dialog that shows the node's equalizer: the open one, now standing for the
// node, or a new non-modal one. Null for a node without an equalizer.
AcousticViewDialog* openProcessingDialog(node::BaseNode* node, QWidget* parent);
// The processing dialogs open now, oldest first.
const std::vector<AcousticViewDialog*>& openProcessingDialogs();

} // namespace zok
