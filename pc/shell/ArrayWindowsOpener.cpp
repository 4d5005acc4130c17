#include "shell/ArrayWindowsOpener.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/NetworkDanteDevice.h"
#include "network/SelfRecognizedArray.h"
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

// The reference module of the orientation and how the array stands in it.
QString orientationText(const zok::SelfRecognizedArray& array)
{
    int angle = 0;
    const zok::DanteDevice* reference = array.moduleAt(0, 0, 0, angle);
    QString text = reference ? reference->name() : QObject::tr("(empty)");
    text += array.isFlipped() ? QObject::tr(", ground stacked") : QObject::tr(", flown");
    if (angle == 180)
        text += QObject::tr(", facing backwards");
    return text;
}

// A single column's orientations, else the array as found and upside down.
std::vector<zok::SelfRecognizedArray> orientationsOf(const zok::SelfRecognizedArray& array)
{
    std::vector<zok::SelfRecognizedArray> found = array.candidates();
    if (found.empty())
        found = {array, array.flipped()};
    return found;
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

QWidget* ArrayWindowsOpener::openHaverstrandDiagnostics(zok::HaverstrandDevice* device, QWidget* parent,
                                                        zok::Processor*)
{
    return zok::DiagnosticViewDialog::openForHaverstrandDevice(parent, device, parent);
}

void ArrayWindowsOpener::runDanteConfiguration(QWidget* parent)
{
    zok::DanteConfigDialog dialog(parent);
    dialog.exec();
}

bool ArrayWindowsOpener::runOrientationDialog(zok::SelfRecognizedArray& array, QWidget* parent)
{
    const std::vector<zok::SelfRecognizedArray> orientations = orientationsOf(array);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ArrayOrientationDialog"));
    dialog.setWindowTitle(QObject::tr("Array Orientation"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("listOrientations"));
    for (const zok::SelfRecognizedArray& each : orientations)
        list->addItem(orientationText(each));
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    applyThemedTitleBar(&dialog);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return false;
    array = orientations[std::size_t(list->currentRow())];
    return true;
}
