/*
 * Carries out the network and firmware commands: a refresh that takes the connection down and
 * builds it up again, the log window, several dialogs, and the warning about old device firmware.
 * Repeated calls are turned away by state that outlives each call, a timer for the refresh and a
 * process-wide flag for the warning. A click on the network status leads to the configuration
 * dialog while logging is off, and otherwise to the log window.
 */
#include "shell/Sonoplexis.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteManager.h"
#include "devices/tarix/TarixManager.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkView.h"
#include "network/UnifyProcessorComms.h"
#include "service/dialogs/DanteConfigDialog.h"
#include "service/dialogs/FirmwareUpgradeDialog.h"
#include "service/dialogs/TrilaterationDialog.h"
#include "win/Dwm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>

namespace {

// The pause a refresh keeps before the next one is accepted.
constexpr int networkRefreshPauseMs = 2000;
// Event rounds between disconnecting and connecting again, so that the device layers
// hear their stop before they start over.
constexpr int refreshEventRounds = 100;

// Once a program run, whichever window or manager reports it.
std::atomic<bool> firmwareWarningShown{false};

} // namespace

void Sonoplexis::networkRefresh()
{
    if (networkRefreshTimer.isActive())
        return;
    // The timer has to run before the event rounds below: they can deliver another refresh request
    // in the middle of this one, and the active timer makes that nested call return at once.
    networkRefreshTimer.setSingleShot(true);
    networkRefreshTimer.start(networkRefreshPauseMs);
    networkDisconnect();
    // The refresh requests go out between disconnecting and connecting, so they are already set
    // when the layers start again. The Dante manager may not exist, in which case only the Tarix
    // one is told.
    if (zok::DanteManager* dante = zok::DanteManager::instance())
        dante->setRefreshRequested(true);
    zok::TarixManager::instance()->setRefreshRequested(true);
    for (int round = 0; round < refreshEventRounds; ++round)
        QCoreApplication::processEvents();
    networkConnect();
}

void Sonoplexis::networkConfigure()
{
    zok::DanteConfigDialog dialog(this);
    dialog.exec();
}

void Sonoplexis::networkShowLogWindow()
{
    if (!networkViewWidget)
        return;
    zok::NetworkLogWindow* window = networkViewWidget->logWindow();
    if (window->isVisible()) {
        window->hide();
        return;
    }
    if (theme::darkTitleBar)
        win::dwmSetWindowAttribute(window->winId(), win::dwmUseImmersiveDarkMode, 1);
    window->show();
}

void Sonoplexis::networkStatusClicked()
{
    if (!isLoggingEnabled()) {
        networkConfigure();
        return;
    }
    // networkShowLogWindow() hides a window that is visible, so it is called only for a hidden
    // one; a status click never closes the log.
    if (networkViewWidget && !networkViewWidget->logWindow()->isVisible())
        networkShowLogWindow();
}

void Sonoplexis::networkUnify()
{
    auto* dialog = new zok::UnifyProcessorComms(this, Qt::Dialog);
    dialog->exec();
    dialog->deleteLater();
}

void Sonoplexis::toolsFindMe()
{
    zok::TrilaterationDialog dialog(this, currentModel());
    dialog.exec();
}

void Sonoplexis::toolsFirmwareUpgradeDialog()
{
    if (firmwareUpgradeDialog)
        firmwareUpgradeDialog->show();
}

void Sonoplexis::deviceFirmwareOutOfDate()
{
    // exchange() returns the old value, so exactly one caller sees false and goes on. The flag is
    // set before the box opens, which also stops reports that arrive while exec() runs its own
    // event loop.
    if (firmwareWarningShown.exchange(true))
        return;
    const std::unique_ptr<QMessageBox> box = initThemedMessageBox(this);
    box->setWindowTitle(tr("Old Firmware Version Detected"));
    box->setText(tr("At least one product on the network is using old firmware!"));
    box->setInformativeText(
        tr("You are strongly encouraged to upgrade the firmware of those devices\nthat are out of date on your "
           "network.   Some features in Sonoplexis\nmay not function correctly with device firmware that is out "
           "of date.\n\nPlease visit:\n  Tools > Check for Updates\n  Tools > Firmware Manager..."));
    // The lines are broken where the text wants them; the box grows to fit them.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setWordWrap(false);
    box->setDefaultButton(box->addButton(tr("Ok"), QMessageBox::RejectRole));
    box->exec();
}
