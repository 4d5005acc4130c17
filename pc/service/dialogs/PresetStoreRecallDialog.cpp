/*
 * Builds one dialog for both modes and turns its row selection back into arrays and modules.
 * buildUi creates the name field and the array tree whatever the mode and then hides the half not
 * needed, so the tree's selection can be read in store mode too. The rows carry array pointers,
 * which the two query methods read once the dialog is accepted, so the model's arrays must still
 * exist then. Modules are looked up in DanteManager at the time of the query, not when the rows
 * are built.
 */
#include "service/dialogs/PresetStoreRecallDialog.h"

#include "core/BaseNode.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "model/AbstractLineArray.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "service/PresetArrays.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

namespace {

constexpr int nameEditChars = 24;

// A row carries its array as a node pointer.
AbstractLineArray* arrayOf(const QTreeWidgetItem* row)
{
    // The void pointer must be cast back to BaseNode, the type it was stored as in buildUi, before
    // the dynamic_cast goes on to the array; a direct cast to AbstractLineArray could give a wrong
    // address. The result is null when the row holds no pointer.
    return dynamic_cast<AbstractLineArray*>(static_cast<node::BaseNode*>(row->data(0, Qt::UserRole).value<void*>()));
}

} // namespace

PresetStoreRecallDialog::PresetStoreRecallDialog(QWidget* parent, bool recallMode, Model* model,
                                                 const std::vector<AbstractLineArray*>& preselected)
    : QDialog(parent), recallMode(recallMode), preselected(preselected), model(model)
{
    prepareDialogWindow(this, theme::darkTitleBar);
    buildUi();
}

void PresetStoreRecallDialog::buildUi()
{
    // Widgets are made on the first call; a later call reuses them, refills the tree and resets
    // the selection to the preselected arrays.
    if (!layout()) {
        auto* column = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        nameLabel = new QLabel(tr("Preset Name:"), this);
        nameLabel->setObjectName(QStringLiteral("nameLabel"));
        nameEdit = new QLineEdit(this);
        nameEdit->setObjectName(QStringLiteral("nameEdit"));
        // Room for a name of some words.
        nameEdit->setMinimumWidth(nameEdit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * nameEditChars);
        row->addWidget(nameLabel);
        row->addWidget(nameEdit);
        column->addLayout(row);
        promptLabel = new QLabel(this);
        promptLabel->setObjectName(QStringLiteral("promptLabel"));
        column->addWidget(promptLabel);
        arrayTree = new QTreeWidget(this);
        arrayTree->setObjectName(QStringLiteral("arrayTree"));
        column->addWidget(arrayTree);
        column->addItem(new QSpacerItem(20, 40, QSizePolicy::Expanding, QSizePolicy::Expanding));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        column->addWidget(buttons);
    }
    promptLabel->setText(recallMode ? tr("Select the arrays to recall for this preset:")
                                    : tr("Select the arrays to store for this preset:"));
    arrayTree->clear();
    arrayTree->setHeaderHidden(true);
    arrayTree->setSelectionMode(QAbstractItemView::MultiSelection);
    if (model) {
        for (AbstractLineArray* array : presetCandidateArrays(model)) {
            if (arrayDeviceBindings(array).empty())
                continue;
            auto* row = new QTreeWidgetItem(arrayTree, {QString::fromStdString(array->name())});
            row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(static_cast<node::BaseNode*>(array))));
            row->setExpanded(true);
            const bool chosen = std::find(preselected.begin(), preselected.end(), array) != preselected.end();
            row->setSelected(chosen);
        }
    }
    // With nothing preselected all rows start selected, which is how store mode takes in the
    // arrays of its hidden tree. The test is on the passed list, not on the rows: if the list
    // holds just an array that got no row, nothing is selected.
    if (preselected.empty())
        for (int i = 0; i < arrayTree->topLevelItemCount(); ++i)
            arrayTree->topLevelItem(i)->setSelected(true);
    nameLabel->setVisible(!recallMode);
    nameEdit->setVisible(!recallMode);
    promptLabel->setVisible(recallMode);
    arrayTree->setVisible(recallMode);
}

std::vector<AbstractLineArray*> PresetStoreRecallDialog::selectedArrays() const
{
    std::vector<AbstractLineArray*> arrays;
    for (int i = 0; i < arrayTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = arrayTree->topLevelItem(i);
        if (!row->isSelected())
            continue;
        if (auto* array = arrayOf(row))
            arrays.push_back(array);
    }
    return arrays;
}

// Appends to both lists together, so bindings[i] belongs to devices[i]; the lists are not cleared
// first. A module that is not found is skipped and the rest still collected: three modules with
// one offline give two pairs and true. With no row selected the result is false and the lists gain
// nothing, so callers test for an empty list as well.
bool PresetStoreRecallDialog::selectedDevices(QList<NetworkDanteDevice*>& bindings, QList<DanteDevice*>& devices) const
{
    bool missing = false;
    DanteManager* dante = DanteManager::instance();
    for (int i = 0; i < arrayTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = arrayTree->topLevelItem(i);
        if (!row->isSelected())
            continue;
        auto* array = arrayOf(row);
        if (!array) {
            missing = true;
            continue;
        }
        for (NetworkDanteDevice* binding : arrayDeviceBindings(array)) {
            DanteDevice* device = dante ? dante->findDeviceById(binding->id()) : nullptr;
            // This check is what lets PresetWidget::store cast the specifics statically.
            if (!device || !dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics())) {
                missing = true;
                continue;
            }
            bindings.append(binding);
            devices.append(device);
        }
    }
    return missing;
}

} // namespace zok
