/*
 * Shows the generator's type as a pair of buttons with the controls that belong to it, and binds
 * these to the channel's parameters. The type travels as a word, SINE or PINK, in both directions:
 * a click switches the rows and writes the word, while a change reported for the parameter is read
 * back and only displayed. The constructor does the binding once; without a data map the panel is
 * laid out but stays unbound.
 */
#include "panels/haverstrand/HvGeneratorWidget.h"

#include "ui_HvGeneratorWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HvPDFTypes.h"

#include <QMetaType>
#include <QSignalBlocker>

namespace zok::processor_ui {

namespace {

const char* const hvGeneratorSine = "SINE";
const char* const hvGeneratorPink = "PINK";
const char* const hvGeneratorSizingText = "Noise";
const char* const hvGeneratorUnit = "Hz";
constexpr float hvGeneratorScale = 1.0f;

// The word the amplifier uses for the current type; empty without an item.
QString hvGeneratorWord(const HvParameter& type)
{
    const HvPDFEnumValue* item = type.enumItem();
    return item ? item->text : QString();
}

} // namespace

HvGeneratorWidget::HvGeneratorWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent)
    : HvWidget(processor, channel, parent, false), form(std::make_unique<Ui::GeneratorWidget>())
{
    // Lets Qt copy this pointer type as a signal argument, which a queued connection requires.
    qRegisterMetaType<QAbstractButton*>();
    form->setupUi(this);
    setMinimumWidth(dpiScaleRounded(minimumPanelWidth));
    if (logicalDpiX() < lowDpi)
        form->verticalLayout->setSpacing(lowDpiSpacing);
    connect(form->buttonGroupGen, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this, &HvGeneratorWidget::onButtonClicked);
    // Narrow, so that the row fits a column beside the label.
    styleButtonGroup({form->buttonSine, form->buttonPink}, SegmentFixedWidth | SegmentNarrowPadding,
                     QLatin1String(hvGeneratorSizingText), 0, true);

    HaverstrandDataMap* map = processor ? processor->dataMap() : nullptr;
    if (map) {
        const auto key = [map, channel](const char* name) {
            return map->getChannelParameter(channel, QLatin1String(name));
        };
        const QString unit = QLatin1String(hvGeneratorUnit);
        sineFrequency.bind(key("SINE.FREQ"), form->doubleSpinBoxSineFreq, frequencyDecimals, unit, hvGeneratorScale,
                           frequencyStep);
        lowPassEnable.attach(key("PINK.LPF_ENABLE"), form->checkBoxPinkLPF);
        lowPassFrequency.bind(key("PINK.LPF_FREQ"), form->doubleSpinBoxPinkLPFFreq, frequencyDecimals, unit,
                              hvGeneratorScale, frequencyStep);
        highPassEnable.attach(key("PINK.HPF_ENABLE"), form->checkBoxPinkHPF);
        highPassFrequency.bind(key("PINK.HPF_FREQ"), form->doubleSpinBoxPinkHPFFreq, frequencyDecimals, unit,
                               hvGeneratorScale, frequencyStep);
        // At opening, a word other than SINE, an empty one included, shows the pink rows;
        // valueChanged is stricter and ignores words it does not know.
        typeHandle.reset(key("TYPE"), this);
        // Opening the page only shows the amplifier's type: the word names it, whatever
        // position its item has in the amplifier's list.
        if (typeHandle)
            showType(hvGeneratorWord(*typeHandle.get()) == QLatin1String(hvGeneratorSine));
        form->labelPinkLPFFreq->hide();
        form->labelPinkHPFFreq->hide();
    }
    setFocus();
}

// Defined here because the unique_ptr needs the complete Ui::GeneratorWidget to delete it, and the
// header only declares that type.
HvGeneratorWidget::~HvGeneratorWidget() = default;

void HvGeneratorWidget::showType(bool sine)
{
    {
        // Silences the group while the button is checked, so that displaying a type is not passed
        // on as a choice. The inner scope ends the blocking before the rows change.
        const QSignalBlocker quiet(form->buttonGroupGen);
        (sine ? form->buttonSine : form->buttonPink)->setChecked(true);
    }
    form->widgetPink->setVisible(!sine);
    form->widgetSine->setVisible(sine);
}

void HvGeneratorWidget::onButtonClicked(QAbstractButton* button)
{
    // A button other than the sine one counts as pink. The rows switch even without a bound
    // parameter; only the write needs one.
    const bool sine = button == form->buttonSine;
    form->widgetPink->setVisible(!sine);
    form->widgetSine->setVisible(sine);
    if (typeHandle)
        typeHandle.setValue(QVariant(QLatin1String(sine ? hvGeneratorSine : hvGeneratorPink)));
}

void HvGeneratorWidget::valueChanged(int parameterId, const QVariant&)
{
    // Notices for other parameters end here, and id 0 is refused even if the handle's own id is 0.
    // The value in the notice is not used: the word is read again from the parameter, so PINK
    // hides the sine row and shows the noise rows.
    if (parameterId == 0 || parameterId != typeHandle.id())
        return;
    const QString word = hvGeneratorWord(*typeHandle.get());
    if (word == QLatin1String(hvGeneratorSine))
        showType(true);
    else if (word == QLatin1String(hvGeneratorPink))
        showType(false);
}

} // namespace zok::processor_ui
