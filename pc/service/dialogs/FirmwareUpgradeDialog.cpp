/*
 * Drives the firmware upgrade form: it finds the form's widgets by name, wires them up and
 * registers with the device managers. Choosing a file leads to updateControls(), which disables
 * the rows that do not fit, and then to itemEdited(), which sets the Select All button from the
 * check marks. As long as workers is not empty, updateControls() keeps the rows, the file choice
 * and the Upgrade button disabled. The tree's itemChanged signal leads back into itemEdited(), so
 * code that changes rows either blocks that signal or allows for the extra call.
 */
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "shell/services/ProgressItemDelegate.h"

#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace zok {

namespace {

const QString autoIdentifyKey = QStringLiteral("networkAutoIdentify");
const QString assignAddressText = QStringLiteral("Double-click to assign");
// Stands in for the maker's customer-support page: a reserved domain, so that the link
// never leads to a stranger's site.
const QString supportPage = QStringLiteral("https://support.zok.example/");
constexpr int minimumWidth = 768;
constexpr int minimumHeight = 326;
constexpr int addressParts = 4;
constexpr int largestAddressPart = 255;
constexpr int darkRedLimit = 127;
constexpr double redGain = 1.2;
constexpr double greenBlueGain = 0.8;

} // namespace

bool parseAddressText(const QString& text, quint32& address)
{
    // Empty parts are kept so that a stray dot counts: "10.0.0.1." splits into five parts and is
    // refused, where dropping the empty one would let it pass.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != addressParts)
        return false;
    address = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        if (!ok || value < 0 || value > largestAddressPart)
            return false;
        address = address << 8 | quint32(value);
    }
    return true;
}

// A view that gets no editor from its delegate opens none, so a double-click on such a cell
// changes nothing.
QWidget* NoEditDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr;
}

QColor warningHeadingColour(const QColor& windowText)
{
    // Dark text gets more red, light text less green and blue, and both shift towards red. Red 127
    // becomes 152, so the gain cannot pass 255 on this branch; white becomes 255, 204, 204.
    if (windowText.red() <= darkRedLimit)
        return QColor(int(windowText.red() * redGain), windowText.green(), windowText.blue(), 255);
    return QColor(windowText.red(), int(windowText.green() * greenBlueGain), int(windowText.blue() * greenBlueGain),
                  255);
}

// The form must be a QDialog, since the cast gives null for any other widget and the window then
// stays without controls. All work on the widgets comes before the managers are joined.
FirmwareUpgradeDialog::FirmwareUpgradeDialog(QWidget* form, QObject* parent)
    : QObject(parent), dialogWidget(qobject_cast<QDialog*>(form))
{
    prepareDialogWindow(dialogWidget, theme::darkTitleBar);
    if (dialogWidget) {
        dialogWidget->setMinimumSize(int(dpiScale(minimumWidth)), int(dpiScale(minimumHeight)));
        selectAllNoneButton = dialogWidget->findChild<QPushButton*>(QStringLiteral("pushButtonSelectAllNone"));
        selectFileButton = dialogWidget->findChild<QPushButton*>(QStringLiteral("pushButtonSelectFile"));
        upgradeButton = dialogWidget->findChild<QPushButton*>(QStringLiteral("pushButtonUpgrade"));
        fileNameEdit = dialogWidget->findChild<QLineEdit*>(QStringLiteral("lineEditSelectedFileName"));
        deviceTree = dialogWidget->findChild<QTreeWidget*>(QStringLiteral("treeDevices"));
    }
    // A form that lacks its parts leaves a window without them, never a crash.
    if (!selectAllNoneButton || !selectFileButton || !upgradeButton || !fileNameEdit || !deviceTree) {
        qWarning() << "The firmware upgrade form lacks its widgets";
        // The pointers are cleared together, so a null deviceTree is enough to tell the other
        // methods that none of the widgets can be used.
        selectAllNoneButton = selectFileButton = upgradeButton = nullptr;
        fileNameEdit = nullptr;
        deviceTree = nullptr;
        return;
    }
    connect(selectAllNoneButton, &QPushButton::clicked, this, &FirmwareUpgradeDialog::selectAllNoneButtonClicked);
    selectAllNoneButton->setText(tr("Select All"));
    connect(selectFileButton, &QPushButton::clicked, this, &FirmwareUpgradeDialog::openFileSelectionDlg);
    connect(upgradeButton, &QPushButton::clicked, this, &FirmwareUpgradeDialog::handleUpgradeConfirmation);
    // Stays off until updateControls() finds an existing file and no running worker, or until a
    // planned upgrade switches it on.
    upgradeButton->setEnabled(false);

    // The address column is left out because Kestor addresses are typed there. A view does not
    // take ownership of a column's delegate, so the tree is made the parent of each to have them
    // deleted with it.
    for (const int column : {NameColumn, ModelColumn, VersionColumn})
        deviceTree->setItemDelegateForColumn(column, new NoEditDelegate(deviceTree));
    deviceTree->setItemDelegateForColumn(StatusColumn, new NoEditProgressItemDelegate(deviceTree));
    QHeaderView* header = deviceTree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(StatusColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(CancelColumn, QHeaderView::ResizeToContents);

    fillWarning();

    connect(deviceTree, &QTreeWidget::itemChanged, this, &FirmwareUpgradeDialog::itemEdited);
    connect(deviceTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { identifyRow(row); });
    // Called by hand to bring the Select All button in line with the rows present so far; the row
    // argument is not used for the name column.
    itemEdited(nullptr, NameColumn);

    // The managers are joined last, so that a device they report finds the tree and the buttons
    // ready.
    DanteManager::instance()->addListener(this);
    OnlineDeviceManager::instance()->addListener(this);
    followQuembraManager();
    HaverstrandDeviceManager::instance()->addListener(this);
    if (KestorConnectionManager* kestor = KestorConnectionManager::instance())
        connect(kestor, &KestorConnectionManager::deviceUnified, this,
                &FirmwareUpgradeDialog::handleKestorDeviceUnified);
}

FirmwareUpgradeDialog::~FirmwareUpgradeDialog()
{
    // existingInstance() may give null, in which case there is nothing to leave. The Kestor signal
    // needs no step here, because Qt drops an object's connections when it is destroyed.
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->removeListener(this);
    if (OnlineDeviceManager* online = OnlineDeviceManager::existingInstance())
        online->removeListener(this);
    if (QuembraManager* quembra = QuembraManager::existingInstance())
        quembra->removeListener(this);
    if (HaverstrandDeviceManager* haverstrand = HaverstrandDeviceManager::existingInstance())
        haverstrand->removeListener(this);
}

void FirmwareUpgradeDialog::fillWarning()
{
    auto* label = dialogWidget->findChild<QLabel*>(QStringLiteral("labelWarn"));
    if (!label)
        return;
    // Both colours are taken from the label's palette, which keeps the heading and the link
    // readable on dark and light themes.
    const QPalette palette = label->palette();
    const QString lines[] = {
        tr("1. Allow suitable time prior to product use.  (Ex. Do not upgrade prior to a show)"),
        tr("2. Keep product physically accessible during firmware updates."),
        tr("3. Make note of current firmware prior to update."),
        tr("4. Power cycle product after firmware update is finished."),
        tr("5. For most consistent performance, use the same firmware revision for a given model type."),
        tr("6. If you experience new problems after a firmware update, try downgrading to the prior version."),
    };
    QString body;
    for (const QString& line : lines)
        body += line.toHtmlEscaped() + QStringLiteral("<br>");
    // This form of arg() fills all places in one pass, so a percent sign inside an inserted text
    // is not taken for another place. The body goes in as finished rich text, its lines having
    // been escaped above.
    label->setText(
        QStringLiteral("<span style=\"font-size:10pt; font-weight:bold; color:%2;\">%3</span>"
                       "<span style=\"font-size:10pt;\">%4</span><br><span style=\"font-size:9pt;\">%5%6"
                       "<a href=\"%7\" style=\"color:%1; text-decoration:underline;\">%8</a>.</span>")
            .arg(palette.color(QPalette::Link).name(), warningHeadingColour(palette.color(QPalette::WindowText)).name(),
                 tr("[PLEASE READ] ").toHtmlEscaped(), tr("Firmware Update Best Practices:").toHtmlEscaped(), body,
                 tr("If problems persist contact ").toHtmlEscaped(), supportPage,
                 tr("Zok Customer Support").toHtmlEscaped()));
}

void FirmwareUpgradeDialog::followQuembraManager()
{
    QuembraManager* quembra = QuembraManager::existingInstance();
    // Makes repeated calls harmless: the constructor and each show() come here, and a manager
    // already followed is not joined twice. The QPointer turns null when its manager is destroyed,
    // so a later one would be followed afresh.
    if (!quembra || quembra == followedQuembra)
        return;
    followedQuembra = quembra;
    quembra->addListener(this);
    // Devices found before the window joined are listed through the same path as a changed device.
    for (QuembraDevice* device : quembra->devices())
        deviceChanged(device);
}

void FirmwareUpgradeDialog::show()
{
    if (!dialogWidget)
        return;
    // The manager may have come into being since the constructor ran, so it is looked for again at
    // each opening.
    followQuembraManager();
    startAutomaticUpgradeTimer();
    applyThemedTitleBar(dialogWidget);
    // Modal to the program, but the caller's slot returns at once.
    dialogWidget->setWindowModality(Qt::ApplicationModal);
    dialogWidget->show();
    dialogWidget->raise();
    dialogWidget->activateWindow();
}

// Only stores the two texts. show() starts the timer that uses them, so they have to be set before
// the show() that should act on them.
void FirmwareUpgradeDialog::setAutomaticUpgrade(const QString& device, const QString& file)
{
    autoUpgradeDevice = device;
    autoUpgradeFile = file;
}

void FirmwareUpgradeDialog::identifyRow(QTreeWidgetItem* row)
{
    // Clicking a row makes the device identify itself only while the workspace setting is on, and
    // only for Dante devices that have specifics.
    if (!row || !WorkspaceSettings::instance()->value(autoIdentifyKey).toBool())
        return;
    auto* dante = dynamic_cast<DanteDevice*>(rowDevice(row));
    if (dante && dante->specifics())
        dante->specifics()->identify(true);
}

// Receives each cell change of the tree. An address cell goes to enterAddress(), a name cell means
// a check mark may have changed, and other columns are ignored.
void FirmwareUpgradeDialog::itemEdited(QTreeWidgetItem* row, int column)
{
    if (!deviceTree)
        return;
    if (column == AddressColumn) {
        enterAddress(row);
        return;
    }
    if (column != NameColumn)
        return;
    bool allChecked = true;
    bool allUnchecked = true;
    bool anyEnabled = false;
    for (int i = 0; i < deviceTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = deviceTree->topLevelItem(i);
        if (item->isDisabled())
            continue;
        anyEnabled = true;
        const Qt::CheckState state = item->checkState(NameColumn);
        // A partly checked row rules out neither answer, since it is neither unchecked nor
        // checked.
        allChecked = allChecked && state != Qt::Unchecked;
        allUnchecked = allUnchecked && state != Qt::Checked;
        // A mix of checked and unchecked rows leaves the button's text and mode as they were.
        if (!allChecked && !allUnchecked)
            return;
    }
    if (!anyEnabled || !workers.isEmpty()) {
        selectAllNoneButton->setEnabled(false);
        selectAllNoneButton->setText(tr("Select All"));
        return;
    }
    selectAllNoneButton->setEnabled(true);
    // The mode flips only when all enabled rows agree. It starts as false, so the first pass over
    // unchecked rows turns it to true and the next click selects them.
    if (allChecked && selectAllMode) {
        selectAllMode = false;
        selectAllNoneButton->setText(tr("Deselect All"));
    } else if (allUnchecked && !selectAllMode) {
        selectAllMode = true;
        selectAllNoneButton->setText(tr("Select All"));
    }
}

void FirmwareUpgradeDialog::updateChecked(QTreeWidgetItem* row, int)
{
    if (!row)
        return;
    // A child's change gives the parent the state its children share, or the partial state:
    // checked, unchecked, checked makes it partial. A top-level row hands its own state down
    // instead, except a partial one, which would wipe out the mix below it.
    if (QTreeWidgetItem* parent = row->parent()) {
        Qt::CheckState common = parent->child(0)->checkState(NameColumn);
        for (int i = 1; i < parent->childCount(); ++i) {
            if (parent->child(i)->checkState(NameColumn) != common)
                common = Qt::PartiallyChecked;
        }
        parent->setCheckState(NameColumn, common);
    } else if (row->checkState(NameColumn) != Qt::PartiallyChecked) {
        const Qt::CheckState state = row->checkState(NameColumn) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < row->childCount(); ++i)
            row->child(i)->setCheckState(NameColumn, state);
    }
}

void FirmwareUpgradeDialog::selectAllNoneButtonClicked(bool)
{
    if (!deviceTree)
        return;
    // Read once before the loop, because setCheckState() fires itemChanged and itemEdited() may
    // flip selectAllMode when the last row changes. With three unchecked rows, the third check
    // turns the mode to false, and the call after the loop then shows Deselect All.
    const Qt::CheckState state = selectAllMode ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < deviceTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = deviceTree->topLevelItem(i);
        if (!item->isDisabled())
            item->setCheckState(NameColumn, state);
    }
    selectAllNoneButtonUpdateText(selectAllMode);
}

void FirmwareUpgradeDialog::selectAllNoneButtonUpdateText(bool selectAllText)
{
    if (selectAllNoneButton)
        selectAllNoneButton->setText(selectAllText ? tr("Select All") : tr("Deselect All"));
}

void FirmwareUpgradeDialog::enterAddress(QTreeWidgetItem* row)
{
    if (!row)
        return;
    quint32 address = 0;
    if (parseAddressText(row->text(AddressColumn), address)) {
        const QHostAddress host(address);
        qDebug() << "Kestor address entered:" << host.toString();
        if (KestorConnectionManager* kestor = KestorConnectionManager::instance())
            kestor->assignHostAddress(row->text(NameColumn), host);
        return;
    }
    showThemedMessageBox(QMessageBox::Warning, tr("Invalid IP Address"),
                         tr("The text you entered is not a valid IP Address"), QMessageBox::Ok, deviceTree);
    // Without the blocker the new text would fire itemChanged, come back here as an address that
    // does not parse, and open the message box again and again.
    const QSignalBlocker blocker(deviceTree);
    row->setText(AddressColumn, tr("Double-click to assign"));
}

void FirmwareUpgradeDialog::openFileSelectionDlg()
{
    if (firmwareFile.isEmpty())
        firmwareFile = QString::fromStdString(systemSettingsDirectory().getFullPathName().toStdString());
    // A cancelled dialog returns an empty path. That clears the earlier choice, and
    // updateControls() then switches Upgrade off.
    firmwareFile = QFileDialog::getOpenFileName(dialogWidget, tr("Open File"), firmwareFile,
                                                tr("Zok Firmware Files (*.zokfw);;All Files (*.*)"));
    updateControls();
}

void FirmwareUpgradeDialog::updateControls()
{
    if (!deviceTree)
        return;
    itemEdited(nullptr, NameColumn);
    upgradeButton->setEnabled(QFileInfo(firmwareFile).isFile() && workers.isEmpty());
    selectFileButton->setEnabled(workers.isEmpty());
    // Shows the part after the last slash. Without a slash lastIndexOf() gives -1, so the text is
    // taken from position 0, which is all of it.
    fileNameEdit->setText(firmwareFile.mid(firmwareFile.lastIndexOf(QLatin1Char('/')) + 1));
    // Holds back itemChanged while the rows are rewritten, so itemEdited() does not run for each
    // of them on a half-updated tree.
    const QSignalBlocker blocker(deviceTree);
    for (int i = 0; i < deviceTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = deviceTree->topLevelItem(i);
        const bool fitting = fits(rowDevice(item));
        // A fitting row that is disabled only because of a running worker keeps its check mark;
        // one that does not fit loses it.
        item->setDisabled(!fitting || !workers.isEmpty());
        if (!fitting)
            item->setCheckState(NameColumn, Qt::Unchecked);
    }
    // The loop changed which rows count and which are checked, so the Select All button is worked
    // out again. The blocker does not matter here, as this is a direct call.
    itemEdited(nullptr, NameColumn);
}

} // namespace zok
