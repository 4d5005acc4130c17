/*
 * Lists the known amplifiers and writes each edit or removal straight to the settings. Every list
 * item carries its amplifier's name as data, and the handlers use that name to find the entry in a
 * freshly loaded list instead of trusting row numbers. Alongside, a map from each name at opening
 * to the name now is kept up to date, with an empty text for a removed amplifier. After each
 * change the list is filled again and the buttons follow the selection.
 */
#include "panels/EditAmpsDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/AmplifierSpec.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "panels/AddEditAmpDialog.h"
#include "panels/AmplifierItemText.h"
#include "panels/PanelForm.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace zok::processor_ui {

namespace {

const char* const editAmpsFormPath = ":/sonoplexisUiFiles/dialogs/editAmpsDialog/editAmpsDialog.ui";
// Long names scroll beyond this width.
constexpr int widestList = 600;

void addItem(QListWidget* list, const AmplifierSpec& amp)
{
    auto* item = new QListWidgetItem(amplifierItemText(amp), list);
    // The visible text is made for reading; the handlers identify the amplifier by this name.
    item->setData(Qt::UserRole, amp.name);
}

} // namespace

EditAmpsDialog::EditAmpsDialog() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("EditAmpsDialog"));
    const PanelForm form(this, editAmpsFormPath);
    prepareDialogWindow(this, theme::darkTitleBar);
    setWindowTitle(tr("Edit Amplifiers"));
    list = form.child<QListWidget>("list");
    editButton = form.child<QPushButton>("editButton");
    removeButton = form.child<QPushButton>("removeButton");
    auto* buttons = form.child<QDialogButtonBox>("buttonBox");
    closeButton = buttons->button(QDialogButtonBox::Close);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (const AmplifierSpec& amp : loadAmplifierList()) {
        addItem(list, amp);
        // Each amplifier starts out mapped to itself, so one left untouched reports its own name.
        renamed[amp.name] = amp.name;
    }
    fitListWidth();

    connect(list, &QListWidget::itemSelectionChanged, this, &EditAmpsDialog::handleSelectionChanged);
    connect(editButton, &QPushButton::clicked, this, &EditAmpsDialog::handleEditClicked);
    connect(removeButton, &QPushButton::clicked, this, &EditAmpsDialog::handleRemoveClicked);
    // Nothing has signalled yet, so the buttons get their first state here.
    handleSelectionChanged();
}

void EditAmpsDialog::fillList()
{
    list->clear();
    for (const AmplifierSpec& amp : loadAmplifierList())
        addItem(list, amp);
    fitListWidth();
    // Clearing the list drops its selection without a word.
    handleSelectionChanged();
}

void EditAmpsDialog::fitListWidth()
{
    const int frame = 2 * list->frameWidth();
    // Room for the scroll bar is counted even while it is hidden, so its appearance does not cover
    // the text.
    const int scrollBar = list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(std::min(list->sizeHintForColumn(0) + frame + scrollBar, dpiScaleRounded(widestList)));
}

void EditAmpsDialog::handleSelectionChanged()
{
    const bool selected = !list->selectedItems().isEmpty();
    editButton->setEnabled(selected);
    removeButton->setEnabled(selected);
}

void EditAmpsDialog::handleEditClicked()
{
    const QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    const QString name = item->data(Qt::UserRole).toString();
    const std::vector<AmplifierSpec> amps = loadAmplifierList();
    const auto found = std::find_if(amps.begin(), amps.end(), [&](const AmplifierSpec& amp) { return amp.name == name; });
    // The list changed behind the dialog.
    if (found == amps.end())
        return;

    QStringList names;
    for (const AmplifierSpec& amp : amps)
        names << amp.name;
    // Keeping its own name is allowed.
    names.removeOne(name);

    AddEditAmpDialog editor(this, *found);
    editor.setGainMaximum(gainMaximum);
    editor.setExistingNames(names);
    if (editor.exec() != QDialog::Accepted)
        return;
    const AmplifierSpec edited = editor.spec();
    // Searched by value, not key, since the amplifier may have been renamed before. After A became
    // B, renaming B to C turns the entry A to B into A to C.
    for (auto it = renamed.begin(); it != renamed.end(); ++it) {
        if (it.value() == name) {
            it.value() = edited.name;
            break;
        }
    }
    // The old name finds the stored entry, because the edited one may already carry a new name.
    updateAmplifier(name, edited);
    fillList();
}

void EditAmpsDialog::handleRemoveClicked()
{
    const QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    // Copied out before list->clear() below deletes the item.
    const QString name = item->data(Qt::UserRole).toString();
    // Must be loaded before the saved amplifiers are removed, as the loop below writes the
    // remaining ones back from this copy.
    const std::vector<AmplifierSpec> amps = loadAmplifierList();
    removeSavedAmplifiers();
    list->clear();
    for (const AmplifierSpec& amp : amps) {
        if (amp.name == name) {
            for (auto it = renamed.begin(); it != renamed.end(); ++it)
                if (it.value() == name)
                    it.value().clear();
            continue;
        }
        // Amplifiers met in projects are written as the user's own too.
        saveAmplifier(amp);
        addItem(list, amp);
    }
    // One met in a project would otherwise come back with the next list.
    std::vector<AmplifierSpec>& project = projectAmplifiers();
    project.erase(std::remove_if(project.begin(), project.end(), [&](const AmplifierSpec& amp) { return amp.name == name; }),
                  project.end());
    handleSelectionChanged();
}

} // namespace zok::processor_ui
