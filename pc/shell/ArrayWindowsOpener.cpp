#include "shell/ArrayWindowsOpener.h"

#include "devices/dante/DanteManager.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/NetworkDanteDevice.h"
#include "service/InputSelectionDialog.h"
#include "service/dialogs/DanteConfigDialog.h"
#include "service/dialogs/DiagnosticViewDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The preselected module, else the first bound module that is online.
zok::DanteDevice* moduleToList(zok::node::BaseNode* array, zok::DanteDevice* preselected)
{
    zok::DanteManager* manager = zok::DanteManager::existingInstance();
    if (preselected || !manager)
        return preselected;
    for (const zok::NetworkDanteDevice* binding : zok::node::findDescendants<zok::NetworkDanteDevice>(array)) {
        if (zok::DanteDevice* device = binding->hasDevice() ? manager->findDeviceById(binding->id()) : nullptr)
            return device;
    }
    return nullptr;
}

} // namespace

bool ArrayWindowsOpener::runInputDialog(zok::node::BaseNode* array, int, zok::DanteDevice* preselected,
                                        QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("InputSelectionDialog"));
    auto* named = dynamic_cast<zok::AbstractLineArray*>(array);
    dialog.setWindowTitle(named ? QString::fromStdString(named->name()) : QString());
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("listInputs"));
    QList<int> values;
    for (const QString& input : InputSelectionDialog::loadInputs(moduleToList(array, preselected), values))
        list->addItem(input);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    applyThemedTitleBar(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

QWidget* ArrayWindowsOpener::openDiagnostics(zok::DanteDevice* device, QWidget* parent, zok::node::BaseNode*)
{
    return zok::DiagnosticViewDialog::openForDanteDevice(parent, device, parent);
}

void ArrayWindowsOpener::runDanteConfiguration(QWidget* parent)
{
    zok::DanteConfigDialog dialog(parent);
    dialog.exec();
}
