/*
 * Draws a preset slot as a tile and carries its record through store, recall, rename and clear.
 * Store and recall share one pattern: ask in a PresetStoreRecallDialog, check the chosen modules,
 * then update the record and hand one worker per module to the manager; the tile keeps no pointer
 * to a worker. refresh compares the checksums in the record with those of the online modules and
 * sets the name and icon from the result. The tile's colours depend on the selected and hovered
 * flags, so updateStyle has to follow a change of either.
 */
#include "service/dialogs/PresetWidget.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "network/SelfRecognizedArray.h"
#include "service/PresetArrays.h"
#include "service/PresetInfo.h"
#include "service/PresetWorker.h"
#include "service/dialogs/PresetManagerDialog.h"
#include "service/dialogs/PresetStoreRecallDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace zok {

namespace {

QString latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), int(text.size()));
}

// A free function has no translation context of its own, so it borrows the class's tr.
QString emptyPresetText()
{
    return PresetWidget::tr("<Empty Preset>");
}

// One module's worker, its fields set as the tile hands it over.
PresetWorker* newWorker(DanteDevice* device, int slot, bool store)
{
    auto* worker = new PresetWorker;
    worker->device = device;
    worker->presetNumber = slot;
    worker->store = store;
    // Set before the worker is handed over, so it already reads as running while it waits for a
    // thread.
    worker->running = true;
    return worker;
}

} // namespace

// The manager is null when the parent is not a PresetManagerDialog; each use below tests for that.
// The record is loaded last because refresh writes to the labels made before it.
PresetWidget::PresetWidget(QWidget* parent, int index)
    : QWidget(parent), slot(index), manager(qobject_cast<PresetManagerDialog*>(parent))
{
    frameWidget = new QWidget(this);
    frameWidget->setObjectName(QStringLiteral("frame"));
    // A plain widget draws its style sheet's background only when asked to.
    frameWidget->setAttribute(Qt::WA_StyledBackground);
    name = new QLabel(emptyPresetText(), frameWidget);
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setTextFormat(Qt::PlainText);
    icon = new QLabel(frameWidget);
    icon->setObjectName(QStringLiteral("syncIcon"));
    icon->setFixedSize(iconSize, iconSize);
    // Scaled to fit 10 by 10 pixels inside the 15-pixel label, which leaves a margin.
    icon->setPixmap(QPixmap(theme::imagePath(QStringLiteral("synchronized")))
                        .scaled(icon->width() - 5, icon->height() - 5, Qt::KeepAspectRatio,
                                Qt::SmoothTransformation));
    icon->hide();
    // Copied before the first style sheet is set, so updateStyle starts from the original palette
    // rather than from colours it has itself applied.
    colours = frameWidget->palette();
    updateStyle();

    auto* row = new QHBoxLayout(frameWidget);
    row->addWidget(name);
    row->addWidget(icon);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(frameWidget);

    record = std::make_unique<PresetInfo>(slot);
    record->load();
    refresh();
}

// Defined here because the header only forward-declares PresetInfo, and unique_ptr needs the full
// type to delete it.
PresetWidget::~PresetWidget() = default;

void PresetWidget::handleAsyncUpdate()
{
    refresh();
}

QString PresetWidget::shownName() const
{
    return record->exists() ? record->name : emptyPresetText();
}

// Synchronized means that the record lists at least one module and that each listed one is online,
// has governor specifics and reports the stored checksum. One offline module out of four is enough
// to hide the icon, and the loop stops there. A checksum of 0 never counts as a match, even if 0
// was stored.
void PresetWidget::refresh()
{
    const QMap<QString, quint32> crcs = record->deviceCrcs();
    name->setText(shownName());
    bool sync = !crcs.isEmpty();
    DanteManager* dante = DanteManager::instance();
    for (auto entry = crcs.begin(); sync && entry != crcs.end(); ++entry) {
        DanteDevice* device = dante ? dante->findDeviceById(entry.key()) : nullptr;
        auto* governor = device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
        sync = governor && governor->stateCrc() != 0 && governor->stateCrc() == entry.value();
    }
    // Both the flag and the icon start out off, so acting on changes alone keeps them in step.
    if (sync != synchronized) {
        synchronized = sync;
        icon->setVisible(sync);
        updateStyle();
    }
}

void PresetWidget::setSelected(bool on)
{
    selected = on;
    updateStyle();
}

// Works the colours out from the saved palette on each call, so repeated calls do not build up.
// Hover lightens whichever background was chosen, the plain or the highlight colour.
void PresetWidget::updateStyle()
{
    QColor background = colours.color(QPalette::Window);
    QColor text = colours.color(QPalette::Text);
    const QColor border = colours.color(QPalette::Dark);
    if (selected) {
        background = colours.color(QPalette::Highlight);
        text = colours.color(QPalette::HighlightedText);
    }
    if (hovered)
        background = background.lighter(150);
    // The leading dot limits the rule to plain QWidget objects; without it the labels, which
    // derive from QWidget, would get the border and background too.
    frameWidget->setStyleSheet(QStringLiteral(".QWidget { \tborder-width: ") + QStringLiteral("1")
                               + QStringLiteral("px;\tborder-style: solid;\tborder-color: ") + border.name()
                               + QStringLiteral(";\tbackground: ") + background.name()
                               + QStringLiteral(";\tborder-radius: 2px;}\tQLabel {color:") + text.name()
                               + QStringLiteral(";}"));
}

void PresetWidget::mousePressEvent(QMouseEvent* event)
{
    // The event's button is not examined, so a press of the right button emits clicked as well.
    QWidget::mousePressEvent(event);
    emit clicked();
}

void PresetWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    hovered = true;
    updateStyle();
}

void PresetWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered = false;
    updateStyle();
}

// The new record is not loaded, so nothing of the old preset is read back before the folder is
// emptied.
void PresetWidget::clear()
{
    record = std::make_unique<PresetInfo>(slot);
    record->clearFolder();
    refresh();
}

void PresetWidget::saveRecord(bool keepFolder)
{
    if (!record->save(keepFolder) && manager)
        manager->reportWriteFailure();
}

// Nothing is changed until the dialog, the overwrite question and the module checks are all
// passed; up to then a return of false leaves the old record in place.
bool PresetWidget::store(Model* model, const QString& projectFileName)
{
    PresetStoreRecallDialog dialog(this, false, model);
    dialog.nameEdit->setText(shownName());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (record->exists()
        && showThemedMessageBox(QMessageBox::Warning, tr("Overwrite Existing Preset?"),
                                tr("You are attempting to overwrite an existing preset. This is irreversible and the "
                                   "preset previously stored in the slot will be lost. Do you wish to continue?"),
                                QMessageBox::Ok | QMessageBox::Cancel, this)
               != QMessageBox::Ok)
        return false;
    const QString presetName = dialog.nameEdit->text();
    QList<NetworkDanteDevice*> bindings;
    QList<DanteDevice*> devices;
    // Tested before the empty list: if the sole module is offline the list is empty too, and the
    // message about offline modules is the one that fits.
    if (dialog.selectedDevices(bindings, devices)) {
        showThemedMessageBox(QMessageBox::Critical, tr("Some modules are not online"),
                             tr("Some modules in the selected array(s) are not online"), QMessageBox::Ok, this);
        return false;
    }
    if (devices.isEmpty()) {
        showThemedMessageBox(QMessageBox::Critical, tr("No arrays selected"),
                             tr("To store a preset, you must have at least one array in your model."),
                             QMessageBox::Ok, this);
        return false;
    }
    auto stored = std::make_unique<PresetInfo>(slot);
    stored->name = presetName;
    stored->description = QStringLiteral("Description");
    stored->liveModel = model;
    stored->projectFileName = projectFileName;
    for (int i = 0; i < devices.size(); ++i) {
        // selectedDevices lists only devices with these specifics, so the static cast holds.
        auto* governor = static_cast<DanteDeviceSpecificsYub*>(devices[i]->specifics());
        const NetworkDanteDevice* binding = bindings[i];
        // The checksum is read before this module's worker starts, and is what refresh later
        // compares with the live one.
        stored->devices.append({governor->stateCrc(), latin1(binding->id()), 0, latin1(binding->danteSourceId()),
                                quint32(binding->danteChannelId())});
        if (manager)
            manager->startWorker(newWorker(devices[i], slot, true));
    }
    record = std::move(stored);
    // Passes false, while recall and rename pass true to keep the folder of the preset they work
    // on.
    saveRecord(false);
    name->setText(presetName);
    return true;
}

// The dialog preselects the record's arrays by pointer, so the arrays and the model handed to it
// must both come from this record. Missing modules and an empty choice end the recall, whereas a
// mismatch with the detected arrays can be overridden by the user.
bool PresetWidget::recall()
{
    const std::vector<AbstractLineArray*> arrays = record->presetArrays();
    Model* document = record->model();
    PresetStoreRecallDialog dialog(this, true, document, arrays);
    dialog.nameEdit->setText(shownName());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QList<NetworkDanteDevice*> bindings;
    QList<DanteDevice*> devices;
    const bool missing = dialog.selectedDevices(bindings, devices);
    const std::vector<AbstractLineArray*> chosen = dialog.selectedArrays();

    const std::vector<SelfRecognizedArray> noArrays;
    // Both operands are const lvalues of one type, so this binds without copying; noArrays must
    // therefore outlive the loop.
    const std::vector<SelfRecognizedArray>& recognised = manager ? manager->recognisedArrays() : noArrays;
    DanteManager* dante = DanteManager::instance();
    bool matches = true;
    for (AbstractLineArray* array : chosen) {
        // A lone module is a mismatch when its device turns up in a recognised array, since the
        // network then shows it as part of something the design does not have.
        if (arrayModuleCount(array) == 1) {
            const std::vector<LineArrayItem*> items = arrayModuleItems(array);
            const NetworkDanteDevice* binding = items.empty() ? nullptr : items.front()->networkDevice();
            const DanteDevice* device = binding && dante ? dante->findDeviceById(binding->id()) : nullptr;
            for (const SelfRecognizedArray& found : recognised)
                if (device && found.contains(device))
                    matches = false;
            continue;
        }
        // Here one recognised array must both match and have the same modules. With nothing
        // recognised on the network the array cannot fit, and the user is warned.
        bool fits = false;
        for (const SelfRecognizedArray& found : recognised) {
            SelfRecognizedArray orientation;
            bool sameModules = false;
            if (found.match(array, false, &orientation, &sameModules) && sameModules) {
                fits = true;
                break;
            }
        }
        if (!fits) {
            matches = false;
            break;
        }
    }
    if (missing) {
        showThemedMessageBox(QMessageBox::Critical, tr("Some modules are not online"),
                             tr("Some modules in the selected array(s) and preset are not online"), QMessageBox::Ok,
                             this);
        return false;
    }
    if (devices.isEmpty()) {
        showThemedMessageBox(QMessageBox::Critical, tr("No arrays selected"),
                             tr("To recall a preset, you must select at least one array."), QMessageBox::Ok, this);
        return false;
    }
    // Cancel comes first, so that Escape or closing the box does not go ahead.
    if (!matches
        && showThemedButtonBox(QMessageBox::Warning, tr("Warning"),
                               tr("The configuration of one or more arrays does not match what was detected on the "
                                  "network.\n\nProceed anyway?"),
                               tr("Cancel"), tr("Proceed anyway"), QString(), this)
               != 1)
        return false;

    // True when the arrays come from a model other than the live one; getId is told so. The
    // recalled set is then replaced by the ids of this choice and saved before the workers start.
    const bool stored = document != record->liveModel;
    record->recalled.clear();
    for (AbstractLineArray* array : chosen)
        record->recalled.insert(array->getId(stored));
    saveRecord(true);
    for (int i = 0; i < devices.size(); ++i) {
        const NetworkDanteDevice* binding = bindings[i];
        PresetWorker* worker = newWorker(devices[i], slot, false);
        worker->rxChannelIndex = 0;
        worker->sourceDeviceName = latin1(binding->danteSourceId());
        worker->sourceChannelName = latin1(binding->danteChannelName());
        worker->sourceIsMulticast = binding->danteSourceIsMulticast();
        // The manager takes ownership of the worker; without one nothing would run or free it.
        if (manager)
            manager->startWorker(worker);
        else
            delete worker;
    }
    return true;
}

bool PresetWidget::rename()
{
    QDialog dialog(this);
    prepareDialogWindow(&dialog, theme::darkTitleBar);
    dialog.setWindowTitle(tr("Rename Preset"));
    auto* grid = new QGridLayout(&dialog);
    auto* edit = new QLineEdit(shownName(), &dialog);
    edit->setObjectName(QStringLiteral("nameEdit"));
    grid->addWidget(edit, 0, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(buttons, 1, 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The name goes into the record first, since saveRecord and refresh both work from it.
    record->name = edit->text();
    saveRecord(true);
    refresh();
    return true;
}

} // namespace zok
