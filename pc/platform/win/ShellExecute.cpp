/*
 * Starts programs and opens files, each through a replaceable handler or, when none is set,
 * through Qt. Both handlers sit behind one mutex and are copied out before they are called.
 */
#include "win/ShellExecute.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include <mutex>
#include <utility>

namespace win {

namespace {

// The starter and the opener are swapped by tests while workers may start programs.
std::mutex handlerMutex;
// An empty function means that the Qt default is used.
ProgramStarter customStarter;
ShellOpenHandler customOpener;

// The desktop's services need the GUI application; a program without one opens
// nothing.
bool openOnDesktop(const QString& path)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

bool shellExecute(const QString& program, const QStringList& arguments)
{
    ProgramStarter starter;
    {
        // The lock covers just the copy, so a running starter does not block other threads and may
        // itself call setProgramStarter().
        std::lock_guard<std::mutex> lock(handlerMutex);
        starter = customStarter;
    }
    if (starter)
        return starter(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setProgramStarter(ProgramStarter starter)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    customStarter = std::move(starter);
}

bool shellOpen(const QString& path)
{
    // Checked before the handler is chosen, so an installed handler sees existing paths only.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    ShellOpenHandler opener;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        opener = customOpener;
    }
    return opener ? opener(path) : openOnDesktop(path);
}

void setShellOpenHandler(ShellOpenHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    customOpener = std::move(handler);
}

ShellOpenRecorder::ShellOpenRecorder()
{
    // The handler holds this object's address, which is why the recorder cannot be copied.
    setShellOpenHandler([this](const QString& path) {
        paths_ << path;
        return true;
    });
}

ShellOpenRecorder::~ShellOpenRecorder()
{
    // Restores the desktop's opener, not a handler installed earlier.
    setShellOpenHandler(ShellOpenHandler());
}

} // namespace win
