/*
 * Names and creates report files in the temporary folder. The base name comes from the project
 * path; createReportFile then tries numbered variants of it until one can be created exclusively,
 * and hands the file back open.
 */
#include "results/ReportFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zok {

namespace {

// The plain name is the first; numbers start at 2.
constexpr int firstNumberedReport = 2;
// Past this many taken names the folder is not one to write reports into.
constexpr int lastNumberedReport = 100000;

QString reportPath(const QString& baseName, const QString& suffix, int number)
{
    // Number 1 gives "show.pdf", number 2 gives "show(2).pdf".
    const QString name = number < firstNumberedReport ? QStringLiteral("%1.%2").arg(baseName, suffix)
                                                      : QStringLiteral("%1(%2).%3").arg(baseName).arg(number).arg(suffix);
    return QDir(QDir::tempPath()).filePath(name);
}

bool isTaken(const QString& path)
{
    // exists() follows links and is false for a broken one, so the link itself is asked about as
    // well.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString reportBaseName(const QString& projectPath, const char* untitledComment, ReportName form)
{
    const QFileInfo project(projectPath);
    if (projectPath.isEmpty() || project.completeBaseName().isEmpty())
        return QCoreApplication::translate("MainWindow", "Untitled", untitledComment);
    // For "show.v2.zok" this gives the whole name or "show.v2": only the last extension is
    // removed.
    return form == ReportName::WithExtension ? project.fileName() : project.completeBaseName();
}

bool createReportFile(const QString& baseName, const QString& suffix, QFile& file)
{
    for (int number = 1; number <= lastNumberedReport; ++number) {
        const QString path = reportPath(baseName, suffix, number);
        file.setFileName(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return true;
        }
        // The open failed although the name is free, so the cause lies elsewhere, such as a folder
        // that cannot be written, and further numbers are not tried.
        if (!isTaken(path))
            return false;
    }
    return false;
}

} // namespace zok
