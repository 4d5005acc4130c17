/*
 * Pairs processors with Dante interfaces through three lists and one table of entries keyed by MAC
 * address. Each list row carries its entry's key in Qt::UserRole, which is how a row leads back to
 * its entry. Device notices create entries and rows; link() moves a processor's row to listUnified
 * and hides the Dante row, and unlink() reverses that. The user's choices change only partnerKey,
 * while reportedPartnerKey stays as the yardstick for what counts as new.
 */
#include "network/UnifyProcessorComms.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/processor/TovraDanteModel.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/tarix/TarixDevice.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace zok {

namespace {

constexpr int fontWeightNormal = 50;
constexpr int fontWeightBold = 75;

// Gives null for an empty selection, which entryOfRow() accepts, so the two can be chained without
// a check between them.
QListWidgetItem* selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.front();
}

void setRowWeight(QListWidgetItem* row, int weight)
{
    // font() returns a copy, so the changed font has to be set back on the row.
    QFont font = row->font();
    font.setWeight(weight);
    row->setFont(font);
}

void clearSelectionQuietly(QListWidget* list)
{
    // Without the blocker the selection handlers would call each other: picking a processor clears
    // listUnified, whose handler clears listDevices and with it the pick just made.
    const QSignalBlocker blocker(list);
    list->clearSelection();
    if (list->selectionModel())
        list->selectionModel()->clearSelection();
}

} // namespace

// The comparison is on the exact key text and hidden rows count too, so a Dante row hidden by
// link() is still found.
QListWidgetItem* unifyRowWithKey(const QListWidget* list, const QString& key)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toString() == key)
            return list->item(i);
    }
    return nullptr;
}

UnifyProcessorComms::UnifyProcessorComms(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    prepareDialogWindow(this, theme::darkTitleBar);
    buildLayout();
    connect(listDevices, &QListWidget::itemSelectionChanged, this, &UnifyProcessorComms::deviceSelectChanged);
    connect(listDante, &QListWidget::itemSelectionChanged, this, &UnifyProcessorComms::danteSelectChanged);
    connect(listUnified, &QListWidget::itemSelectionChanged, this, &UnifyProcessorComms::unifiedSelectChanged);
    connect(btnUnify, &QPushButton::clicked, this, &UnifyProcessorComms::unify);
    connect(btnBreak, &QPushButton::clicked, this, &UnifyProcessorComms::theOppositeOfUnify);
    connect(btnCancel, &QPushButton::clicked, this, &UnifyProcessorComms::doneDialog);
    connect(btnApply, &QPushButton::clicked, this, &UnifyProcessorComms::applyChanges);
    if (isInternalMode())
        connect(pushButtonAddQuembra, &QPushButton::clicked, this, &UnifyProcessorComms::onQuembraAdd);
    else
        pushButtonAddQuembra->hide();
    btnBreak->setEnabled(false);
    btnUnify->setEnabled(false);
    btnApply->setEnabled(true);
    // Comes last because start() reports existing devices at once, and those calls already use the
    // lists and buttons set up above.
    manager.start();
}

UnifyProcessorComms::~UnifyProcessorComms() = default;

MACAddress UnifyProcessorComms::addressOfKey(const QString& key)
{
    const QByteArray text = key.toLatin1();
    MACAddress address;
    address.set(text.constData(), text.size());
    return address;
}

// Unknown codes give an empty text, and danteDeviceAdded then shows the device name without a
// prefix.
QString UnifyProcessorComms::modelGroupText(int modelCode)
{
    switch (modelCode) {
    case KVQ71Model:
        return QStringLiteral("KVQ71");
    case KVQ7220Model:
        return QStringLiteral("KVQ7220");
    case KV72Model:
        return QStringLiteral("KV72");
    case KVQ7126Model:
        return QStringLiteral("KVQ7126");
    default:
        return QString();
    }
}

// Address 0 stands for a key that yields no usable address and is never stored. An address already
// in the table keeps its old entry, as emplace does not overwrite; the result is false in both
// cases.
bool UnifyProcessorComms::storeEntry(const Entry& entry)
{
    const MACAddress address = addressOfKey(entry->key);
    return address.value() != 0 && table.emplace(address, entry).second;
}

// The returned pointer belongs to the table and is valid only while the entry stays there.
UnifyProcessorComms::ObjData* UnifyProcessorComms::entry(const QString& key) const
{
    const MACAddress address = addressOfKey(key);
    if (address.value() == 0)
        return nullptr;
    const auto found = table.find(address);
    return found == table.end() ? nullptr : found->second.get();
}

UnifyProcessorComms::ObjData* UnifyProcessorComms::entryOfRow(const QListWidgetItem* row) const
{
    return row ? entry(row->data(Qt::UserRole).toString()) : nullptr;
}

// Searches by key text instead of by address, so it does not depend on the key being parsed, at
// the cost of walking the table.
UnifyProcessorComms::ObjData* UnifyProcessorComms::findByKeyText(const QString& key) const
{
    for (const auto& [address, stored] : table) {
        if (stored->key == key)
            return stored.get();
    }
    return nullptr;
}

void UnifyProcessorComms::danteDeviceAdded(DanteDevice* device)
{
    if (!device)
        return;
    const QString key = device->id();
    // A device announced again keeps its row and entry and only has its colour reset.
    if (QListWidgetItem* row = unifyRowWithKey(listDante, key)) {
        row->setForeground(Qt::black);
        return;
    }
    auto made = std::make_shared<ObjData>();
    made->kind = DanteKind;
    made->key = key;
    made->modelCode = tovraModelOfDanteDevice(device);
    made->displayText = device->name();
    storeEntry(made);
    const QString group = modelGroupText(made->modelCode);
    // With group KVQ71 and a device named Stage the row reads "KVQ71: Stage".
    auto* row = new QListWidgetItem(group.isEmpty() ? device->name() : QStringLiteral("%1: %2").arg(group, device->name()));
    row->setData(Qt::UserRole, key);
    listDante->addItem(row);
    // Processors can be announced before their Dante partner. If one already names this key as its
    // partner, the two are linked now; addDeviceItem does the same for the opposite order.
    for (const auto& [address, stored] : table) {
        if (stored->kind != DanteKind && stored->partnerKey == key) {
            link(stored.get(), made.get());
            break;
        }
    }
}

void UnifyProcessorComms::danteDeviceRemoved(DanteDevice* device)
{
    if (!device)
        return;
    QListWidgetItem* row = unifyRowWithKey(listDante, device->id());
    if (!row)
        return;
    // takeItem gives up the list's ownership, so the row must be deleted here.
    listDante->takeItem(listDante->row(row));
    const MACAddress address = addressOfKey(device->id());
    if (address.value() != 0)
        table.erase(address);
    delete row;
}

void UnifyProcessorComms::danteDevicesRemoved()
{
    listDante->clear();
}

bool UnifyProcessorComms::hasProcessorRow(const QString& key) const
{
    // A linked processor's row is in the linked list: announced again, it gets no
    // second row.
    return unifyRowWithKey(listDevices, key) || unifyRowWithKey(listUnified, key);
}

void UnifyProcessorComms::tarixDeviceAdded(TarixDevice* device)
{
    if (device && !hasProcessorRow(device->macAddress()))
        addDeviceItem(entryForTarixDevice(device));
}

void UnifyProcessorComms::tarixDeviceRemoved(TarixDevice* device)
{
    if (device)
        removeDevice(device->macAddress());
}

void UnifyProcessorComms::tarixDeviceChanged(TarixDevice* device)
{
    if (device)
        updatePartner(device->macAddress(), addressOfKey(device->danteId()));
}

void UnifyProcessorComms::tarixDevicesRemoved()
{
    removeDevicesOfKind(TarixKind);
}

void UnifyProcessorComms::quembraDeviceAdded(QuembraDevice* device)
{
    if (!device)
        return;
    // The key comes from the entry, so the entry is built before the row check; if a row exists it
    // is simply dropped.
    const Entry made = entryForQuembraDevice(device);
    if (!hasProcessorRow(made->key))
        addDeviceItem(made);
}

void UnifyProcessorComms::quembraDeviceChanged(QuembraDevice* device)
{
    if (device)
        updatePartner(entryForQuembraDevice(device)->key, addressOfKey(device->danteDeviceName()));
}

void UnifyProcessorComms::quembraDeviceRemoved(QuembraDevice* device)
{
    if (device)
        removeDevice(entryForQuembraDevice(device)->key);
}

void UnifyProcessorComms::quembraDevicesRemoved()
{
    removeDevicesOfKind(QuembraKind);
}

// The entry goes into the table before the row is linked, because painting the lists looks entries
// up by their rows.
void UnifyProcessorComms::addDeviceItem(const Entry& made)
{
    storeEntry(made);
    auto* row = new QListWidgetItem(made->displayText);
    row->setData(Qt::UserRole, made->key);
    listDevices->addItem(row);
    if (made->partnerKey.isEmpty())
        return;
    for (const auto& [address, stored] : table) {
        if (stored->kind == DanteKind && stored->key == made->partnerKey) {
            link(made.get(), stored.get());
            break;
        }
    }
}

void UnifyProcessorComms::updatePartner(const QString& key, const MACAddress& address)
{
    ObjData* processor = findByKeyText(key);
    if (!processor)
        return;
    // A copy, since the next line overwrites the field and the old key is still needed to find the
    // former partner.
    const QString oldPartner = processor->partnerKey;
    processor->partnerKey = address.toString();
    // An unchanged partner ends here, so routine change notices leave rows and selection alone.
    if (processor->partnerKey == oldPartner)
        return;
    for (const auto& [stored, dante] : table) {
        if (dante->kind != DanteKind)
            continue;
        if (dante->key == processor->partnerKey) {
            link(processor, dante.get());
            return;
        }
        if (dante->key == oldPartner) {
            dante->partnerKey.clear();
            break;
        }
    }
    unlink(processor, oldPartner);
}

void UnifyProcessorComms::removeDevice(const QString& key)
{
    // A processor's row is in listDevices while it is free and in listUnified once linked, so both
    // are searched.
    for (QListWidget* list : {listDevices, listUnified}) {
        while (QListWidgetItem* row = unifyRowWithKey(list, key))
            delete list->takeItem(list->row(row));
    }
    const MACAddress address = addressOfKey(key);
    if (address.value() != 0)
        table.erase(address);
}

void UnifyProcessorComms::removeDevicesOfKind(int kind)
{
    // The index advances only past rows that stay. When row 0 is deleted, the former row 1 becomes
    // row 0 and is looked at next. Rows without an entry are deleted as well.
    for (int i = 0; i < listDevices->count();) {
        QListWidgetItem* row = listDevices->item(i);
        const ObjData* stored = entryOfRow(row);
        if (stored && stored->kind != kind) {
            ++i;
            continue;
        }
        if (stored)
            table.erase(addressOfKey(stored->key));
        delete listDevices->takeItem(i);
    }
}

// Accepts the pair in either order and swaps it so that first is the processor. It moves and
// labels rows but sets no partnerKey; callers do that beforehand, because the label depends on it.
// Without a second entry only a Quembra processor is accepted, shown as having no connection.
void UnifyProcessorComms::link(ObjData* first, ObjData* second)
{
    if (!first)
        return;
    if (second && first->kind == DanteKind && second->kind != DanteKind)
        std::swap(first, second);
    if (!second && first->kind != QuembraKind)
        return;
    if (second) {
        QListWidgetItem* danteRow = unifyRowWithKey(listDante, second->key);
        if (!danteRow)
            return;
        // Hidden instead of removed, so that unlink() can bring the same row back.
        danteRow->setHidden(true);
    }
    QListWidgetItem* row = unifyRowWithKey(listDevices, first->key);
    if (!row)
        return;
    // The same item moves between the lists, so its stored key goes with it.
    listDevices->takeItem(listDevices->row(row));
    QString text = first->displayText
                   + (second ? QStringLiteral("  -->  Dante: ") + second->displayText : QStringLiteral("  -->  (No Connection)"));
    // If the device reported partner A and the user chose B, the row turns bold and starts with
    // "[NEW] "; choosing A again gives the normal look.
    if (first->partnerKey == first->reportedPartnerKey) {
        setRowWeight(row, fontWeightNormal);
    } else {
        text.prepend(QStringLiteral("[NEW] "));
        setRowWeight(row, fontWeightBold);
    }
    row->setText(text);
    row->setForeground(Qt::black);
    row->setIcon(theme::icon(first->breakable ? QStringLiteral("chain-link") : QStringLiteral("lock")));
    listUnified->addItem(row);
    // Undoes the grey that markRow() put on the other rows while a pair was being picked.
    paintUnlinkedBlack(listDevices);
    clearSelectionQuietly(listDevices);
    if (second) {
        paintUnlinkedBlack(listDante);
        clearSelectionQuietly(listDante);
    }
    btnUnify->setEnabled(false);
}

// The caller passes the old partner's key separately because the processor's own field may have
// changed by then.
void UnifyProcessorComms::unlink(ObjData* processor, const QString& oldPartnerKey)
{
    if (QListWidgetItem* danteRow = unifyRowWithKey(listDante, oldPartnerKey)) {
        danteRow->setHidden(false);
        if (ObjData* dante = entryOfRow(danteRow))
            dante->partnerKey.clear();
    }
    if (QListWidgetItem* row = unifyRowWithKey(listUnified, processor->key)) {
        listUnified->takeItem(listUnified->row(row));
        row->setIcon(QIcon());
        // Cleared before the comparison, so the mark tells whether having no partner is itself a
        // change: a processor that reported a partner gets "[NEW] ", one that reported none does
        // not.
        processor->partnerKey.clear();
        if (processor->partnerKey != processor->reportedPartnerKey) {
            row->setText(QStringLiteral("[NEW] ") + processor->displayText);
            setRowWeight(row, fontWeightBold);
        } else {
            row->setText(processor->displayText);
            setRowWeight(row, fontWeightNormal);
        }
        listDevices->addItem(row);
    }
    for (QListWidget* list : {listDevices, listDante, listUnified}) {
        paintUnlinkedBlack(list);
        clearSelectionQuietly(list);
    }
    btnBreak->setEnabled(false);
    // The whole table is checked, since other processors may still have unsent changes. Dante
    // entries are left out.
    bool changed = false;
    for (const auto& [address, stored] : table)
        changed = changed || (stored->kind != DanteKind && stored->partnerKey != stored->reportedPartnerKey);
    btnApply->setEnabled(changed);
}

void UnifyProcessorComms::paintUnlinkedBlack(QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) {
        const ObjData* stored = entryOfRow(list->item(i));
        if (stored && stored->partnerKey.isEmpty())
            list->item(i)->setForeground(Qt::black);
    }
}

// Makes one row stand out by greying the list's unlinked rows. The chosen row may be greyed by the
// loop too, so it is selected and blackened only afterwards.
void UnifyProcessorComms::markRow(QListWidget* list, QListWidgetItem* row)
{
    const QSignalBlocker blocker(list);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* each = list->item(i);
        each->setSelected(false);
        const ObjData* stored = entryOfRow(each);
        if (stored && stored->partnerKey.isEmpty()) {
            each->setForeground(Qt::lightGray);
            each->setIcon(QIcon());
        }
    }
    row->setSelected(true);
    row->setForeground(Qt::black);
    // The handlers clear listUnified with its signals blocked, so its own slot does not run and
    // the button is refreshed here.
    updateBreakButton();
}

void UnifyProcessorComms::updateBreakButton()
{
    const ObjData* linked = entryOfRow(selectedRow(listUnified));
    btnBreak->setEnabled(linked && linked->breakable);
}

// Unify becomes available once both lists have a selection. With only a processor picked, its list
// is greyed around it while the Dante list stays black as the choices left; with both picked, the
// Dante list is greyed around its selected row.
void UnifyProcessorComms::deviceSelectChanged()
{
    clearSelectionQuietly(listUnified);
    QListWidgetItem* processor = selectedRow(listDevices);
    QListWidgetItem* dante = selectedRow(listDante);
    if (!processor) {
        paintUnlinkedBlack(listDante);
    } else if (dante) {
        btnUnify->setEnabled(true);
        paintUnlinkedBlack(listDante);
        markRow(listDante, dante);
    } else {
        paintUnlinkedBlack(listDante);
        paintUnlinkedBlack(listDevices);
        markRow(listDevices, processor);
    }
}

// Mirrors deviceSelectChanged with the two lists exchanged, so a pair can be picked in either
// order.
void UnifyProcessorComms::danteSelectChanged()
{
    clearSelectionQuietly(listUnified);
    QListWidgetItem* dante = selectedRow(listDante);
    QListWidgetItem* processor = selectedRow(listDevices);
    if (!dante) {
        paintUnlinkedBlack(listDevices);
    } else if (processor) {
        btnUnify->setEnabled(true);
        paintUnlinkedBlack(listDevices);
        markRow(listDevices, processor);
    } else {
        paintUnlinkedBlack(listDevices);
        paintUnlinkedBlack(listDante);
        markRow(listDante, dante);
    }
}

void UnifyProcessorComms::unifiedSelectChanged()
{
    updateBreakButton();
    // A linked row and a free row are never meant to be selected together, so picking one here
    // drops the picks in the other lists.
    for (QListWidget* list : {listDevices, listDante}) {
        paintUnlinkedBlack(list);
        clearSelectionQuietly(list);
    }
}

void UnifyProcessorComms::unify()
{
    ObjData* dante = entryOfRow(selectedRow(listDante));
    ObjData* processor = entryOfRow(selectedRow(listDevices));
    if (!dante || !processor)
        return;
    if (processor->kind == DanteKind && dante->kind != DanteKind)
        std::swap(processor, dante);
    if (processor->key.isEmpty() || dante->key.isEmpty())
        return;
    // Old ties to either side are cut before the new one is set; the other way round, this loop
    // would wipe the new pair. If P1 was tied to D1 and is now joined to D2, the entry of D1 loses
    // its reference to P1.
    for (const auto& [address, stored] : table) {
        if (stored->partnerKey == processor->key || stored->partnerKey == dante->key)
            stored->partnerKey.clear();
    }
    processor->partnerKey = dante->key;
    dante->partnerKey = processor->key;
    link(processor, dante);
}

void UnifyProcessorComms::theOppositeOfUnify()
{
    ObjData* linked = entryOfRow(selectedRow(listUnified));
    if (linked) {
        // Must be a copy: unlink() takes the key by reference, and the field itself is cleared on
        // the next line.
        const QString partner = linked->partnerKey;
        linked->partnerKey.clear();
        unlink(linked, partner);
    }
    btnBreak->setEnabled(false);
}

void UnifyProcessorComms::doneDialog()
{
    close();
}

void UnifyProcessorComms::onQuembraAdd()
{
    ObjData* selected = entryOfRow(selectedRow(listDevices));
    // Lists the amplifier as having no connection without changing its partnerKey. Other processor
    // kinds are ignored.
    if (selected && selected->kind == QuembraKind)
        link(selected, nullptr);
}

} // namespace zok
