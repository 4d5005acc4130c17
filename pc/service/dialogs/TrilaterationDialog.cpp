#include "service/dialogs/TrilaterationDialog.h"

namespace zok {

TrilaterationDialog::TrilaterationDialog(QWidget* parent, Model*) : QDialog(parent)
{
    setWindowTitle(tr("Find Me"));
}

} // namespace zok
