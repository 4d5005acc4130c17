#pragma once

#include <QString>

class QFile;

namespace zok {

// What a report run left behind: the file it wrote (empty when it wrote none) and
// whether an application was started to show it.
struct ReportOutcome
{
    QString path;
    bool opened = false;

    explicit operator bool() const { return !path.isEmpty(); }
};

// Whether a project's report is named with the project file's extension
// ("show.zoksonoplexis.pdf") or without it ("show.csv").
enum class ReportName { WithoutExtension, WithExtension };

// The base name of a project's report files: the project file's name without folder,
// with or without its extension, or for a project never saved (or a name that is only
// an extension) the translated "Untitled" with the given translation comment.
QString reportBaseName(const QString& projectPath, const char* untitledComment,
                       ReportName form = ReportName::WithoutExtension);

// Creates the report file in the system's temporary folder: "<base>.<suffix>" or,
// while that name is taken, "<base>(2).<suffix>", "<base>(3).<suffix>" and so on.
// Each name is created exclusively, so that a file or a link already there (even
// one pointing nowhere) is never written through but counts as taken; the file is
// readable by its owner only. Opens it for writing; false, and nothing created, when
// a free name cannot be created.
bool createReportFile(const QString& baseName, const QString& suffix, QFile& file);

} // namespace zok
