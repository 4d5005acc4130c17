#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Monitor-only modes the command line may force.
enum ForcedMonitorMode { NoForcedMonitorMode = 0, MonitorModeOn = 1, MonitorModeLocked = 2 };

// What the program takes from its command line.
struct CommandLineArguments
{
    // Existing project and acoustic-model-archive files, in order.
    QStringList files;
    // The two texts of the "upgrade" switch; empty when it was not given.
    QString upgradeFirst;
    QString upgradeSecond;
    int forcedMonitorMode = NoForcedMonitorMode;
};

// Splits the whole command line into its arguments, byte by byte: blanks outside
// quotes end an argument; double or single quotes group blanks, a closing quote
// ends an argument even when it is empty, and an opening quote drops the unquoted
// text just before it. A line that ends inside quotes writes an error and the
// line as debug messages, and its unfinished argument is dropped.
QList<QByteArray> splitCommandLine(const QByteArray& line);

// Reads the arguments from the second on (the first is the program). Files that do
// not exist or have another suffix are skipped silently; bad switches write their
// debug message and are otherwise ignored.
CommandLineArguments readCommandLineArguments(const QList<QByteArray>& arguments);
