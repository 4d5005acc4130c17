/*
 * Shows and edits the limits of a zone's gain, its mute permission and the GPIO input that
 * controls its volume. The constructor prepares the form and then binds the parameters, both
 * limits first, since the ranges of the two boxes depend on each other. Later changes arrive in
 * valueChanged, which narrows the boxes, moves a gain that has fallen outside the limits, or
 * refreshes the gain label or the GPIO boxes.
 */
#include "panels/haverstrand/HvZoneVolumeWidget.h"

#include "ui_HvZoneVolumeWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "gui/Theme.h"
#include "panels/BoxyWidget.h"
#include "panels/haverstrand/HvZonePanelSupport.h"

#include <QFontMetrics>

namespace zok::processor_ui {

namespace {

constexpr int hvVolumeButtonFlags = 2;
constexpr double hvVolumeButtonWidthFactor = 1.66;
constexpr int hvVolumeLimitDecimals = 1;
constexpr double hvVolumeLimitStep = 1.0;
constexpr int hvVolumeGainDecimals = 2;
// The ids of the GPIO boxes are the values of "GPIO_VC".
enum HvVolumeGpioId : int { HvGpioOff = 0, HvGpio4 = 1, HvGpio5 = 2, HvGpio6 = 3, HvGpio7 = 4 };
// The GPIO page's word for a pin chosen as a volume control.
const char* const hvVolumePinVolumeWord = "VOLUME_CONTROL";
// The position in this array ties a pin to its check box in updateGpioButtons: entry 0 is pin 4,
// entry 3 is pin 7. Both orders have to stay the same.
const char* const hvVolumePinNames[HvZoneVolumeWidget::gpioPins] = {"SETUP.GPIO.PIN4", "SETUP.GPIO.PIN5",
                                                                    "SETUP.GPIO.PIN6", "SETUP.GPIO.PIN7"};

// The pins take function words, as the GPIO page writes them.
bool hvVolumePinServesVolume(const HvParameterPtr& pin)
{
    return pin && pin->value().toString() == QLatin1String(hvVolumePinVolumeWord);
}

} // namespace

HvZoneVolumeWidget::HvZoneVolumeWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent)
    : HvWidget(processor, channel, parent, false), form(std::make_unique<Ui::HvZoneVolumeWidget>())
{
    Ui::HvZoneVolumeWidget& f = *form;
    f.setupUi(this);
    f.labelTitle->hide();
    f.verticalLayout->setContentsMargins(0, 0, 0, 0);
    replaceSpacerWithBoxyWidget(f.verticalLayout, f.widgetGPIO);
    replaceSpacerWithBoxyWidget(f.verticalLayout, f.checkBoxAllowMute);
    replaceSpacerWithBoxyWidget(f.verticalLayout, f.widgetRange);
    if (logicalDpiX() < lowDpi)
        f.verticalLayout->setSpacing(lowDpiSpacing);
    for (QPushButton* button : {f.buttonReset, f.buttonResetMin, f.buttonResetMax, f.buttonSetMin, f.buttonSetMax})
        connect(button, &QPushButton::clicked, this, &HvZoneVolumeWidget::onResetClicked);
    f.buttonSetMin->setIcon(theme::icon(QStringLiteral("arrow-down-left")));
    f.buttonSetMax->setIcon(theme::icon(QStringLiteral("arrow-up-left")));
    const QList<QWidget*> buttons{f.buttonReset, f.buttonResetMin, f.buttonResetMax, f.buttonSetMin, f.buttonSetMax};
    styleButtonGroup(buttons, hvVolumeButtonFlags, f.buttonReset->text(), 0, false);
    // The five buttons share one maximum width taken from the Reset text: a text 40 pixels wide
    // gives int(66.4), so 66.
    const int widest = int(hvVolumeButtonWidthFactor * QFontMetrics(f.buttonReset->font()).horizontalAdvance(f.buttonReset->text()));
    for (QWidget* button : buttons)
        button->setMaximumWidth(widest);
    // These ids are written to the parameter unchanged and used to find the box for its value, so
    // they must match the enum.
    f.buttonGroupGPIO->setId(f.checkBoxGPIOOff, HvGpioOff);
    f.buttonGroupGPIO->setId(f.checkBoxGPIO4, HvGpio4);
    f.buttonGroupGPIO->setId(f.checkBoxGPIO5, HvGpio5);
    f.buttonGroupGPIO->setId(f.checkBoxGPIO6, HvGpio6);
    f.buttonGroupGPIO->setId(f.checkBoxGPIO7, HvGpio7);
    connect(f.buttonGroupGPIO, &QButtonGroup::idClicked, this, &HvZoneVolumeWidget::onVolumeGPIOClicked);
    bindParameters();
    setFocus();
}

HvZoneVolumeWidget::~HvZoneVolumeWidget()
{
    // Both listeners were added directly on the parameters held by the bindings, so they are taken
    // off here before the widget goes away.
    if (HvParameter* minimum = gainMinimum())
        minimum->removeListener(this);
    if (HvParameter* maximum = gainMaximum())
        maximum->removeListener(this);
}

void HvZoneVolumeWidget::bindParameters()
{
    HaverstrandDataMap* map = hvZoneDataMap(*this);
    if (!map)
        return;
    const auto parameter = [this](const char* key) { return hvZoneParameter(*this, key); };
    const QString dB = tr("dB");
    minimumBinding.bind(parameter("GAIN_MIN"), form->doubleSpinBoxMin, hvVolumeLimitDecimals, dB, 1.0f,
                        hvVolumeLimitStep);
    if (HvParameter* minimum = gainMinimum())
        minimum->addListener(this);
    maximumBinding.bind(parameter("GAIN_MAX"), form->doubleSpinBoxMax, hvVolumeLimitDecimals, dB, 1.0f,
                        hvVolumeLimitStep);
    if (HvParameter* maximum = gainMaximum())
        maximum->addListener(this);
    // Needs both boxes to hold their bound values; run any earlier, it would limit one box by the
    // form's initial number in the other.
    applyCrossLimits();
    gain.reset(parameter("GAIN"), this);
    if (gain)
        showCurrentGain(gain.toFloat(noGain));
    allowMuteBinding.setParameter(parameter("MUTE_ENABLE"));
    allowMuteBinding.setButton(form->checkBoxAllowMute);
    gpioVolumeControl.reset(parameter("GPIO_VC"), this);
    // The pins are looked up in the map by full name, not through the zone's parameters, and this
    // widget listens to them because their function decides which boxes can be used.
    for (int i = 0; i < gpioPins; ++i)
        pins[size_t(i)].reset(map->getParameter(QLatin1String(hvVolumePinNames[i])), this);
    updateGpioButtons();
}

void HvZoneVolumeWidget::applyCrossLimits()
{
    // With limits of -60 and 0 the lower box can rise to 0 and the upper one can fall to -60. A Qt
    // box clamps its value when its range shrinks, so a minimum above the maximum is pulled down
    // to it first.
    form->doubleSpinBoxMin->setMaximum(form->doubleSpinBoxMax->value());
    form->doubleSpinBoxMax->setMinimum(form->doubleSpinBoxMin->value());
}

void HvZoneVolumeWidget::showCurrentGain(float gainValue)
{
    form->labelVolume->setText(tr("%1 dB").arg(double(gainValue), 0, 'f', hvVolumeGainDecimals));
}

void HvZoneVolumeWidget::updateGpioButtons()
{
    Ui::HvZoneVolumeWidget& f = *form;
    if (gpioVolumeControl) {
        // A value without a box leaves the present choice standing. Checking the box in code emits
        // no idClicked, so nothing is written back.
        if (QAbstractButton* box = f.buttonGroupGPIO->button(int(gpioVolumeControl.toUInt())))
            box->setChecked(true);
    } else {
        f.checkBoxGPIOOff->setChecked(true);
    }
    QCheckBox* const boxes[gpioPins] = {f.checkBoxGPIO4, f.checkBoxGPIO5, f.checkBoxGPIO6, f.checkBoxGPIO7};
    // A box can be chosen while its pin has the volume function; a missing pin disables it. The
    // "off" box is not touched, so the control can still be released.
    for (int i = 0; i < gpioPins; ++i)
        boxes[i]->setEnabled(hvVolumePinServesVolume(pins[size_t(i)]));
}

// Tells the five buttons apart by sender(), so it works as a slot only: called directly, it finds
// no matching button and changes nothing.
void HvZoneVolumeWidget::onResetClicked()
{
    Ui::HvZoneVolumeWidget& f = *form;
    QObject* button = sender();
    if (button == f.buttonReset || button == f.buttonResetMin) {
        // The cross limits move the upper end of this box and not its lower end, so minimum() is
        // still the full range's end. The same holds for the maximum of the other box, which lets
        // Reset widen both.
        f.doubleSpinBoxMin->setValue(f.doubleSpinBoxMin->minimum());
        // Opens the other box down to the new limit at once, without waiting for a notice.
        f.doubleSpinBoxMax->setMinimum(f.doubleSpinBoxMin->value());
    }
    if (button == f.buttonReset || button == f.buttonResetMax) {
        f.doubleSpinBoxMax->setValue(f.doubleSpinBoxMax->maximum());
        f.doubleSpinBoxMin->setMaximum(f.doubleSpinBoxMax->value());
    }
    if (button == f.buttonSetMin)
        f.doubleSpinBoxMin->setValue(double(gain.toFloat(noGain)));
    if (button == f.buttonSetMax)
        f.doubleSpinBoxMax->setValue(double(gain.toFloat(noGain)));
}

void HvZoneVolumeWidget::onVolumeGPIOClicked(int id)
{
    // Ids outside the enum are dropped; Qt gives negative ids to buttons that were not assigned
    // one.
    if (id >= HvGpioOff && id <= HvGpio7)
        gpioVolumeControl.setValue(QVariant(id));
}

// Raising the minimum to -20 with a gain of -30 moves the gain to -20, and lowering the maximum to
// -10 with a gain of -5 moves it to -10. A gain within the limits is left alone.
void HvZoneVolumeWidget::valueChanged(int parameterId, const QVariant& value)
{
    HvParameter* minimum = gainMinimum();
    HvParameter* maximum = gainMaximum();
    if (minimum && parameterId == minimum->id()) {
        const float m = value.toFloat();
        applyCrossLimits();
        if (gain && gain.toFloat(m) < m)
            gain.setValue(QVariant(m));
    } else if (maximum && parameterId == maximum->id()) {
        const float top = value.toFloat();
        applyCrossLimits();
        // The limit itself is the fallback, so a missing gain compares as equal and is not
        // written.
        if (gain.toFloat(top) > top)
            gain.setValue(QVariant(top));
    } else if (gain && parameterId == gain.id()) {
        showCurrentGain(value.toFloat());
    } else {
        // What remains are notices from the GPIO choice and the four pins, and one refresh covers
        // them together.
        updateGpioButtons();
    }
}

} // namespace zok::processor_ui
