/*
 * Runs the program from the first library set-up to the last clean-up, with helpers for screen
 * DPI, translation and theme. runSonoplexis owns the application, message bridge, updater and
 * window as locals and passes bare pointers to an observer through SonoplexisRun, setting them to
 * null as the objects go. The order is the heart of it: the singletons exist before the window
 * that uses them, and they are deleted in reverse order once the window is gone.
 */
#include "shell/StartUp.h"

#include "core/VersionString.h"
#include "gui/Theme.h"
#include "shell/CommandLine.h"
#include "shell/DataFileMirror.h"
#include "shell/ProcessServices.h"
#include "shell/ProcessorFamilies.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/StyleSheets.h"
#include "shell/ZokSonoplexisQtApplication.h"

#include "core/SelectionManager.h"
#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "designview/AssImpMeshCache.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "gui/UiLoader.h"
#include "juce/JuceMessageBridge.h"
#include "resources/Resources.h"
#include "win/CommandLine.h"
#include "win/Dwm.h"

#include <juce_events/juce_events.h>

#include <QDebug>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <cmath>
#include <memory>
#include <optional>

int measureScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi) || screen == nullptr)
        return 96;
    return int(std::lround(screen->logicalDotsPerInch()));
}

QTranslator* installTranslator(QCoreApplication* application, const QString& localeName)
{
    auto* translator = new QTranslator(application);
    // For "de_DE" the name asked for is "Sonoplexis_de_de"; when there is no such file, Qt retries
    // with the parts after each underscore cut off. The path lies in the Qt resource system, so
    // the resources must be registered beforehand.
    translator->load(QStringLiteral("Sonoplexis_") + localeName.toLower(), QStringLiteral(":/language"));
    QCoreApplication::installTranslator(translator);
    return translator;
}

namespace {

void applyTheme()
{
    QString name = WorkspaceSettings::instance()->value(QStringLiteral("theme")).toString();
    // No stored name and "ZokAuto" both follow the Windows light or dark setting; another name
    // goes to loadTheme as it stands.
    if (name.isEmpty() || name == QLatin1String("ZokAuto"))
        name = isWindowsLightTheme() ? QStringLiteral("ZokLight") : QStringLiteral("ZokDark");
    theme::loadTheme(name);
}

} // namespace

int runSonoplexis(StartUpObserver* observer)
{
    SonoplexisRun run;
    auto startUpStep = [&](int step) {
        if (observer)
            observer->afterStartUpStep(step, run);
    };
    auto shutDownStep = [&](int step) {
        if (observer)
            observer->afterShutDownStep(step, run);
    };

    // A run before this one in the same process left its shut-down mark behind.
    shellShuttingDown = false;
    juce::initialiseJuce_GUI();
    startUpStep(1);
    // Installed before the application is built and removed after it is destroyed, so messages
    // from both moments pass through the handler.
    qInstallMessageHandler(debugMessageHandler);
    startUpStep(2);
    // Qt honours this attribute only if it is set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    startUpStep(3);

    auto application = std::make_unique<ZokSonoplexisQtApplication>();
    run.application = application.get();
    QCoreApplication::setOrganizationName(zok::productName());
    QCoreApplication::setApplicationName(zok::productName());
    QCoreApplication::setApplicationVersion(zok::versionString(4));
    auto bridge = std::make_unique<zok::JuceMessageBridge>();
    initSonoplexisResources();
    startUpStep(4);

    screenLogicalDpi = measureScreenDpi();
    qDebug().noquote() << "Sonoplexis: set DPI =" << screenLogicalDpi;
    startUpStep(5);
    syncInstalledDataFiles();
    startUpStep(6);
    QObject::connect(application.get(), &QApplication::focusChanged, &selectLineEditTextOnFocus);
    startUpStep(7);
    applyTheme();
    startUpStep(8);

    const QByteArray commandLine = observer ? observer->commandLine() : win::getCommandLineA();
    QList<QByteArray> arguments = splitCommandLine(commandLine);
    startUpStep(9);
    installTranslator(application.get(), QLocale::system().name());
    startUpStep(10);
    const CommandLineArguments interpreted = readCommandLineArguments(arguments);
    startUpStep(11);

    // Called for their side effect: the first call creates the instance. The shut-down deletes
    // these four in exactly the opposite order, so a new one needs a place in both lists.
    zok::AssImpMeshCache::instance();
    zok::DefinitionLibrary::instance();
    zok::DanteManager::instance();
    zok::KestorConnectionManager::instance();
    registerProcessorFamilies();
    startUpStep(12);
    auto updater = std::make_unique<SonoplexisUpdater>(zok::productName(), zok::versionString(4));
    run.updater = updater.get();
    startUpStep(13);

    // An optional lets the window be destroyed at a chosen point, ahead of the singletons, rather
    // than at the end of the function.
    std::optional<Sonoplexis> window;
    window.emplace(updater.get(), interpreted.files, nullptr, Qt::WindowFlags());
    run.window = &*window;
    setSonoplexisMainWindow(run.window);
    startUpStep(14);
    window->setPendingUpgrade(interpreted.upgradeFirst, interpreted.upgradeSecond);
    startUpStep(15);
    // winId creates the native window if there is none yet, so the attribute is in place before
    // the window is first shown.
    if (theme::darkTitleBar)
        win::dwmSetWindowAttribute(quintptr(window->winId()), win::dwmUseImmersiveDarkMode, 1);
    startUpStep(16);
    if (theme::isDark)
        application->setStyleSheet(darkApplicationStyleSheet(indicatorImageSize(screenLogicalDpi)));
    startUpStep(17);
    // Without a forced mode the window is left alone. A forced one switches monitor-only on, and
    // the second argument is true just for MonitorModeLocked.
    if (interpreted.forcedMonitorMode != NoForcedMonitorMode)
        window->setMonitorOnlyMode(true, interpreted.forcedMonitorMode == MonitorModeLocked);
    startUpStep(18);

    window->show();
    run.exitCode = QApplication::exec();

    // Cleared before the window is destroyed, so that code running in its destructor does not get
    // a half-destroyed main window from the global pointer.
    setSonoplexisMainWindow(nullptr);
    window.reset();
    run.window = nullptr;
    // From here on the lazily creating accessors hand out nothing new, so a worker
    // still running cannot bring a deleted singleton back. The window's own
    // destruction still finds every singleton it asks for.
    shellShuttingDown = true;
    shutDownStep(1);
    zok::KestorConnectionManager::deleteInstance();
    shutDownStep(2);
    zok::DanteManager::deleteInstance();
    shutDownStep(3);
    zok::DefinitionLibrary::deleteInstance();
    shutDownStep(4);
    zok::AssImpMeshCache::deleteInstance();
    shutDownStep(5);
    // Needs both the request to install at exit and a program that is ready. It has to precede the
    // updater's reset, and by now the window and the four singletons are gone.
    if (updater->installAtExit && updater->programReady())
        updater->install();
    updater.reset();
    run.updater = nullptr;
    shutDownStep(6);
    WorkspaceSettings::deleteInstance();
    shutDownStep(7);
    zok::SelectionManager::deleteInstance();
    shutDownStep(8);

    arguments.clear();
    // The loader and the bridge go while the application still exists. JUCE, started first, is
    // shut down last, and the exit code survives in run.
    deleteUiLoader();
    bridge.reset();
    application.reset();
    run.application = nullptr;
    qInstallMessageHandler(nullptr);
    juce::shutdownJuce_GUI();
    return run.exitCode;
}
