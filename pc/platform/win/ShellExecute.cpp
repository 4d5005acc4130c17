#include "win/ShellExecute.h"

#include <QProcess>

#include <mutex>

namespace win {

namespace {

std::mutex starterMutex;
ProgramStarter customStarter;

} // namespace

bool shellExecute(const QString& program, const QStringList& arguments)
{
    ProgramStarter starter;
    {
        std::lock_guard<std::mutex> lock(starterMutex);
        starter = customStarter;
    }
    if (starter)
        return starter(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setProgramStarter(ProgramStarter starter)
{
    std::lock_guard<std::mutex> lock(starterMutex);
    customStarter = std::move(starter);
}

} // namespace win
