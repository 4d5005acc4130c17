/*
 * Sends each file prompt through one replaceable function. The four public calls pack their
 * arguments into a request, ask hands it to the current chooser, and the answer comes back as a
 * single string. The chooser is shared by the whole program, so a replacement takes effect from
 * the next prompt on.
 */
#include "gui/FileDialogs.h"

#include <QFileDialog>

namespace zok {
namespace {

QString systemDialog(const FileDialogRequest& request)
{
    switch (request.kind) {
    case FileDialogRequest::Save:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.folder, request.filter);
    // Several paths must fit the one string a chooser returns, so they are joined by line breaks;
    // a cancelled dialog gives an empty string.
    case FileDialogRequest::OpenMany:
        return QFileDialog::getOpenFileNames(request.parent, request.caption, request.folder, request.filter)
            .join(QLatin1Char('\n'));
    case FileDialogRequest::Folder:
        return QFileDialog::getExistingDirectory(request.parent, request.caption, request.folder,
                                                 QFileDialog::ShowDirsOnly);
    case FileDialogRequest::Open:
        break;
    }
    return QFileDialog::getOpenFileName(request.parent, request.caption, request.folder, request.filter);
}

FileDialogChooser& chooser()
{
    // Built on first use, so the system's dialogs are in place before a chooser is set.
    static FileDialogChooser current = systemDialog;
    return current;
}

QString ask(FileDialogRequest::Kind kind, QWidget* parent, const QString& caption, const QString& folder,
            const QString& filter)
{
    return chooser()(FileDialogRequest{kind, parent, caption, folder, filter});
}

} // namespace

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return ask(FileDialogRequest::Open, parent, caption, folder, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return ask(FileDialogRequest::Save, parent, caption, folder, filter);
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    const QString chosen = ask(FileDialogRequest::OpenMany, parent, caption, folder, filter);
    // A replacement chooser must use the same separator; empty lines, as after a trailing break,
    // are dropped.
    return chosen.isEmpty() ? QStringList() : chosen.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder)
{
    return ask(FileDialogRequest::Folder, parent, caption, folder, QString());
}

void setFileDialogChooser(FileDialogChooser replacement)
{
    // An empty std::function would throw when called, so it is not stored.
    chooser() = replacement ? std::move(replacement) : FileDialogChooser(systemDialog);
}

} // namespace zok
