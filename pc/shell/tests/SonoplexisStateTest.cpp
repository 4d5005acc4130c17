/*
 * Checks how the main window's state follows its document, its settings and the user: docks, start
 * dialogs, enabled actions, monitor-only mode, update prompt, help, beta code and about box. The
 * tests change the model or the settings, let the event loop run and then read the actions and
 * widgets by object name. Refreshes are deferred, so a change shows only after events have been
 * processed. Dialogs that block are answered by timers started before the call that opens them.
 * Tests about starting up destroy the window, change the settings and build a new one.
 */
#include "shell/tests/DocumentWindowFixture.h"

#include "assistant/DesignFactorDialog.h"
#include "assistant/InventoryManagerDialog.h"
#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "core/VersionString.h"
#include "gui/SonoplexisNotificationArea.h"
#include "gui/UserGuide.h"
#include "model/Processors.h"
#include "shell/NetworkIndicators.h"
#include "shell/tests/NetworkProducts.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"
#include "win/ShellExecute.h"

#include <juce_cryptography/juce_cryptography.h>

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <optional>

namespace {

using namespace zok::testing;

// Gives null for a name the window does not have; the tests use the result directly, so the names
// must match the form.
QAction* action(Sonoplexis& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

// Looks at direct children only and returns the first match. The dynamic_cast also finds classes
// that have no meta-object of their own.
template <class Dialog>
Dialog* dialogOf(Sonoplexis& window)
{
    for (QObject* child : window.children())
        if (auto* dialog = dynamic_cast<Dialog*>(child))
            return dialog;
    return nullptr;
}

// Answers the beta code's input box with the text, or cancels it without one.
class CodeEntry
{
public:
    // Must be created before the call that opens the input box, because that call does not return
    // until the box is answered. The timer then ticks inside the box's event loop, and as a member
    // it cannot outlive the object its lambda points to.
    explicit CodeEntry(std::optional<QString> text) : text(std::move(text))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!input)
                return;
            asked = input->labelText();
            // An absent text cancels, while an empty string is a real answer that gets accepted.
            // The this-> is needed because the plain name would mean the constructor's parameter.
            if (this->text) {
                input->setTextValue(*this->text);
                input->accept();
            } else {
                input->reject();
            }
        });
        timer.start(5);
    }

    QString asked;

private:
    std::optional<QString> text;
    QTimer timer;
};

class WindowState : public DocumentWindow
{
protected:
    // The network products are added once, after the base set-up, and the tests then build arrays
    // from them by name.
    static void SetUpTestSuite()
    {
        DocumentWindow::SetUpTestSuite();
        NetworkProducts::addAll();
    }

    // The request alone changes nothing yet; processing the events runs it, so the actions are up
    // to date on return.
    void refresh()
    {
        window->asyncModelChange();
        QApplication::processEvents();
    }

    bool enabled(const char* name) { return action(*window, name)->isEnabled(); }
};

TEST_F(WindowState, ClosingADockWithItsTitleButtonUnchecksItsWindowAction)
{
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("dockWidgetObjectInspector"));
    QAction* shown = action(*window, "actionShowObjectInspector");
    ASSERT_TRUE(dock->isVisible());
    EXPECT_TRUE(shown->isChecked());
    // Qt itself gives the close button this object name, so the test clicks the real one in the
    // dock's title bar.
    auto* close = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(shown->isChecked());
    // The way back: the action must show the dock again after the title button has hidden it.
    shown->trigger();
    EXPECT_TRUE(shown->isChecked());
    EXPECT_TRUE(dock->isVisible());
}

// Each row builds a window with some settings missing and checks which start dialogs appear,
// whether they block, and that they do not come again at a later show.
TEST_F(WindowState, TheFirstShowRunsTheStartDialogsTheSettingsStillLackOnce)
{
    // The first two fields say which settings exist before the start, the others what the start
    // must then do.
    struct Row
    {
        bool inventory;
        bool designFactor;
        bool factorModal;
        bool factorShown;
        bool inventoryShown;
        bool firstStart;
    };
    // With both settings missing, both dialogs run modally, one after the other. With one missing,
    // only its dialog opens, and it does not block. With none missing, nothing opens.
    const Row rows[] = {
        {false, false, true, false, true, true},
        {false, true, false, false, true, false},
        {true, false, false, true, false, false},
        {true, true, false, false, false, false},
    };
    for (const Row& row : rows) {
        const std::string what = std::to_string(row.inventory) + std::to_string(row.designFactor);
        // The old window goes before the settings change, so only the new one meets the changed
        // state.
        window.reset();
        QSettings* settings = WorkspaceSettings::instance()->settings;
        // Settings are only ever removed here. A row that wants one present relies on it being
        // there already.
        if (!row.inventory)
            settings->remove(QStringLiteral("inventory"));
        if (!row.designFactor)
            settings->remove(QStringLiteral("designFactor"));
        window = std::make_unique<Sonoplexis>(&updater, QStringList());
        // Both dialogs exist as children from the constructor on, before the window is shown, so
        // the test can watch their forms from the start.
        auto* factor = dialogOf<zok::DesignFactorDialog>(*window);
        auto* inventory = dialogOf<zok::InventoryManagerDialog>(*window);
        ASSERT_TRUE(factor && factor->form() && inventory && inventory->form());
        int modalRuns = 0;
        int inventoryModalRuns = 0;
        bool inventoryBeforeFactorClosed = false;
        QTimer closer;
        // A box run with exec() waits in an event loop of its own, inside the test's.
        const auto waiting = [] { return QThread::currentThread()->loopLevel() > 1; };
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The test's own runEventLoopFor() is loop level 1 and a box run from within it makes
            // level 2. A form that is merely shown stays at level 1, so it is neither counted nor
            // closed here.
            if (QApplication::activeModalWidget() == inventory->form() && waiting()) {
                ++inventoryModalRuns;
                saveShot(inventory->form(), QStringLiteral("first-start-inventory"));
                qobject_cast<QDialog*>(inventory->form())->accept();
            }
            if (QApplication::activeModalWidget() == factor->form() && waiting()) {
                ++modalRuns;
                // Taken while the design factor box is still open, which proves that the inventory
                // waits for its answer.
                inventoryBeforeFactorClosed = inventory->form()->isVisible();
                saveShot(factor->form(), QStringLiteral("first-start-design-factor"));
                qobject_cast<QDialog*>(factor->form())->accept();
            }
        });
        // Started before the window is shown, because a modal box would otherwise wait for an
        // answer that nobody gives.
        closer.start(5);
        window->show();
        runEventLoopFor(100);
        EXPECT_EQ(modalRuns, row.factorModal ? 1 : 0) << what;
        EXPECT_FALSE(inventoryBeforeFactorClosed) << what;
        EXPECT_EQ(factor->form()->isVisible(), row.factorShown) << what;
        // At the first start the inventory runs modally and has been answered by now.
        EXPECT_EQ(inventoryModalRuns, row.firstStart ? 1 : 0) << what;
        // In the first row the inventory has run and been answered, so it is expected hidden. In
        // the second it is still open beside the window.
        EXPECT_EQ(inventory->form()->isVisible(), row.inventoryShown && !row.firstStart) << what;
        EXPECT_EQ(inventory->shownModally(), row.firstStart) << what;
        if (row.inventoryShown && !row.firstStart) {
            EXPECT_EQ(inventory->model(), window->currentModel()) << what;
        }

        // Later shows do nothing of it.
        factor->form()->hide();
        // The forms are hidden by hand first, so one that is visible after the second show must
        // have been opened again.
        inventory->form()->hide();
        window->hide();
        window->show();
        runEventLoopFor(50);
        EXPECT_EQ(modalRuns, row.factorModal ? 1 : 0) << what;
        EXPECT_FALSE(inventory->form()->isVisible()) << what;
        rememberEarlierStart();
    }
}

// Walks one document through a chain of changes and reads the actions after each refresh. Every
// step builds on the arrays, values and selection left by the one before, so the order matters.
TEST_F(WindowState, TheRefreshFollowsTheDesignsBoundArraysProcessorsAndSelection)
{
    zok::Model& document = *window->currentModel();
    // Shown as internal mode shows them: a hidden action takes no enabled state.
    for (const char* name : {"actionExport_Filter_Settings", "actionExport_KV_Settings"})
        action(*window, name)->setVisible(true);
    refresh();
    // The empty document is the baseline: what is enabled later comes from the arrays and the
    // processor added below.
    EXPECT_FALSE(enabled("actionUploadArrayParameters"));
    EXPECT_FALSE(enabled("actionRecalculate"));
    EXPECT_FALSE(enabled("actionExport_KV_Settings"));

    // DMV modules alone: the upload needs no computed values.
    zok::LineArray* dmv = NetworkProducts::array(document, "DMV", {"DMW12", "DMW12"});
    refresh();
    EXPECT_TRUE(enabled("actionUploadArrayParameters"));
    EXPECT_TRUE(enabled("actionRecalculate"));
    EXPECT_FALSE(enabled("actionExport_Filter_Settings"));
    auto* sync = window->findChild<NetworkSyncStatus*>(QStringLiteral("networkSyncStatus"));
    auto* light = window->findChild<NetworkHealthStatus*>(QStringLiteral("networkHealthStatus"));
    // Modules of this kind bring up the sync display but not the health light, which waits for the
    // steerable array below.
    EXPECT_TRUE(sync->isShownForDocument());
    EXPECT_FALSE(light->state().shownForDocument);

    // A bound steerable module without computed values keeps it off.
    zok::LineArray* steer = NetworkProducts::array(document, "Steer", {"NETSTEER", "NETSTEER"});
    // Only the first of the two steerable modules is bound, so this one module decides the upload
    // and the light in the steps that follow.
    NetworkProducts::bind(*steer->items().front(), "00:1D:C1:00:00:01", "Steer-1");
    refresh();
    EXPECT_FALSE(enabled("actionUploadArrayParameters"));
    EXPECT_TRUE(light->state().health.acousticModelRequired);
    EXPECT_TRUE(light->state().acousticModelRequiredCopy);
    EXPECT_TRUE(light->state().shownForDocument);
    // With its values, as long as no acoustic model is built, still off.
    zok::NetworkDanteDevice::ParamMap values;
    values.insert(9, zok::Param(1.0f, 0.0f, 0.0f, 2.0f));
    steer->items().front()->networkDevice()->setFilterSettings(values);
    refresh();
    EXPECT_FALSE(enabled("actionUploadArrayParameters"));
    // An excluded module does not count.
    steer->items().front()->excluded = true;
    // With the bound module left out, no module asks for an acoustic model any more, so the
    // light's warning goes as well.
    refresh();
    EXPECT_TRUE(enabled("actionUploadArrayParameters")) << "back to the DMV rule";
    EXPECT_FALSE(light->state().health.acousticModelRequired);

    // "actionExport_KV_Settings" follows whether a processor exists.
    auto* processor = new TestProcessor(&document.processors());
    document.processors().append(processor);
    refresh();
    EXPECT_TRUE(enabled("actionExport_KV_Settings"));

    // One selected line array enables both EASE exports, a group only the first.
    zok::LineArrayGroup* group = NetworkProducts::group(document, "Group", {"NETPLAIN"});
    zok::SelectionManager* selection = zok::SelectionManager::instance();
    selection->select(dmv, false);
    EXPECT_TRUE(enabled("actionExport_EASE_File"));
    EXPECT_TRUE(enabled("actionExport_EASE_xglc_File"));
    selection->select(group, false);
    EXPECT_TRUE(enabled("actionExport_EASE_File"));
    EXPECT_FALSE(enabled("actionExport_EASE_xglc_File"));
    // With true the array joins the group already selected. Two selected objects then switch the
    // export off, although each of them alone allowed it.
    selection->select(dmv, true);
    EXPECT_FALSE(enabled("actionExport_EASE_File"));
    // The selection manager is a shared instance, so the selection is emptied before the array it
    // held is removed.
    selection->select(nullptr, false);

    // A notice of the venue checks the action of its detection method.
    document.venue()->setVenueDetection(zok::Wide);
    document.venue()->notifyChanged(false, false);
    EXPECT_TRUE(action(*window, "actionVenueDetectionWide")->isChecked());
    document.venue()->setVenueDetection(zok::Narrow);
    // This time the document sends the notice and not the venue; the action must follow either
    // way.
    document.notifyChanged(false, false);
    EXPECT_TRUE(action(*window, "actionVenueDetectionNarrow")->isChecked());

    // Notices only ask for the refresh; the burst is refreshed once, later.
    document.removeArray(dmv);
    // The removed array was the reason why the upload was enabled. The action must keep its old
    // state through all 50 notices and change only when events are processed.
    for (int i = 0; i < 50; ++i)
        document.venue()->notifyChanged(false, false);
    EXPECT_TRUE(enabled("actionUploadArrayParameters")) << "not refreshed yet";
    QApplication::processEvents();
    EXPECT_FALSE(enabled("actionUploadArrayParameters"));
}

TEST_F(WindowState, MonitorOnlyModeHidesTheDesignToolsAndShowsTheNetworkView)
{
    window->setMonitorOnlyMode(true, true);
    QAction* monitor = action(*window, "actionMonitor_Only");
    EXPECT_TRUE(monitor->isChecked());
    // The mode is checked but cannot be switched off through its own action.
    EXPECT_FALSE(monitor->isEnabled());
    for (const char* name : {"toolBarMainWindow", "toolBarEdit"})
        EXPECT_FALSE(window->findChild<QToolBar*>(QLatin1String(name))->isVisible()) << name;
    for (const char* name : {"actionImportDrawing", "actionUndo", "actionUploadArrayParameters", "actionLinkGroups",
                             "actionSPL", "actionSPLmiconly"})
        EXPECT_FALSE(action(*window, name)->isVisible()) << name;
    // A menu widget is visible only while it is popped up. Whether its entry stands in the menu
    // bar is told by its menuAction().
    for (const char* name : {"menuEdit", "menuVenue_Views", "menuOptions", "menuSet_Global_Ear_Height"})
        EXPECT_FALSE(window->findChild<QMenu*>(QLatin1String(name))->menuAction()->isVisible()) << name;
    EXPECT_FALSE(window->findChild<QDockWidget*>(QStringLiteral("dockWidgetPropertyEditor"))->isVisible());
    EXPECT_TRUE(action(*window, "actionShowNetworkView")->isChecked());
    // The cast compares bare addresses, which works only as long as the widget part lies at the
    // start of the network view object.
    EXPECT_EQ(window->workArea()->currentWidget(), reinterpret_cast<QWidget*>(window->networkView()));
    saveShot(window.get(), QStringLiteral("monitor-only-mode"));

    // Left while the network view shows, the SPL display choices stay hidden.
    window->setMonitorOnlyMode(false, false);
    // Leaving the mode brings the tools back, yet the network view stays in front, and the SPL
    // choices depend on that view and not on the mode alone.
    EXPECT_TRUE(action(*window, "actionUndo")->isVisible());
    EXPECT_TRUE(window->findChild<QToolBar*>(QStringLiteral("toolBarEdit"))->isVisible());
    EXPECT_FALSE(action(*window, "actionSPL")->isVisible());
    EXPECT_FALSE(action(*window, "actionSPLmiconly")->isVisible());
}

TEST_F(WindowState, TheUpdatePromptIsAnsweredOnceAndAReadyProgramAsksToClose)
{
    struct Row
    {
        int button;
        bool checked;
    };
    // Button 0 accepts the automatic check and button 1 declines it. Both count as an answer, so
    // the prompt is marked as done in either case.
    for (const Row& row : {Row{0, true}, Row{1, false}}) {
        window.reset();
        // The prompt appears only while this setting is missing, so it is removed between the old
        // window and the new one.
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("autoUpdatePrompt"));
        window = std::make_unique<Sonoplexis>(&updater, QStringList());
        window->show();
        const int prompt = window->updatePromptId();
        ASSERT_NE(prompt, -1);
        EXPECT_TRUE(window->notificationButtonClicked(prompt, row.button));
        EXPECT_EQ(action(*window, "actionAutomatically_Check_for_Updates")->isChecked(), row.checked);
        EXPECT_TRUE(WorkspaceSettings::instance()->value(QStringLiteral("autoUpdatePrompt")).toBool());
        // An id the window did not post must return false, which tells the caller that the click
        // was not handled here.
        EXPECT_FALSE(window->notificationButtonClicked(prompt + 100, 0)) << "another poster's message";
    }

    // A downloaded and verified installer: Cancel keeps the window and says when.
    const QByteArray installer("installer bytes");
    const QString path = write("setup.exe", installer);
    UpdateEntry entry;
    entry.setName("Sonoplexis");
    entry.setVersion("9.0");
    // Size and MD5 are computed from the very bytes written to the file, so the entry passes as a
    // complete and verified download.
    entry.setSize(installer.size());
    entry.setMd5(QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Md5).toHex()));
    entry.setFile(juce::File(toJuceString(path)));
    updater.productEntry() = entry;
    // Queued before the call, because the box takes its answer while handleUpdateInstall() is
    // still running.
    boxes.answers << QMessageBox::Cancel;
    window->handleUpdateInstall();
    ASSERT_EQ(boxes.titles(), QStringList{"Sonoplexis must close."});
    EXPECT_EQ(boxes.shown.front().text,
              "To install this software update, Sonoplexis must close. Would you like to close Sonoplexis now?");
    // Cancel puts off the closing, not the update: the installer stays due for the moment the
    // window closes.
    EXPECT_TRUE(updater.installAtExit);
    EXPECT_TRUE(window->isVisible());
    auto* message = window->findChild<QLabel*>(QStringLiteral("labelNotificationMessage"));
    EXPECT_EQ(message->toolTip(), "The software update will install when you close Zok Sonoplexis.");
    // That notice is the window's own: its OK is handled there.
    const int notice = window->notifications()->currentMessageId();
    EXPECT_TRUE(window->notificationButtonClicked(notice, 0));
    // The updater belongs to the fixture, and closing the window in the tear-down must not find an
    // installation still due.
    updater.installAtExit = false;
}

// While it lives, the guide the build put beside the programs is out of the way; it
// is back afterwards, whatever the test did.
class BuiltGuideAside
{
public:
    explicit BuiltGuideAside(const QString& path) : path(path)
    {
        // QFile::rename() does not overwrite, so a copy left by an interrupted run has to go first
        // or the guide would stay in place.
        QFile::remove(aside());
        QFile::rename(path, aside());
    }
    ~BuiltGuideAside()
    {
        // Whatever the test wrote at this path is removed first, for the same reason. As a
        // destructor this also runs when an ASSERT leaves the test early.
        QFile::remove(path);
        QFile::rename(aside(), path);
    }

private:
    QString aside() const { return path + QStringLiteral(".built"); }
    QString path;
};

// One test, because its second half moves the built guide aside, which a test
// run beside it in another process would find missing.
TEST_F(WindowState, HelpOpensTheShippedGuideOrTheNewerPerUserCopyAndNamesAMissingOne)
{
    const QString name = QStringLiteral("ZokSonoplexisHelp.pdf");
    const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    {
        win::ShellOpenRecorder opened;
        window->helpDocs();
        EXPECT_EQ(opened.paths(), QStringList{shipped});
        EXPECT_TRUE(bytesOf(shipped).startsWith("%PDF-"));
        // The built guide must carry a readable modification date, because the choice between the
        // two copies rests on it.
        EXPECT_FALSE(latestXmpModifyDate(juce::File(toJuceString(shipped))).isEmpty());
        EXPECT_TRUE(boxes.shown.isEmpty());
    }

    // Lives to the end of the test, so from here on the shipped path is free for files the rows
    // write.
    const BuiltGuideAside built(shipped);
    const QString perUser = fromJuceString(settingsDirectory().getChildFile(toJuceString(name)).getFullPathName());
    // Builds the smallest text that still has a PDF head and the one metadata entry the comparison
    // reads.
    const auto guide = [](const char* date) {
        return QByteArray("%PDF-1.4\n<x:xmpmeta><xmp:ModifyDate>") + date
               + "</xmp:ModifyDate></x:xmpmeta>\n%%EOF\n";
    };
    struct Row
    {
        QByteArray shipped;
        QByteArray perUser;
        bool perUserOpened;
    };
    // The first copy is newer by one second, 05:06:08 against 05:06:07, and wins. The second is
    // older and loses. Empty bytes in the third mean that no per-user file is written.
    const Row rows[] = {
        {guide("2021-03-04T05:06:07+01:00"), guide("2021-03-04T05:06:08+01:00"), true},
        {guide("2021-03-04T05:06:07+01:00"), guide("2020-12-31T23:59:59Z"), false},
        {guide("2021-03-04T05:06:07+01:00"), QByteArray(), false},
        // A damaged copy has no date, so it is never the newer one.
        {guide("2021-03-04T05:06:07+01:00"), QByteArray("%PDF-1.4 <xmp:ModifyDate>"), false},
    };
    for (const Row& row : rows) {
        // Removes the previous row's copy; otherwise the row without one would still find it.
        QFile::remove(perUser);
        for (const auto& [file, bytes] : {std::pair(shipped, row.shipped), std::pair(perUser, row.perUser)}) {
            if (bytes.isEmpty())
                continue;
            // The file object ends with each pass of the loop, so the bytes are flushed and the
            // file closed before helpDocs() reads it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        win::ShellOpenRecorder opened;
        window->helpDocs();
        EXPECT_EQ(opened.paths(), QStringList{row.perUserOpened ? perUser : shipped}) << row.perUser.toStdString();
    }
    EXPECT_TRUE(boxes.shown.isEmpty());

    // A guide that no application opens is named; so is one that is missing.
    win::setShellOpenHandler([](const QString&) { return false; });
    // The handler that returns false stands for a system with no PDF reader. It is taken out again
    // right after, before the recorder for the missing guide is set up.
    window->helpDocs();
    win::setShellOpenHandler(nullptr);
    QFile::remove(perUser);
    QFile::remove(shipped);
    {
        win::ShellOpenRecorder opened;
        window->helpDocs();
        EXPECT_TRUE(opened.paths().isEmpty()) << "no guide, nothing opened";
    }
    // One box for each failed call, in the order made: first the guide that could not be opened,
    // then the missing one. The earlier successful calls must have shown none.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown[0].title, "Help");
    EXPECT_EQ(boxes.shown[0].text, "No application could open the user guide \"" + shipped + "\".");
    EXPECT_EQ(boxes.shown[1].title, "Help");
    EXPECT_EQ(boxes.shown[1].text, "The user guide is missing: it belongs in \"" + shipped + "\".");
}

TEST_F(WindowState, TheBetaCodeIsCheckedWithoutRegardToCase)
{
    // The code is derived from this stored key and the program version. Setting the key lets the
    // test work out the expected code itself: the first 10 hex digits of the SHA-256 of key, slash
    // and version.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("betamodeKey"), QStringLiteral("test key"));
    const QByteArray material = (QStringLiteral("test key/") + QCoreApplication::applicationVersion()).toUtf8();
    const QString code = QString::fromStdString(
        juce::SHA256(material.constData(), size_t(material.size())).toHexString().substring(0, 10).toStdString());

    {
        CodeEntry cancel{std::nullopt};
        window->betaModeDialog();
        EXPECT_EQ(cancel.asked, "Please enter a valid code to enable the beta features.");
        EXPECT_TRUE(boxes.shown.isEmpty()) << "Cancel shows nothing";
    }
    // The second wrong code has the right length and differs in its last character only. As x is
    // not a hex digit, it cannot match by chance.
    for (const QString& entered : {QString(), code.left(9) + "x"}) {
        CodeEntry wrong{entered};
        window->betaModeDialog();
        ASSERT_FALSE(boxes.shown.isEmpty());
        EXPECT_EQ(boxes.shown.last().text, "Invalid code.") << entered.toStdString();
        EXPECT_FALSE(isBetaModeEnabled());
    }
    {
        // The digest is written in lower case, so the upper-case entry shows that case is ignored.
        // It is stored just as it was entered.
        CodeEntry right{code.toUpper()};
        window->betaModeDialog();
        EXPECT_EQ(boxes.shown.last().text,
                  "Code validated. Beta features will be enabled when you restart the program.");
        EXPECT_EQ(setting("betamode"), code.toUpper());
        EXPECT_TRUE(isBetaModeEnabled());
    }
    // No CodeEntry is alive here, so an input box would wait for ever. The call must see that the
    // mode is on and show its message instead.
    window->betaModeDialog();
    EXPECT_EQ(boxes.shown.last().title, "Zok Sonoplexis Beta Mode");
    EXPECT_EQ(boxes.shown.last().text, "The beta features have already been enabled.");
}

TEST_F(WindowState, TheKvqDebugExportNeedsTheNetwork)
{
    // The test never connects the network, so the export has to stop with this message before it
    // asks for anything else.
    window->networkExportKVQDiagnostics();
    ASSERT_EQ(boxes.titles(), QStringList{"Export KVQ Debug Info"});
    EXPECT_EQ(boxes.shown.front().text, "Sonoplexis must be online to export information from networked devices.");
}

} // namespace

TEST_F(WindowState, TheAboutBoxNamesTheProgramAndItsVersion)
{
    // The command returns with the box still open, so the test can look for it among the top-level
    // widgets without a timer.
    action(*window, "actionAbout_Sonoplexis")->trigger();
    QWidget* about = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String("AboutSonoplexisDialog"))
            about = widget;
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("labelApplicationName"))->text(), "Zok Sonoplexis");
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("labelVersion"))->text(), zok::versionString(4));
    saveShot(about, QStringLiteral("about-box"));
    // Closed by hand, as the box does not block and would otherwise stay open after the checks.
    about->close();
}
