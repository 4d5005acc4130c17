#include "panels/haverstrand/HvZoneCompressorWidget.h"

#include "ui_HvZoneCompressorWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "panels/haverstrand/HvZoneTiming.h"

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
    connect(form->buttonGroupMode, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &HvZoneCompressorWidget::onModeClicked);
    bindParameters();
    showManualSection(form->buttonManual->isChecked());
    setFocus();
}

HvZoneCompressorWidget::~HvZoneCompressorWidget() = default;

void HvZoneCompressorWidget::bindParameters()
{
    HaverstrandProcessor* hv = processor();
    HaverstrandDataMap* map = hv ? hv->dataMap() : nullptr;
    if (!map)
        return;
    const HvChannelInfo zone = channel();
    const auto parameter = [map, zone](const char* key) { return map->getChannelParameter(zone, QLatin1String(key)); };
    const QString dB = tr("dB");
    const QString ms = tr("ms");
    HvParameter* attack = parameter("COMPRESSOR.ATTACK");
    HvParameter* release = parameter("COMPRESSOR.RELEASE");
    HvParameter* hold = parameter("COMPRESSOR.HOLD");
    thresholdBinding.bind(parameter("COMPRESSOR.THRESHOLD"), form->doubleSpinBoxThreshold, hvCompressorDecimals, dB,
                          1.0f, hvCompressorStep);
    attackBinding.bind(attack, form->doubleSpinBoxAttack, hvCompressorDecimals, ms, hvMillisecondsScale(attack),
                       hvCompressorStep);
    releaseBinding.bind(release, form->doubleSpinBoxRelease, hvCompressorDecimals, ms, hvMillisecondsScale(release),
                        hvCompressorReleaseStep);
    holdBinding.bind(hold, form->doubleSpinBoxHold, hvCompressorDecimals, ms, hvMillisecondsScale(hold),
                     hvCompressorStep);
    ratioBinding.bind(parameter("COMPRESSOR.RATIO"), form->doubleSpinBoxRatio, hvCompressorDecimals, QString(), 1.0f,
                      hvCompressorStep);
    kneeBinding.bind(parameter("COMPRESSOR.KNEE"), form->doubleSpinBoxKnee, hvCompressorDecimals, dB, 1.0f,
                     hvCompressorStep);
    enableBinding.setParameter(parameter("COMPRESSOR.BYPASS"));
    enableBinding.setButton(form->buttonEnable);
    enableBinding.inverted = true;
    enableBinding.refresh();
    automatic.reset(parameter("COMPRESSOR.AUTO"), this);
    const bool automaticSettings = automatic.toBool(false);
    (automaticSettings ? form->buttonDefault : form->buttonManual)->setChecked(true);
}

void HvZoneCompressorWidget::showManualSection(bool shown)
{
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
    showManualSection(!automaticSettings);
}

} // namespace zok::processor_ui
