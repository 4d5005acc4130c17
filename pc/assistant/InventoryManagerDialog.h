#pragma once

#include "gui/LoadedFormDialog.h"

#include <QModelIndex>
#include <QStringList>

class QPushButton;
class QTableWidget;
class QLabel;
class QTextBrowser;
class QUrl;

namespace zok {

class Model;
struct ZokDefinitionFile;

// The inventory box: every installed product with a check box, the selected one's
// details below, and on OK the checked idents stored as "inventory" (sorted, never
// empty: an empty or absent list means every product).
class InventoryManagerDialog : public LoadedFormDialog
{
    Q_OBJECT

public:
    static constexpr int checkColumn = 0;
    static constexpr int nameColumn = 1;
    static constexpr int descriptionColumn = 2;
    static constexpr int versionColumn = 3;

    InventoryManagerDialog(QWidget* form, QObject* parent);

    // Fills the table from the definition library and the stored inventory and shows
    // the box, modally and waiting when asked.
    void loadInventory(Model* model, bool modal);

    Model* model() const { return model_; }
    // Whether the last showing ran modally.
    bool shownModally() const { return modal_; }

    // The stored inventory; a value that is no list of texts reads as absent.
    static QStringList storedInventory();
    // The details text of a product: description, web address and release notes,
    // the texts escaped and only web addresses made links.
    static QString detailsHtml(const ZokDefinitionFile& product);

public slots:
    void saveInventoryUserSetting();
    void inventoryDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void showInventoryItemDetails();
    void inventorySelectAllNoneButtonClicked(bool checked);
    void inventorySelectAllNoneButtonUpdateText(bool selectAllText);

private:
    void connectDataChanges(bool on);
    void openLink(const QUrl& link);

    QPushButton* selectAll_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTableWidget* table_ = nullptr;
    QWidget* details_ = nullptr;
    QLabel* title_ = nullptr;
    QTextBrowser* text_ = nullptr;
    Model* model_ = nullptr;
    bool modal_ = false;
};

} // namespace zok
