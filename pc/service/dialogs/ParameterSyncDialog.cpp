#include "service/dialogs/ParameterSyncDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zok {

namespace {

constexpr int syncDialogWidth = 869;
constexpr int syncDialogHeight = 429;
constexpr int sectionWidth = 225;

} // namespace

ParameterSyncDialog::ParameterSyncDialog(QWidget* parentWidget, Model* model)
    : QObject(parentWidget), model_(model), dialog_(new QDialog(parentWidget))
{
    prepareDialogWindow(dialog_, theme::darkTitleBar);
    dialog_->setWindowTitle(tr("Parameter Sync"));
    dialog_->resize(syncDialogWidth, syncDialogHeight);
    dialog_->setModal(true);
    auto* layout = new QVBoxLayout(dialog_);
    tree_ = new QTreeWidget(dialog_);
    tree_->setObjectName(QStringLiteral("treeDevices"));
    tree_->setHeaderLabels({tr("Name"), tr("Model"), tr("Device Status")});
    tree_->setAlternatingRowColors(true);
    tree_->header()->setDefaultSectionSize(sectionWidth);
    tree_->header()->setStretchLastSection(true);
    layout->addWidget(tree_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Retry, dialog_);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Retry)->setEnabled(false);
    connect(buttons, &QDialogButtonBox::rejected, dialog_, &QDialog::reject);
    layout->addWidget(buttons);
}

ParameterSyncDialog::~ParameterSyncDialog()
{
    delete dialog_;
}

bool ParameterSyncDialog::populate()
{
    if (!uploadAtOnce_)
        if (auto* buttons = dialog_->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            for (const QString& text : {tr("Upload"), tr("Check Status Details")})
                buttons->addButton(text, QDialogButtonBox::ActionRole)->setEnabled(false);
    fillTree();
    dialog_->exec();
    return allSucceeded_;
}

void ParameterSyncDialog::fillTree()
{
    tree_->clear();
    if (!model_)
        return;
    std::vector<LineArray*> arrays;
    for (AbstractLineArray* entry : model_->arrays()) {
        if (auto* group = dynamic_cast<LineArrayGroup*>(entry))
            for (LineArray* column : group->columns())
                arrays.push_back(column);
        else if (auto* array = dynamic_cast<LineArray*>(entry))
            arrays.push_back(array);
    }
    for (LineArray* array : arrays) {
        auto* row = new QTreeWidgetItem(tree_, {QString::fromStdString(array->name())});
        for (const LineArrayItem* item : array->items())
            if (const NetworkDanteDevice* binding = item->networkDevice(); binding && binding->hasDevice())
                new QTreeWidgetItem(row, {QString::fromStdString(binding->name()), QString(), QString()});
        row->setExpanded(true);
    }
}

} // namespace zok
