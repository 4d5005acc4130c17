#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zok {

// The file prompts of the program's windows. Each goes to the system's dialog unless
// a chooser has been put in its place, as tests do to read the prompt and answer it.
struct FileDialogRequest
{
    // OpenMany answers several paths, one a line; Folder answers a folder.
    enum Kind { Open, Save, OpenMany, Folder };
    Kind kind = Open;
    QWidget* parent = nullptr;
    QString caption;
    QString folder;
    QString filter;
};

// The chosen path, or a null string when the user cancelled.
using FileDialogChooser = std::function<QString(const FileDialogRequest&)>;

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
// None when cancelled.
QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder);
// A null chooser brings the system's dialogs back.
void setFileDialogChooser(FileDialogChooser chooser);

} // namespace zok
