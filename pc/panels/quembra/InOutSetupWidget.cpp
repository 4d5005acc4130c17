/*
 * Builds the tab from its form and ties eight name fields and one on/off button to parameters of
 * the amplifier's data map. Names are read when the labels payload is present and again on each
 * payloadChanged for it; an edited name goes back through its parameter. The button writes its
 * parameter, and a change of that parameter comes back through valueChanged; both ways end in
 * setDigitalEnabled, which only updates the display. The widget owns neither map nor parameters,
 * so code that may run after the map has gone asks liveMap first.
 */
#include "panels/quembra/InOutSetupWidget.h"

#include "ui_InOutSetupWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "panels/BoxyWidget.h"
#include "panels/quembra/AESLinkOutputWidget.h"

namespace zok::processor_ui {

namespace {

constexpr double inOutMinimumWidth = 680;
const QString inOutLabelsPath = QStringLiteral("ampli/dev_labels");
const QString inOutDigitalEnableKey = QStringLiteral("ampli/din_en/enable");
// The order must match the array of line edits in the constructor, since entry i of both makes one
// NameEntry: index 4 pairs digital_input#1_name with lineEditD1.
const char* const inOutNameKeys[InOutSetupWidget::nameEntries] = {
    "ampli/dev_labels/analog_input#1_name",  "ampli/dev_labels/analog_input#2_name",
    "ampli/dev_labels/analog_input#3_name",  "ampli/dev_labels/analog_input#4_name",
    "ampli/dev_labels/digital_input#1_name", "ampli/dev_labels/digital_input#2_name",
    "ampli/dev_labels/digital_input#3_name", "ampli/dev_labels/digital_input#4_name",
};

// The cast is unchecked: it relies on the replacement widget being a BoxyWidget.
BoxyWidget* inOutBoxInPlaceOf(QWidget* widget, QWidget* parent)
{
    return static_cast<BoxyWidget*>(replaceWidgetWithBoxyWidget(widget, parent));
}

// Only fields are set here, nothing is redrawn. The anchors name the corner and edges of the
// covered rows, such as labelD1, lineEditD2 and labelD4 for the digital box.
void inOutAnchorBox(BoxyWidget* box, QWidget* topLeft, QWidget* right, QWidget* bottom)
{
    box->topLeftAnchor = topLeft;
    box->rightAnchor = right;
    box->bottomAnchor = bottom;
    box->highlighted = 0;
}

// Hatches or clears the box's anchored rows; a box without anchors stays as it is.
void inOutSetHighlight(BoxyWidget* box, bool on)
{
    // An unchanged state returns early too, so a click followed by the parameter's own notice does
    // not redraw the box twice.
    if (!box || bool(box->highlighted) == on || !box->topLeftAnchor || !box->rightAnchor || !box->bottomAnchor)
        return;
    box->highlighted = on ? 1 : 0;
    box->updateHighlight();
    box->update();
}

} // namespace

InOutSetupWidget::InOutSetupWidget(QuembraProcessor* quembra, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::InOutSetupWidget>())
    , processor(quembra)
    , dataMap(quembra ? quembra->dataMap() : nullptr)
{
    ui->setupUi(this);
    setMinimumWidth(int(dpiScale(inOutMinimumWidth)));
    setAutoFillBackground(false);

    analog = inOutBoxInPlaceOf(ui->widgetAnalog, ui->widgetMainGrid);
    inOutAnchorBox(analog, ui->labelA3, ui->lineEditA4, ui->labelA4);
    inOutBoxInPlaceOf(ui->widgetAESEnable, ui->widgetMainGrid);
    digital = inOutBoxInPlaceOf(ui->widgetDigital, ui->widgetMainGrid);
    inOutAnchorBox(digital, ui->labelD1, ui->lineEditD2, ui->labelD4);
    inOutBoxInPlaceOf(ui->widgetAESLinkOutputs, ui->widgetAESLink);

    const std::array<QLineEdit*, nameEntries> edits = {ui->lineEditA1, ui->lineEditA2, ui->lineEditA3,
                                                        ui->lineEditA4, ui->lineEditD1, ui->lineEditD2,
                                                        ui->lineEditD3, ui->lineEditD4};
    for (int i = 0; i < nameEntries; ++i)
        names[size_t(i)].edit = edits[size_t(i)];

    if (QuembraDataMap* map = liveMap()) {
        labelsPayloadId = map->addPayloadListener(inOutLabelsPath, this);
        for (int i = 0; i < nameEntries; ++i)
            names[size_t(i)].parameter = map->getParameter(QLatin1String(inOutNameKeys[i]));
        links = new AESLinkOutputWidget(processor);
        ui->layoutAESLinkOutputs->insertWidget(1, links);
        digitalEnable = map->getParameter(inOutDigitalEnableKey);
        // The button takes the stored value before the listener is added, because later updates
        // come only when the value changes.
        if (digitalEnable) {
            setDigitalEnabled(digitalEnable->value().toUInt() != 0);
            digitalEnable->addListener(this);
        }
        // The labels may have arrived before this widget existed, in which case they are shown at
        // once. The payload id serves as an index into the list, so its range, the slot and the id
        // found there are checked before it is trusted.
        if (labelsPayloadId >= 0 && labelsPayloadId < int(map->payloads().size()) &&
            map->payloads()[size_t(labelsPayloadId)] && map->payloads()[size_t(labelsPayloadId)]->id() == labelsPayloadId)
            showNames();
    }

    // Qt emits clicked for user action but not for setChecked, so setDigitalEnabled can set the
    // button without writing the parameter again.
    connect(ui->pushButtonAESEnable, &QPushButton::clicked, this, &InOutSetupWidget::onDigitalEnableClicked);
    for (const NameEntry& entry : names)
        connect(entry.edit, &QLineEdit::editingFinished, this, &InOutSetupWidget::onEditFinished);
    setFocus();
}

InOutSetupWidget::~InOutSetupWidget()
{
    // If the map went first, its parameters went with it, and the stored pointers must not be
    // touched.
    if (QuembraDataMap* map = liveMap()) {
        if (QuembraPayload* labels = map->findPayload(inOutLabelsPath))
            labels->removeListener(this);
        if (digitalEnable)
            digitalEnable->removeListener(this);
    }
}

void InOutSetupWidget::showNames()
{
    for (const NameEntry& entry : names)
        if (entry.parameter)
            entry.edit->setText(entry.parameter->value().toString());
}

void InOutSetupWidget::payloadChanged(QuembraPayload* payload)
{
    if (payload && payload->id() == labelsPayloadId)
        showNames();
}

void InOutSetupWidget::valueChanged(int parameterId, const QVariant&)
{
    // The passed value is ignored and the parameter read again; any value other than 0 counts as
    // on.
    if (digitalEnable && digitalEnable->id() == parameterId)
        setDigitalEnabled(digitalEnable->value().toUInt() != 0);
}

void InOutSetupWidget::setDigitalEnabled(bool enabled)
{
    ui->pushButtonAESEnable->setChecked(enabled);
    ui->pushButtonAESEnable->setText(enabled ? tr("On") : tr("Off"));
    // The AES/EBU input takes the place of A3 and A4; without it D1-D4 carry nothing.
    inOutSetHighlight(analog, enabled);
    inOutSetHighlight(digital, !enabled);
}

void InOutSetupWidget::onEditFinished()
{
    for (const NameEntry& entry : names) {
        // sender() is null when the slot is called directly; then no entry matches and only the
        // focus moves.
        if (entry.edit == sender()) {
            if (entry.parameter && liveMap())
                entry.parameter->setText(entry.edit->text());
            break;
        }
    }
    setFocus();
}

void InOutSetupWidget::onDigitalEnableClicked()
{
    const bool checked = ui->pushButtonAESEnable->isChecked();
    // With nothing to write to, only the caption follows the button and the hatching stays as it
    // was.
    if (!digitalEnable || !liveMap()) {
        ui->pushButtonAESEnable->setText(checked ? tr("On") : tr("Off"));
        return;
    }
    digitalEnable->setUInt(0, checked ? 1u : 0u);
    setDigitalEnabled(checked);
}

} // namespace zok::processor_ui
