#include "assistant/InventoryManagerDialog.h"

#include <QWidget>

namespace zok {

InventoryManagerDialog::InventoryManagerDialog(QWidget* form, QWidget* mainWindow)
    : LoadedFormDialog(form, mainWindow)
{
}

void InventoryManagerDialog::open(Model* model, bool firstStart)
{
    model_ = model;
    firstStart_ = firstStart;
    show();
}

} // namespace zok
