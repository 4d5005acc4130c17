#include "network/UnifyProcessorComms.h"

namespace zok {

UnifyProcessorComms::UnifyProcessorComms(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Unify Processors"));
}

} // namespace zok
