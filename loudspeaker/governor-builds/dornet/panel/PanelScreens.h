#pragma once

#include "governor-builds/dornet/gui/GuiObject.h"

#include <cstdint>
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

class DebugScreen : public UIPlainScreen {
public:
    enum { MAC_LINE, IP_LINE, AUDIO_SOURCE_LINE, LEVEL_LINE };
    explicit DebugScreen(ScreenManager* owner);
    void SetMacLine(const char* text) { Keep(MAC_LINE, text); }
    void SetIpLine(const char* text) { Keep(IP_LINE, text); }
    void SetAudioSourceLine(const char* text) { Keep(AUDIO_SOURCE_LINE, text); }
    void SetLevelLine(const char* text) { Keep(LEVEL_LINE, text); }
};

class IdleScreen : public UIPlainScreen {
public:
    enum { INPUT_NAME, STATUS_TEXT, PRIMARY_ADDRESS, SECONDARY_ADDRESS, ADDRESS_LINE };
    explicit IdleScreen(ScreenManager* owner);
    void SetInputName(const char* text) { Keep(INPUT_NAME, text); }
    void SetStatusText(const char* text) { Keep(STATUS_TEXT, text); }
    void SetPrimaryAddress(const char* text) { Keep(PRIMARY_ADDRESS, text); }
    void SetSecondaryAddress(const char* text) { Keep(SECONDARY_ADDRESS, text); }
    void SetAddressLine(const char* text) { Keep(ADDRESS_LINE, text); }
    void SetMeterLevel(float level) { meterLevel_ = level; }
    void SetMeterDisabled(bool disabled) { meterDisabled_ = disabled; }
    float MeterLevel() const { return meterLevel_; }
    bool MeterDisabled() const { return meterDisabled_; }

private:
    float meterLevel_ = 0.0f;
    bool meterDisabled_ = false;
};

class MenuScreen : public UIPlainScreen {
public:
    explicit MenuScreen(ScreenManager* owner);
    // The menu starts again from its top at its next entry.
    void RequestReset() { ++resetRequests_; }
    unsigned ResetRequests() const { return resetRequests_; }

private:
    unsigned resetRequests_ = 0;
};

class LevelScreen : public UIPlainScreen {
public:
    enum { LEVEL_TEXT };
    explicit LevelScreen(ScreenManager* owner);
    void SetLevelText(const char* text) { Keep(LEVEL_TEXT, text); }
};

class DelayScreen : public UIPlainScreen {
public:
    enum { DELAY_TEXT, FEET_TEXT, METRES_TEXT };
    explicit DelayScreen(ScreenManager* owner);
    void SetDelayText(const char* text) { Keep(DELAY_TEXT, text); }
    void SetFeetText(const char* text) { Keep(FEET_TEXT, text); }
    void SetMetresText(const char* text) { Keep(METRES_TEXT, text); }
};

class SettingsScreen : public UIPlainScreen {
public:
    enum { FIRMWARE, HW_REV, HW_REV_CAPTION, MAC, DANTE_MAC, IP, DANTE_IP };
    explicit SettingsScreen(ScreenManager* owner);
    void SetFirmwareText(const char* text) { Keep(FIRMWARE, text); }
    void SetHwRevText(const char* text) { Keep(HW_REV, text); }
    void SetHwRevCaption(const char* text) { Keep(HW_REV_CAPTION, text); }
    void SetMacText(const char* text) { Keep(MAC, text); }
    void SetDanteMacText(const char* text) { Keep(DANTE_MAC, text); }
    void SetIpText(const char* text) { Keep(IP, text); }
    void SetDanteIpText(const char* text) { Keep(DANTE_IP, text); }
    // The settings screen shows no secondary address.
    void SetSecondaryIpText(const char*) {}
    void SelectPage(int page) { page_ = page; }
    int SelectedPage() const { return page_; }

private:
    int page_ = 0;
};

// The screens whose setters are still to come.
class SelfScreen : public UIPlainScreen {
public:
    explicit SelfScreen(ScreenManager* owner);
};

class StatusScreen : public UIPlainScreen {
public:
    explicit StatusScreen(ScreenManager* owner);
};

class VelmaricStatusScreen : public UIPlainScreen {
public:
    explicit VelmaricStatusScreen(ScreenManager* owner);
};

class AlertScreen : public UIPlainScreen {
public:
    explicit AlertScreen(ScreenManager* owner);
};

class HWErrorScreen : public UIPlainScreen {
public:
    explicit HWErrorScreen(ScreenManager* owner);
};

class QCTestScreen : public UIPlainScreen {
public:
    explicit QCTestScreen(ScreenManager* owner);
};

class HealthScreen : public UIPlainScreen {
public:
    explicit HealthScreen(ScreenManager* owner);
};

class InputDialogScreen : public UIPlainScreen {
public:
    explicit InputDialogScreen(ScreenManager* owner);
};

class ConfirmDialogScreen : public UIPlainScreen {
public:
    explicit ConfirmDialogScreen(ScreenManager* owner);
};

class SingleInputDialogScreen : public UIPlainScreen {
public:
    explicit SingleInputDialogScreen(ScreenManager* owner);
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
