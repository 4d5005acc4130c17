#include "assistant/DesignFactorDialog.h"

#include <QWidget>

namespace zok {

DesignFactorDialog::DesignFactorDialog(QWidget* form, QWidget* mainWindow) : LoadedFormDialog(form, mainWindow)
{
    if (form)
        form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

} // namespace zok
