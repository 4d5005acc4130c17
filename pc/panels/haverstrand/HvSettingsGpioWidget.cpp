/*
 * Shows the amplifier's GPIO pins as boxed columns and ties the check boxes of a pin to the
 * parameter that holds its function. The constructor builds a GpioPin record per pin from
 * haverstrandGpioPins; a click reaches onCheckIdClicked, which writes the box's value word, and a
 * parameter change reaches valueChanged, which clicks the matching box. Box ids and the values
 * list share one index, so both must grow together.
 */
#include "panels/haverstrand/HvSettingsGpioWidget.h"

#include "core/StartupTables.h"
#include "core/TextFunctions.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/BoxyWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

constexpr int hvGpioByteMask = 0xFF;
constexpr int hvGpioByteBits = 8;

// One-based pin numbers, both ends included: {4, 6} covers the table entries at index 3, 4 and 5.
struct HvGpioRange
{
    int first;
    int last;
};

HvGpioRange hvGpioPinsOfKind(int kind)
{
    switch (kind) {
    case HvSettingsGPIOWidget::FirstPins:
        return {1, 3};
    case HvSettingsGPIOWidget::MiddlePins:
        return {4, 6};
    case HvSettingsGPIOWidget::LastPins:
        return {7, 8};
    default:
        return {1, int(haverstrandGpioPins.size())};
    }
}

QLabel* hvGpioLabel(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    label->setStyleSheet(style);
    return label;
}

// Bold by the font, not by a style sheet, whose font would no longer follow the
// processor window's smaller one.
void hvGpioEmbolden(QWidget* widget)
{
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

} // namespace

HvSettingsGPIOWidget::HvSettingsGPIOWidget(HaverstrandProcessor* processor, QWidget* parent, int kind)
    : HvWidget(processor, HvChannelInfo(), parent, false)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    const QPalette& colours = palette();
    const QString headerStyle = QStringLiteral("font-size:11pt;font-weight:bold;background-color:%1;color:%2;")
                                    .arg(colorToRgbString(colours.color(QPalette::Midlight)),
                                         colorToRgbString(colours.color(QPalette::Text)));
    const QString descriptionStyle =
        QStringLiteral("color:%1;padding-left:1em;").arg(colorToRgbString(colours.color(QPalette::Text)));
    HaverstrandDataMap* map = processor ? processor->dataMap() : nullptr;
    const HvGpioRange range = hvGpioPinsOfKind(kind);
    for (int number = range.first; number <= range.last; ++number) {
        const zok::GpioPin& entry = haverstrandGpioPins[size_t(number - 1)];
        // On the heap, because a QButtonGroup can be neither copied nor moved when the vector
        // grows.
        auto record = std::make_unique<GpioPin>();
        auto* column = new QVBoxLayout;
        QLabel* header = hvGpioLabel(tr("PIN %1").arg(number), headerStyle);
        header->setAlignment(Qt::AlignLeft);
        column->addWidget(header);
        record->pin = number;
        // Stays null when the pin has no parameter, the map is missing or the enumeration is no
        // HvEnum; the boxes then take their labels from the pin table.
        const HvEnum* items = nullptr;
        if (entry.parameterPath && map) {
            record->handle.reset(map->findParameter(*entry.parameterPath), this);
            if (record->handle)
                items = dynamic_cast<const HvEnum*>(record->handle->enumeration());
        }
        for (const GpioPinOption& option : entry.options) {
            if (option.configurable) {
                int position = -1;
                const HvPDFEnumValue* found =
                    items && items->indexOfValue(option.value, position) ? items->valueRecord(position) : nullptr;
                auto* box = new QCheckBox(found ? found->label : option.label);
                hvGpioEmbolden(box);
                column->addWidget(box);
                // The list's length before the append is this box's index, and fixed functions
                // take none. The second box of pin 4 gets 1 * 256 + 4 = 260.
                record->group.addButton(box, record->values.size() * optionIdStep + number);
                record->values.append(option.value);
                if (found && record->handle && record->handle->storedValue().toUInt() == unsigned(found->ordinal))
                    box->setChecked(true);
            } else {
                QLabel* fixed = hvGpioLabel(option.label, QString());
                hvGpioEmbolden(fixed);
                column->addWidget(fixed);
            }
            QLabel* description = hvGpioLabel(option.help, descriptionStyle);
            description->setWordWrap(true);
            column->addWidget(description);
        }
        auto* box = new BoxyWidget;
        box->setLayout(column);
        layout->addWidget(box);
        pinRecords.push_back(std::move(record));
    }
    setLayout(layout);
    for (const std::unique_ptr<GpioPin>& record : pinRecords) {
        // Pins with fixed functions only have no boxes to set or follow.
        if (record->group.buttons().isEmpty())
            continue;
        // Before the connect, so that the click made here to show the present value is not written
        // back to the parameter.
        synchronise(*record);
        connect(&record->group, &QButtonGroup::idClicked, this, &HvSettingsGPIOWidget::onCheckIdClicked);
    }
}

HvSettingsGPIOWidget::~HvSettingsGPIOWidget() = default;

void HvSettingsGPIOWidget::synchronise(GpioPin& record)
{
    // Without a parameter or a present item the boxes stay as they are.
    const HvPDFEnumValue* item = record.handle ? record.handle->enumItem() : nullptr;
    if (!item)
        return;
    const QList<QAbstractButton*> boxes = record.group.buttons();
    // click(), unlike setChecked(), also makes the group emit idClicked, so once connected this
    // passes through onCheckIdClicked with the word just received.
    for (int i = 0; i < record.values.size() && i < boxes.size(); ++i)
        if (record.values.at(i) == item->text)
            boxes.at(i)->click();
}

void HvSettingsGPIOWidget::valueChanged(int parameterId, const QVariant&)
{
    for (const std::unique_ptr<GpioPin>& record : pinRecords)
        if (record->handle && record->handle.id() == parameterId) {
            synchronise(*record);
            return;
        }
}

void HvSettingsGPIOWidget::onCheckIdClicked(int id)
{
    // The low byte is the pin and the next one the option: 260 gives pin 4 and option 1.
    const int pin = id & hvGpioByteMask;
    const int option = (id >> hvGpioByteBits) & hvGpioByteMask;
    // A pin without a parameter, or an option beyond its boxes, writes nothing.
    for (const std::unique_ptr<GpioPin>& record : pinRecords)
        if (record->pin == pin && record->handle && option < record->values.size())
            record->handle.setValue(QVariant(record->values.at(option)));
}

} // namespace zok::processor_ui
