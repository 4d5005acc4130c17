#pragma once

#include <QDialog>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace zok::processor_ui {

// Chooses one factory Sablink file of the library on disk: a series (a sub-folder of
// the library), then a model, then a Sablink of it. The lists come from the file
// names alone; a file is read only while its entry is current, to show its name,
// revision and legs. After exec() accepts, the current item of sablinkList() holds
// the chosen file's SablinkFileNameDetails under Qt::UserRole.
class SablinkPickerDialog : public QDialog
{
    Q_OBJECT

public:
    // What a Sablink file's name says about it.
    struct SablinkFileNameDetails
    {
        SablinkFileNameDetails() = default;
        // The record of the file at the path, read by the file-name grammar.
        explicit SablinkFileNameDetails(const QString& absoluteFilePath);

        // The entry's text in the Sablink list.
        QString displayText() const;
        // The order of the Sablink list.
        bool operator<(const SablinkFileNameDetails& other) const;

        // The holding folder's name, "/" and the file name.
        QString identifier;
        QString absolutePath;
        QString series;
        QString model;
        QString amplification;
        QString enclosures;
        QString focus;
        QString addOn;
        QString description;
        QString revision;
    };

    SablinkPickerDialog();

    // Reads the library's listings into the dialog's series and models.
    void scanLibrary();
    // In plain text order.
    QStringList seriesNames() const;
    // In natural order ignoring case.
    QStringList modelNames(const QString& series) const;
    // A copy in the order found; empty for an unknown series or model.
    std::vector<SablinkFileNameDetails> sablinksOf(const QString& series, const QString& model) const;

    QListWidget* sablinkList() const { return sablinks; }

private slots:
    void handleSeriesChanged(int row);
    void handleModelChanged(int row);
    void handleSablinkChanged(int row);

private:
    using Models = std::map<QString, std::vector<SablinkFileNameDetails>>;

    std::map<QString, Models> library;
    QListWidget* series = nullptr;
    QListWidget* models = nullptr;
    QListWidget* sablinks = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* legsLabel = nullptr;
    QPushButton* okButton = nullptr;
};

} // namespace zok::processor_ui

Q_DECLARE_METATYPE(zok::processor_ui::SablinkPickerDialog::SablinkFileNameDetails)
