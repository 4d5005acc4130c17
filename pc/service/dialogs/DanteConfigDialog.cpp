#include "service/dialogs/DanteConfigDialog.h"

namespace zok {

DanteConfigDialog::DanteConfigDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Dante Interface Configuration"));
}

} // namespace zok
