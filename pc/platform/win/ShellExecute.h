#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace win {

// The shell's "open" of a file with no parameters and the default window state: the
// application the desktop associates with the file shows it. Nothing happens, and
// the result is false, when the file does not exist; otherwise the result tells
// whether the request was handed over.
bool shellOpen(const QString& path);

// What carries out an open request: the desktop's opener (QDesktopServices) unless
// one is installed. An empty function puts the desktop's opener back.
using ShellOpenHandler = std::function<bool(const QString& path)>;
void setShellOpenHandler(ShellOpenHandler handler);

// While it lives, open requests are recorded instead of carried out, so that tests
// can see what would have been opened without starting an application.
class ShellOpenRecorder
{
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    // The paths of the requests, oldest first.
    QStringList paths() const { return paths_; }

private:
    QStringList paths_;
};

} // namespace win
