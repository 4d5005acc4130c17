#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/MenuOptions.h"
#include "governor-builds/dornet/panel/Panel.h"
#include "governor/ParamStore.h"

namespace {

enum : int {
    UIMC_COVERAGE_REQUEST = 37,
    UIMC_PRESETS_REQUEST = 38,
    UIMC_PRESETS_MENU = 4
};
enum : uint8_t {
    UIMC_PHASE_READY = 4,
    UIMC_PHASE_SYNCING = 5,
    UIMC_INPUT_NONE_SET = 15,
    UIMC_EAR_SEATED = 1
};
const uint32_t uimc_inputParameter = 1;
const uint32_t uimc_inputMax = 7, uimc_voicingMax = 4, uimc_earHeightMax = 3;
const double uimc_metresPerFoot = 0.3048;

const UIVelmaricMenuLink* uimc_link = nullptr;

struct UimcLengths {
    float min, max, step;
};
// Bottom height, start and end: metric and imperial bounds and steps.
const UimcLengths uimc_metric[3] = {{-7.0f, 30.0f, 0.5f}, {0.0f, 50.0f, 0.5f}, {0.0f, 75.0f, 0.5f}};
const UimcLengths uimc_imperial[3] = {{-20.0f, 100.0f, 1.0f}, {0.0f, 165.0f, 1.0f}, {0.0f, 246.0f, 1.0f}};
const float uimc_metricDefaults[3] = {3.0f, 5.0f, 15.0f};
const float uimc_imperialDefaults[3] = {float(9 * uimc_metresPerFoot), float(15 * uimc_metresPerFoot),
                                        float(45 * uimc_metresPerFoot)};

bool uimc_Discovered(void)
{
    const uint8_t phase = UI_VelmaricPhase();
    return phase == UIMC_PHASE_READY || phase == UIMC_PHASE_SYNCING;
}

std::vector<InputDialogField::Option> uimc_Options(const std::vector<MenuOption>& options)
{
    std::vector<InputDialogField::Option> converted;
    for (const MenuOption& option : options)
        converted.push_back({option.text, uint32_t(option.value)});
    return converted;
}

InputDialogField uimc_Choice(const char* name, uint32_t value, uint32_t max, const std::vector<MenuOption>& options)
{
    InputDialogField field;
    field.name = name;
    field.kind = InputDialogField::IntKind();
    field.max = max;
    field.initial = value <= max ? value : 0;
    field.step = 1;
    field.options = uimc_Options(options);
    // A setting no option names opens at the field's initial value, from
    // where the encoder can move it.
    bool named = false;
    for (const InputDialogField::Option& option : field.options)
        named = named || option.value == value;
    field.value = named ? value : field.initial;
    return field;
}

InputDialogField uimc_Heading(const char* name)
{
    InputDialogField field;
    field.name = name;
    field.kind = InputDialogField::Heading;
    return field;
}

InputDialogField uimc_Length(const char* name, float metres, const UimcLengths& bounds, bool imperial)
{
    InputDialogField field;
    field.name = name;
    field.kind = InputDialogField::FloatKind();
    field.unit = imperial ? "ft" : "m";
    field.precision = imperial ? 0 : 1;
    field.snap = true;
    field.min = InputDialogField::FromFloat(bounds.min);
    field.max = InputDialogField::FromFloat(bounds.max);
    field.step = InputDialogField::FromFloat(bounds.step);
    const float shown = imperial ? MetresToFeet(metres) : metres;
    const bool inside = shown >= bounds.min && shown <= bounds.max;
    field.initial = inside ? InputDialogField::FromFloat(shown) : field.min;
    field.value = field.initial;
    return field;
}

float uimc_Metres(float shown, bool imperial)
{
    return imperial ? float(double(shown) * uimc_metresPerFoot) : shown;
}

} // namespace

void UI_SetVelmaricMenuLink(const UIVelmaricMenuLink* link)
{
    uimc_link = link;
}

uint8_t UI_VelmaricPhase(void)
{
    return uimc_link && uimc_link->phase ? uimc_link->phase() : 0;
}

void UI_VelmaricSetPreset(int preset)
{
    if (uimc_link && uimc_link->setPreset)
        uimc_link->setPreset(uint8_t(preset));
}

void UI_VelmaricClearSettings(void)
{
    if (uimc_link && uimc_link->clearSettings)
        uimc_link->clearSettings();
}

void MenuScreen::SetVelmaricCoverage(int request)
{
    if (!uimc_Discovered()) {
        ConfirmDialogScreen& wait = owner_->confirmDialog;
        wait.SetTitle("Please Wait");
        wait.requestId = request;
        wait.SetLine(0, "Discovery");
        wait.SetLine(1, "still in");
        wait.SetLine(2, "progress...");
        wait.okOnly = true;
        wait.onUpdate = [this, request] {
            if (uimc_Discovered())
                SetVelmaricCoverage(request);
        };
        owner_->SwitchTo(SCREEN_CONFIRM_DIALOG);
        return;
    }
    if (owner_->GetCurrentId() == SCREEN_CONFIRM_DIALOG)
        owner_->GoBack();
    if (request == UIMC_PRESETS_REQUEST)
        GoToMenu(UIMC_PRESETS_MENU);
    else
        OpenCoverageDialog(request);
}

void MenuScreen::OpenCoverageDialog(int request)
{
    InputDialogScreen& dialog = owner_->inputDialog;
    dialog.Clear();
    dialog.requestId = request;
    dialog.SetTitle("Set Params");

    const bool imperial = IsUnitsImperial();
    uint8_t preset = 0, voicing = 0, input = UIMC_INPUT_NONE_SET, earHeight = UIMC_EAR_SEATED;
    const float* defaults = imperial ? uimc_imperialDefaults : uimc_metricDefaults;
    float lengths[3] = {defaults[0], defaults[1], defaults[2]};
    if (uimc_link && uimc_link->getSettings)
        uimc_link->getSettings(&preset, &voicing, &input, &lengths[0], &lengths[1], &lengths[2], &earHeight);
    uint32_t source = input;
    if (input == UIMC_INPUT_NONE_SET)
        source = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, uimc_inputParameter);

    const UimcLengths* bounds = imperial ? uimc_imperial : uimc_metric;
    dialog.fields = {uimc_Choice("Input", source, uimc_inputMax, InputOptions),
                     uimc_Choice("Voicing", voicing, uimc_voicingMax, VoicingOptions),
                     uimc_Heading("Array"),
                     uimc_Length("Btm Height", lengths[0], bounds[0], imperial),
                     uimc_Heading("Venue"),
                     uimc_Length("Start", lengths[1], bounds[1], imperial),
                     uimc_Length("End", lengths[2], bounds[2], imperial),
                     uimc_Choice("Ear Height", earHeight, uimc_earHeightMax, EarHeightOptions)};

    dialog.validators["StartEnd"] = [](InputDialogField&, InputDialogField& end, const InputDialogField::Param& p) {
        return InputDialogField::ToFloat(p.value) < end.FloatValue();
    };
    dialog.validators["EndStart"] = [](InputDialogField&, InputDialogField& start, const InputDialogField::Param& p) {
        return start.FloatValue() < InputDialogField::ToFloat(p.value);
    };
    owner_->SwitchTo(SCREEN_INPUT_DIALOG);
}

void MenuScreen::TakeCoverage()
{
    const InputDialogScreen& dialog = owner_->inputDialog;
    if (dialog.requestId != UIMC_COVERAGE_REQUEST)
        return;
    auto valueOf = [&dialog](const char* name) -> uint32_t {
        for (const InputDialogField& field : dialog.fields)
            if (field.name == name)
                return field.value;
        return 0;
    };
    const bool imperial = IsUnitsImperial();
    const float height = uimc_Metres(InputDialogField::ToFloat(valueOf("Btm Height")), imperial);
    const float start = uimc_Metres(InputDialogField::ToFloat(valueOf("Start")), imperial);
    const float end = uimc_Metres(InputDialogField::ToFloat(valueOf("End")), imperial);
    if (uimc_link && uimc_link->setSettings)
        uimc_link->setSettings(uint8_t(valueOf("Preset")), uint8_t(valueOf("Voicing")), uint8_t(valueOf("Input")),
                               height, start, end, uint8_t(valueOf("Ear Height")));
}
