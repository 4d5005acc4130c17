#include "network/KVQExportDebugDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace zok {

KVQExportDebugDialog::KVQExportDebugDialog(QWidget* parent) : QDialog(parent)
{
    prepareDialogWindow(this, theme::darkTitleBar);
    setWindowTitle(tr("Export KVQ Debug Info"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace zok
