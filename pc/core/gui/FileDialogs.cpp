#include "core/gui/FileDialogs.h"

#include <QFileDialog>

namespace zok {
namespace {

QString systemDialog(const FileDialogRequest& request)
{
    if (request.kind == FileDialogRequest::Save)
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.folder, request.filter);
    return QFileDialog::getOpenFileName(request.parent, request.caption, request.folder, request.filter);
}

FileDialogChooser& chooser()
{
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

void setFileDialogChooser(FileDialogChooser replacement)
{
    chooser() = replacement ? std::move(replacement) : FileDialogChooser(systemDialog);
}

} // namespace zok
