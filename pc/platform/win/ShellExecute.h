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

} // namespace win
