#pragma once

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

// What the benchmarks that need the demo products share.
namespace bench_support {

inline bool runScript(const QString& script, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("python3"), QStringList{script} + arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The demo products where the program looks for them, under a home of its own.
struct DemoProductsHome
{
    DemoProductsHome()
    {
        previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        // Never the user's settings: a settings object made before this would
        // still name them.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
        WorkspaceSettings::deleteInstance();
        WorkspaceSettings::instance()->settings->clear();
        zok::DefinitionLibrary::deleteInstance();
        const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
        QDir().mkpath(folder);
        installed = runScript(QStringLiteral(DEMO_DEFINITIONS_SCRIPT), {folder});
    }
    ~DemoProductsHome()
    {
        zok::DefinitionLibrary::deleteInstance();
        WorkspaceSettings::deleteInstance();
        qputenv("HOME", previousHome);
    }

    QTemporaryDir home;
    QByteArray previousHome;
    bool installed = false;
};

} // namespace bench_support
