#include "service/dialogs/FirmwareUpgradeDialog.h"

namespace zok {

FirmwareUpgradeDialog::FirmwareUpgradeDialog(QWidget* form, QWidget* mainWindow) : LoadedFormDialog(form, mainWindow)
{
}

void FirmwareUpgradeDialog::setAutomaticUpgrade(const QString& first, const QString& second)
{
    first_ = first;
    second_ = second;
}

} // namespace zok
