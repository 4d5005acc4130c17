/*
 * Lets the user tick which installed products belong to the inventory and stores the ticked idents
 * in the settings. loadInventory reads the stored list, fills one table row per library product
 * and shows the window. Selecting a row drives the details pane, and changing a check box drives
 * the OK and Select All buttons; accepting the form saves. Each row's ident travels in the tooltip
 * of its check item, and the dialog cuts its own dataChanged connection during bulk changes.
 */
#include "assistant/InventoryManagerDialog.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

namespace zok {

namespace {

const QString inventoryKey = QStringLiteral("inventory");
constexpr int checkWidth = 30;
constexpr int nameWidth = 100;
constexpr int descriptionWidth = 250;

// Only addresses of the web become links; anything else a package names (a local
// file, a script) is shown as text.
bool isWebAddress(const QString& address)
{
    // Strict parsing makes a malformed address invalid instead of repairing it. An address without
    // a scheme has an empty one here and so is shown as text too.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QStringList sortedCaseSensitive(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

InventoryManagerDialog::InventoryManagerDialog(QWidget* form, QObject* parent) : LoadedFormDialog(form, parent)
{
    if (!form)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(form))
        connect(dialog, &QDialog::accepted, this, &InventoryManagerDialog::saveInventoryUserSetting);
    if (auto* description = formChild<QLabel>("labelDialogDescription"))
        description->hide();
    table_ = formChild<QTableWidget>("tableInventory");
    details_ = formChild<QWidget>("widgetItemDetails");
    title_ = formChild<QLabel>("labelInventoryItemTitle");
    text_ = formChild<QTextBrowser>("textBrowserInventoryItemDetails");
    selectAll_ = formChild<QPushButton>("pushButtonSelectAllNone");
    if (table_) {
        connect(table_, &QTableWidget::itemSelectionChanged, this, &InventoryManagerDialog::showInventoryItemDetails);
        table_->setFocusPolicy(Qt::NoFocus);
    }
    if (details_)
        details_->hide();
    if (text_) {
        text_->setOpenLinks(false);
        connect(text_, &QTextBrowser::anchorClicked, this, &InventoryManagerDialog::openLink);
    }
    if (selectAll_) {
        // Checked means the button offers Select All. The state is set before the signals are
        // connected, so neither slot runs here.
        selectAll_->setCheckable(true);
        selectAll_->setChecked(true);
        connect(selectAll_, &QPushButton::clicked, this, &InventoryManagerDialog::inventorySelectAllNoneButtonClicked);
        connect(selectAll_, &QPushButton::toggled, this, &InventoryManagerDialog::inventorySelectAllNoneButtonUpdateText);
    }
    if (auto* buttons = formChild<QDialogButtonBox>("buttonBoxInventoryManager")) {
        ok_ = buttons->button(QDialogButtonBox::Ok);
        cancel_ = buttons->button(QDialogButtonBox::Cancel);
    }
}

QStringList InventoryManagerDialog::storedInventory()
{
    const QVariant stored = WorkspaceSettings::instance()->settings->value(inventoryKey);
    if (stored.type() == QVariant::StringList)
        return stored.toStringList();
    // The INI backend of QSettings hands a list of one entry back as a plain string, so a string
    // counts as a single ident. An empty one counts as no inventory.
    if (stored.type() == QVariant::String)
        return stored.toString().isEmpty() ? QStringList() : QStringList{stored.toString()};
    return QStringList();
}

void InventoryManagerDialog::connectDataChanges(bool on)
{
    if (!table_)
        return;
    if (on)
        connect(table_->model(), &QAbstractItemModel::dataChanged, this, &InventoryManagerDialog::inventoryDataChanged,
                Qt::UniqueConnection);
    else
        disconnect(table_->model(), &QAbstractItemModel::dataChanged, this, &InventoryManagerDialog::inventoryDataChanged);
}

void InventoryManagerDialog::loadInventory(Model* model, bool modal)
{
    DefinitionLibrary* library = DefinitionLibrary::instance();
    auto* parentWindow = qobject_cast<QWidget*>(parent());
    if (!library || library->definitions().empty()) {
        showThemedMessageBox(QMessageBox::Warning, tr("Product data files not found."),
                             tr("Product data files (*.zokdf) could not be found.\nPlease install data files and try again."),
                             QMessageBox::Ok, parentWindow);
        return;
    }
    if (!table_)
        return;
    // Each setItem below emits dataChanged; with the connection up, inventoryDataChanged would set
    // the buttons from a half-filled table.
    connectDataChanges(false);
    table_->clearContents();
    table_->setRowCount(0);
    table_->setColumnWidth(checkColumn, checkWidth);
    table_->setColumnWidth(nameColumn, nameWidth);
    table_->setColumnWidth(descriptionColumn, descriptionWidth);
    const QStringList inventory = storedInventory();
    if (cancel_)
        cancel_->setEnabled(!inventory.isEmpty());
    bool anyUnchecked = false;
    // A bold name is one word the wrap cannot break: the column widens to the
    // widest rather than cut it.
    int nameRoom = nameWidth;
    for (const auto& [ident, product] : library->definitions()) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const bool owned = inventory.isEmpty() || inventory.contains(product->ident);
        check->setCheckState(owned ? Qt::Checked : Qt::Unchecked);
        anyUnchecked = anyUnchecked || !owned;
        // The tooltip doubles as the row's key: the details and the saving read the ident back
        // from it, so its text must stay the bare ident.
        check->setToolTip(product->ident);
        table_->setItem(row, checkColumn, check);
        auto* name = new QTableWidgetItem(product->display_name.trimmed());
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        table_->setItem(row, nameColumn, name);
        // Measured after the bold font is set, since that changes the width. The column only
        // grows: hints of 90, 130 and 110 give widths of 100, 130 and 130.
        const int nameHint = table_->sizeHintForIndex(table_->model()->index(row, nameColumn)).width();
        if (nameHint > nameRoom) {
            nameRoom = nameHint;
            table_->setColumnWidth(nameColumn, nameRoom);
        }
        table_->resizeRowToContents(row);
        table_->setItem(row, descriptionColumn, new QTableWidgetItem(product->description.trimmed()));
        table_->setItem(row, versionColumn, new QTableWidgetItem(product->file_version.trimmed()));
    }
    table_->setWordWrap(true);
    connectDataChanges(true);
    if (selectAll_)
        selectAll_->setChecked(anyUnchecked);
    // setChecked emits toggled only on a change of state. The constructor left the button checked,
    // so on a first load with an unchecked product no signal would set the text.
    inventorySelectAllNoneButtonUpdateText(anyUnchecked);
    if (auto* buttons = formChild<QDialogButtonBox>("buttonBoxInventoryManager"))
        buttons->setFocus();
    table_->selectRow(0);
    // Set before exec, which returns only once the box is closed: the save on OK runs inside it
    // and reads model_.
    model_ = model;
    modal_ = modal;
    prepareDialogWindow(form(), theme::isDark);
    auto* dialog = qobject_cast<QDialog*>(form());
    if (modal && dialog)
        dialog->exec();
    else
        show();
}

QString InventoryManagerDialog::detailsHtml(const ZokDefinitionFile& product)
{
    QString html;
    if (!product.description.isEmpty())
        html += QStringLiteral("<strong>Description:</strong>&nbsp;&nbsp;&nbsp;%1<br/><br/>")
                    .arg(product.description.toHtmlEscaped());
    if (!product.url.isEmpty()) {
        const QString shown = product.url.toHtmlEscaped();
        html += isWebAddress(product.url)
                    ? QStringLiteral("<strong>URL:</strong>&nbsp;&nbsp;&nbsp;<a href=\"%1\">%1</a><br/><br/>").arg(shown)
                    : QStringLiteral("<strong>URL:</strong>&nbsp;&nbsp;&nbsp;%1<br/><br/>").arg(shown);
    }
    if (!product.releaseNotes.isEmpty()) {
        html += QStringLiteral("<strong>Release Notes</strong><ul>");
        // The three-argument arg fills all places in one pass, so a "%2" inside a version text is
        // not replaced by the date.
        for (const ReleaseNote& note : product.releaseNotes)
            html += QStringLiteral("<li><strong>%1</strong> (%2)<br/>%3<br/><br/>")
                        .arg(note.version.toHtmlEscaped(), note.date.toHtmlEscaped(), note.text.toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    return html;
}

void InventoryManagerDialog::showInventoryItemDetails()
{
    if (!table_ || !details_)
        return;
    // Any cell may be the first one selected; its row leads to the check item and the ident there.
    // With no selection, no library or an unknown ident, the pane is hidden.
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    const ZokDefinitionFile* product = nullptr;
    if (!selected.isEmpty())
        if (const QTableWidgetItem* check = table_->item(selected.front()->row(), checkColumn))
            if (DefinitionLibrary* library = DefinitionLibrary::instance())
                product = library->findByIdent(check->toolTip());
    if (!product) {
        details_->hide();
        return;
    }
    if (title_)
        title_->setText(tr("%1 (v. %2)").arg(product->display_name, product->file_version));
    if (text_)
        text_->setHtml(detailsHtml(*product));
    details_->show();
}

void InventoryManagerDialog::openLink(const QUrl& link)
{
    if (isWebAddress(link.toString()))
        QDesktopServices::openUrl(link);
}

// Ignores the changed range and compares all rows. All checked: the button offers Deselect All and
// OK is enabled. All unchecked: it offers Select All and OK is disabled, as an empty inventory
// would mean every product. Mixed: the button stays as it is and OK is enabled. Each row needs its
// check item, which is used without a null test.
void InventoryManagerDialog::inventoryDataChanged(const QModelIndex&, const QModelIndex&)
{
    if (!table_ || table_->rowCount() == 0)
        return;
    const Qt::CheckState first = table_->item(0, checkColumn)->checkState();
    bool same = true;
    for (int row = 1; row < table_->rowCount() && same; ++row)
        same = table_->item(row, checkColumn)->checkState() == first;
    if (same && selectAll_)
        selectAll_->setChecked(first == Qt::Unchecked);
    if (ok_)
        ok_->setEnabled(!(same && first == Qt::Unchecked));
}

// The flag is the state after the click, hence the inversion: a button showing Select All is
// checked, the click unchecks it, false arrives and every row gets checked.
void InventoryManagerDialog::inventorySelectAllNoneButtonClicked(bool checked)
{
    if (!table_)
        return;
    connectDataChanges(false);
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->item(row, checkColumn)->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
    connectDataChanges(true);
    // One dataChanged over the whole table replaces the ones the dialog did not hear, so the rows
    // are scanned once. With 5 rows and 4 columns it runs from (0, 0) to (4, 3).
    const QModelIndex topLeft = table_->model()->index(0, 0);
    const QModelIndex bottomRight =
        table_->model()->index(table_->rowCount() - 1, table_->columnCount() - 1);
    emit table_->model()->dataChanged(topLeft, bottomRight);
}

void InventoryManagerDialog::inventorySelectAllNoneButtonUpdateText(bool selectAllText)
{
    if (selectAll_)
        selectAll_->setText(selectAllText ? tr("Select All") : tr("Deselect All"));
}

void InventoryManagerDialog::saveInventoryUserSetting()
{
    QStringList chosen;
    if (table_)
        for (int row = 0; row < table_->rowCount(); ++row)
            if (const QTableWidgetItem* check = table_->item(row, checkColumn); check->checkState() == Qt::Checked)
                chosen << check->toolTip();
    chosen = sortedCaseSensitive(chosen);
    // An empty list would read back as every product, so it is not stored; the table is filled
    // again from the settings and shown without waiting.
    if (chosen.isEmpty()) {
        loadInventory(model_, false);
        return;
    }
    // Both lists are sorted, so order alone causes no write. When none was stored and all stay
    // checked, the full list is written, and a product installed later then starts unchecked.
    const QStringList stored = sortedCaseSensitive(storedInventory());
    if (chosen.join(QLatin1Char(',')) != stored.join(QLatin1Char(',')))
        WorkspaceSettings::instance()->settings->setValue(inventoryKey, chosen);
    model_ = nullptr;
}

} // namespace zok
