/*
 * Binds a zone's compressor parameters to the controls of a generated form and switches the form
 * between automatic and manual settings. The constructor builds the form, binds the parameters and
 * then shows or hides the manual section according to the mode button that is checked by then. A
 * click on a mode button only writes the automatic parameter; the section changes when a new value
 * of that parameter arrives in valueChanged. Without a data map nothing is bound, and the mode
 * button checked in the form itself decides.
 */
#include "panels/haverstrand/HvZoneCompressorWidget.h"

#include "ui_HvZoneCompressorWidget.h"

#include "panels/haverstrand/HvZonePanelSupport.h"

namespace zok::processor_ui {

namespace {

constexpr int hvCompressorButtonFlags = 2;
const char* const hvCompressorSizingText = "Default";
constexpr int hvCompressorDecimals = 1;
constexpr double hvCompressorStep = 0.1;
constexpr double hvCompressorReleaseStep = 10.0;

} // namespace

HvZoneCompressorWidget::HvZoneCompressorWidget(HaverstrandProcessor* processor, HvChannelInfo channel,
                                               QWidget* parent)
    : HvWidget(processor, channel, parent, true), form(std::make_unique<Ui::HvZoneCompressorWidget>())
{
    form->setupUi(this);
    if (logicalDpiX() < lowDpi)
        form->verticalLayout->setSpacing(lowDpiSpacing);
    styleButtonGroup({form->buttonEnable}, hvCompressorButtonFlags, QLatin1String(hvCompressorSizingText), 0, false);
    styleButtonGroup({form->buttonDefault, form->buttonManual}, hvCompressorButtonFlags,
                     QLatin1String(hvCompressorSizingText), 0, true);
    // buttonClicked fires on clicks and not on setChecked, so the setChecked calls in
    // bindParameters and valueChanged do not write the parameter back.
    connect(form->buttonGroupMode, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &HvZoneCompressorWidget::onModeClicked);
    bindParameters();
    showManualSection(form->buttonManual->isChecked());
    setFocus();
}

// Defined here because the header only forward-declares the form's type, and unique_ptr needs it
// complete to delete it.
HvZoneCompressorWidget::~HvZoneCompressorWidget() = default;

void HvZoneCompressorWidget::bindParameters()
{
    if (!hvZoneDataMap(*this))
        return;
    const auto parameter = [this](const char* key) { return hvZoneParameter(*this, key); };
    const QString dB = tr("dB");
    thresholdBinding.bind(parameter("COMPRESSOR.THRESHOLD"), form->doubleSpinBoxThreshold, hvCompressorDecimals, dB,
                          1.0f, hvCompressorStep);
    hvBindZoneTime(attackBinding, parameter("COMPRESSOR.ATTACK"), form->doubleSpinBoxAttack, hvCompressorDecimals,
                   hvCompressorStep);
    hvBindZoneTime(releaseBinding, parameter("COMPRESSOR.RELEASE"), form->doubleSpinBoxRelease, hvCompressorDecimals,
                   hvCompressorReleaseStep);
    hvBindZoneTime(holdBinding, parameter("COMPRESSOR.HOLD"), form->doubleSpinBoxHold, hvCompressorDecimals,
                   hvCompressorStep);
    ratioBinding.bind(parameter("COMPRESSOR.RATIO"), form->doubleSpinBoxRatio, hvCompressorDecimals, QString(), 1.0f,
                      hvCompressorStep);
    kneeBinding.bind(parameter("COMPRESSOR.KNEE"), form->doubleSpinBoxKnee, hvCompressorDecimals, dB, 1.0f,
                     hvCompressorStep);
    enableBinding.setParameter(parameter("COMPRESSOR.BYPASS"));
    enableBinding.setButton(form->buttonEnable);
    // The parameter says bypass while the button says enable: a bypass of true shows the button
    // unchecked.
    enableBinding.inverted = true;
    enableBinding.refresh();
    automatic.reset(parameter("COMPRESSOR.AUTO"), this);
    const bool automaticSettings = automatic.toBool(false);
    (automaticSettings ? form->buttonDefault : form->buttonManual)->setChecked(true);
}

void HvZoneCompressorWidget::showManualSection(bool shown)
{
    // isVisibleTo gives the section's own state even while the panel is hidden; isVisible would be
    // false until the panel is on screen.
    if (form->widgetManual->isVisibleTo(this) != shown)
        form->widgetManual->setVisible(shown);
}

void HvZoneCompressorWidget::onModeClicked(QAbstractButton* button)
{
    if (button == form->buttonManual)
        automatic.setValue(QVariant(false));
    else if (button == form->buttonDefault)
        automatic.setValue(QVariant(true));
}

void HvZoneCompressorWidget::valueChanged(int parameterId, const QVariant& value)
{
    if (!automatic || parameterId != automatic.id())
        return;
    const bool automaticSettings = value.toBool();
    (automaticSettings ? form->buttonDefault : form->buttonManual)->setChecked(true);
    // An automatic value of true checks buttonDefault and hides the section; false checks
    // buttonManual and shows it.
    showManualSection(!automaticSettings);
}

} // namespace zok::processor_ui
