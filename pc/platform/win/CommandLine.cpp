#include "win/CommandLine.h"

#include <QFile>

namespace win {

namespace {

bool needsQuotes(const QByteArray& argument)
{
    if (argument.isEmpty())
        return true;
    for (const char c : argument)
        if (c == ' ' || c == '\t' || c == '"' || c == '\'')
            return true;
    return false;
}

} // namespace

QByteArray commandLineOf(const QList<QByteArray>& arguments)
{
    QByteArray line;
    for (const QByteArray& argument : arguments) {
        if (!line.isEmpty())
            line += ' ';
        if (!needsQuotes(argument)) {
            line += argument;
            continue;
        }
        const char quote = argument.contains('"') && !argument.contains('\'') ? '\'' : '"';
        line += quote;
        line += argument;
        line += quote;
    }
    return line;
}

QByteArray getCommandLineA()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return commandLineOf(bytes.split('\0'));
}

} // namespace win
