#pragma once

#include "gui/LoadedFormDialog.h"

#include <QString>

namespace zok {

// The firmware upgrade window. This form of it keeps the two texts of an
// automatic upgrade that the command line asked for and shows its form; it
// upgrades nothing yet.
class FirmwareUpgradeDialog : public LoadedFormDialog
{
public:
    FirmwareUpgradeDialog(QWidget* form, QWidget* mainWindow);

    void setAutomaticUpgrade(const QString& first, const QString& second);
    QString automaticUpgradeFirst() const { return first_; }
    QString automaticUpgradeSecond() const { return second_; }

private:
    QString first_;
    QString second_;
};

} // namespace zok
