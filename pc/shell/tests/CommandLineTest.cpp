/*
 * Checks the two steps from a raw command line to the program's start options. splitCommandLine
 * cuts bytes into tokens, and readCommandLineArguments turns those tokens into the upgrade pair,
 * the monitor mode and the project files. The tables feed one step into the other and compare the
 * logged messages too, so wording and order of the messages count. The last test runs the other
 * way, from a list of arguments to one line and back.
 */
#include "shell/CommandLine.h"

#include "testing/MessageCapture.h"
#include "win/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zok::testing::MessageCapture;

const char* const doubleQuoteError = "ERROR: Command Line Argument: Expected double quote to end last argument:";
const char* const singleQuoteError = "ERROR: Command Line Argument: Expected single quote to end last argument:";

// A folder with a blank in its name holding project files of every accepted suffix.
class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist first, since opening a file for writing does not create its
        // parent folder.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("show files")));
        for (const char* name : {"show.zoksonoplexis", "show.QMR", "hall.ZOKCAB", "notes.txt"}) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }

    // Gives local 8-bit bytes because the splitter works on bytes. The file need not exist, which
    // the row for missing.zoksonoplexis relies on.
    QByteArray path(const char* name) const
    {
        return QDir(root.path()).filePath(QStringLiteral("show files/") + QLatin1String(name)).toLocal8Bit();
    }

    QTemporaryDir root;
};

TEST_F(CommandLine, SplitsAsTheTableSays)
{
    // Text that touches an opening quote is dropped, so ab"cd ef" gives the single token cd ef. An
    // empty pair of quotes still counts as a token, while an unclosed quote loses its token and
    // logs two lines.
    const struct
    {
        QByteArray line;
        QList<QByteArray> tokens;
        QStringList messages;
    } rows[] = {
        {"Sonoplexis.exe \"" + path("show.zoksonoplexis") + "\"", {"Sonoplexis.exe", path("show.zoksonoplexis")}, {}},
        {"a  b\tc ", {"a", "b", "c"}, {}},
        {"ab\"cd ef\"", {"cd ef"}, {}},
        {"x \"\" y", {"x", "", "y"}, {}},
        {"'it is' \"say 'so'\" 'a \"b\"'", {"it is", "say 'so'", "a \"b\""}, {}},
        {"x \"open end", {"x"}, {doubleQuoteError, ">>> x \"open end"}},
        {"x 'open end", {"x"}, {singleQuoteError, ">>> x 'open end"}},
        {"", {}, {}},
    };
    for (const auto& row : rows) {
        // Made anew for each row and before the call, so that messages of one row cannot count for
        // the next.
        MessageCapture capture;
        EXPECT_EQ(splitCommandLine(row.line), row.tokens) << row.line.constData();
        EXPECT_EQ(capture.lines, row.messages) << row.line.constData();
    }
}

TEST_F(CommandLine, KeepsExistingProjectFilesOfEveryAcceptedSuffix)
{
    const struct
    {
        const char* name;
        bool kept;
    } rows[] = {{"show.zoksonoplexis", true}, {"show.QMR", true}, {"hall.ZOKCAB", true},
                {"notes.txt", false}, {"missing.zoksonoplexis", false}};
    for (const auto& row : rows) {
        MessageCapture capture;
        const CommandLineArguments read =
            readCommandLineArguments(splitCommandLine("Sonoplexis.exe \"" + path(row.name) + "\""));
        EXPECT_EQ(read.files, row.kept ? QStringList{QString::fromLocal8Bit(path(row.name))} : QStringList())
            << row.name;
        // A file with a foreign suffix or a missing file is dropped without a message.
        EXPECT_TRUE(capture.lines.isEmpty()) << row.name;
    }
}

TEST_F(CommandLine, ReadsSwitchesAsTheTableSays)
{
    const QByteArray show = path("show.QMR");
    // A valid monitor mode holds against what follows it: 1 and then 3 stays MonitorModeOn,
    // without the message that 3 brings on its own. Of two valid ones, 2 and then 1, the mode of 1
    // results.
    const struct
    {
        QByteArray line;
        QString first;
        QString second;
        int mode;
        QStringList files;
        QStringList messages;
    } rows[] = {
        {"p -upgrade x", {}, {}, NoForcedMonitorMode, {}, {"CmdLine: Argument requires two parameters: -upgrade"}},
        {"p /UPGRADE a b \"" + show + "\"", "a", "b", NoForcedMonitorMode, {QString::fromLocal8Bit(show)}, {}},
        {"p -ForceMonitorMode", {}, {}, MonitorModeLocked, {}, {}},
        {"p -forcemonitormode1", {}, {}, MonitorModeOn, {}, {}},
        {"p -ForceMonitorMode3", {}, {}, NoForcedMonitorMode, {}, {"CmdLine: Invalid argument: -ForceMonitorMode3"}},
        {"p -ForceMonitorMode1 -ForceMonitorMode3", {}, {}, MonitorModeOn, {}, {}},
        {"p -ForceMonitorMode2 -ForceMonitorMode1", {}, {}, MonitorModeOn, {}, {}},
        {"p -verbose", {}, {}, NoForcedMonitorMode, {}, {"CmdLine: Unknown argument: -verbose"}},
    };
    for (const auto& row : rows) {
        MessageCapture capture;
        const CommandLineArguments read = readCommandLineArguments(splitCommandLine(row.line));
        EXPECT_EQ(read.upgradeFirst, row.first) << row.line.constData();
        EXPECT_EQ(read.upgradeSecond, row.second) << row.line.constData();
        EXPECT_EQ(read.forcedMonitorMode, row.mode) << row.line.constData();
        EXPECT_EQ(read.files, row.files) << row.line.constData();
        EXPECT_EQ(capture.lines, row.messages) << row.line.constData();
    }
}

TEST_F(CommandLine, TheProcessCommandLineSplitsBackIntoItsArguments)
{
    // Each argument is awkward in its own way: a blank in the path, nothing at all, both kinds of
    // quote, a tab and bytes outside ASCII.
    const QList<QByteArray> arguments = {"/opt/Sonoplexis", path("show.zoksonoplexis"), "", "say \"hi\"", "it's",
                                         "tab\there", "-ForceMonitorMode1", "\xe9t\xe9"};
    EXPECT_EQ(splitCommandLine(win::commandLineOf(arguments)), arguments);
}

} // namespace
