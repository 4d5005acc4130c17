/*
 * Builds the rows of each device output and switches which of them show. The constructor walks the
 * outputs, addRows turns matching parameters into rows and notes their modes in modeRows, and
 * applyMode reads that list to show the rows of currentMode. Button clicks and output changes both
 * go through select, which needs the buttons and so does nothing outside internal mode. Notices
 * from the check box parameters reach activatedChanged, which shows or hides the high band rows.
 */
#include "panels/LimiterWidgetTovra.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "panels/ParameterUnit.h"
#include "panels/ProcWidgetDataTovra.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zok::processor_ui {

// The texts are untranslated constants; addRows translates the label. A check row makes no use of
// unit and decimals.
struct LimiterWidgetTovra::RowSpec
{
    const char* suffix;
    const char* label;
    bool check;
    int unit;
    int decimals;
    // 0 for a row of no mode.
    char mode;
};

namespace {

constexpr int modeButtonWidth = 50;
// Shared by the row specs and controlLabelled, which finds a row again by its translated label, so
// both must start from the same source text. The context has to be this class's, where tr looks it
// up.
const char* const activatedLabel = QT_TRANSLATE_NOOP("zok::processor_ui::LimiterWidgetTovra", "Activated");
// The Vx rows that follow the "Activated" box.
const char* const highBandLabels[] = {QT_TRANSLATE_NOOP("zok::processor_ui::LimiterWidgetTovra", "Threshold High"),
                                      QT_TRANSLATE_NOOP("zok::processor_ui::LimiterWidgetTovra", "Overshoot High"),
                                      QT_TRANSLATE_NOOP("zok::processor_ui::LimiterWidgetTovra", "Split Frequency")};
const char* const amplifierGainSuffix = "AmpAmplifierGain";
// addRows recognises this row by comparing pointers, so its spec must use this constant and not an
// equal literal.
const char* const tmaxThresholdSuffix = "VxLimiterTmaxThreshold";

QPushButton* modeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedWidth(dpiScaleRounded(modeButtonWidth));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// panelVisible carries the choice of mode and box, and parameterVisible is only read, so a mode
// change cannot bring up a row that is hidden on its parameter's account.
void showByLimiterFlags(ProcRowControl* control)
{
    control->container->setVisible(control->parameterVisible && control->panelVisible);
}

} // namespace

LimiterWidgetTovra::LimiterWidgetTovra(TovraProcessor* tovra, QWidget* parent)
    : LimiterWidget(parent)
    , processor(tovra)
{
    // Without a parameter map the buttons stay null and modeRows stays empty, which the slots
    // below allow for.
    TovraParamMap* parameters = tovra ? tovra->paramMap() : nullptr;
    if (!parameters)
        return;
    clearData();
    const bool internal = isInternalMode();
    if (internal) {
        auto* bar = new QWidget(limiterControls);
        auto* barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(0, 0, 0, 0);
        tmax = modeButton(tr("Tmax"), bar);
        xmax = modeButton(tr("Xmax"), bar);
        vx = modeButton(tr("Vx"), bar);
        vx->setContentsMargins(0, 0, 0, 0);
        buttonGroup = new QButtonGroup(this);
        buttonGroup->setExclusive(true);
        for (QPushButton* button : {tmax, xmax, vx}) {
            buttonGroup->addButton(button);
            barLayout->addWidget(button);
        }
        // Only clicks raise buttonClicked; the setChecked in select does not, so the two cannot
        // call each other in a loop.
        connect(buttonGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
                &LimiterWidgetTovra::updateButtonGroup);
        verticalLayout->addWidget(bar);
    }

    const bool withAmplifierGain = !tovra->isAmplifier();
    std::vector<RowSpec> tmaxRows = {
        {tmaxThresholdSuffix, QT_TR_NOOP("Threshold"), false, VoltsUnit, 1, TmaxMode},
        {"VxLimiterTmaxAttack", QT_TR_NOOP("Attack"), false, SecondsUnit, 2, TmaxMode},
        {"VxLimiterTmaxRelease", QT_TR_NOOP("Release"), false, FactorUnit, 1, TmaxMode},
    };
    if (withAmplifierGain)
        tmaxRows.push_back({amplifierGainSuffix, QT_TR_NOOP("Amplifier Gain"), false, DecibelUnit, 1, 0});
    const std::vector<RowSpec> xmaxRows = {
        {"VxLimiterXmaxThreshold", QT_TR_NOOP("Threshold"), false, VoltsUnit, 2, XmaxMode},
        {"VxLimiterXmaxFreq", QT_TR_NOOP("Frequency"), false, HertzUnit, 2, XmaxMode},
        {"VxLimiterXmaxMinFreq", QT_TR_NOOP("Min Frequency"), false, HertzUnit, 2, XmaxMode},
    };
    const std::vector<RowSpec> vxRows = {
        {"VxLimiterVxThreshold", QT_TR_NOOP("Threshold"), false, DecibelUnit, 2, VxMode},
        {"VxLimiterVxOvershoot", QT_TR_NOOP("Overshoot"), false, DecibelUnit, 2, VxMode},
        {"VxLimiterVxThresholdHigh", highBandLabels[0], false, DecibelUnit, 2, VxMode},
        {"VxLimiterVxOvershootHigh", highBandLabels[1], false, DecibelUnit, 2, VxMode},
        {"VxLimiterVxSplitFreq", highBandLabels[2], false, HertzUnit, 1, VxMode},
        {"VxLimiterVxActivated", activatedLabel, true, NoConversionUnit, 0, VxMode},
        {"VxLimiterVxThresholdVolts", QT_TR_NOOP("Threshold Volts"), false, VoltsUnit, 2, VxMode},
    };
    for (int i = 0; i < parameters->outputCount(); ++i) {
        TovraChanMap* output = parameters->output(i);
        // Outputs count from 0 but their data from 1: output(0) goes with number 1.
        auto* data = new ProcWidgetDataTovra(tovra, i + 1);
        appendData(data);
        data->setGroup(output);
        // One walk for each limiter keeps its rows together, whatever the order of the parameters.
        addRows(data, output, tmaxRows);
        if (internal) {
            addRows(data, output, xmaxRows);
            addRows(data, output, vxRows);
        }
    }
    // Has to follow the loop, since applyMode can only hide rows that exist.
    if (internal)
        tmaxClicked();
}

LimiterWidgetTovra::~LimiterWidgetTovra()
{
    // The QPointer reads as null once the processor is deleted. While it lives, its parameters
    // must not keep a listener that is being destroyed.
    if (processor && processor->paramMap())
        processor->paramMap()->releaseListener(this);
}

void LimiterWidgetTovra::addRows(ProcWidgetDataTovra* data, TovraChanMap* output, const std::vector<RowSpec>& specs)
{
    for (const auto& entry : output->params()) {
        PParam* parameter = output->param(entry.first)->toPParam();
        const QString name = parameter->name();
        // Case is ignored, but the whole ending must match: a name ending in
        // VxLimiterVxThresholdHigh does not end in VxLimiterVxThreshold, so the shorter suffix
        // cannot claim it.
        const auto spec = std::find_if(specs.begin(), specs.end(), [&](const RowSpec& candidate) {
            return name.endsWith(QLatin1String(candidate.suffix), Qt::CaseInsensitive);
        });
        if (spec == specs.end())
            continue;
        const QString label = tr(spec->label);
        if (spec->check) {
            addCheckRow(data, label, parameter, ProcRow::NeverAsk, limiterControls, rowList);
            // The high band's rows follow the box.
            parameter->addListener(this);
        } else {
            addNumericRow(data, label, parameter, spec->unit, spec->decimals, limiterControls, rowList);
            // The limit for the word comes from the parameter's own record. The spin box compares
            // strictly, so with a record of 40 the value 40 still shows as a number and 41 as the
            // word.
            if (spec->suffix == tmaxThresholdSuffix && parameter->offMode() == PParam::OffAbove) {
                ProcRow& row = data->rows().back();
                row.highText = tr("OFF");
                row.highThreshold = parameter->record(PParam::OffRecord).toFloat();
            }
        }
        parameter->addListener(data);
        // The gain row has mode 0 and is left out, so applyMode hides it and does not find it
        // again.
        if (spec->mode != 0)
            modeRows.emplace_back(spec->mode, parameter->id());
    }
}

void LimiterWidgetTovra::applyMode()
{
    // All rows are hidden first, so only those matched below can come back.
    for (ProcRowControl* control : rowList) {
        control->panelVisible = false;
        control->container->hide();
    }
    ProcWidgetData* data = currentData();
    if (!data)
        return;
    // The list holds the ids of all outputs; an id that the current output lacks matches no row.
    for (const auto& [rowMode, id] : modeRows) {
        for (ProcRow& row : data->rows()) {
            if (row.id != id || !row.control)
                continue;
            row.control->panelVisible = rowMode == currentMode;
            showByLimiterFlags(row.control);
            break;
        }
    }
}

void LimiterWidgetTovra::select(char newMode, QPushButton* button)
{
    if (!button)
        return;
    // Set before applyMode, which reads it. Without a button even the mode stays as it was.
    currentMode = newMode;
    applyMode();
    button->setChecked(true);
}

void LimiterWidgetTovra::tmaxClicked()
{
    select(TmaxMode, tmax);
}

void LimiterWidgetTovra::xmaxClicked()
{
    select(XmaxMode, xmax);
}

void LimiterWidgetTovra::vxClicked()
{
    select(VxMode, vx);
}

void LimiterWidgetTovra::updateButtonGroup(QAbstractButton* button)
{
    // Without the bar tmax is null too, so a null button would otherwise count as a click on it.
    if (!button)
        return;
    if (button == tmax)
        tmaxClicked();
    else if (button == xmax)
        xmaxClicked();
    else if (button == vx)
        vxClicked();
}

void LimiterWidgetTovra::channelChanged()
{
    if (currentMode != XmaxMode && currentMode != VxMode)
        currentMode = TmaxMode;
    QPushButton* button = currentMode == XmaxMode ? xmax : currentMode == VxMode ? vx : tmax;
    // The mode stays, but its rows must be picked again from the new output's data.
    select(currentMode, button);
}

// A check row has its text on the box itself, the others on a separate label. The first match
// wins, so this suits only labels that one spec uses, such as the high band's, and not
// "Threshold".
ProcRowControl* LimiterWidgetTovra::controlLabelled(const QString& label) const
{
    for (ProcRowControl* control : rowList) {
        const QWidget* shown = control->kind == ProcRowControl::OnOff ? control->control : control->label;
        const auto* button = qobject_cast<const QAbstractButton*>(shown);
        const auto* text = qobject_cast<const QLabel*>(shown);
        if ((button && button->text() == label) || (text && text->text() == label))
            return control;
    }
    return nullptr;
}

void LimiterWidgetTovra::activatedChanged(int id, const QVariant& value)
{
    ProcRowControl* activated = controlLabelled(tr(activatedLabel));
    auto* box = activated ? qobject_cast<QAbstractButton*>(activated->control) : nullptr;
    // While the box is hidden, as in Tmax mode, a notice changes nothing; otherwise high band rows
    // would appear among another limiter's.
    if (!box || activated->kind != ProcRowControl::OnOff || !activated->parameterVisible || !activated->panelVisible)
        return;
    // The box may not have taken the notice yet when it is its own parameter's.
    const ProcRow* row = activated->owner ? activated->owner->rowForControl(activated) : nullptr;
    // A notice with another id, such as that of a different output's box, leaves the decision to
    // the box on show.
    const bool checked = row && row->id == id ? value.toBool() : box->isChecked();
    for (const char* label : highBandLabels) {
        if (ProcRowControl* control = controlLabelled(tr(label))) {
            control->panelVisible = checked;
            showByLimiterFlags(control);
        }
    }
    if (vx)
        vx->setFocus();
}

void LimiterWidgetTovra::valueChanged(int parameterId, const QVariant& value)
{
    activatedChanged(parameterId, value);
}

} // namespace zok::processor_ui
