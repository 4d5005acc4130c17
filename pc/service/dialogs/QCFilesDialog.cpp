/*
 * Lets the operator edit a numbered list of file paths by typing or browsing. The constructor
 * builds a row per given path and keeps the line edits in row order; one slot serves the browse
 * buttons and writes the chosen file into the row whose button was clicked. The caller runs the
 * dialog and reads paths() once it is accepted, so a cancelled dialog changes nothing on the
 * caller's side.
 */
#include "service/dialogs/QCFilesDialog.h"

#include "core/WorkspaceSettings.h"
#include "gui/FileDialogs.h"
#include "gui/Theme.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zok {

namespace {

const char* const qcFileIndexProperty = "FileIndex";
constexpr double qcFilesMinimumWidth = 600;
constexpr int qcFilesPathStretch = 10;

} // namespace

QCFilesDialog::QCFilesDialog(const QString& title, const QString& startDirectory, const QStringList& paths,
                             QWidget* parent)
    : QDialog(parent)
    , startDirectory(startDirectory)
{
    setMinimumWidth(dpiScaleRounded(qcFilesMinimumWidth));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    for (int row = 0; row < paths.size(); ++row) {
        auto* edit = new QLineEdit(paths[row], this);
        auto* browse = new QToolButton(this);
        browse->setIcon(theme::icon(QStringLiteral("file-open")));
        // The button carries its row counted from 0, the index into edits, while the label beside
        // it shows row + 1.
        browse->setProperty(qcFileIndexProperty, row);
        connect(browse, &QToolButton::clicked, this, &QCFilesDialog::onButtonClicked);
        grid->addWidget(new QLabel(QString::number(row + 1), this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
        edits << edit;
    }
    grid->setColumnStretch(1, qcFilesPathStretch);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QStringList QCFilesDialog::paths() const
{
    // Empty rows stay in the list, so entry i belongs to the row labelled i + 1.
    QStringList texts;
    for (const QLineEdit* edit : edits)
        texts << edit->text();
    return texts;
}

void QCFilesDialog::onButtonClicked()
{
    const QVariant index = sender() ? sender()->property(qcFileIndexProperty) : QVariant();
    bool valid = false;
    const int row = index.toInt(&valid);
    // sender() is null when the slot is called directly instead of by a signal; the index is then
    // invalid and no file dialog opens.
    if (!index.isValid() || !valid || row < 0 || row >= edits.size())
        return;
    const QString file =
        getOpenFileName(this, tr("Preset File"), startDirectory, QStringLiteral("Text (*.txt);; Any (*.*)"));
    if (!file.isEmpty())
        edits[row]->setText(file);
}

} // namespace zok
