#include "service/dialogs/DanteConfigDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "service/dialogs/DanteConfigDialogWorker.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QSignalBlocker>

namespace zok {

namespace {

const QString danteConfigFormPath = QStringLiteral(":/sonoplexisUiFiles/dialogs/danteConfigDialog/danteConfigDialog.ui");
constexpr int interfaceSlots = 2;

} // namespace

DanteConfigDialog::DanteConfigDialog(QWidget* parent)
{
    QWidget* loaded = loadForm(danteConfigFormPath, parent);
    form_ = qobject_cast<QDialog*>(loaded);
    if (!form_) {
        delete loaded;
        form_ = new QDialog(parent);
    }
    prepareDialogWindow(form_, theme::darkTitleBar);
    comboBoxPrimary_ = form_->findChild<QComboBox*>(QStringLiteral("comboBoxPrimary"));
    comboBoxSecondary_ = form_->findChild<QComboBox*>(QStringLiteral("comboBoxSecondary"));
    labelSecondary_ = form_->findChild<QLabel*>(QStringLiteral("labelSecondary"));
    for (QComboBox* combo : {comboBoxPrimary_, comboBoxSecondary_}) {
        if (combo)
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &DanteConfigDialog::comboIndexChanged);
    }
    refreshCombos(true);
    connect(this, &DanteConfigDialog::availableInterfacesChanged, this,
            &DanteConfigDialog::handleAvailableInterfacesChanged);
    connect(this, &DanteConfigDialog::configChanged, this, &DanteConfigDialog::handleConfigChanged);
    worker_ = new PrivateImpl(this);
    worker_->start(QThread::InheritPriority);
}

DanteConfigDialog::~DanteConfigDialog()
{
    delete form_;
    form_ = nullptr;
    comboBoxPrimary_ = comboBoxSecondary_ = nullptr;
    labelSecondary_ = nullptr;
    delete worker_;
}

bool DanteConfigDialog::exec()
{
    if (form_->exec() != QDialog::Accepted)
        return false;
    const QStringList selection = currentSelection();
    // Both sides as the interface list reads them, so that a secondary shown
    // as "None" for an empty slot is no change.
    if (chosenInterfaces(selection) != chosenInterfaces(currentConfig_))
        worker_->setPendingConfig(selection);
    return true;
}

QStringList DanteConfigDialog::currentSelection() const
{
    if (!comboBoxPrimary_ || !comboBoxSecondary_)
        return {};
    return {comboBoxPrimary_->currentText(), comboBoxSecondary_->currentText()};
}

QStringList DanteConfigDialog::chosenInterfaces(const QStringList& names) const
{
    QStringList chosen;
    for (int i = 0; i < interfaceSlots; ++i) {
        const QString name = names.value(i);
        chosen << (availableInterfaces_.contains(name) ? name : QString());
    }
    return chosen;
}

void DanteConfigDialog::comboIndexChanged(int)
{
    while (currentConfig_.size() < interfaceSlots)
        currentConfig_ << QString();
    if (sender() == comboBoxPrimary_)
        refreshCombos(false);
}

void DanteConfigDialog::handleAvailableInterfacesChanged(QStringList networkInterfaces)
{
    if (networkInterfaces == availableInterfaces_)
        return;
    availableInterfaces_ = networkInterfaces;
    refreshCombos(false);
}

void DanteConfigDialog::handleConfigChanged(QStringList assignedInterfaces)
{
    if (assignedInterfaces == currentConfig_)
        return;
    currentConfig_ = assignedInterfaces;
    refreshCombos(true);
}

void DanteConfigDialog::refreshCombos(bool fromConfig)
{
    if (!comboBoxPrimary_ || !comboBoxSecondary_ || !labelSecondary_)
        return;
    const QSignalBlocker blockPrimary(comboBoxPrimary_);
    const QSignalBlocker blockSecondary(comboBoxSecondary_);
    const QStringList choice = fromConfig ? currentConfig_ : currentSelection();
    comboBoxPrimary_->clear();
    comboBoxSecondary_->clear();
    comboBoxPrimary_->addItems(availableInterfaces_);
    if (availableInterfaces_.size() < interfaceSlots) {
        labelSecondary_->hide();
        comboBoxSecondary_->hide();
        return;
    }
    QStringList offered = availableInterfaces_;
    if (!choice.isEmpty()) {
        const int found = comboBoxPrimary_->findText(choice.first(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) {
            comboBoxPrimary_->setCurrentIndex(found);
            offered.removeAt(found);
        } else {
            comboBoxPrimary_->addItem(tr("None"));
            comboBoxPrimary_->setCurrentIndex(comboBoxPrimary_->count() - 1);
        }
    }
    comboBoxSecondary_->addItems(offered);
    comboBoxSecondary_->addItem(tr("None"));
    labelSecondary_->show();
    comboBoxSecondary_->show();
    // The secondary follows the configuration, also after the user chose
    // another primary.
    if (currentConfig_.size() >= interfaceSlots) {
        const int found =
            comboBoxSecondary_->findText(currentConfig_.at(1), Qt::MatchExactly | Qt::MatchCaseSensitive);
        comboBoxSecondary_->setCurrentIndex(found >= 0 ? found : comboBoxSecondary_->count() - 1);
    }
}

} // namespace zok
