#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QListWidget;
class QPushButton;

namespace zok::processor_ui {

// The user's amplifier list with Edit and Remove. Every change is written to the
// settings at once; Close only ends the dialog. Afterwards renames tells the caller
// what became of each amplifier it showed.
class EditAmpsDialog : public QDialog
{
    Q_OBJECT

public:
    EditAmpsDialog();

    // The maximum of the gain field of the amplifiers edited here.
    void setGainMaximum(float maximum) { gainMaximum = maximum; }
    // For every amplifier listed when the dialog opened, its name now; an empty
    // text for one removed.
    const QMap<QString, QString>& renames() const { return renamed; }

private slots:
    void handleSelectionChanged();
    void handleEditClicked();
    void handleRemoveClicked();

private:
    void fillList();
    // Wide enough for the items, up to a limit.
    void fitListWidth();

    QListWidget* list = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* closeButton = nullptr;
    float gainMaximum = 50.0f;
    QMap<QString, QString> renamed;
};

} // namespace zok::processor_ui
