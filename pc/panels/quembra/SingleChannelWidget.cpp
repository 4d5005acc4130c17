/*
 * Fills one channel's column from a form and ties its controls to the amplifier's parameters,
 * whose keys are made from the channel index. The constructor first swaps placeholders for meters
 * and buttons, because bindControls needs the real polarity buttons, then binds the combo boxes
 * and check controls and last the spin boxes. A change of main input also runs the rules that link
 * digital inputs to the AES routing row. The parameters must outlive the bindings, so
 * dropProcessor has to run before they are deleted.
 */
#include "panels/quembra/SingleChannelWidget.h"

#include "core/ShellState.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraProcessor.h"
#include "panels/ProcessorButtons.h"
#include "panels/quembra/TinyMeter.h"

#include "ui_ChannelRoutingWidget.h"

#include <QStandardItemModel>

namespace zok::processor_ui {

namespace {

constexpr double stripMinimumWidth = 200.0;
// Below this screen DPI the form's spacings leave too little room for the strip.
constexpr int stripTightDpi = 100;
constexpr int stripTightTopSpacing = 6;
constexpr int stripTightSpacing = 3;
constexpr quint32 stripFirstDigitalInput = 4;
constexpr quint32 stripLastDigitalInput = 7;
// Two place markers, background and text colour. The percent sign of the radius has no digit after
// it, so arg() leaves it alone.
const char* const stripTitleStyle = "background-color:%1;color:%2;border-radius:10%;";

// One row of the table in formatControls. Pointers to members name a binding and a spin box
// without an object, so one static table serves all strips.
struct StripSpin
{
    DoubleParam<QuembraParameter> SingleChannelWidget::*binding;
    QDoubleSpinBox* Ui::ChannelRoutingWidget::*box;
    const char* key;
    int decimals;
    const char* suffix;
    double step;
};

} // namespace

// Without a processor only the form, its size and its colours are set up. The button and meter
// pointers stay null and the form's placeholders remain, so code using the accessors must allow
// for null.
SingleChannelWidget::SingleChannelWidget(QuembraProcessor* quembra, int id, QWidget* parent)
    : BoxyWidget(parent), channelId(id), form(std::make_unique<Ui::ChannelRoutingWidget>()), processor(quembra)
{
    form->setupUi(this);
    setMinimumWidth(int(dpiScale(stripMinimumWidth)));
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    takePaletteColor();
    // A 96 DPI screen gets the tight spacings, while one at 120 DPI keeps those of the form.
    if (screenLogicalDpi < stripTightDpi) {
        form->verticalLayout->setSpacing(stripTightTopSpacing);
        for (QLayout* layout : {static_cast<QLayout*>(form->layoutRoutingMode),
                                static_cast<QLayout*>(form->column_widgetMainInput),
                                static_cast<QLayout*>(form->column_widgetBackupInput)})
            layout->setSpacing(stripTightSpacing);
        form->grid_widgetTR->setVerticalSpacing(stripTightSpacing);
        form->grid_widgetFQ->setVerticalSpacing(stripTightSpacing);
    }
    const QPalette colours = palette();
    // These colours hold until updateTitleStyle first runs, which takes the text colour from
    // WindowText instead.
    form->widgetTitle->setStyleSheet(QLatin1String(stripTitleStyle)
                                         .arg(colorToRgbString(colours.color(QPalette::Shadow)),
                                              colorToRgbString(colours.color(QPalette::Inactive, QPalette::ButtonText))));
    if (processor) {
        // Only the label is set here; title() stays empty until setTitle is called.
        form->labelChannelTitle->setText(tr("Channel %1").arg(QChar('A' + channelIndex())));
        form->labelChannelTitle->setContentsMargins(0, 4, 0, 4);
        mainMeter = replaceMeter(form->widgetMainInput, form->widgetMainMeter,
                                 "status/ampli/base/main_input_Ch%1_meter");
        backupMeter = replaceMeter(form->widgetBackupInput, form->widgetBackupMeter,
                                   "status/ampli/base/backup_input_Ch%1_meter");
        mainPolarity = replaceButton(form->widgetMainGain, form->toolButtonMainPolarity, UsefulButton::PlusMinusKind);
        backupPolarity =
            replaceButton(form->widgetBackupGain, form->toolButtonBackupPolarity, UsefulButton::PlusMinusKind);
        minimise = replaceButton(form->widgetPilotTone, form->toolButtonMinimize, UsefulButton::ArrowKind);
        // The new button's own state decides whether the body starts open, so the two agree before
        // the first click.
        form->framePilotToneBody->setVisible(minimise->isChecked());
        bindControls();
        connect(minimise, &QAbstractButton::clicked, this, &SingleChannelWidget::onMimizePilotTone);
        connect(form->toolButtonRoutingShow, &QAbstractButton::clicked, this,
                &SingleChannelWidget::onRoutingModeShowClicked);
        form->toolButtonRoutingShow->setStyleSheet(QStringLiteral("border:2px solid %1;border-radius:4px;margin:2px;")
                                                       .arg(colorToRgbString(colours.color(QPalette::WindowText))));
        if (prevNextEnabled) {
            connect(form->toolButtonTitlePrev, &QAbstractButton::clicked, this,
                    &SingleChannelWidget::prevChannelClicked);
            connect(form->toolButtonTitleNext, &QAbstractButton::clicked, this,
                    &SingleChannelWidget::nextChannelClicked);
        }
        form->toolButtonTitlePrev->hide();
        form->toolButtonTitleNext->hide();
        // Without a data map channelParameter finds nothing, and the spin boxes keep the form's
        // own format and range.
        if (processor->dataMap())
            formatControls();
    }
    setFocus();
}

SingleChannelWidget::~SingleChannelWidget()
{
    titleText.clear();
    // The boxes are still alive here: QWidget deletes its children only after this body has run
    // and the members are gone.
    dropProcessor();
}

// Detaches the bindings through their common base class, then clears the pointer so that
// channelParameter returns null from here on. The controls stay usable and keep their last values.
// The destructor calls this again after an earlier drop, so detach has to accept a binding that is
// already free.
void SingleChannelWidget::dropProcessor()
{
    for (AbsParamWidget* binding : std::initializer_list<AbsParamWidget*>{
             &notchEnable, &backupPolarityParam, &mainPolarityParam, &triggerTime, &threshold, &pilotQ,
             &pilotFrequency, &backupGain, &mainGain, &backupInput, &mainInput, &routingMode})
        binding->detach();
    processor = nullptr;
}

// Fills the channel into a key, as a letter after "Ch" and as a number elsewhere. For index 2,
// "ampli/routing_mtx/main_input_Ch%1" ends in ChC and "ampli/%1/bkp_sett/mode" becomes
// "ampli/2/bkp_sett/mode". Returns null without a processor or data map.
QuembraParameter* SingleChannelWidget::channelParameter(const char* pattern) const
{
    QuembraDataMap* map = processor ? processor->dataMap() : nullptr;
    if (!map)
        return nullptr;
    const QString key = QLatin1String(pattern);
    const int index = channelIndex();
    return map->getParameter(key.contains(QLatin1String("Ch%1")) ? key.arg(QChar('A' + index)) : key.arg(index));
}

UsefulButton* SingleChannelWidget::replaceButton(QWidget* section, QWidget* placeholder, int kind)
{
    auto* button = new UsefulButton(kind);
    // replaceWidget hands back the old layout item, which the caller now owns, and leaves the old
    // widget alive. Both need their own delete.
    delete section->layout()->replaceWidget(placeholder, button);
    delete placeholder;
    return button;
}

TinyMeter* SingleChannelWidget::replaceMeter(QWidget* section, QWidget* placeholder, const char* key)
{
    const QuembraParameter* level = channelParameter(key);
    // The parameter is looked up before anything is replaced, so an unknown key leaves the
    // placeholder in place and the meter pointer null.
    if (!level)
        return nullptr;
    auto* meter = new TinyMeter(level->indexInPayload());
    delete section->layout()->replaceWidget(placeholder, meter);
    delete placeholder;
    return meter;
}

// Attaches the boxes and buttons to their parameters. The order around the main input matters
// because Qt calls the slots of a signal in the order they were connected, and hasDigitalMainInput
// reads the parameter, not the box.
void SingleChannelWidget::bindControls()
{
    routingMode.attach(channelParameter("ampli/%1/bkp_sett/mode"), form->comboBoxRouting);
    mainInput.attach(channelParameter("ampli/routing_mtx/main_input_Ch%1"), form->comboBoxMainInput);
    // After the binding's own connection, so the parameter holds the new input already.
    connect(form->comboBoxMainInput, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SingleChannelWidget::onMainInputChanged);
    mainPolarityParam.attach(channelParameter("ampli/%1/main_gain/polarity"), mainPolarity);
    backupInput.attach(channelParameter("ampli/routing_mtx/backup_input_Ch%1"), form->comboBoxBackupInput);
    backupPolarityParam.attach(channelParameter("ampli/%1/bkp_gain/polarity"), backupPolarity);
    notchEnable.attach(channelParameter("ampli/%1/bkp_sett/notch_en"), form->checkBoxNotchEnable);
}

void SingleChannelWidget::formatControls()
{
    // The bindings are private, so pointers to them can only be formed inside a member function
    // such as this one. Each row gives the number of decimals, the unit and the step of one box;
    // trigger time, for example, shows whole seconds.
    static const StripSpin spins[] = {
        {&SingleChannelWidget::threshold, &Ui::ChannelRoutingWidget::doubleSpinBoxGateThreshold,
         "ampli/%1/bkp_sett/threshold", 1, " dB", 1.0},
        {&SingleChannelWidget::triggerTime, &Ui::ChannelRoutingWidget::doubleSpinBoxGateRelease,
         "ampli/%1/bkp_sett/trigger_time", 0, " s", 1.0},
        {&SingleChannelWidget::pilotFrequency, &Ui::ChannelRoutingWidget::doubleSpinBoxNotchFreq,
         "ampli/%1/bkp_sett/pilot_freq", 0, " Hz", 10.0},
        {&SingleChannelWidget::pilotQ, &Ui::ChannelRoutingWidget::doubleSpinBoxNotchQ, "ampli/%1/bkp_sett/pilot_q", 2,
         "", 0.1},
        {&SingleChannelWidget::mainGain, &Ui::ChannelRoutingWidget::doubleSpinBoxMainGain, "ampli/%1/main_gain/gain",
         1, " dB", 1.0},
        {&SingleChannelWidget::backupGain, &Ui::ChannelRoutingWidget::doubleSpinBoxBackupGain,
         "ampli/%1/bkp_gain/gain", 1, " dB", 1.0},
    };
    for (const StripSpin& spin : spins)
        (this->*spin.binding)
            .bind(channelParameter(spin.key), (*form).*spin.box, spin.decimals, QLatin1String(spin.suffix), 1.0f,
                  spin.step);
}

// Finds a child by its object name and returns null if there is none, which includes placeholders
// that were replaced.
QWidget* SingleChannelWidget::formChild(const char* name) const
{
    return findChild<QWidget*>(QLatin1String(name));
}

QComboBox* SingleChannelWidget::routingBox() const
{
    return form->comboBoxRouting;
}

QComboBox* SingleChannelWidget::mainInputBox() const
{
    return form->comboBoxMainInput;
}

QComboBox* SingleChannelWidget::backupInputBox() const
{
    return form->comboBoxBackupInput;
}

QToolButton* SingleChannelWidget::routingShowButton() const
{
    return form->toolButtonRoutingShow;
}

// Colours the title by the public field current. Changing that field alone shows nothing, so call
// this afterwards, directly or through setRoutingShown.
void SingleChannelWidget::updateTitleStyle()
{
    const QPalette colours = palette();
    const QString style = QLatin1String(stripTitleStyle)
                              .arg(colorToRgbString(colours.color(current ? QPalette::Highlight : QPalette::Shadow)),
                                   colorToRgbString(colours.color(QPalette::WindowText)));
    form->widgetTitle->setStyleSheet(QStringLiteral("border-radius:10%;") + style);
    form->labelChannelTitle->setStyleSheet(style);
}

// The title is restyled for any state, so set current before calling this.
void SingleChannelWidget::setRoutingShown(int state)
{
    if (state == 0 || state == 1) {
        form->toolButtonRoutingShow->setText(state == 0 ? tr("Show") : tr("Hide"));
        if (prevNextEnabled) {
            form->toolButtonTitlePrev->setVisible(state == 1);
            form->toolButtonTitleNext->setVisible(state == 1);
        }
    }
    updateTitleStyle();
}

bool SingleChannelWidget::isRoutingHidden() const
{
    return form->toolButtonRoutingShow->text().startsWith(QLatin1String("Show"));
}

void SingleChannelWidget::setTitle(const QString& text)
{
    titleText = text;
    form->labelChannelTitle->setText(text);
}

// Hides or shows the four sections under the title. The pilot-tone body comes back only if its
// button is checked, so a collapsed body stays collapsed; without a processor there is no button
// and the body stays hidden.
void SingleChannelWidget::setBodyVisible(bool visible)
{
    bodyShown = visible;
    for (QWidget* part : {form->widgetRoutingMode, form->widgetMainInput, form->widgetBackupInput, form->widgetPilotTone})
        part->setVisible(visible);
    form->framePilotToneBody->setVisible(visible && minimise && minimise->isChecked());
}

void SingleChannelWidget::onMimizePilotTone()
{
    // Outside a signal sender() is null, so a direct call changes nothing.
    if (minimise && sender() == minimise)
        form->framePilotToneBody->setVisible(minimise->isChecked());
}

// Passes on the button text as it stood at the click and changes nothing itself. The text changes
// only when setRoutingShown is called.
void SingleChannelWidget::onRoutingModeShowClicked()
{
    emit routingModeShowClicked(form->toolButtonRoutingShow->text());
}

// Judges by the parameter's value, not by the row of the box: in a list of A1, A2 and D1 to D4, D1
// stands in row 2 but has the value 4. Values 4 to 7 count as digital, and a missing parameter
// counts as not digital.
bool SingleChannelWidget::hasDigitalMainInput() const
{
    const QuembraParameter* input = mainInput.parameter();
    const quint32 value = input ? input->uintAt(0) : 0;
    return input && value >= stripFirstDigitalInput && value <= stripLastDigitalInput;
}

// Keeps input and routing mode consistent after a change of main input. A digital input is refused
// while digital inputs are off, and an analog input cannot stay with the AES mode, so that falls
// back to row 0.
void SingleChannelWidget::onMainInputChanged(int)
{
    const bool digital = hasDigitalMainInput();
    QComboBox* routing = form->comboBoxRouting;
    // This emits the change signal again and re-enters this slot with the new input. The inner
    // call applies the AES rule, since the local digital here still describes the refused input.
    if (digital && !digitalInputsEnabled)
        form->comboBoxMainInput->setCurrentIndex(0);
    // An empty routing box stands at -1, which names no AES row.
    if (!digital && aesModeRow >= 0 && routing->currentIndex() == aesModeRow)
        routing->setCurrentIndex(0);
    refreshAesRow();
}

void SingleChannelWidget::refreshAesRow()
{
    QComboBox* routing = form->comboBoxRouting;
    // Covers both a strip without an AES row, at -1, and a row past the end of the list.
    if (aesModeRow < 0 || aesModeRow >= routing->count())
        return;
    auto* model = qobject_cast<QStandardItemModel*>(routing->model());
    QStandardItem* item = model ? model->item(aesModeRow) : nullptr;
    if (!item)
        return;
    // Only the enabled flag changes, so the other item flags survive. A disabled row cannot be
    // picked by the user but can still be set from code.
    const bool selectable = digitalInputsEnabled && hasDigitalMainInput();
    item->setFlags(selectable ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

} // namespace zok::processor_ui
