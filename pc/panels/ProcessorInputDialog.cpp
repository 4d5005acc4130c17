/*
 * Keeps the rows of an input dialog in step with the Dante layer. Manager callbacks walk the
 * inputs or the grid rows, ask the subclass's virtual methods for the widget of each row, and
 * update it. Inputs count from 0 while rows count from 1 below the header, so input i sits in row
 * i + 1. Until a subclass installs a grid layout, the cell lookups find nothing and the source
 * list callbacks return early.
 */
#include "panels/ProcessorInputDialog.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "panels/DanteSelector.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace zok::processor_ui {

ProcessorInputDialog::ProcessorInputDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Input Selection"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Closing deletes the dialog, so it must be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    if (DanteManager* manager = DanteManager::instance())
        manager->addListener(this);
}

ProcessorInputDialog::~ProcessorInputDialog()
{
    // A null manager is accepted here, so closing the dialog then simply skips the removal.
    if (DanteManager* manager = DanteManager::existingInstance())
        manager->removeListener(this);
}

QGridLayout* ProcessorInputDialog::grid() const
{
    return qobject_cast<QGridLayout*>(layout());
}

QWidget* ProcessorInputDialog::widgetAt(int row, int column) const
{
    QGridLayout* cells = grid();
    // An empty cell yields no item, and an item holding a spacer or nested layout yields no
    // widget; both come back as null.
    QLayoutItem* item = cells ? cells->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

int ProcessorInputDialog::rowOfWidget(const QWidget* widget, int column) const
{
    QGridLayout* cells = grid();
    if (!cells)
        return -1;
    // Starts below the header. The widget passed in must not be null, since an empty cell also
    // reads as null and would match.
    for (int row = 1; row < cells->rowCount(); ++row)
        if (widgetAt(row, column) == widget)
            return row;
    return -1;
}

bool ProcessorInputDialog::selectComboAt(int row, int column, int value) const
{
    return selectComboByData(qobject_cast<QComboBox*>(widgetAt(row, column)), value);
}

bool ProcessorInputDialog::selectComboByData(QComboBox* combo, int value)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        // An item without data converts to 0, so the isValid() test keeps it from matching a
        // search for 0. The first match wins, and selecting it emits the combo's signals unless
        // the caller blocks them.
        if (combo->itemData(i, Qt::UserRole).toInt() == value && combo->itemData(i, Qt::UserRole).isValid()) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QLabel* ProcessorInputDialog::newSizedLabel(const QString& text, QSizePolicy::Policy horizontal)
{
    // The label has no parent yet; adding it to a layout installed on a widget gives it one.
    auto* label = new QLabel(text);
    label->setSizePolicy(horizontal, QSizePolicy::Minimum);
    return label;
}

void ProcessorInputDialog::danteStopped()
{
    for (int i = 0; i < inputCount(); ++i) {
        if (!isDanteInput(i))
            continue;
        if (DanteCxnWidget* box = danteConnectionWidget(i + 1)) {
            box->setEnabled(false);
            box->setItemText(0, tr("Offline"));
        }
    }
}

void ProcessorInputDialog::danteStarted()
{
    for (int i = 0; i < inputCount(); ++i) {
        if (!isDanteInput(i))
            continue;
        DanteCxnWidget* box = danteConnectionWidget(i + 1);
        if (!box)
            continue;
        box->setEnabled(true);
        // Declared inside the loop so that no input can inherit the strings of the one before.
        QString source;
        QString channel;
        getDanteRxSubscription(i, source, channel);
        box->onDanteChanged(0, source, channel);
    }
}

QComboBox* ProcessorInputDialog::listedSourceCombo(int row)
{
    QComboBox* combo = sourceCombo(row);
    // A connection box lists the sources in its own selector, read from the manager
    // when it opens, and shows its connection in item 0: names added to its items
    // would push that item aside and leave the box showing a stale connection.
    return qobject_cast<DanteCxnWidget*>(combo) ? nullptr : combo;
}

void ProcessorInputDialog::deviceAdded(DanteDevice* device)
{
    insertSourceName(device->name());
}

void ProcessorInputDialog::deviceChanged(DanteDevice* device)
{
    // Takes the same path as a new device, so a name that is already listed changes nothing.
    insertSourceName(device->name());
}

void ProcessorInputDialog::insertSourceName(const QString& name)
{
    QGridLayout* cells = grid();
    if (!cells)
        return;
    for (int row = 1; row < cells->rowCount(); ++row) {
        QComboBox* combo = listedSourceCombo(row);
        if (!combo)
            continue;
        if (combo->count() == 0) {
            combo->addItem(name);
            continue;
        }
        // Finds the first entry that sorts after the name: adding D to A, C, E stops at E,
        // position 2. The scan relies on the list being sorted, because a duplicate behind a
        // greater entry would not be reached.
        int position = 0;
        for (; position < combo->count(); ++position) {
            const QString text = combo->itemText(position);
            // A name already listed ends the whole reaction.
            if (text == name)
                return;
            if (QString::compare(text, name, Qt::CaseSensitive) > 0)
                break;
        }
        if (position == combo->count()) {
            combo->addItem(name);
            continue;
        }
        const int current = combo->currentIndex();
        // Moving the current index emits currentIndexChanged although the selected device is the
        // same, so the signal is held back. With E current at 2, inserting D at 2 makes the
        // current index 3.
        const QSignalBlocker blocker(combo);
        combo->insertItem(position, name);
        // Inserting before the current item moves the current index along with it
        // in Qt already; make it explicit so the same item stays current.
        if (current >= position && combo->count() > 1)
            combo->setCurrentIndex(current + 1);
    }
}

void ProcessorInputDialog::deviceRemoved(DanteDevice* device)
{
    QGridLayout* cells = grid();
    if (!cells)
        return;
    const QString name = device->name();
    for (int row = 1; row < cells->rowCount(); ++row) {
        QComboBox* combo = listedSourceCombo(row);
        if (!combo)
            continue;
        // The match is exact and case-sensitive, the same notion of equality the insertion uses;
        // -1 means the row never listed the device.
        const int found = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            combo->removeItem(found);
    }
}

} // namespace zok::processor_ui
