#pragma once

#include "governor-builds/dornet/gui/GuiObject.h"
#include "governor-builds/dornet/panel/InputDialogField.h"
#include "governor-builds/dornet/panel/PanelPage.h"
#include "governor/MandolinSend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ScreenManager;

// The panel's screens and the one manager that holds them. Every screen is a
// UIScreen showing one GUI page; the manager switches between them by id,
// keeps the ids shown since the last return home for the back function,
// hands the encoder events to the current screen and holds the panel's
// upside-down flag.

enum ScreenId : int {
    SCREEN_DEBUG = 0,
    SCREEN_IDLE = 1,
    SCREEN_MENU = 2,
    SCREEN_LEVEL = 3,
    SCREEN_DELAY = 4,
    SCREEN_SELF = 5,
    SCREEN_SETTINGS = 6,
    SCREEN_STATUS = 7,
    SCREEN_VELMARIC_STATUS = 8,
    SCREEN_ALERT = 9,
    SCREEN_HW_ERROR = 10,
    SCREEN_QC_TEST = 13,
    SCREEN_HEALTH = 14,
    SCREEN_INPUT_DIALOG = 16,
    SCREEN_CONFIRM_DIALOG = 17,
    SCREEN_SINGLE_INPUT_DIALOG = 18
};

class UIScreen {
public:
    explicit UIScreen(ScreenManager* owner) : owner_(owner) {}
    virtual void EncoderDecEv() = 0;
    virtual void EncoderIncEv() = 0;
    virtual void EncoderSWEv() = 0;
    virtual void UpdateEv() = 0;
    virtual void EnterEv() = 0;
    virtual void ExitEv() = 0;

    GuiScreen* Page() const { return page_; }
    ScreenManager* Owner() const { return owner_; }

protected:
    // Screens are never destroyed through the base.
    ~UIScreen() = default;

    GuiScreen* page_ = nullptr;
    ScreenManager* owner_;
};

// A text a setter keeps, cut to its buffer.
class UIText {
public:
    enum { CAPACITY = 32 };
    void Set(const char* text);
    const char* Get() const { return text_; }

private:
    char text_[CAPACITY] = {};
};

// A screen in its plain form: its page over the shared status icons, its
// events counted, and the texts its setters were given kept.
class UIPlainScreen : public UIScreen {
public:
    enum Slot { SLOT_DEC, SLOT_INC, SLOT_SW, SLOT_UPDATE, SLOT_ENTER, SLOT_EXIT, SLOTS };
    enum { TEXTS = 9 };

    UIPlainScreen(ScreenManager* owner, GuiObject* const* objects, void (*onActivate)(void) = nullptr,
                  void (*onDeactivate)(void) = nullptr);
    void EncoderDecEv() override { ++calls_[SLOT_DEC]; }
    void EncoderIncEv() override { ++calls_[SLOT_INC]; }
    void EncoderSWEv() override { ++calls_[SLOT_SW]; }
    void UpdateEv() override { ++calls_[SLOT_UPDATE]; }
    void EnterEv() override { ++calls_[SLOT_ENTER]; }
    void ExitEv() override { ++calls_[SLOT_EXIT]; }

    unsigned Calls(Slot slot) const { return calls_[slot]; }
    const char* Text(int field) const { return texts_[field].Get(); }

protected:
    void Keep(int field, const char* text) { texts_[field].Set(text); }

private:
    unsigned calls_[SLOTS] = {};
    UIText texts_[TEXTS];
    GuiScreenState state_;
    GuiScreen record_;
};

// A screen of its own page: the events it does not take do nothing.
class UIPageScreen : public UIScreen {
public:
    explicit UIPageScreen(ScreenManager* owner) : UIScreen(owner) {}
    void EncoderDecEv() override {}
    void EncoderIncEv() override {}
    void EncoderSWEv() override;
    void UpdateEv() override {}
    void EnterEv() override {}
    void ExitEv() override {}

protected:
    ~UIPageScreen() = default;
    // The page bound over what the constructor built.
    void BindPage(void (*onActivate)(void) = nullptr, void (*onDeactivate)(void) = nullptr);
    static bool Focused(const UIPage& page, const GuiObject* object);

    UIPage pageRecords_;
};

class DebugScreen : public UIPageScreen {
public:
    explicit DebugScreen(ScreenManager* owner);
    void SetMacLine(const char* text) { GuiObject_SetText(macLine_, text); }
    void SetIpLine(const char* text) { GuiObject_SetText(ipLine_, text); }
    void SetAudioSourceLine(const char* text) { GuiObject_SetText(audioSourceLine_, text); }
    void SetLevelLine(const char* text) { GuiObject_SetText(levelLine_, text); }
    const char* Text(int line) const;
    enum { FIRMWARE_LINE, MAC_LINE, IP_LINE, AUDIO_SOURCE_LINE, LEVEL_LINE };

private:
    GuiObject* firmwareLine_;
    GuiObject* macLine_;
    GuiObject* ipLine_;
    GuiObject* audioSourceLine_;
    GuiObject* levelLine_;
};

class IdleScreen : public UIPageScreen {
public:
    explicit IdleScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;
    void EnterEv() override;

    void SetInputName(const char* text) { GuiObject_SetText(inputName_, text); }
    void SetStatusText(const char* text) { GuiObject_SetText(UI_StatusBarLabel(), text); }
    void SetPrimaryAddress(const char* text) { GuiObject_SetText(primary_, text); }
    void SetSecondaryAddress(const char* text);
    void SetAddressLine(const char* text) { GuiObject_SetText(addressLine_, text); }
    void SetMeterLevel(float level);
    void SetMeterDisabled(bool disabled);

    GuiObject* Meter() const { return meter_; }
    GuiObject* ClipBar() const { return clip_; }
    GuiObject* InputName() const { return inputName_; }
    GuiObject* Primary() const { return primary_; }
    GuiObject* SecondaryCaption() const { return secondaryCaption_; }
    GuiObject* Secondary() const { return secondary_; }
    GuiObject* AddressLine() const { return addressLine_; }

private:
    GuiObject* meter_;
    GuiObject* clip_;
    GuiObject* inputName_;
    GuiObject* primary_;
    GuiObject* secondaryCaption_;
    GuiObject* secondary_;
    GuiObject* addressLine_;
};

// One menu of the fixed tree: its title item (0 none), its rows' items
// (0 a blank row) and the menu its "Back" returns to (-1 the home screen).
struct MenuDef {
    int id;
    int title;
    int count;
    int parent;
    const int* items;
};

// The panel's menu: one menu of the tree at a time, its rows five or six at
// a time under scroll marks, the highlight moved by the encoder and the
// highlighted item acted on by a press.
class MenuScreen : public UIPageScreen {
public:
    enum { ITEMS = 57, SCREEN_ROWS = 6 };
    explicit MenuScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;
    void EnterEv() override;

    // The menu starts again from its top at its next entry.
    void RequestReset() { reset_ = true; }
    void SetMenu(int id);
    void SelectRow(int row, bool rebuild);
    void MoveToRow(int row);
    void DrawRows();
    void UpdateScrollMarks(bool refresh);
    // Refused with a wait message while the array's neighbours are still
    // being found; 37 opens the coverage dialog, 38 the presets.
    void SetVelmaricCoverage(int request);

    static const char* ItemText(int item);
    static const MenuDef* Find(int id);
    int MenuId() const { return menuId_; }
    int Selected() const { return selected_; }
    int FirstVisible() const { return first_; }
    // The item on the row, 0 for none.
    int ItemAt(int row) const;
    GuiObject* Row(int screenRow) const { return rows_[screenRow - 1]; }
    GuiObject* TitleLabel() const { return title_; }
    struct Marks {
        GuiObject* up1;
        GuiObject* blank1;
        GuiObject* up2;
        GuiObject* blank2;
        GuiObject* down;
        GuiObject* blank6;
        GuiObject* filler;
    };
    const Marks& ScrollMarks() const { return marks_; }

    std::map<int, int> rowMemory;

private:
    int Visible() const;
    void GoBackMenu();
    void GoToMenu(int id);
    void Act(int item);
    void OpenRowOf(int menu, uint32_t value, int (*rowOf)(uint32_t));
    void OpenValueDialog(int item);
    void OpenPresetConfirmation(int preset);
    void OpenConfirmation(const char* title, const char* const lines[3]);
    void TakeConfirmation();
    void TakeCoverage();
    void OpenCoverageDialog(int request);

    int selected_ = 0;
    int first_ = 0;
    int menuId_ = -1;
    const MenuDef* menu_ = nullptr;
    bool reset_ = true;
    GuiObject* title_;
    GuiObject* rows_[SCREEN_ROWS];
    Marks marks_;
};

class LevelScreen : public UIPageScreen {
public:
    explicit LevelScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void SetLevelText(const char* text) { GuiObject_SetText(value_, text); }
    GuiObject* Value() const { return value_; }

private:
    GuiObject* value_;
};

class DelayScreen : public UIPageScreen {
public:
    explicit DelayScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void SetDelayText(const char* text) { GuiObject_SetText(value_, text); }
    void SetFeetText(const char* text) { GuiObject_SetText(feet_, text); }
    void SetMetresText(const char* text) { GuiObject_SetText(metres_, text); }
    GuiObject* Value() const { return value_; }
    GuiObject* Feet() const { return feet_; }
    GuiObject* Metres() const { return metres_; }

private:
    void Step(float sign);

    GuiObject* value_;
    GuiObject* feet_;
    GuiObject* metres_;
};

// Seven pages of its own that it moves between without leaving: the main
// page, the device and Dante information, the restore page, two
// confirmations and the woofer type.
class SettingsScreen : public UIPageScreen {
public:
    enum Page { MAIN = 1, DEVICE, DANTE, RESTORE, CONFIRM_DEFAULTS, CONFIRM_ADDRESSES, WOOFER, PAGES = WOOFER };
    explicit SettingsScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;

    void SelectPage(int page);
    void SetMacText(const char* text) { GuiObject_SetText(mac_, text); }
    void SetIpText(const char* text) { GuiObject_SetText(ip_, text); }
    void SetFirmwareText(const char* text) { GuiObject_SetText(firmware_, text); }
    void SetHwRevCaption(const char* text) { GuiObject_SetText(hwCaption_, text); }
    void SetHwRevText(const char* text) { GuiObject_SetText(hwRev_, text); }
    void SetDanteMacText(const char* text) { GuiObject_SetText(danteMac_, text); }
    void SetDanteIpText(const char* text) { GuiObject_SetText(danteIp_, text); }
    // The settings screen shows no secondary address.
    void SetSecondaryIpText(const char*) {}

    // The page shown now, 0 when the screen is not shown.
    int ActivePage() const;
    GuiScreen* PageRecord(int page) { return pages_[page - 1].Screen(); }
    GuiObject* Focused() const { return GuiScreen_GetFocused(Gui_GetActiveScreen()); }
    GuiObject* Mac() const { return mac_; }
    GuiObject* Ip() const { return ip_; }
    GuiObject* Firmware() const { return firmware_; }
    GuiObject* HwCaption() const { return hwCaption_; }
    GuiObject* HwRev() const { return hwRev_; }
    GuiObject* DanteMac() const { return danteMac_; }
    GuiObject* DanteIp() const { return danteIp_; }
    struct Items {
        GuiObject* restore;
        GuiObject* about;
        GuiObject* back;
        GuiObject* defaults;
        GuiObject* addresses;
        GuiObject* no;
        GuiObject* yes;
        GuiObject* revA;
        GuiObject* revB;
    };
    const Items& FocusItems() const { return items_; }

private:
    static bool Is(const GuiObject* focused, const GuiObject* object) { return focused == object; }

    UIPage pages_[PAGES];
    Items items_;
    GuiObject* mac_;
    GuiObject* ip_;
    GuiObject* firmware_;
    GuiObject* hwCaption_;
    GuiObject* hwRev_;
    GuiObject* danteMac_;
    GuiObject* danteIp_;
};

class SelfScreen : public UIPageScreen {
public:
    explicit SelfScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;

    void SetRunning(bool on);
    void SetStarted() { started_ = true; }
    void ShowStep(int step, int total);
    void SetStatusText(const char* text) { GuiObject_SetText(status_, text); }
    void ShowFinalizing() { SetStatusText("Finalizing..."); }
    // The page's form each time it becomes active.
    void Activated();

    bool Running() const { return running_; }
    bool Started() const { return started_; }
    GuiObject* StartItem() const { return start_; }
    GuiObject* BackItem() const { return back_; }
    GuiObject* Driver() const { return driver_; }
    GuiObject* Status() const { return status_; }
    GuiObject* Progress() const { return progress_; }

private:
    bool running_ = false;
    bool started_ = false;
    GuiObject* start_;
    GuiObject* driver_;
    GuiObject* status_;
    GuiObject* progress_;
    GuiObject* back_;
    GuiObject* sides_[2];
};

// The first screen at start: the status bar over eleven empty lines.
class StatusScreen : public UIPageScreen {
public:
    enum { LINES = 11 };
    explicit StatusScreen(ScreenManager* owner);
};

// The array function's state: a coloured status line and eight lines of a
// name and a value, which the infra-red link manager writes.
class VelmaricStatusScreen : public UIPageScreen {
public:
    enum { FIRST_LINE = 2, LAST_LINE = 9, LINES = LAST_LINE - FIRST_LINE + 1 };
    explicit VelmaricStatusScreen(ScreenManager* owner);
    void EnterEv() override;
    void ExitEv() override;

    void SetLine1(const char* text) { GuiObject_SetText(line1_, text); }
    void SetLine1Green() { GuiObject_SetColorScheme(line1_, &UI_SchemeGreen); }
    void SetLine1Orange() { GuiObject_SetColorScheme(line1_, &UI_SchemeOrange); }
    void SetLine1Red() { GuiObject_SetColorScheme(line1_, &UI_SchemeRed); }
    // Lines 2 to 9; any other line is none.
    void SetName(int line, const char* text) { GuiObject_SetText(Name(line), text); }
    void SetValue(int line, const char* text) { GuiObject_SetText(Value(line), text); }
    void SetName2(const char* text) { SetName(2, text); }
    void SetName3(const char* text) { SetName(3, text); }
    void SetName4(const char* text) { SetName(4, text); }
    void SetName5(const char* text) { SetName(5, text); }
    void SetName6(const char* text) { SetName(6, text); }
    void SetName7(const char* text) { SetName(7, text); }
    void SetName8(const char* text) { SetName(8, text); }
    void SetName9(const char* text) { SetName(9, text); }
    void SetValue2(const char* text) { SetValue(2, text); }
    void SetValue3(const char* text) { SetValue(3, text); }
    void SetValue4(const char* text) { SetValue(4, text); }
    void SetValue5(const char* text) { SetValue(5, text); }
    void SetValue6(const char* text) { SetValue(6, text); }
    void SetValue7(const char* text) { SetValue(7, text); }
    void SetValue8(const char* text) { SetValue(8, text); }
    void SetValue9(const char* text) { SetValue(9, text); }

    GuiObject* Title() const { return title_; }
    GuiObject* Line1() const { return line1_; }
    GuiObject* Name(int line) const;
    GuiObject* Value(int line) const;

private:
    GuiObject* title_;
    GuiObject* line1_;
    GuiObject* names_[LINES];
    GuiObject* values_[LINES];
};

// Full-screen fixed messages in white on dark red, which take no input: an
// amplifier-protection alarm and a DSP hardware error.
class AlertScreen : public UIPageScreen {
public:
    explicit AlertScreen(ScreenManager* owner);
    void EncoderSWEv() override {}
};

class HWErrorScreen : public UIPageScreen {
public:
    explicit HWErrorScreen(ScreenManager* owner);
    void EncoderSWEv() override {}
};

// The production check of the panel: ten steps counter-clockwise, ten
// clockwise, ten presses and the question whether the white border drawn
// round the panel is seen. Each check has 20 s; a wrong action or a time-out
// ends the test, and the result goes back as the answer to the request that
// started it.
class QCTestScreen : public UIPageScreen {
public:
    enum State {
        CCW = 0,
        CCW_PASSED,
        CW,
        CW_PASSED,
        PRESS,
        PRESS_PASSED,
        BORDER,
        COMPLETE,
        WRONG_ACTION,
        TIMED_OUT
    };
    enum { STEPS = 10, PAUSE_MS = 500, CHECK_MS = 20000, HOME_MS = 5000, RESULT_WORD = 0x80 };
    // A check's result; the border's is 1 seen, 2 not seen.
    enum Result { NOT_DONE = 0, PASSED = 1, WRONG = 2, TIMEOUT = 3 };

    explicit QCTestScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;
    void UpdateEv() override;
    void EnterEv() override;

    // Keeps the request to answer when the test ends; one answer per request.
    void SetReplyContext(const MandolinContext* request);
    void SendResult();
    void Show();
    void Enter(int newState);

    int CurrentState() const { return state_; }
    int Count() const { return count_; }
    GuiObject* Heading() const { return heading_; }
    GuiObject* Line(int n) const { return lines_[n - 1]; }
    GuiObject* Yes() const { return yes_; }
    GuiObject* No() const { return no_; }
    GuiObject* Progress() const { return progress_; }

private:
    struct Button {
        char text[4];
        GuiTextProps props;
        uint8_t pressed;
        GuiButton button;
        GuiObjectState state;
        GuiObject object;
    };
    struct Reply {
        MandolinContext context;
        MandolinMsg message;
        uint32_t client[2];
    };
    GuiObject* MakeButton(Button* record, const char* caption, uint16_t x);
    void Step(int* result, int passedState);
    void Wrong(int* result);
    int* RunningResult();
    void Ended(int endState);

    int count_ = 0;
    int state_ = CW;
    uint32_t stateTime_ = 0;
    int ccwResult_ = NOT_DONE;
    int cwResult_ = NOT_DONE;
    int pressResult_ = NOT_DONE;
    int borderResult_ = NOT_DONE;
    bool replyHeld_ = false;
    Reply reply_{};
    Button yesRecord_{};
    Button noRecord_{};
    GuiObject* heading_;
    GuiObject* lines_[3];
    GuiObject* yes_;
    GuiObject* no_;
    GuiObject* progress_;
};

// One fault as the health monitor reports it: severity 1 a warning, 2 an
// error, any other neither.
struct HealthItem {
    int source;
    int severity;
    std::string title;
    std::string fault;
    std::string detail;
};

// The summary page, then each fault in turn, a page every 2 s; the whole
// screen takes the colour of the worst severity.
class HealthScreen : public UIPageScreen {
public:
    enum { AUTO_PERIOD_MS = 2000, MANUAL_PERIOD_MS = 5000 };
    explicit HealthScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;
    void UpdateEv() override;
    void EnterEv() override { UpdateEv(); }
    void ExitEv() override;

    // Replaces every item of the source, or adds one when there is none;
    // the next page change shows it.
    void SetItem(int source, int severity, const char* title, const char* fault, const char* detail);

    const std::vector<HealthItem>& Items() const { return items_; }
    int Index() const { return index_; }
    GuiObject* Verdict() const { return verdict_; }
    GuiObject* Line(int n) const { return lines_[n - 1]; }
    GuiObject* Back() const { return back_; }

private:
    void ShowSummary();
    void ShowItem(const HealthItem& item);
    void ShowLines(const char* first, const char* second, const char* third);
    void ShowSources(const char* verdict, const GuiColorScheme* scheme, int severity);

    std::vector<HealthItem> items_;
    int index_ = -1;
    uint32_t lastUpdate_ = 0;
    uint32_t period_ = AUTO_PERIOD_MS;
    GuiObject* verdict_;
    GuiObject* lines_[3];
    GuiObject* back_;
};

// A list of fields edited row by row, five rows at a time, left by "OK" or
// "CANCEL"; the opener reads the fields and `accepted` back.
class InputDialogScreen : public UIPageScreen {
public:
    enum { ROWS = 5 };
    explicit InputDialogScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;
    void EnterEv() override;

    void Clear();
    void SetTitle(const char* text) { GuiObject_SetText(title_, text); }
    static std::string FieldText(const InputDialogField& field, bool withUnit) { return field.Text(withUnit); }
    void ShowRows();
    void SelectField(int index, bool reset);
    void SelectNext();
    void SelectPrevious();
    bool StepUp(int index) { return Step(index, true); }
    bool StepDown(int index) { return Step(index, false); }

    GuiObject* Title() const { return title_; }
    GuiObject* Name(int row) const { return names_[row]; }
    GuiObject* Value(int row) const { return values_[row]; }
    GuiObject* Ok() const { return ok_; }
    GuiObject* Cancel() const { return cancel_; }
    struct Indicators {
        GuiObject* up;
        GuiObject* upOff;
        GuiObject* down;
        GuiObject* downOff;
    };
    const Indicators& ScrollIndicators() const { return indicators_; }
    GuiObject* Focused() const { return GuiScreen_GetFocused(page_); }

    std::map<std::string, InputDialogField::Validator> validators;
    int selected = 0;
    int top = 0;
    bool editing = false;
    bool accepted = false;
    int requestId = 0;
    std::vector<InputDialogField> fields;

private:
    bool Step(int index, bool up);
    void UpdateIndicators();
    void FocusRow(int index);

    GuiObject* title_;
    GuiObject* names_[ROWS];
    GuiObject* values_[ROWS];
    Indicators indicators_;
    GuiObject* ok_;
    GuiObject* cancel_;
};

// A question of up to three lines answered "OK" or "CANCEL", or a message
// with "OK" only; `onUpdate` runs on every update while it is shown.
class ConfirmDialogScreen : public UIPageScreen {
public:
    enum { LINES = 3 };
    explicit ConfirmDialogScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;
    void EncoderSWEv() override;
    void UpdateEv() override;
    void EnterEv() override;
    void ExitEv() override { onUpdate = nullptr; }

    void SetTitle(const char* text) { GuiObject_SetText(title_, text); }
    void SetLine(int line, const char* text);
    void Clear();

    GuiObject* Title() const { return title_; }
    GuiObject* Line(int line) const { return line >= 0 && line < LINES ? lines_[line] : nullptr; }
    GuiObject* Ok() const { return ok_; }
    GuiObject* Cancel() const { return cancel_; }
    GuiObject* Focused() const { return GuiScreen_GetFocused(page_); }

    bool accepted = false;
    int requestId = 0;
    bool okOnly = false;
    std::function<void()> onUpdate;

private:
    GuiObject* title_;
    GuiObject* lines_[LINES];
    GuiObject* ok_;
    GuiObject* cancel_;
};

// One field edited full-screen; every step applies at once through
// `onChange`.
class SingleInputDialogScreen : public UIPageScreen {
public:
    explicit SingleInputDialogScreen(ScreenManager* owner);
    void EncoderDecEv() override;
    void EncoderIncEv() override;

    void SetField(const InputDialogField& next);
    void ShowProgress();
    void Refresh();

    GuiObject* Title() const { return title_; }
    GuiObject* ValueA() const { return valueA_; }
    GuiObject* ValueB() const { return valueB_; }
    GuiObject* Unit() const { return unit_; }
    GuiObject* Progress() const { return progress_; }

    int requestId = 0;
    InputDialogField field;
    bool largeText = false;
    bool showProgress = false;
    std::function<void(InputDialogField&)> onChange;

private:
    void Step(bool up);

    GuiObject* valueA_;
    GuiObject* valueB_;
    GuiObject* unit_;
    GuiObject* progress_;
    GuiObject* title_;
};

class ScreenManager {
public:
    ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    int GetCurrentId() const { return currentId_; }
    // Ids without a screen give the idle screen.
    UIScreen* ScreenById(int id);
    UIScreen* Current() const { return current_; }
    UIScreen* Previous() const { return previous_; }
    const std::vector<int>& IdStack() const { return ids_; }

    void SwitchTo(int id);
    void SwitchToScreen(UIScreen* screen, int id);
    void GoHome();
    void GoBack();
    void ShowSettingsPage();
    void UpdateCurrent();
    void EncoderDec();
    void EncoderInc();
    void EncoderSW();
    bool IsFlipped() const { return flipped_; }
    void SetFlipped(bool on);
    void NoteActivity();

    DebugScreen debug;
    IdleScreen idle;
    MenuScreen menu;
    LevelScreen level;
    DelayScreen delay;
    SelfScreen self;
    SettingsScreen settings;
    StatusScreen status;
    VelmaricStatusScreen velmaricStatus;
    AlertScreen alert;
    HWErrorScreen hwError;
    QCTestScreen qcTest;
    HealthScreen health;
    InputDialogScreen inputDialog;
    ConfirmDialogScreen confirmDialog;
    SingleInputDialogScreen singleInputDialog;

private:
    void Switch(UIScreen* target, int id);

    int currentId_ = 0;
    bool flipped_ = false;
    UIScreen* current_ = nullptr;
    UIScreen* previous_ = nullptr;
    std::vector<int> ids_;
};
