#include "service/dialogs/PresetManagerDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zok {

PresetManagerDialog::PresetManagerDialog(QWidget* parent, Model* model, const QString& projectFileName)
    : QDialog(parent), model_(model), projectFileName_(projectFileName)
{
    prepareDialogWindow(this, theme::darkTitleBar);
    setWindowTitle(tr("Preset Manager"));
    auto* layout = new QVBoxLayout(this);
    auto* project = new QLabel(projectFileName, this);
    project->setObjectName(QStringLiteral("labelProjectFile"));
    project->setTextFormat(Qt::PlainText);
    layout->addWidget(project);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace zok
