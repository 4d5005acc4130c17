// Whole runs of the program inside the test process: each test builds the
// application, the singletons and the main window through the program's own
// start-up, acts on the running window and closes it, which ends the loop and
// runs the shut-down. The program builds its application object itself, so this
// file has its own main and no test here may build one.
#include "shell/StartUp.h"

#include "core/SelectionManager.h"
#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "designview/AssImpMeshCache.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/processor/TovraModels.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "gui/Theme.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/ZokSonoplexisQtApplication.h"
#include "shell/tests/EarlierStart.h"
#include "testing/TestSupport.h"
#include "win/Dwm.h"
#include "win/Registry.h"
#include "win/ShellExecute.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using Step = std::function<void(const SonoplexisRun&)>;

// A run of the program with actions after chosen steps; once the event loop
// runs, the window is closed as soon as the last start-up action has returned.
class ObservedRun : public StartUpObserver
{
public:
    // The line given here is what commandLine() hands to the start-up, so a test sets the
    // program's switches by choosing it. The default is the bare program name without arguments.
    explicit ObservedRun(QByteArray line = "Sonoplexis") : line(std::move(line)) {}

    QByteArray commandLine() override { return line; }
    // Called by the start-up after each step. The order inside matters: the step is recorded
    // first, then the earlier start is noted at step 8, then the test's own action runs, so an
    // action for step 8 already finds that note in place.
    void afterStartUpStep(int step, const SonoplexisRun& run) override
    {
        // Recorded before any action runs, so the list shows the step even when its action goes
        // wrong.
        startUpSteps.push_back(step);
        // The settings exist from here on; a program that ran before opens no
        // first-start dialogs in front of the window.
        if (step == 8)
            zok::testing::rememberEarlierStart();
        // find() is used because operator[] would insert an empty function for a step without an
        // action, and calling an empty std::function throws.
        if (auto found = onStartUp.find(step); found != onStartUp.end())
            found->second(run);
        // After step 18 the event loop is not running yet, so the close is queued with a zero
        // timer and happens once the loop turns. The window is the timer's context object: if it
        // were destroyed first, the call would be dropped and the captured pointer never used.
        if (step == 18)
            QTimer::singleShot(0, run.window, [this, window = run.window] {
                if (whileRunningAction)
                    whileRunningAction(*window);
                // Reached even when an ASSERT in the test's action fails, because ASSERT returns
                // only from that action. Without this close the event loop would go on and the run
                // would not return.
                window->close();
            });
    }
    // The run passed in changes as the shut-down proceeds: its window and updater become null once
    // they are deleted, so an action must check them before use.
    void afterShutDownStep(int step, const SonoplexisRun& run) override
    {
        shutDownSteps.push_back(step);
        if (auto found = onShutDown.find(step); found != onShutDown.end())
            found->second(run);
    }

    // Each run starts from the theme state a fresh process has: the theme is loaded
    // once per process, and a run before this one may have applied another.
    int run()
    {
        // Clears the four flags in one chained assignment. A test that makes several runs, such as
        // a dark row followed by a light one, would otherwise carry the earlier result over.
        theme::themeApplied = theme::darkTitleBar = theme::darkIconSet = theme::isDark = false;
        return runSonoplexis(this);
    }

    // Keyed by step number with one action for each step; assigning a second action to the same
    // step replaces the first. Fill both maps before run() is called.
    std::map<int, Step> onStartUp;
    std::map<int, Step> onShutDown;
    // Runs inside the event loop, before the window is closed.
    std::function<void(Sonoplexis&)> whileRunningAction;
    std::vector<int> startUpSteps;
    std::vector<int> shutDownSteps;

private:
    QByteArray line;
};

// Each run starts from settings of its own, with the registry's dark-mode value
// as a default Windows installation has it.
class ProgramRun : public ::testing::Test
{
protected:
    // Runs before each test, so a light-theme value of 0 left by one test is back at 1 for the
    // next. Runs within one test share the same settings folder.
    void SetUp() override
    {
        zok::testing::keepSettingsIn(settings.path());
        win::writeRegistryDword(win::RegistryRoot::CurrentUser, lightThemeKey, lightThemeValue, 1);
    }
    // A starter installed by a test holds references to that test's local variables, so it must
    // not stay installed after the test has ended.
    void TearDown() override { win::setProgramStarter({}); }

    QTemporaryDir settings;
    const QString lightThemeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
    const QString lightThemeValue = QStringLiteral("AppsUseLightTheme");
};

// What of the process-wide objects exists at a moment of the run.
std::string existing(const SonoplexisRun& run)
{
    // Names are joined by single spaces in the fixed order of the add() calls below, not in the
    // order of creation. A change to that order changes the expected strings of the test that
    // compares them.
    std::string names;
    auto add = [&](bool exists, const char* name) {
        if (exists)
            names += names.empty() ? name : std::string(" ") + name;
    };
    // existingInstance() is asked rather than instance(), because the question must not bring an
    // object into being. Before step 12, for instance, the four device and definition objects have
    // to show as absent.
    add(zok::AssImpMeshCache::existingInstance(), "mesh-cache");
    add(zok::DefinitionLibrary::existingInstance(), "definitions");
    add(zok::DanteManager::existingInstance(), "dante");
    add(zok::KestorConnectionManager::existingInstance(), "kestor");
    add(run.updater, "updater");
    add(run.window, "window");
    add(WorkspaceSettings::existingInstance(), "settings");
    add(zok::SelectionManager::existingInstance(), "selection");
    return names;
}

// Takes a snapshot after the relevant steps and compares the snapshots once the run is over. At
// start-up the mesh cache, definitions, Dante and Kestor objects appear together at step 12, the
// updater at 13, and the window with the selection at 14. Each shut-down step then removes exactly
// one object: window, Kestor, Dante, definitions, mesh cache, updater, settings, selection.
TEST_F(ProgramRun, CreatesAndDeletesTheProcessWideObjectsInTheirOrder)
{
    ObservedRun run;
    std::map<int, std::string> afterStartUp;
    std::map<int, std::string> afterShutDown;
    // The step is captured by value because the loop variable is gone by the time the action runs;
    // the rest is captured by reference, as the maps outlive the run.
    for (int step : {11, 12, 13, 14})
        run.onStartUp[step] = [&, step](const SonoplexisRun& state) { afterStartUp[step] = existing(state); };
    for (int step = 1; step <= 8; ++step)
        run.onShutDown[step] = [&, step](const SonoplexisRun& state) { afterShutDown[step] = existing(state); };

    EXPECT_EQ(run.run(), 0);

    EXPECT_EQ(afterStartUp[11], "settings");
    EXPECT_EQ(afterStartUp[12], "mesh-cache definitions dante kestor settings");
    EXPECT_EQ(afterStartUp[13], "mesh-cache definitions dante kestor updater settings");
    EXPECT_EQ(afterStartUp[14], "mesh-cache definitions dante kestor updater window settings selection");
    EXPECT_EQ(afterShutDown[1], "mesh-cache definitions dante kestor updater settings selection");
    EXPECT_EQ(afterShutDown[2], "mesh-cache definitions dante updater settings selection");
    EXPECT_EQ(afterShutDown[3], "mesh-cache definitions updater settings selection");
    EXPECT_EQ(afterShutDown[4], "mesh-cache updater settings selection");
    EXPECT_EQ(afterShutDown[5], "updater settings selection");
    EXPECT_EQ(afterShutDown[6], "settings selection");
    EXPECT_EQ(afterShutDown[7], "selection");
    EXPECT_EQ(afterShutDown[8], "");
    // Comparing whole vectors catches a step that is skipped, repeated or out of order, which the
    // snapshots alone would miss for steps without one.
    EXPECT_EQ(run.startUpSteps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(run.shutDownSteps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The global accessor to the main window must be cleared too, or later code in this process
    // could reach a deleted window.
    EXPECT_EQ(sonoplexisMainWindow(), nullptr);
}

// Node creation is tried at step 12, the first step at which the definition and device singletons
// exist. One name is given in upper case and one in lower case, and both must lead to their class.
TEST_F(ProgramRun, EveryProcessorFamilyMakesItsClassesOnceTheSingletonsExist)
{
    ObservedRun run;
    bool tovra = false;
    bool quembra = false;
    run.onStartUp[12] = [&](const SonoplexisRun&) {
        // The nodes are owned by these pointers and die at the end of the action, long before the
        // shut-down deletes the singletons.
        const std::unique_ptr<zok::ProcessorNode> kv72(zok::createProcessorNode("KV72", nullptr));
        const std::unique_ptr<zok::ProcessorNode> kvq7126(zok::createProcessorNode("kvq7126", nullptr));
        // dynamic_cast gives null both for a null node and for a node of another class, so either
        // failure leaves the flag false.
        tovra = dynamic_cast<zok::ProcessorKV72*>(kv72.get()) != nullptr;
        quembra = dynamic_cast<zok::AmplifierKVQ7126*>(kvq7126.get()) != nullptr;
    };
    // The test removes these two managers itself after the last shut-down step, so that neither
    // stays behind for later runs in this process.
    run.onShutDown[8] = [](const SonoplexisRun&) {
        zok::QuembraManager::deleteInstance();
        zok::OnlineDeviceManager::deleteInstance();
    };
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(tovra);
    EXPECT_TRUE(quembra);
}

// A thread calls instance() without pause from the last start-up step to the last shut-down step.
// The permitted sequence of answers is the original library any number of times, then null any
// number of times. Another pointer, or a library after the first null, would mean that a request
// during the shut-down had created the library anew.
TEST_F(ProgramRun, AWorkerAskingForTheDefinitionsDuringShutDownGetsThemOrNone)
{
    ObservedRun run;
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::atomic<bool> strangeAnswer{false};
    std::atomic<bool> nullSeen{false};
    zok::DefinitionLibrary* library = nullptr;
    std::thread worker;
    run.onStartUp[18] = [&](const SonoplexisRun&) {
        // Read before the thread starts, so the worker sees the value without further locking. The
        // pointer is only compared and never followed, since the library is deleted while the
        // worker still holds it.
        library = zok::DefinitionLibrary::existingInstance();
        worker = std::thread([&] {
            while (!stop) {
                zok::DefinitionLibrary* answer = zok::DefinitionLibrary::instance();
                // Only the worker writes nullSeen, so the check in the else branch sees the order
                // of its own earlier answers.
                if (answer == nullptr)
                    nullSeen = true;
                else if (answer != library || nullSeen)
                    strangeAnswer = true;
                ++answers;
            }
        });
    };
    bool goneAfterDeletion = false;
    // Step 4 is the one after which the definitions are gone.
    run.onShutDown[4] = [&](const SonoplexisRun&) {
        goneAfterDeletion = zok::DefinitionLibrary::existingInstance() == nullptr;
        // The worker goes on asking while the rest of the shut-down waits for it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until the worker has really met a null, since the rest of the shut-down might
        // otherwise finish before the thread is scheduled again. The five-second limit turns a
        // missing null into a failed expectation instead of a hang.
        while (!nullSeen && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    // The worker is stopped only here so that it covers every deletion. It must be joined, because
    // destroying a std::thread that is still joinable ends the process.
    run.onShutDown[8] = [&](const SonoplexisRun&) {
        stop = true;
        worker.join();
    };

    run.run();

    // Guards against an empty pass: without one answer the other flags would say nothing.
    EXPECT_GT(answers.load(), 0);
    EXPECT_FALSE(strangeAnswer);
    EXPECT_TRUE(nullSeen);
    EXPECT_TRUE(goneAfterDeletion);
    EXPECT_EQ(zok::DefinitionLibrary::existingInstance(), nullptr);
}

// Standard error of the process while the function runs, as text.
QString standardErrorOf(const std::function<void()>& work)
{
    // The redirection works on the file descriptor, so it catches everything written to standard
    // error, whatever route it takes. Text still buffered from before must be flushed first, or it
    // would land in the captured file.
    std::fflush(stderr);
    char name[] = "/tmp/sonoplexis-stderr-XXXXXX";
    // mkstemp() replaces the six X characters in the array with a unique ending and creates the
    // file, so name must be a writable array and holds the real path afterwards.
    const int file = mkstemp(name);
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    work();
    // Flushed before the descriptor is restored; otherwise the last lines would go to the real
    // standard error and be missing from the text.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    // Opened again by name, which reads from the start, whereas the offset of the first descriptor
    // stood at the end of what was written.
    QFile written(QString::fromLatin1(name));
    written.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(written.readAll());
    written.remove();
    return text;
}

TEST_F(ProgramRun, WritesTheScreenDpiAndTheCommandLineProblemsToStandardError)
{
    // The line carries two problems at once: a switch the program does not know and a quote that
    // is never closed. Both messages are expected from the same run.
    ObservedRun run("Sonoplexis -verbose \"open");
    // Set during the start-up, before the logical DPI is read after step 5, so the expected value
    // is 96 on any screen.
    run.onStartUp[3] = [](const SonoplexisRun&) { QCoreApplication::setAttribute(Qt::AA_Use96Dpi); };
    int dpi = 0;
    run.onStartUp[5] = [&](const SonoplexisRun&) { dpi = screenLogicalDpi; };

    const QString written = standardErrorOf([&] { run.run(); });
    // The attribute belongs to the process rather than to one application object, so it would
    // otherwise reach into later runs.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);

    EXPECT_EQ(dpi, 96);
    EXPECT_TRUE(written.contains("Sonoplexis: set DPI = 96\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("ERROR: Command Line Argument: Expected double quote to end last argument:\n"
                                 ">>> Sonoplexis -verbose \"open\n"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("CmdLine: Unknown argument: -verbose\n")) << written.toStdString();
}

// The locale en_US leads to a resource whose name has the locale in lower case. For xx_YY, which
// has no file, the function still returns a translator; it has an empty path but belongs to the
// application.
TEST_F(ProgramRun, LoadsTheTranslationOfTheLocaleAndInstallsOneWithoutAFile)
{
    ObservedRun run;
    QString loaded;
    QString missing;
    run.onStartUp[10] = [&](const SonoplexisRun& state) {
        // The path is copied out during the step, because the translator belongs to an application
        // object that the run itself builds and ends.
        loaded = installTranslator(state.application, QStringLiteral("en_US"))->filePath();
        QTranslator* none = installTranslator(state.application, QStringLiteral("xx_YY"));
        missing = none->parent() == state.application ? QStringLiteral("installed") : QString();
        EXPECT_TRUE(none->filePath().isEmpty());
    };
    run.run();
    EXPECT_EQ(loaded, ":/language/Sonoplexis_en_us.qm");
    EXPECT_EQ(missing, "installed");
}

// Checks three effects of one registry value: the theme flag, the application's style sheet and
// the title-bar request for the window. A value of 1 must give none of the dark effects and 0 must
// give all three.
TEST_F(ProgramRun, WithoutAStoredThemeTheWindowsAppModeChoosesIt)
{
    const struct
    {
        std::uint32_t appsUseLightTheme;
        bool dark;
    } rows[] = {{1, false}, {0, true}};
    for (const auto& row : rows) {
        win::writeRegistryDword(win::RegistryRoot::CurrentUser, lightThemeKey, lightThemeValue, row.appsUseLightTheme);
        // The record of calls spans the whole process, so calls from the previous row or an
        // earlier test are dropped first.
        win::clearDwmAttributeCalls();
        ObservedRun run;
        bool dark = false;
        QString sheet;
        quintptr windowId = 0;
        run.onStartUp[17] = [&](const SonoplexisRun& state) {
            dark = theme::isDark;
            sheet = state.application->styleSheet();
            // The id is kept as a number, since the window no longer exists when the recorded
            // calls are searched after the run.
            windowId = quintptr(state.window->winId());
        };
        run.run();
        EXPECT_EQ(dark, row.dark);
        EXPECT_EQ(sheet.contains("check-checked-c208-s13.png"), row.dark);
        bool darkTitleBarAsked = false;
        // One matching call is enough: the window, attribute 20 and value 1 must all agree, so
        // calls for other windows or with value 0 do not count.
        for (const win::DwmAttributeCall& call : win::dwmAttributeCalls())
            darkTitleBarAsked |= call.window == windowId && call.attribute == 20 && call.value == 1;
        EXPECT_EQ(darkTitleBarAsked, row.dark);
    }
}

// Only the exact text ZokDark gives the dark look; other case, arbitrary bytes, an unknown name
// and an empty value all give the light one. The registry stays at its light default here, so a
// dark result can come only from the stored value.
TEST_F(ProgramRun, AStoredThemeOfAnyTextGivesALookAndNoBox)
{
    const struct
    {
        // A QVariant, because a byte array and a string are both stored. The explicit length of 11
        // in the first row keeps the bytes behind the zero byte; without it the array would end
        // after one byte.
        QVariant stored;
        bool dark;
    } rows[] = {{QByteArray("\xff\x00\x80ZokDark\n", 11), false}, {QStringLiteral("ZokAuto"), false},
                {QStringLiteral("ZokDark"), true}, {QStringLiteral("zokdark"), false}, {QByteArray(), false}};
    for (const auto& row : rows) {
        ObservedRun run;
        // Stored after step 7 because the theme has been chosen by the end of step 8, where the
        // flag is read.
        run.onStartUp[7] = [&](const SonoplexisRun&) {
            WorkspaceSettings::instance()->settings->setValue(QStringLiteral("theme"), row.stored);
        };
        // Starts as true so that a light row fails if the step is never reached.
        bool dark = true;
        run.onStartUp[8] = [&](const SonoplexisRun&) { dark = theme::isDark; };
        bool boxShown = false;
        run.whileRunningAction = [&](Sonoplexis&) { boxShown = QApplication::activeModalWidget() != nullptr; };
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(dark, row.dark) << row.stored.toString().toStdString();
        EXPECT_FALSE(boxShown);
    }
}

// The two switches differ by one character: both start the window in monitor mode, but
// -ForceMonitorMode also disables the menu action, while the form ending in 1 leaves the user free
// to switch back.
TEST_F(ProgramRun, AForcedMonitorModeIsAppliedToTheWindow)
{
    const struct
    {
        const char* line;
        bool monitor;
        bool switchable;
    } rows[] = {{"Sonoplexis", false, true},
                {"Sonoplexis -ForceMonitorMode", true, false},
                {"Sonoplexis -ForceMonitorMode1", true, true}};
    for (const auto& row : rows) {
        ObservedRun run(row.line);
        bool monitor = false;
        bool switchable = false;
        // Both values are read after the last start-up step, while the window is still open; after
        // run() it is gone.
        run.onStartUp[18] = [&](const SonoplexisRun& state) {
            monitor = state.window->isMonitorOnly();
            switchable = state.window->findChild<QAction*>(QStringLiteral("actionMonitor_Only"))->isEnabled();
        };
        run.run();
        EXPECT_EQ(monitor, row.monitor) << row.line;
        EXPECT_EQ(switchable, row.switchable) << row.line;
    }
}

// Moves the focus between two spin boxes of a dialog and watches the line edit inside the second
// one. The starting values are chosen to fail: if an ASSERT leaves the action early, spinText
// stays empty and selectionLeft stays true.
TEST_F(ProgramRun, TabIntoASpinBoxSelectsItsTextAndLeavingALineEditClearsItsSelection)
{
    ObservedRun run;
    QString selectedOnEntry;
    QString spinText;
    bool selectionLeft = true;
    run.whileRunningAction = [&](Sonoplexis& window) {
        auto* dialog = window.findChild<QDialog*>(QStringLiteral("TempAndHumidityDialog"));
        ASSERT_NE(dialog, nullptr);
        auto* temperature = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxTemp"));
        auto* humidity = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxHumidity"));
        dialog->show();
        dialog->activateWindow();
        temperature->setFocus(Qt::OtherFocusReason);
        // Focus arrives only through the event loop, and the Tab below goes to whichever widget
        // holds it, so continuing without it would test something else.
        ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return temperature->hasFocus(); }, 2000));
        QLineEdit* entered = humidity->findChild<QLineEdit*>();
        // Clears any selection already there, so that one seen later must come from entering the
        // box.
        entered->deselect();

        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        ASSERT_TRUE(humidity->hasFocus());
        // The spin box itself selects only its number on a Tab; the whole text,
        // suffix included, is the hook's doing.
        zok::testing::runEventLoopUntil([&] { return entered->selectedText() == entered->text(); }, 2000);
        selectedOnEntry = entered->selectedText();
        spinText = entered->text();

        temperature->setFocus(Qt::TabFocusReason);
        // The result of the wait is not checked; on a timeout the selection is still present and
        // the next line records that.
        zok::testing::runEventLoopUntil([&] { return !entered->hasSelectedText(); }, 2000);
        selectionLeft = entered->hasSelectedText();
        dialog->hide();
    };
    run.run();
    EXPECT_FALSE(spinText.isEmpty());
    EXPECT_EQ(selectedOnEntry, spinText);
    EXPECT_FALSE(selectionLeft);
}

// A file standing for a downloaded installer, and the entry that promises it.
UpdateEntry installerEntry(const QString& path, bool promiseKept)
{
    // Writes 15 bytes, then opens the file again for reading, as the first opening allows writing
    // only. Size and checksum are both taken from the file as it stands on disk.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("installer bytes");
    file.close();
    file.open(QIODevice::ReadOnly);
    UpdateEntry entry;
    entry.setName(QStringLiteral("Sonoplexis"));
    entry.setSize(file.size());
    QString md5 = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    // Changes just the first digit, to 1 if it was 0 and to 0 otherwise. The text is therefore
    // sure to differ yet stays a well-formed checksum, and as name and size still match, only the
    // checksum can lead to a refusal.
    if (!promiseKept)
        md5.replace(0, 1, md5.startsWith('0') ? "1" : "0");
    entry.setMd5(md5);
    entry.setFile(juce::File(path.toStdString()));
    return entry;
}

// The installer may start only when the user accepted it and its checksum matches, so two of the
// three rows lack one of these conditions. The start has to come late in the shut-down and must
// name the file itself with no arguments.
TEST_F(ProgramRun, ShutDownStartsOnlyAVerifiedInstallerTheUserAcceptedWithoutAShellText)
{
    const struct
    {
        bool accepted;
        bool verified;
        bool started;
    } rows[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& row : rows) {
        std::vector<std::pair<QString, QStringList>> started;
        // Records the request instead of starting a program, and reports success to the caller.
        win::setProgramStarter([&](const QString& program, const QStringList& arguments) {
            started.emplace_back(program, arguments);
            return true;
        });
        // The name has spaces, a semicolon and a tilde, which a shell would take apart. It must
        // arrive as one unchanged program path.
        const QString installer = QDir(settings.path()).filePath(QStringLiteral("Sonoplexis setup; rm -rf ~.exe"));
        ObservedRun run;
        bool startedBeforeShutDown = true;
        // The updater first exists after step 13, so this is the earliest point at which its entry
        // can be set.
        run.onStartUp[13] = [&](const SonoplexisRun& state) {
            state.updater->productEntry() = installerEntry(installer, row.verified);
            state.updater->installAtExit = row.accepted;
        };
        // After step 5 the updater is still present, and by step 6 it has been deleted. Nothing
        // may have started up to this point; the flag begins as true so that a missed step shows
        // as a failure.
        run.onShutDown[5] = [&](const SonoplexisRun&) { startedBeforeShutDown = !started.empty(); };
        run.run();
        EXPECT_FALSE(startedBeforeShutDown);
        // Must be an ASSERT, since front() on an empty vector below is undefined.
        ASSERT_EQ(started.size(), row.started ? 1u : 0u);
        if (row.started) {
            EXPECT_EQ(started.front().first, installer);
            EXPECT_TRUE(started.front().second.isEmpty());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Qt reads the platform when an application object is built, so this has to be set before the
    // first test. A value from the environment wins, which lets the tests run on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RUN_ALL_TESTS();
}
