/*
 * Lets the user choose which inputs a zone may use, in a grid with one row per bank of inputs and
 * one column per index. The constructor creates nothing: build must be called, and it reads the
 * items of the PRIMARY_SRC enumeration into rows of cells, then lays those rows out as single
 * buttons or stereo pairs. restrictButtons holds every button made, drawn or not, and serves both
 * to mark the primary input and to clean up. When PRIMARY_SRC changes, valueChanged moves the mark
 * through markPrimary.
 */
#include "panels/haverstrand/HvZoneRestrictionsWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/BoxyWidget.h"
#include "panels/haverstrand/HvRestrictButton.h"
#include "panels/haverstrand/HvZonePanelSupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr int hvRestrictVerticalSpacing = 24;
constexpr int hvRestrictHorizontalSpacing = 12;
constexpr int hvRestrictHeaderPoints = 10;
constexpr int hvRestrictSpacerSide = 4;

// One place in a row; a null button marks an index that the enumeration left out.
struct HvRestrictCell
{
    bool stereoCapable = false;
    HvRestrictButton* button = nullptr;
};

struct HvRestrictRow
{
    int bank = 0;
    QString title;
    std::vector<HvRestrictCell> cells;
};

QString hvRestrictBankTitle(int bank)
{
    switch (bank) {
    case HvChannelInfo::Analog:
        return HvZoneRestrictionsWidget::tr("Analog");
    case HvChannelInfo::Spdif:
        return HvZoneRestrictionsWidget::tr("S/PDIF");
    case HvChannelInfo::Dante:
        return HvZoneRestrictionsWidget::tr("Dante");
    case HvChannelInfo::Generator:
        return HvZoneRestrictionsWidget::tr("Generator");
    case HvChannelInfo::Mix:
        return HvZoneRestrictionsWidget::tr("Mix");
    // An unknown bank still gets its row, with an empty title.
    default:
        return QString();
    }
}

// The input of a source number, and whether it may be joined with the next one.
HvChannelInfo hvRestrictChannelOf(int value, bool& stereoCapable)
{
    const int bank = value / HvChannelInfo::codesPerBank;
    const int index = value % HvChannelInfo::codesPerBank;
    stereoCapable = false;
    switch (bank) {
    case HvChannelInfo::Analog:
    case HvChannelInfo::Spdif:
    case HvChannelInfo::Dante:
        // An input with an even source number can lead a pair; the one after it is then its second
        // half.
        stereoCapable = value % 2 == 0;
        return HvChannelInfo(bank, index);
    case HvChannelInfo::Generator:
        // Every generator item maps to input 0, whatever its index.
        return HvChannelInfo(HvChannelInfo::Generator, 0);
    case HvChannelInfo::Mix:
        return HvChannelInfo(HvChannelInfo::Mix, index);
    default:
        return HvChannelInfo();
    }
}

QLabel* hvRestrictLabel(const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(alignment);
    return label;
}

QSpacerItem* hvRestrictSpacer()
{
    return new QSpacerItem(hvRestrictSpacerSide, hvRestrictSpacerSide, QSizePolicy::MinimumExpanding,
                           QSizePolicy::Minimum);
}

// -1 for the button of an item of no known bank, which is never the primary input.
int hvRestrictSourceCode(HvChannelInfo channel)
{
    return channel.isInput() ? channel.sourceCode() : -1;
}

} // namespace

HvZoneRestrictionsWidget::HvZoneRestrictionsWidget(HaverstrandProcessor* processor, HvChannelInfo channel,
                                                   QWidget* parent)
    : HvWidget(processor, channel, parent, false)
{
}

HvZoneRestrictionsWidget::~HvZoneRestrictionsWidget()
{
    // Released first, so that no change of the primary source reaches markPrimary while buttons
    // are being deleted.
    primarySource.reset();
    // Only the generator's button stands outside the widget tree.
    for (HvRestrictButton* button : restrictButtons)
        if (!button->parent())
            delete button;
}

// Call it once: the buttons are appended to restrictButtons without clearing it, and Qt refuses a
// second layout on the same widget. Without a data map it returns before creating anything, so it
// can be called again later.
void HvZoneRestrictionsWidget::build()
{
    HaverstrandDataMap* map = hvZoneDataMap(*this);
    if (!map)
        return;
    const QString zoneName = channel().toString();
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(hvRestrictVerticalSpacing);
    grid->setHorizontalSpacing(hvRestrictHorizontalSpacing);

    std::vector<HvRestrictRow> rows;
    int columns = 0;
    primarySource.reset(hvZoneParameter(*this, "PRIMARY_SRC"), this);
    const ProcEnumI* items = primarySource ? primarySource->enumeration() : nullptr;
    if (items) {
        const HvPDFEnumValue* currentItem = primarySource->enumItem();
        const bool hasCurrent = currentItem != nullptr;
        const int current = hasCurrent ? currentItem->intValue : 0;
        for (int i = 0; i < items->count(); ++i) {
            const int v = items->item(i).value;
            const int bank = v / HvChannelInfo::codesPerBank;
            // Items of no bank and items out of bank order place nothing.
            if (bank <= 0 || (!rows.empty() && rows.back().bank > bank))
                continue;
            // Banks can only rise from here on, so comparing with the last row is enough to tell a
            // new bank from the current one.
            if (rows.empty() || rows.back().bank < bank)
                rows.push_back(HvRestrictRow{bank, hvRestrictBankTitle(bank), {}});
            HvRestrictRow& row = rows.back();
            const int index = v % HvChannelInfo::codesPerBank;
            columns = std::max(columns, index + 1);
            // The first item of an index wins; a repeat, or an index lower than one already placed
            // in the row, is skipped.
            if (index < int(row.cells.size()))
                continue;
            // Indexes passed over become empty cells: index 0 followed by index 3 gives four
            // cells, with no button in the two between.
            row.cells.resize(size_t(index) + 1);
            bool stereoCapable = false;
            const HvChannelInfo input = hvRestrictChannelOf(v, stereoCapable);
            const QString key = QStringLiteral("%1.SRC-%2.ENABLED").arg(zoneName).arg(bank * HvChannelInfo::codesPerBank + index);
            auto* button = new HvRestrictButton(map->getParameter(key), input);
            restrictButtons.push_back(button);
            row.cells[size_t(index)] = HvRestrictCell{stereoCapable, button};
            button->setPrimary(hasCurrent && v == current);
        }
    }

    if (!rows.empty()) {
        QLabel* header = hvRestrictLabel(columns <= headerColumnsAtMost ? tr("Enable Inputs:") : tr("Enable In:"),
                                         Qt::AlignLeft | Qt::AlignVCenter);
        QFont large = header->font();
        large.setPointSize(hvRestrictHeaderPoints);
        header->setFont(large);
        grid->addWidget(header, 0, 0);
        // Column 0 holds the row titles, so index i stands in grid column i + 1, under the number
        // i + 1.
        for (int i = 0; i < columns; ++i)
            grid->addWidget(hvRestrictLabel(QString::number(i + 1), Qt::AlignCenter), 0, i + 1);
        grid->addItem(hvRestrictSpacer(), 0, columns + 1);
    }
    for (const HvRestrictRow& row : rows) {
        // The generator gets no row in the grid, so its button is given no parent here and is left
        // to the destructor.
        if (row.bank == HvChannelInfo::Generator)
            continue;
        // Taken once before the row's first widget, because adding to the grid raises rowCount.
        const int r = grid->rowCount();
        grid->addWidget(hvRestrictLabel(row.title, Qt::AlignRight | Qt::AlignVCenter), r, 0);
        const int cells = int(row.cells.size());
        for (int i = 0; i < cells; ++i) {
            const HvRestrictCell& cell = row.cells[size_t(i)];
            if (!cell.button)
                continue;
            if (cell.stereoCapable) {
                // The second button is null when the row ends here or the next cell is empty.
                HvRestrictButton* second = i + 1 < cells ? row.cells[size_t(i) + 1].button : nullptr;
                HvParameter* stereo = map->getChannelParameter(cell.button->channel(), QStringLiteral("STEREO"));
                auto* pair = new HvRestrictStereoWidget(stereo, cell.button->channel(), cell.button, second);
                grid->addWidget(pair, r, i + 1, 1, 2);
                connect(pair, &HvRestrictStereoWidget::restrictionChanged, this,
                        &HvZoneRestrictionsWidget::restrictionChanged);
                // The pair covers two columns, so the next cell is already dealt with.
                ++i;
            } else {
                grid->addWidget(cell.button, r, i + 1, Qt::AlignCenter);
                connect(cell.button, &HvRestrictButton::changed, this, &HvZoneRestrictionsWidget::restrictionChanged);
            }
        }
        // Fills the row up to the spacer column: with 8 columns and 4 cells it starts at column 5
        // and spans 5, ending at column 9.
        grid->addItem(hvRestrictSpacer(), r, cells + 1, 1, std::max(1, columns + 1 - cells));
    }
    auto* instruction = new QLabel(tr("Select allowable inputs for this Zone."));
    instruction->setWordWrap(true);
    grid->addWidget(instruction, grid->rowCount(), 0, 1, std::max(1, columns + 2));

    auto* box = new BoxyWidget;
    box->setLayout(grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

void HvZoneRestrictionsWidget::valueChanged(int parameterId, const QVariant& value)
{
    if (primarySource && parameterId == primarySource.id())
        markPrimary(value.toInt());
}

void HvZoneRestrictionsWidget::markPrimary(int current)
{
    for (HvRestrictButton* button : restrictButtons)
        button->setPrimary(current == hvRestrictSourceCode(button->channel()));
}

void HvZoneRestrictionsWidget::onToggleAllow(int state)
{
    // sender is null when the slot is called directly, and then nothing happens. A partly checked
    // box also reads as allowed, because its state is not 0.
    if (auto* box = qobject_cast<QCheckBox*>(sender()))
        box->setText(state != 0 ? tr("Allowed") : tr("Restricted"));
}

} // namespace zok::processor_ui
