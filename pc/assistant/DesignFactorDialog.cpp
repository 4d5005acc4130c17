#include "assistant/DesignFactorDialog.h"

#include <QDialog>
#include <QWidget>

namespace zok {

DesignFactorDialog::DesignFactorDialog(QWidget* form, QWidget* mainWindow) : LoadedFormDialog(form, mainWindow)
{
    if (form)
        form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

int DesignFactorDialog::exec()
{
    auto* dialog = qobject_cast<QDialog*>(form());
    return dialog ? dialog->exec() : 0;
}

} // namespace zok
