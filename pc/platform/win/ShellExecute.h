#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace win {

// Opens a program through the desktop shell, as the downloaded installer is
// started. Here the program is started detached with an argument vector, never
// through a shell text, so no argument can change what runs. False when it
// could not be started.
bool shellExecute(const QString& program, const QStringList& arguments);

// Replaces the starter behind shellExecute, for tests that record what would
// run; an empty function puts the real one back.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void setProgramStarter(ProgramStarter starter);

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
