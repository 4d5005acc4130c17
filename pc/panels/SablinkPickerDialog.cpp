/*
 * Lets the user choose a Sablink file in three steps: series, model, file. The constructor scans
 * the library folder once and groups the records by series and model; afterwards a change in one
 * list empties those behind it and fills the next from these groups. Each row of the last list
 * carries its whole record, whose path is used to load the file for the two labels. OK is enabled
 * only while such a row is current.
 */
#include "panels/SablinkPickerDialog.h"

#include "core/NaturalCompare.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/services/SablinkFile.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "panels/PanelForm.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace zok::processor_ui {

namespace {

const char* const pickerFormPath = ":/sonoplexisUiFiles/dialogs/sablinkPickerDialog/sablinkPickerDialog.ui";

// Registers the type in its constructor, so that the one static object in the dialog's constructor
// does it once, however many dialogs are made.
struct RegisterDetails
{
    RegisterDetails()
    {
        qRegisterMetaType<SablinkPickerDialog::SablinkFileNameDetails>("SablinkPickerDialog::SablinkFileNameDetails");
    }
};

QString libraryFolder()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString()) + QStringLiteral("/sablinks");
}

// What the current file says of itself, read for the labels only.
struct FileSummary
{
    QString name;
    QString revision;
    QStringList legs;
};

// A file that can't be loaded gives an empty summary, which leaves both labels empty.
FileSummary readSummary(const QString& path)
{
    FileSummary summary;
    const std::unique_ptr<CSablink> file = loadSablinkFile(path, path);
    if (!file)
        return summary;
    summary.name = file->name;
    if (!file->name.isEmpty() && !file->notes.isEmpty())
        summary.name += QStringLiteral(", ");
    // Notes without a name stand alone, with no comma before them.
    summary.name += file->notes;
    // The reader gives a file without a revision a lone NUL.
    summary.revision = file->revision;
    // With the NUL left in, isEmpty() would be false and the label would announce a revision with
    // nothing to show.
    summary.revision.remove(QChar(0));
    for (const SablinkLegSetup& leg : file->legSetups)
        summary.legs << leg.legName;
    return summary;
}

QString escapedList(const QStringList& texts)
{
    // Each text is escaped before it is joined, because the label text it goes into has tags of
    // its own.
    QStringList escaped;
    for (const QString& text : texts)
        escaped << text.toHtmlEscaped();
    return escaped.join(QStringLiteral(", "));
}

} // namespace

SablinkPickerDialog::SablinkPickerDialog() : QDialog(nullptr)
{
    static const RegisterDetails registered;
    setObjectName(QStringLiteral("SablinkPickerDialog"));
    scanLibrary();
    const PanelForm form(this, pickerFormPath);
    prepareDialogWindow(this, theme::darkTitleBar);
    setWindowTitle(tr("Sablink Picker"));

    series = form.child<QListWidget>("seriesList");
    models = form.child<QListWidget>("modelList");
    sablinks = form.child<QListWidget>("sablinkList");
    nameLabel = form.child<QLabel>("nameLabel");
    legsLabel = form.child<QLabel>("legsLabel");
    auto* buttons = form.child<QDialogButtonBox>("buttonBox");
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setEnabled(false);

    // The lists are filled and reset before the connections below are made, so none of the
    // handlers runs during set-up.
    series->addItems(seriesNames());
    // The user picks each in turn: no list may take a current row of its own, as a
    // view does when it first gains the focus without one set.
    for (QListWidget* list : {series, models, sablinks})
        list->setCurrentIndex(QModelIndex());

    connect(series, &QListWidget::currentRowChanged, this, &SablinkPickerDialog::handleSeriesChanged);
    connect(models, &QListWidget::currentRowChanged, this, &SablinkPickerDialog::handleModelChanged);
    connect(sablinks, &QListWidget::currentRowChanged, this, &SablinkPickerDialog::handleSablinkChanged);
    connect(sablinks, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SablinkPickerDialog::scanLibrary()
{
    library.clear();
    const QDir folder(libraryFolder());
    // Only the files of the series folders: none of the library folder itself, none
    // of deeper folders, and no hidden ones.
    for (const QFileInfo& seriesFolder : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir files(seriesFolder.absoluteFilePath());
        // The name filter ignores case without QDir::CaseSensitive.
        for (const QFileInfo& file :
             files.entryInfoList({QStringLiteral("*.sbk2")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
            // The series is read from the path and so equals the folder's name. "ZQ/ZQ3x2 BI.sbk2"
            // lands under "ZQ" and then "ZQ3"; the brackets create either level when it is new.
            const SablinkFileNameDetails details(file.absoluteFilePath());
            library[details.series][details.model].push_back(details);
        }
    }
}

QStringList SablinkPickerDialog::seriesNames() const
{
    QStringList names;
    for (const auto& entry : library)
        names << entry.first;
    return names;
}

QStringList SablinkPickerDialog::modelNames(const QString& seriesName) const
{
    QStringList names;
    // A lookup with find() leaves the library as it is, where brackets would add an empty series
    // for an unknown name.
    const auto found = library.find(seriesName);
    if (found == library.end())
        return names;
    for (const auto& entry : found->second)
        names << entry.first;
    // Natural order puts numbers in names by value; names it holds equal keep the order of the
    // library.
    std::stable_sort(names.begin(), names.end(), naturalLessLocal8Bit);
    return names;
}

std::vector<SablinkPickerDialog::SablinkFileNameDetails> SablinkPickerDialog::sablinksOf(const QString& seriesName,
                                                                                       const QString& model) const
{
    // The result is a copy, so the caller can sort it while the library stays in scan order. An
    // unknown series or model gives an empty one.
    const auto found = library.find(seriesName);
    if (found == library.end())
        return {};
    const auto records = found->second.find(model);
    return records == found->second.end() ? std::vector<SablinkFileNameDetails>() : records->second;
}

void SablinkPickerDialog::handleSeriesChanged(int row)
{
    // Clearing a list says nothing of its current row.
    models->clear();
    sablinks->clear();
    // Called directly, since no signal follows the clearing: otherwise the labels and OK would
    // still stand for a row that is gone.
    handleSablinkChanged(-1);
    if (row == -1 || !series->currentItem())
        return;
    models->addItems(modelNames(series->currentItem()->text()));
}

void SablinkPickerDialog::handleModelChanged(int row)
{
    sablinks->clear();
    handleSablinkChanged(-1);
    if (row == -1 || !series->currentItem() || !models->currentItem())
        return;
    std::vector<SablinkFileNameDetails> records = sablinksOf(series->currentItem()->text(), models->currentItem()->text());
    // Records that compare equal stay sorted by file name, as the scan delivered them.
    std::stable_sort(records.begin(), records.end());
    for (const SablinkFileNameDetails& record : records) {
        // Naming the list as parent appends the item and makes the list its owner. Two files can
        // have the same display text, so the record goes along as data rather than being found
        // again by its text.
        auto* item = new QListWidgetItem(record.displayText(), sablinks);
        item->setData(Qt::UserRole, QVariant::fromValue(record));
    }
}

void SablinkPickerDialog::handleSablinkChanged(int row)
{
    const QListWidgetItem* item = row == -1 ? nullptr : sablinks->currentItem();
    okButton->setEnabled(item != nullptr);
    if (!item) {
        nameLabel->clear();
        legsLabel->clear();
        return;
    }
    const auto record = item->data(Qt::UserRole).value<SablinkFileNameDetails>();
    // The file is read anew at each selection; no summary is kept.
    const FileSummary summary = readSummary(record.absolutePath);

    QString nameText;
    if (!summary.name.isEmpty()) {
        nameText = tr("<b>Name:</b> %1").arg(summary.name.toHtmlEscaped());
        // A revision is shown only behind a name or notes. With neither, the text stays empty, and
        // setting it below still removes that of the previous row.
        if (!summary.revision.isEmpty())
            nameText += tr("  <b>Revision:</b> %1").arg(summary.revision.toHtmlEscaped());
    }
    nameLabel->setText(nameText);

    const QString legs = escapedList(summary.legs);
    QString legsText;
    if (!legs.isEmpty()) {
        const int count = summary.legs.size();
        // Both values go in through one arg() call, so a "%1" or "%2" within a leg name is left as
        // it is. Two legs "LF" and "HF" read "2 Legs: LF, HF".
        legsText = (count == 1 ? tr("<b>%1 Leg:</b> %2") : tr("<b>%1 Legs:</b> %2")).arg(QString::number(count), legs);
    }
    legsLabel->setText(legsText);
}

} // namespace zok::processor_ui
