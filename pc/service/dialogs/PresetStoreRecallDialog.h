#pragma once

#include <QDialog>
#include <QList>

#include <vector>

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace zok {

class AbstractLineArray;
class DanteDevice;
class Model;
class NetworkDanteDevice;

// Asks which arrays of a document a preset store or recall takes part with: in
// store mode the preset's name (every listed array takes part), in recall mode the
// arrays to recall.
class PresetStoreRecallDialog : public QDialog
{
    Q_OBJECT

public:
    PresetStoreRecallDialog(QWidget* parent, bool recallMode, Model* model,
                            const std::vector<AbstractLineArray*>& preselected = {});

    void buildUi();
    // The arrays of the selected rows, in row order.
    std::vector<AbstractLineArray*> selectedArrays() const;
    // The bindings of the selected arrays with their online governor modules, in
    // step; true when some module is not online with governor specifics.
    bool selectedDevices(QList<NetworkDanteDevice*>& bindings, QList<DanteDevice*>& devices) const;

    QLineEdit* nameEdit = nullptr;
    QTreeWidget* arrayTree = nullptr;

private:
    bool recallMode;
    QLabel* nameLabel = nullptr;
    QLabel* promptLabel = nullptr;
    std::vector<AbstractLineArray*> preselected;
    Model* model;
};

} // namespace zok
