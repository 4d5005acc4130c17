// The factory QC station's tab of a QK5 module's diagnostics window.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "core/WorkspaceSettings.h"
#include "definitions/ProductLineRules.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "service/dialogs/QCWidgetQK5.h"

#include <QTabWidget>

namespace zok {

// Adds the tab only when the tab widget exists, the device's specifics are the Yub kind and
// internal mode is on. A null device or null specifics leaves governor null, so productName() is
// never reached without one.
void DiagnosticViewDialog::addQcTab()
{
    auto* governor = device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
    if (!tabs || !governor || !isInternalMode())
        return;
    const QString product = governor->productName();
    if (product == QLatin1String("DT-HP") || isQk5ModuleIdent(product))
        tabs->addTab(new QCWidgetQK5(tabs, device), QStringLiteral("QC"));
}

} // namespace zok
