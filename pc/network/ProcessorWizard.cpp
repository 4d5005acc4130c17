/*
 * Lists the inventory's amplifiers and processors under family headings, shows a data sheet for a
 * clicked row and hands the chosen definition to the opener. populate must run after construction:
 * it makes the rows, connects the signals and disables OK. Each row carries its model id and
 * family in item roles, and the slots read the id back from there. Two fixed tables feed the
 * dialog: one decides by exact id whether and where a model is listed, the other supplies its data
 * sheet, in part by prefix.
 */
#include "network/ProcessorWizard.h"

#include "ui_ProcessorWizard.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QListWidgetItem>
#include <QPushButton>

#include <map>
#include <vector>

namespace zok {

namespace {

// Stored where other rows hold a model id; the leading asterisk is what onItemClicked uses to tell
// these rows apart.
const QString titleRow = QStringLiteral("*title");
const QString footerRow = QStringLiteral("*footer");

// Matched by the whole id: KVQ7116D is not here, gets family 0 and so no row, although sheetOf
// would find a sheet for it by prefix.
const QHash<QString, int>& familyTable()
{
    static const QHash<QString, int> table{
        {QStringLiteral("KVQ7126"), 1},  {QStringLiteral("KVQ7111"), 2},  {QStringLiteral("KVQ7111D"), 2},
        {QStringLiteral("KVQ7113"), 2},  {QStringLiteral("KVQ7113D"), 2}, {QStringLiteral("KVQ7217"), 2},
        {QStringLiteral("KVQ7217D"), 2}, {QStringLiteral("KVQ7116"), 3},  {QStringLiteral("KVQ7120"), 3},
        {QStringLiteral("KVQ7220"), 3},  {QStringLiteral("KV72"), 3},
    };
    return table;
}

// Codes other than 1 and 2 read as Legacy. Family 0 would too, but populate drops such models
// first.
QString familyHeading(int family)
{
    switch (family) {
    case 1:
        return ProcessorWizard::tr("Professional");
    case 2:
        return ProcessorWizard::tr("Install");
    default:
        return ProcessorWizard::tr("Legacy");
    }
}

struct Sheet
{
    const char* model;
    // True to compare the whole id, false to accept any id that starts with model.
    bool exact;
    // The input text of a model whose id ends in "D"; null when the row has none.
    const char* danteInputs;
    const char* inputs;
    const char* outputs;
    // Null leaves the output power section out of the sheet.
    const char* power;
    const char* type;
};

const char* const installInputs = "4 x Analog<br>2 x S/PDIF";
const char* const installDanteInputs = "4 x Analog<br>2 x S/PDIF<br>4 x Dante";
const char* const legacyInputs = "4 x Analog<br>4 x Digital AES/EBU<br>8 x Dante Optional";
const char* const amplifierType = "Amplfier";

// Searched from the top with the first match winning, so a longer prefix has to stand above a
// shorter one it begins with.
const Sheet sheets[] = {
    {"KVQ7126", true, nullptr, "4 x Analog<br>4 x Digital AES/EBU<br>8 x Dante", "4 Channels",
     "4 x 4000W @ 2.7 ohms<br>4 x 2600W @ 4 ohms<br>4 x 1400W @ 8 ohms", amplifierType},
    {"KVQ7111", false, installDanteInputs, installInputs, "4 Channels", "560W", amplifierType},
    {"KVQ7113", false, installDanteInputs, installInputs, "4 Channels", "3600W", amplifierType},
    {"KVQ7217", false, installDanteInputs, installInputs, "8 Channels", "4800W", amplifierType},
    {"KVQ7116", false, nullptr, legacyInputs, "4 Channels", "6000W", amplifierType},
    {"KVQ7120", false, nullptr, legacyInputs, "4 Channels", "10000W", amplifierType},
    {"KVQ7220", false, nullptr, legacyInputs, "8 Channels", "10000W", amplifierType},
    {"KV72", false, nullptr, legacyInputs, "8 x Analog<br>8 x Digital AES/EBU", nullptr, "Signal Processor"},
};

// KVQ7111D finds the KVQ7111 row by prefix, while KVQ7126D finds none because that row is exact.
// The result points into the static table; null means no row.
const Sheet* sheetOf(const QString& modelId)
{
    for (const Sheet& sheet : sheets) {
        const QLatin1String model(sheet.model);
        if (sheet.exact ? modelId == model : modelId.startsWith(model))
            return &sheet;
    }
    return nullptr;
}

// A heading or footer: shown, never selectable.
QListWidgetItem* markerRow(const QString& text, const QString& role, int family)
{
    // Made without a list; the one it is added to takes ownership.
    auto* item = new QListWidgetItem(text);
    item->setData(ProcessorWizard::modelIdRole, role);
    item->setData(ProcessorWizard::familyRole, family);
    item->setFlags(Qt::NoItemFlags);
    return item;
}

} // namespace

ProcessorWizard::ProcessorWizard(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::ProcessorWizard>())
{
    ui->setupUi(this);
}

// Defaulted here because the unique_ptr needs the complete Ui type, which the header only
// declares.
ProcessorWizard::~ProcessorWizard() = default;

QString ProcessorWizard::deviceName() const { return ui->lineEditName->text(); }

int ProcessorWizard::familyOf(const QString& modelId) { return familyTable().value(modelId, 0); }

// An unknown model still gets a sheet: its id, the amplifier type and empty input and output
// texts.
QString ProcessorWizard::dataSheet(const QString& modelId)
{
    const Sheet* sheet = sheetOf(modelId);
    QString inputs;
    QString outputs;
    QString power;
    QString type = QLatin1String(amplifierType);
    if (sheet) {
        // KVQ7111D takes the text with the Dante line, KVQ7111 the plain one. For rows without a
        // Dante text the final D makes no difference.
        const bool dante = sheet->danteInputs && modelId.endsWith(QLatin1Char('D'));
        inputs = QLatin1String(dante ? sheet->danteInputs : sheet->inputs);
        outputs = QLatin1String(sheet->outputs);
        // The power text goes in here already, so the outer template's %4 takes a finished block
        // or nothing at all.
        if (sheet->power)
            power = QStringLiteral("<h2 style=\"margin-bottom:0px\">Output Power:</h2><p style=\"margin-top:0px;"
                                   "margin-left:32px;font-size:11pt\">%4</p>")
                        .replace(QLatin1String("%4"), QLatin1String(sheet->power));
        type = QLatin1String(sheet->type);
    }
    // Filled in one pass: the model id is outside text and must not be read as a
    // placeholder of the texts after it.
    return QStringLiteral("<div style=\"margin:8px;\"><h1>%1</h1><p style=\"margin-left:32px;font-size:11pt\">%5</p>"
                          "<h2 style=\"margin-bottom:0px\">Inputs:</h2><p style=\"margin-top:0px;margin-left:32px;"
                          "font-size:11pt\">%2</p><h2 style=\"margin-bottom:0px\">Outputs:</h2><p style=\"margin-top:"
                          "0px;margin-left:32px;font-size:11pt\">%3</p>%4</div>")
        .arg(modelId.toHtmlEscaped(), inputs, outputs, power, type);
}

// A second call would append the rows again and connect each signal twice, so the slots would run
// twice per event.
void ProcessorWizard::populate()
{
    const QStringList inventory = WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
    // Each family's rows ordered by model id, equal ids in inventory order.
    std::map<int, std::multimap<QString, QListWidgetItem*>> families;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    for (const QString& ident : inventory) {
        const ZokDefinitionFile* definition = library->findByIdent(ident);
        if (!definition || !definition->networkData || !definition->acousticData)
            continue;
        const AcousticType kind = definition->acousticData->type;
        // A listed model also needs an entry in the product code table and, below, a family code.
        if ((kind != AcousticType::Processor && kind != AcousticType::Amplifier)
            || productCodeFromName(definition->ident) == 0)
            continue;
        const int family = familyOf(ident);
        if (family == 0)
            continue;
        const QString kindText = kind == AcousticType::Processor ? tr("Processor") : tr("Amplifier");
        auto* row = new QListWidgetItem(kindText + QLatin1Char(' ') + definition->display_name);
        row->setData(modelIdRole, ident);
        row->setData(familyRole, family);
        // The map holds plain pointers that nothing frees until addItem passes them to the list,
        // so every row collected here must be added below.
        families[family].emplace(ident, row);
    }
    // Ascending codes give Professional, Install, Legacy. A family without rows has no entry here
    // and gets no heading.
    for (const auto& [family, rows] : families) {
        QListWidgetItem* heading = markerRow(familyHeading(family), titleRow, family);
        heading->setBackground(QColor(48, 48, 48));
        heading->setForeground(Qt::white);
        ui->deviceListWidget->addItem(heading);
        for (const auto& entry : rows)
            ui->deviceListWidget->addItem(entry.second);
        ui->deviceListWidget->addItem(markerRow(QString(), footerRow, family));
    }
    ui->lineEditName->setMaxLength(12);
    connect(ui->deviceListWidget, &QListWidget::itemSelectionChanged, this, &ProcessorWizard::currentItemChanged);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ProcessorWizard::dialogAccepted);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &ProcessorWizard::dialogRejected);
    connect(ui->deviceListWidget, &QListWidget::itemClicked, this, &ProcessorWizard::onItemClicked);
    // No row is chosen yet; currentItemChanged turns OK on.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

void ProcessorWizard::currentItemChanged()
{
    const QListWidgetItem* current = ui->deviceListWidget->currentItem();
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(current != nullptr);
    if (!current)
        return;
    const QString text = current->text();
    // A default counts as untyped: with Amplifier in the field, choosing a processor row changes
    // it to Processor, while a name such as Stage stays.
    const QString name = ui->lineEditName->text().trimmed();
    const QString processor = QStringLiteral("Processor");
    const QString amplifier = QStringLiteral("Amplifier");
    // A name the user typed stays; only the default follows the chosen kind.
    if (text.contains(processor)) {
        if (name.isEmpty() || name == amplifier)
            ui->lineEditName->setText(processor);
    } else if (text.contains(amplifier)) {
        if (name.isEmpty() || name == processor)
            ui->lineEditName->setText(amplifier);
    }
}

// Follows clicks, while currentItemChanged follows the selection.
void ProcessorWizard::onItemClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString modelId = item->data(modelIdRole).toString();
    // Headings and footers leave the sheet on show as it is.
    if (modelId.startsWith(QLatin1Char('*')))
        return;
    ui->textEditDeviceInfo->setHtml(dataSheet(modelId));
}

void ProcessorWizard::dialogAccepted()
{
    const QListWidgetItem* current = ui->deviceListWidget->currentItem();
    if (current)
        selectedDefinition = DefinitionLibrary::instance()->findByIdent(current->data(modelIdRole).toString());
    // Closes the dialog, so the definition must be set before this.
    accept();
}

void ProcessorWizard::dialogRejected()
{
    selectedDefinition = nullptr;
    reject();
}

} // namespace zok
