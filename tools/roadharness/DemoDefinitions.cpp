/*
 * Runs the packing script, whose path is compiled in, under python3 with the settings folder as
 * its argument, and waits for it to end.
 */
#include "roadharness/DemoDefinitions.h"

#include "core/WorkspaceSettings.h"

#include <QProcess>

namespace zok::road {

namespace {

const int scriptBoundMs = 60000;

} // namespace

bool writeDemoDefinitions(QString& failure)
{
    const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    QProcess script;
    script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), folder});
    // False also when python3 cannot start or the time runs out; failure may then be empty.
    if (!script.waitForFinished(scriptBoundMs) || script.exitCode() != 0) {
        failure = QString::fromUtf8(script.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace zok::road
