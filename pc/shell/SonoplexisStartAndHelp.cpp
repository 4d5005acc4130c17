/*
 * Covers what follows the first appearance of the window, the installing and listing of updates,
 * the user guide and the beta code. The first show event starts a timer that opens the dialogs for
 * settings not yet stored and then any pending firmware upgrade. An update of the program is
 * installed at exit, while data files are installed at once and followed by a reload of the
 * definition library. Results are reported through the notification area or message boxes.
 */
#include "shell/Sonoplexis.h"

#include "assistant/DesignFactorDialog.h"
#include "assistant/InventoryManagerDialog.h"
#include "core/TextFunctions.h"
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "gui/SonoplexisNotificationArea.h"
#include "gui/ThemedMessageBox.h"
#include "gui/UserGuide.h"
#include "model/Model.h"
#include "service/dialogs/FirmwareUpgradeDialog.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/SonoplexisWindowUpdater.h"
#include "shell/UpdateManifest.h"

#include "win/ShellExecute.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QTableWidget>

#include <algorithm>

namespace {

// The least width in pixels of the name column in the update details.
constexpr int detailsNameWidth = 100;

// A guide's modification date as a dotted version text; empty when it has none.
QString guideVersion(const juce::File& guide)
{
    return updates::guideDateVersion(latestXmpModifyDate(guide));
}

// Hands the library's reload progress to the update notices.
class ReloadProgress : public zok::DefinitionLoadProgress
{
public:
    explicit ReloadProgress(AutoUpdaterListener* listener) : listener(listener) {}
    void setFraction(float fraction) override { listener->reloadProgress(fraction); }

private:
    // Not owned; it has to outlive the reload that reports through it.
    AutoUpdaterListener* listener;
};

} // namespace

void Sonoplexis::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is shown again. The timer's existence marks that the
    // dialogs have been scheduled, so they come only once.
    if (settingsDialogsTimer)
        return;
    settingsDialogsTimer = new QTimer(this);
    settingsDialogsTimer->setSingleShot(true);
    // With an interval of zero the timer fires once control is back in the event loop, so the
    // dialogs open after the show event has been handled and not inside it.
    settingsDialogsTimer->setInterval(0);
    connect(settingsDialogsTimer, &QTimer::timeout, this, &Sonoplexis::initSettingsDialogs);
    settingsDialogsTimer->start();
}

void Sonoplexis::initSettingsDialogs()
{
    QSettings* stored = WorkspaceSettings::instance()->settings;
    const bool inventoryKnown = stored->contains(QStringLiteral("inventory"));
    const bool designFactorKnown = stored->contains(QStringLiteral("designFactor"));
    // With both settings missing, the design factor dialog runs modally so that the inventory is
    // loaded only after it closes. When only the design factor is missing, nothing waits for the
    // answer and show() is enough.
    if (!inventoryKnown && !designFactorKnown) {
        designFactorDialog->setModel(currentModel());
        designFactorDialog->exec();
        inventoryManagerDialog->loadInventory(currentModel(), true);
    } else if (!inventoryKnown) {
        inventoryManagerDialog->loadInventory(currentModel(), false);
    } else if (!designFactorKnown) {
        designFactorDialog->setModel(currentModel());
        designFactorDialog->show();
    }
    // The first text says whether an upgrade is waiting. The connection is started before the
    // dialog opens, and both texts are cleared afterwards so that the request is carried out once.
    if (!pendingUpgrade[0].isEmpty()) {
        networkConnect();
        firmwareUpgradeDialog->setAutomaticUpgrade(pendingUpgrade[0], pendingUpgrade[1]);
        firmwareUpgradeDialog->show();
        pendingUpgrade[0].clear();
        pendingUpgrade[1].clear();
    }
}

void Sonoplexis::handleUpdateInstall()
{
    if (updater->programReady()) {
        // Set before the question, because the answer decides only when the program closes: after
        // Cancel the update is still installed at the later exit.
        updater->installAtExit = true;
        if (showThemedMessageBox(QMessageBox::Question, tr("Sonoplexis must close."),
                           tr("To install this software update, Sonoplexis must close. Would you like to close "
                              "Sonoplexis now?"),
                           QMessageBox::Ok | QMessageBox::Cancel, this)
            == QMessageBox::Ok) {
            close();
        } else {
            messageIds[1] = notificationArea->addMessage(
                SonoplexisNotificationArea::Information,
                tr("The software update will install when you close Zok Sonoplexis."), tr("OK"));
        }
        return;
    }
    if (!updater->dataFilesReady())
        return;
    zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance();
    // Remembered for the comparison after the install. Without a library the count is 0 and is not
    // used.
    const std::size_t before = library ? library->definitions().size() : 0;
    if (updater->install()) {
        windowUpdater->removeUpdateNotices();
        messageIds[2] = notificationArea->addMessage(SonoplexisNotificationArea::Information,
                                                     tr("The software updates have been installed."), tr("OK"));
        if (library) {
            // The two calls enclose the reload, so the update notices know when it begins and
            // ends. The progress object lives on the stack and is needed only until
            // loadAllWithProgress() returns.
            windowUpdater->reloadingDefinitionFiles(true);
            ReloadProgress progress(windowUpdater.get());
            library->unload();
            library->loadAllWithProgress(&progress);
            windowUpdater->reloadingDefinitionFiles(false);
        }
    } else if (!updater->hasProblems()) {
        messageIds[3] = notificationArea->addMessage(
            SonoplexisNotificationArea::Information,
            tr("There was a problem installing the software updates. Please try again later."), tr("OK"));
    } else {
        const std::vector<UpdateProblem> problems = updater->problems();
        // Each problem gets its own notice, and the notice's id is stored with the problem under
        // the same index.
        for (std::size_t i = 0; i < problems.size(); ++i)
            updater->setProblemMessageId(
                i, notificationArea->addMessage(SonoplexisNotificationArea::Information, problems[i].text, tr("OK")));
    }
    // A changed number of definitions opens the inventory manager: 120 before and 123 after does
    // so, while 120 replaced by 120 does not.
    if (library && library->definitions().size() != before)
        if (QAction* inventory = formAction("actionInventory_Manager"))
            inventory->trigger();
    if (currentModel())
        currentModel()->refresh();
}

void Sonoplexis::showUpdateDetails()
{
    if (!updateDetailsBox || !updateDetailsTable)
        return;
    updateDetailsTable->clearContents();
    updateDetailsTable->setRowCount(0);
    updateDetailsTable->setColumnWidth(0, detailsNameWidth);
    updateDetailsTable->setWordWrap(true);
    auto addRow = [this](const UpdateEntry& entry) {
        // The row count is also the index of the next free row: 0 for the empty table, then 1, and
        // so on.
        const int row = updateDetailsTable->rowCount();
        updateDetailsTable->insertRow(row);
        updateDetailsTable->setItem(row, 0, new QTableWidgetItem(entry.name().trimmed()));
        updateDetailsTable->setItem(row, 1, new QTableWidgetItem(entry.version().trimmed()));
    };
    // A program update is listed alone; data files appear only when no program update is ready,
    // and then only those that are ready themselves. This matches the order in
    // handleUpdateInstall().
    if (updater->programReady()) {
        addRow(updater->productEntry());
    } else {
        for (UpdateEntry& entry : updater->dataFileEntries())
            if (SonoplexisUpdater::isReady(entry))
                addRow(entry);
    }
    // A name too wide for its column widens it, as a bold word cannot wrap, and
    // the rows grow for the names that do wrap.
    updateDetailsTable->resizeColumnToContents(0);
    // Contents of 60 pixels leave the column at 100, and contents of 140 widen it to 140.
    updateDetailsTable->setColumnWidth(0, std::max(detailsNameWidth, updateDetailsTable->columnWidth(0)));
    // Comes after the final column width, since that decides where names wrap and how high the
    // rows must be.
    updateDetailsTable->resizeRowsToContents();
    if (auto* buttons = updateDetailsBox->findChild<QDialogButtonBox*>(QStringLiteral("buttonBoxInventoryManager")))
        buttons->setFocus();
    updateDetailsBox->show();
}

void Sonoplexis::helpDocs()
{
    const QString name = QLatin1String(updates::userGuideName);
    // Two places can hold the guide: the folder of the program and the settings directory. The
    // first is the starting choice.
    juce::File guide = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                           .getSiblingFile(toJuceString(name));
    const juce::File userGuide = settingsDirectory().getChildFile(toJuceString(name));
    if (userGuide.existsAsFile()) {
        // Without a guide beside the program there is no date to compare with.
        if (!guide.existsAsFile() || compareVersions(guideVersion(guide), guideVersion(userGuide)) > 0)
            guide = userGuide;
    }
    // Built after the choice, so the messages name the file that was tried. If neither guide
    // exists, that is the place beside the program.
    const QString path = QDir::toNativeSeparators(fromJuceString(guide.getFullPathName()));
    if (!guide.existsAsFile())
        showThemedMessageBox(QMessageBox::Warning, tr("Help"),
                       tr("The user guide is missing: it belongs in \"%1\".").arg(path), QMessageBox::Ok, this);
    else if (!win::shellOpen(fromJuceString(guide.getFullPathName())))
        showThemedMessageBox(QMessageBox::Warning, tr("Help"),
                       tr("No application could open the user guide \"%1\".").arg(path), QMessageBox::Ok, this);
}

void Sonoplexis::betaModeDialog()
{
    const QString title = tr("Zok Sonoplexis Beta Mode");
    if (isBetaModeEnabled()) {
        showThemedMessageBox(QMessageBox::Information, title, tr("The beta features have already been enabled."), QMessageBox::Ok, this);
        return;
    }
    bool entered = false;
    const QString code = QInputDialog::getText(this, title, tr("Please enter a valid code to enable the beta features."),
                                               QLineEdit::Normal, QString(), &entered);
    // The flag tells Cancel from an empty entry: Cancel ends without a message, while OK with no
    // text is checked like any other code.
    if (!entered)
        return;
    if (checkBetaModeCode(code)) {
        showThemedMessageBox(QMessageBox::Information, title,
                       tr("Code validated. Beta features will be enabled when you restart the program."), QMessageBox::Ok, this);
        // The code itself is stored, not a yes or no, and only after it has passed the check; a
        // rejected code leaves the setting as it was.
        store("betamode", code);
    } else {
        showThemedMessageBox(QMessageBox::Warning, title, tr("Invalid code."), QMessageBox::Ok, this);
    }
}
