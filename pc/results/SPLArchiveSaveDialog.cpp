#include "results/SPLArchiveSaveDialog.h"

#include "core/gui/FileDialogs.h"

#include <QCoreApplication>

namespace zok {

QString SPLArchiveSaveDialog::getSaveFileName(SplCalcThreadManager*, const QString& folder, QWidget* parent)
{
    return zok::getSaveFileName(parent, QCoreApplication::translate("SPLArchiveSaveDialog", "Save State"), folder,
                                QCoreApplication::translate("SPLArchiveSaveDialog", "Zok Archive (*.zokcab)"));
}

} // namespace zok
