#include "win/ShellExecute.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <utility>

namespace win {

namespace {

// The desktop's services need the GUI application; a program without one opens
// nothing.
bool openOnDesktop(const QString& path)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ShellOpenHandler& installedHandler()
{
    static ShellOpenHandler handler;
    return handler;
}

} // namespace

bool shellOpen(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const ShellOpenHandler& handler = installedHandler();
    return handler ? handler(path) : openOnDesktop(path);
}

void setShellOpenHandler(ShellOpenHandler handler)
{
    installedHandler() = std::move(handler);
}

ShellOpenRecorder::ShellOpenRecorder()
{
    setShellOpenHandler([this](const QString& path) {
        paths_ << path;
        return true;
    });
}

ShellOpenRecorder::~ShellOpenRecorder()
{
    setShellOpenHandler(ShellOpenHandler());
}

} // namespace win
