/*
 * Runs the power-on panel: six check boxes that pick the mode and two sliders for the standby and
 * mute times. A click on a box goes to onCheckIdClicked, which may ask for confirmation before it
 * writes the mode; slider moves go straight to their parameters, and valueChanged brings device
 * changes back to the controls. The button id, the index into modes and the row in hvPowerModes
 * are one number, and the code relies on that. Without its parameter a slider is not created.
 */
#include "panels/haverstrand/HvSettingsPowerWidget.h"

#include "ui_HvSettingsPowerWidget.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "gui/ThemedMessageBox.h"
#include "panels/TimeSlider.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>

#include <iterator>

namespace zok::processor_ui {

namespace {

const char* const hvPowerOnKey = "SETUP.POWER.POWER_ON";
const char* const hvPowerStandbyKey = "SETUP.POWER.STANDBY_TIME";
const char* const hvPowerMuteKey = "SETUP.POWER.MUTE_TIME";
constexpr int hvPowerDescriptionLines = 3;

// One mode: the word looked up in the device's enumeration, whether a click must be confirmed
// first, and whether the standby slider is shown after choosing it.
struct HvPowerModeRow
{
    const char* word;
    bool confirm;
    bool standby;
};

// In registration order: the index is the mode's button id.
const HvPowerModeRow hvPowerModes[] = {
    {"AUDIO_ECO", true, true}, {"AUDIO", false, true},   {"AUDIO_DSP", false, true},
    {"TRIGGER_ECO", true, true}, {"TRIGGER", false, false}, {"NETWORK", false, false},
};

// Labels are minutes and values are seconds, so 15 stands for 900; Off is 0. The static list is
// built once, which keeps the returned reference valid.
const std::vector<std::pair<QString, int>>& hvStandbySteps()
{
    static const std::vector<std::pair<QString, int>> steps{
        {QStringLiteral("Off"), 0}, {QStringLiteral("5"), 300}, {QStringLiteral("15"), 900},
        {QStringLiteral("30"), 1800}, {QStringLiteral("60"), 3600}};
    return steps;
}

const std::vector<std::pair<QString, int>>& hvMuteSteps()
{
    static const std::vector<std::pair<QString, int>> steps{
        {QStringLiteral("Off"), 0}, {QStringLiteral("1"), 60}, {QStringLiteral("2"), 120},
        {QStringLiteral("5"), 300}, {QStringLiteral("10"), 600}};
    return steps;
}

} // namespace

HvSettingsPowerWidget::HvSettingsPowerWidget(HaverstrandProcessor* processor, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(), parent, true), form(std::make_unique<Ui::HvSettingsPowerWidget>())
{
    form->setupUi(this);
    form->labelAutoOn->setBackgroundRole(QPalette::Midlight);
    HaverstrandDataMap* map = processor ? processor->dataMap() : nullptr;
    if (map) {
        powerOn.reset(map->findParameter(QLatin1String(hvPowerOnKey)), this);
        standbyHandle.reset(map->findParameter(QLatin1String(hvPowerStandbyKey)), this);
        muteHandle.reset(map->findParameter(QLatin1String(hvPowerMuteKey)), this);
    }
    // Must come before checkMode() below, which finds its box through the modes registered here.
    registerModes();
    standbySlider = addSlider(standbyHandle, tr("Standby Time"), hvStandbySteps());
    muteSlider = addSlider(muteHandle, tr("Mute Time"), hvMuteSteps());
    if (powerOn)
        checkMode(indexOfMode(powerOn->itemText()));
    restoreTimer.setSingleShot(true);
    restoreTimer.setTimerType(Qt::PreciseTimer);
    restoreTimer.setInterval(restoreDelayMs);
    // The click runs the handler again, which finds the device's own mode and stops.
    connect(&restoreTimer, &QTimer::timeout, this, [this] {
        if (QAbstractButton* box = group.button(restoreIndex))
            box->click();
    });
    connect(&group, &QButtonGroup::idClicked, this, &HvSettingsPowerWidget::onCheckIdClicked);
}

HvSettingsPowerWidget::~HvSettingsPowerWidget() = default;

void HvSettingsPowerWidget::registerModes()
{
    // Without a readable enumeration no box joins the group, so clicks on the boxes reach no
    // handler.
    const HvEnum* items = powerOn ? dynamic_cast<const HvEnum*>(powerOn->enumeration()) : nullptr;
    if (!items)
        return;
    QCheckBox* const boxes[] = {form->checkBoxAudioEco,    form->checkBoxAudio,   form->checkBoxAudioDSP,
                                form->checkBoxTriggerEco, form->checkBoxTrigger, form->checkBoxNetwork};
    QLabel* const descriptions[] = {form->labelAudioEco,    form->labelAudio,   form->labelAudioDSP,
                                    form->labelTriggerEco, form->labelTrigger, form->labelNetwork};
    const int line = QFontMetrics(form->labelAudioEco->font()).height();
    for (size_t i = 0; i < std::size(hvPowerModes); ++i) {
        PowerMode mode;
        // Stops at the first record with this word. If there is none, item stays null, and the box
        // is still registered so that later ids keep their place.
        for (int k = 0; k < items->count() && !mode.item; ++k)
            if (items->valueRecord(k)->text == QLatin1String(hvPowerModes[i].word))
                mode.item = items->valueRecord(k);
        mode.confirm = hvPowerModes[i].confirm;
        mode.standby = hvPowerModes[i].standby;
        // The size before push_back is the index the mode is about to get: 0 for AUDIO_ECO, 5 for
        // NETWORK.
        group.addButton(boxes[i], int(modes.size()));
        modes.push_back(mode);
        form->gridLayout->setAlignment(boxes[i], Qt::AlignLeft | Qt::AlignTop);
        // At least three lines; a narrow column wraps the text into more, which a
        // fixed height would cut.
        descriptions[i]->setMinimumHeight(hvPowerDescriptionLines * line + 1);
        descriptions[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

// Returns null when the parameter is missing, so code that calls through the two slider pointers
// tests them first.
TimeSlider* HvSettingsPowerWidget::addSlider(const HvParameterPtr& handle, const QString& title,
                                             const std::vector<std::pair<QString, int>>& steps)
{
    if (!handle)
        return nullptr;
    auto* slider = new TimeSlider(title, steps);
    // Set before the signal is connected, so that showing the device's value does not write it.
    slider->setValue(handle->value().toInt());
    form->verticalLayout->addWidget(slider);
    slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(slider, &TimeSlider::valueChanged, this, &HvSettingsPowerWidget::onSliderChanged);
    return slider;
}

// Gives -1 for a word that no registered mode has; checkMode() ignores that, and a cancelled
// choice then restores nothing.
int HvSettingsPowerWidget::indexOfMode(const QString& valueWord) const
{
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].item && modes[i].item->text == valueWord)
            return int(i);
    return -1;
}

// setChecked() does not emit idClicked, so a mode set by the device is shown without a prompt and
// without being written back.
void HvSettingsPowerWidget::checkMode(int index)
{
    if (QAbstractButton* box = index >= 0 ? group.button(index) : nullptr)
        box->setChecked(true);
}

void HvSettingsPowerWidget::onCheckIdClicked(int index)
{
    if (!powerOn || index < 0 || index >= int(modes.size()))
        return;
    const QString current = powerOn->itemText();
    const PowerMode& mode = modes[size_t(index)];
    // A mode the device does not list has no item and cannot be written, so its click ends here.
    if (!mode.item || mode.item->text == current)
        return;
    if (mode.confirm) {
        std::unique_ptr<QMessageBox> box = initThemedMessageBox(
            this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
        box->setWindowTitle(tr("Warning: Apply Power On Settings?"));
        box->setText(tr("All network activity is switched off in standby!\nYou might loose connection to the Amplifier!"));
        box->addButton(tr("Apply"), QMessageBox::YesRole);
        QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
        box->exec();
        // Closing the box without a button leaves clickedButton() null and counts as Cancel.
        if (box->clickedButton() == cancel || !box->clickedButton()) {
            // The click has already moved the check mark, so it must go back to the earlier mode;
            // nothing has been written yet.
            restoreIndex = indexOfMode(current);
            if (restoreIndex >= 0)
                restoreTimer.start();
            return;
        }
    }
    if (standbySlider)
        standbySlider->setVisible(mode.standby);
    powerOn.setValue(QVariant(mode.item->text));
}

void HvSettingsPowerWidget::onSliderChanged(int seconds)
{
    // One slot serves both sliders, and the sender decides which parameter gets the seconds.
    if (sender() == standbySlider && standbyHandle)
        standbyHandle.setValue(QVariant(seconds));
    else if (sender() == muteSlider && muteHandle)
        muteHandle.setValue(QVariant(seconds));
}

void HvSettingsPowerWidget::valueChanged(int parameterId, const QVariant&)
{
    // The parameters are read again: a notice carries what they display.
    if (powerOn && parameterId == powerOn.id())
        checkMode(indexOfMode(powerOn->itemText()));
    else if (standbyHandle && parameterId == standbyHandle.id() && standbySlider)
        standbySlider->setValue(standbyHandle->value().toInt());
    else if (muteHandle && parameterId == muteHandle.id() && muteSlider)
        muteSlider->setValue(muteHandle->value().toInt());
}

} // namespace zok::processor_ui
