#pragma once

#include <QByteArray>
#include <QString>

class QCoreApplication;
class QTranslator;
class Sonoplexis;
class SonoplexisUpdater;
class ZokSonoplexisQtApplication;

// What exists after a step of the program's start-up or shut-down.
struct SonoplexisRun
{
    ZokSonoplexisQtApplication* application = nullptr;
    SonoplexisUpdater* updater = nullptr;
    Sonoplexis* window = nullptr;
    int exitCode = 0;
};

// Watches a run of the program from inside it, step by step; the program itself
// runs without one. The start-up steps are numbered 1 to 18 (step 19 is the event
// loop), the shut-down steps 1 to 8 (step 9 leaves nothing behind to look at).
class StartUpObserver
{
public:
    virtual ~StartUpObserver() = default;
    // The command line to read instead of the process's own.
    virtual QByteArray commandLine() = 0;
    virtual void afterStartUpStep(int step, const SonoplexisRun& run) = 0;
    virtual void afterShutDownStep(int step, const SonoplexisRun& run) = 0;
};

// The program from start to end: builds the application, the singletons and the
// main window, runs the event loop, then takes everything down in a fixed order
// and starts an accepted program update. Returns the event loop's exit code.
int runSonoplexis(StartUpObserver* observer = nullptr);

// The primary screen's logical DPI, rounded; 96 under AA_Use96Dpi or without a
// screen.
int measureScreenDpi();

// Loads "Sonoplexis_" and the locale's name in lower case from ":/language" into a
// translator owned by the application and installs it, loaded or not.
QTranslator* installTranslator(QCoreApplication* application, const QString& localeName);
