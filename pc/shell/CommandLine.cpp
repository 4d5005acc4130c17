#include "shell/CommandLine.h"

#include <QDebug>
#include <QFileInfo>

namespace {

const QStringList fileSuffixes = {QStringLiteral("zoksonoplexis"), QStringLiteral("qmr"), QStringLiteral("zokcab")};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The 8-bit text as the program reads it: in the system's own encoding.
QString textOf(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

bool isSwitch(const QString& argument)
{
    if (argument.startsWith(QLatin1Char('-')))
        return true;
    if (!argument.startsWith(QLatin1Char('/')))
        return false;
    // Absolute paths begin with "/" here, where switches may too: a text with a
    // second "/" (a path, present or not), or one naming an existing file, is a
    // file name.
    return argument.indexOf(QLatin1Char('/'), 1) < 0 && !QFileInfo::exists(argument);
}

void addFile(const QString& argument, CommandLineArguments& result)
{
    const QFileInfo file(argument);
    if (file.isFile() && fileSuffixes.contains(file.suffix(), Qt::CaseInsensitive))
        result.files << argument;
}

void readForcedMonitorMode(const QString& argument, const QString& rest, CommandLineArguments& result)
{
    const int length = rest.size();
    if (length == 16) {
        result.forcedMonitorMode = MonitorModeLocked;
    } else if (length == 17 && rest.endsWith(QLatin1Char('1'))) {
        result.forcedMonitorMode = MonitorModeOn;
    } else if (length == 17 && rest.endsWith(QLatin1Char('2'))) {
        result.forcedMonitorMode = MonitorModeLocked;
    } else if (result.forcedMonitorMode == NoForcedMonitorMode) {
        qDebug().noquote() << "CmdLine: Invalid argument:" << argument;
    }
}

} // namespace

QList<QByteArray> splitCommandLine(const QByteArray& line)
{
    QList<QByteArray> tokens;
    int start = 0;
    bool inSingle = false;
    bool inDouble = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (isBlank(c) && !inSingle && !inDouble) {
            if (i > start)
                tokens << line.mid(start, i - start);
            start = i + 1;
        } else if ((c == '"' && !inSingle) || (c == '\'' && !inDouble)) {
            bool& quoted = c == '"' ? inDouble : inSingle;
            if (quoted)
                tokens << line.mid(start, i - start);
            quoted = !quoted;
            start = i + 1;
        }
    }
    if (inSingle || inDouble) {
        qDebug().noquote() << (inDouble ? "ERROR: Command Line Argument: Expected double quote to end last argument:"
                                        : "ERROR: Command Line Argument: Expected single quote to end last argument:");
        qDebug().noquote() << ">>>" << textOf(line);
    } else if (start < line.size()) {
        tokens << line.mid(start);
    }
    return tokens;
}

CommandLineArguments readCommandLineArguments(const QList<QByteArray>& arguments)
{
    CommandLineArguments result;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString argument = textOf(arguments.at(i));
        if (!isSwitch(argument)) {
            addFile(argument, result);
            continue;
        }
        const QString rest = argument.mid(1);
        if (rest.startsWith(QLatin1String("upgrade"), Qt::CaseInsensitive)) {
            if (i + 2 < arguments.size()) {
                result.upgradeFirst = textOf(arguments.at(++i));
                result.upgradeSecond = textOf(arguments.at(++i));
            } else {
                qDebug().noquote() << "CmdLine: Argument requires two parameters:" << argument;
            }
        } else if (rest.startsWith(QLatin1String("ForceMonitorMode"), Qt::CaseInsensitive)) {
            readForcedMonitorMode(argument, rest, result);
        } else {
            qDebug().noquote() << "CmdLine: Unknown argument:" << argument;
        }
    }
    return result;
}
