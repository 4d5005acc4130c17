/*
 * Collects the connected Tarix devices when the dialog is made, offers the selected ones and all
 * of them as two choices, and hands the chosen devices to the debug manager. The manager reports
 * each completed list back by signal, on which the dialog writes that device's CSV file and moves
 * the progress on. When no list is running any more, the dialog returns to its begin state. The
 * text of the begin button holds that state, and the maximum of the progress bar holds the number
 * of devices in the run.
 */
#include "network/KVQExportDebugDialog.h"

#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixDevDebugList.h"
#include "devices/tarix/TarixDevDebugManager.h"
#include "devices/tarix/TarixDevice.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextStream>
#include <QVBoxLayout>

namespace zok {

namespace {

const QString beginText = QStringLiteral("Begin");

// Makes a row widget with a margin-free horizontal layout and hands the layout back through the
// last argument.
QWidget* namedRow(const char* name, const char* layoutName, QWidget* parent, QHBoxLayout** layout)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    *layout = new QHBoxLayout(row);
    (*layout)->setObjectName(QLatin1String(layoutName));
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return row;
}

// Makes a widget from the remaining arguments and gives it an object name, by which findChild and
// style sheets can reach it.
template <class Widget, class... Args>
Widget* named(const char* name, Args&&... args)
{
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

void appendConnectedTarix(QVector<QPointer<OnlineDevice>>& devices, OnlineDevice* device)
{
    // The cast gives null for a null pointer, so a processor without an online device is passed
    // over. The contains test keeps a device from being added twice when both it and its processor
    // are selected.
    if (qobject_cast<TarixDevice*>(device) && device->isConnected() && !devices.contains(device))
        devices.append(device);
}

} // namespace

KVQExportDebugDialog::KVQExportDebugDialog(QWidget* parent) : QDialog(parent)
{
    prepareDialogWindow(this, theme::darkTitleBar);
    // A child of the dialog, so Qt deletes it along with the dialog.
    manager = new TarixDevDebugManager(this);
    buildForm();
    lineEditExportLocation->setText(defaultExportLocation());
    comboBoxExportDevices->clear();
    progressBarExporting->setEnabled(false);
    progressBarExporting->setRange(0, 1);
    progressBarExporting->setValue(0);
    showCompleted(0, 0);
    connect(pushButtonEditLocation, &QPushButton::clicked, this, &KVQExportDebugDialog::onEditLocation);
    connect(pushButtonBegin, &QPushButton::clicked, this, &KVQExportDebugDialog::onBeginExporting);
    connect(pushButtonRetry, &QPushButton::clicked, this, &KVQExportDebugDialog::onRetryExporting);
    connect(pushButtonCancel, &QPushButton::clicked, this, &KVQExportDebugDialog::onCancelDialog);
    connect(pushButtonExportAvailable, &QPushButton::clicked, this, &KVQExportDebugDialog::onExportAvailable);
    connect(comboBoxExportDevices, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KVQExportDebugDialog::onExportDevicesIndexChanged);
    connect(manager, &TarixDevDebugManager::deviceFailedChanged, this, &KVQExportDebugDialog::onDeviceFailedChanged);
    connect(manager, &TarixDevDebugManager::deviceCompleted, this, &KVQExportDebugDialog::onDeviceCompleted);
    // Comes last, as it fills the combo box and sets the count, the progress bar and the buttons
    // from the first choice.
    fillDeviceChoices();
}

KVQExportDebugDialog::~KVQExportDebugDialog()
{
    // The manager still exists here, because child objects are deleted only in the base class
    // destructors that run after this body.
    manager->discardLists();
}

void KVQExportDebugDialog::buildForm()
{
    setObjectName(QStringLiteral("KVQExportDebugWidget"));
    resize(640, 183);
    setWindowTitle(tr("Export KVQ Debug Info"));
    auto* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("verticalLayout"));

    auto* locationRow = named<QWidget>("widget", this);
    auto* grid = new QGridLayout(locationRow);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(named<QLabel>("label_3", tr("Export Location:"), locationRow), 0, 0);
    lineEditExportLocation = named<QLineEdit>("lineEditExportLocation", locationRow);
    grid->addWidget(lineEditExportLocation, 0, 1);
    pushButtonEditLocation = named<QPushButton>("pushButtonEditLocation", tr("Edit"), locationRow);
    // The Edit button spans grid rows 0 and 1, and the device choice spans rows 1 and 2, with its
    // label in row 2.
    grid->addWidget(pushButtonEditLocation, 0, 2, 2, 1);
    comboBoxExportDevices = named<QComboBox>("comboBoxExportDevices", locationRow);
    grid->addWidget(comboBoxExportDevices, 1, 1, 2, 1);
    grid->addWidget(named<QLabel>("label_4", tr("Export Devices:"), locationRow), 2, 0);
    main->addWidget(locationRow);

    auto* line = named<QFrame>("line", this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    main->addWidget(line);

    // Each namedRow call below overwrites this pointer, so a row's widgets must be added before
    // the next row is made.
    QHBoxLayout* layout = nullptr;
    QWidget* progressRow = namedRow("widget_2", "horizontalLayout_3", this, &layout);
    layout->addWidget(named<QLabel>("label", tr("Receiving..."), progressRow));
    progressBarExporting = named<QProgressBar>("progressBarExporting", progressRow);
    layout->addWidget(progressBarExporting);
    main->addWidget(progressRow);

    QWidget* statusRow = namedRow("widget_4", "horizontalLayout", this, &layout);
    pushButtonRetry = named<QPushButton>("pushButtonRetry", tr("Retry Stalled Parameters"), statusRow);
    layout->addWidget(pushButtonRetry);
    pushButtonExportAvailable = named<QPushButton>("pushButtonExportAvailable", tr("Export Available"), statusRow);
    layout->addWidget(pushButtonExportAvailable);
    layout->addItem(new QSpacerItem(348, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(named<QLabel>("label_5", tr("Devices Completed:"), statusRow));
    labelCompletedValue = named<QLabel>("labelCompletedValue", tr("0 of 0"), statusRow);
    layout->addWidget(labelCompletedValue);
    main->addWidget(statusRow);

    QWidget* buttonRow = namedRow("widget_3", "horizontalLayout_2", this, &layout);
    layout->addItem(new QSpacerItem(457, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Takes the same constant that onBeginExporting compares with; a different text here would
    // make the first press count as the end of an export.
    pushButtonBegin = named<QPushButton>("pushButtonBegin", beginText, buttonRow);
    layout->addWidget(pushButtonBegin);
    pushButtonCancel = named<QPushButton>("pushButtonCancel", tr("Cancel"), buttonRow);
    layout->addWidget(pushButtonCancel);
    main->addWidget(buttonRow);
}

QString KVQExportDebugDialog::defaultExportLocation()
{
    const QString folder = fromJuceString(settingsDirectory().getFullPathName()) + QStringLiteral("/KVQ_Debug");
    // Also makes missing parent folders, and does nothing when the folder is already there.
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

void KVQExportDebugDialog::fillDeviceChoices()
{
    if (SelectionManager* selection = SelectionManager::instance()) {
        // A processor in the selection stands for its online device.
        for (node::BaseNode* node : selection->selection()) {
            if (auto* device = dynamic_cast<OnlineDevice*>(node))
                appendConnectedTarix(selectedDevices, device);
            else if (auto* processor = dynamic_cast<TovraProcessor*>(node))
                appendConnectedTarix(selectedDevices, processor->onlineDevice());
        }
    }
    const OnlineDeviceManager::DeviceMap devices = OnlineDeviceManager::instance()->allDevices();
    QStringList keys = devices.keys();
    // Sorted so that devices are added, and later exported, in key order.
    keys.sort();
    for (const QString& key : keys)
        appendConnectedTarix(allDevices, devices.value(key));
    // Adding the first item to an empty combo box changes its current index and would emit the
    // signal. It is blocked while filling, and the handler is called once by hand below.
    const QSignalBlocker blocker(comboBoxExportDevices);
    // The item's data is the device count, which onExportDevicesIndexChanged reads back. Three
    // connected devices give "All devices: 3" with the data 3, and so "0 of 3" and a maximum of 3.
    if (!selectedDevices.isEmpty())
        comboBoxExportDevices->addItem(tr("Selected: %1").arg(selectedDevices.size()), selectedDevices.size());
    if (!allDevices.isEmpty())
        comboBoxExportDevices->addItem(tr("All devices: %1").arg(allDevices.size()), allDevices.size());
    comboBoxExportDevices->setCurrentIndex(0);
    onExportDevicesIndexChanged(0);
}

void KVQExportDebugDialog::showCompleted(int done, int total)
{
    labelCompletedValue->setText(tr("%1 of %2").arg(done).arg(total));
}

void KVQExportDebugDialog::onExportDevicesIndexChanged(int index)
{
    progressBarExporting->setValue(0);
    // An empty combo box, or the index -1 that Qt sends when nothing is current, counts as no
    // devices, which disables the begin button.
    const int count = index >= 0 && index < comboBoxExportDevices->count()
                          ? comboBoxExportDevices->itemData(index).toInt()
                          : 0;
    showCompleted(0, count > 0 ? count : 0);
    // The maximum is never 0, because a QProgressBar whose minimum and maximum are both 0 shows a
    // busy indicator.
    progressBarExporting->setMaximum(count > 0 ? count : 1);
    pushButtonBegin->setEnabled(count > 0);
    pushButtonRetry->setEnabled(false);
}

void KVQExportDebugDialog::onEditLocation()
{
    QString start = lineEditExportLocation->text();
    // A location that no longer exists is replaced by the default folder as the starting point,
    // and that folder is made if missing.
    if (!QDir(start).exists())
        start = defaultExportLocation();
    QString chosen =
        QFileDialog::getExistingDirectory(this, tr("Export KV Debug Info"), start, QFileDialog::ShowDirsOnly);
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    lineEditExportLocation->setText(chosen);
}

void KVQExportDebugDialog::onBeginExporting()
{
    // While an export runs the button reads "Complete", and a press then ends the export instead
    // of starting another.
    if (pushButtonBegin->text() != beginText) {
        finishExport();
        return;
    }
    if (comboBoxExportDevices->count() == 0)
        return;
    const QString choice = comboBoxExportDevices->currentText();
    const QVector<QPointer<OnlineDevice>>* chosen = nullptr;
    if (choice.startsWith(QLatin1String("Selected")))
        chosen = &selectedDevices;
    else if (choice.startsWith(QLatin1String("All")))
        chosen = &allDevices;
    if (!chosen)
        return;
    QVector<OnlineDevice*> devices;
    for (const QPointer<OnlineDevice>& device : *chosen) {
        // The pointers were collected when the dialog was made; one whose device has been deleted
        // since is null and is left out. The maximum is later taken from this shorter list: with
        // three devices offered and one gone, it is 2.
        if (device)
            devices.append(device.data());
    }
    startExport(devices);
}

QString KVQExportDebugDialog::exportFolder() const
{
    const QString text = lineEditExportLocation->text();
    // Refused first, since a QDir made from an empty path means the current directory.
    if (text.isEmpty())
        return QString();
    const QDir folder(text);
    // mkdir makes one level only, so a path whose parent is missing gives an empty result. A
    // relative text is resolved against the current directory.
    if (!folder.exists() && !QDir().mkdir(folder.absolutePath()))
        return QString();
    return folder.absolutePath();
}

void KVQExportDebugDialog::startExport(const QVector<OnlineDevice*>& devices)
{
    if (devices.isEmpty())
        return;
    // Tested before any control changes or any device is added, so a failure leaves the dialog
    // ready for another try.
    if (exportFolder().isEmpty()) {
        showThemedMessageBox(QMessageBox::Question, tr("Path does not exist"), tr("Failed to create export directory."),
                             QMessageBox::Ok, this);
        return;
    }
    // onDeviceCompleted reads this maximum, so the bar is set up before the devices are handed
    // over.
    progressBarExporting->setMaximum(devices.size());
    progressBarExporting->setValue(0);
    pushButtonBegin->setText(tr("Complete"));
    pushButtonRetry->setEnabled(true);
    for (OnlineDevice* device : devices)
        manager->addDevice(device);
}

void KVQExportDebugDialog::onDeviceCompleted(TarixDevDebugList* list)
{
    const int done = manager->completedLists().size();
    // QProgressBar ignores a value outside its range, so the count is capped to keep the bar
    // moving: 3 done with a maximum of 2 sets 2.
    progressBarExporting->setValue(std::min(done, progressBarExporting->maximum()));
    showCompleted(done, progressBarExporting->maximum());
    if (list) {
        // Worked out afresh for each device, since the location can be edited during the export.
        // Without a folder the file is not written, but the progress still counts the device.
        const QString folder = exportFolder();
        if (!folder.isEmpty())
            writeDeviceCsv(list, folder, QString());
    }
    // The last list to complete ends the export without a press on the button.
    if (manager->runningLists().isEmpty())
        finishExport();
}

void KVQExportDebugDialog::writeDeviceCsv(const TarixDevDebugList* list, const QString& folder,
                                          const QString& suffix) const
{
    // Both arguments are filled in by one call, so a "%2" within the file name is not taken for a
    // placeholder. The name "amp" with the suffix "-user" gives "amp-user.csv"; an existing file
    // of that name is overwritten.
    QFile file(QDir(folder).filePath(QStringLiteral("%1%2.csv").arg(list->fileName(), suffix)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return;
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream stream(&file);
    stream << list->exportText();
}

void KVQExportDebugDialog::onExportAvailable()
{
    const QString folder = exportFolder();
    if (folder.isEmpty())
        return;
    // Running lists are written too, with whatever exportText gives for them at that moment. The
    // "-user" suffix keeps these files apart from those written on completion.
    const QVector<TarixDevDebugList*> lists = manager->completedLists() + manager->runningLists();
    for (const TarixDevDebugList* list : lists)
        writeDeviceCsv(list, folder, QStringLiteral("-user"));
}

void KVQExportDebugDialog::onRetryExporting()
{
    // Completed lists are left as they are.
    for (TarixDevDebugList* list : manager->runningLists())
        list->run(false);
}

void KVQExportDebugDialog::onDeviceFailedChanged(int) {}

void KVQExportDebugDialog::onTaskCompleted()
{
    finishExport();
}

// Reached from the last completion or from a press on "Complete". It resets only the controls: the
// manager keeps its lists, so onExportAvailable can still write them afterwards.
void KVQExportDebugDialog::finishExport()
{
    const int total = progressBarExporting->maximum();
    progressBarExporting->setValue(total);
    showCompleted(total, total);
    pushButtonRetry->setEnabled(false);
    // Puts back the text that lets the next press start an export.
    pushButtonBegin->setText(beginText);
}

void KVQExportDebugDialog::onCancelDialog()
{
    // Closing a dialog need not destroy it, so the lists are discarded here and not left to the
    // destructor.
    manager->discardLists();
    close();
}

} // namespace zok
