/*
 * Drives the panel's menu with encoder steps and presses and checks the page, the highlight, the
 * stored parameters and the labels that follow. One static recorder plays the array function: the
 * link's functions read their answers from it and log their calls in it, so a test sets the
 * recorder first, then works the menu, then reads the log. The fixture resets the recorder, links
 * it and enters the menu before a test, and unlinks it afterwards. Most steps go through choose(),
 * which looks an item up by its text, so the tests depend on the wording of the menu tables and
 * little on row numbers.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/panel/MenuOptions.h"
#include "governor-builds/dornet/panel/PanelPage.h"
#include "mandolin/MandolinIds.h"

#include <filesystem>

namespace {

// The array function as the menu sees it, recorded.
struct PmVelmaric {
    // What the phase function answers. In these tests 1 and 2 bring up the wait message for "Set
    // Coverage", while 4 and 5 open its dialog at once.
    uint8_t phase = 0;
    // False makes the settings function answer 0, and the dialog then opens with its own first
    // values.
    bool held = false;
    // Bottom height, start and end in metres, handed out only while held is true.
    float lengths[3] = {};
    // One entry per call in order of arrival, so a test can show by the count that a press caused
    // no call at all.
    std::vector<std::string> calls;
    uint8_t preset = 0, voicing = 0, input = 0, earHeight = 0;
    // Bottom height, start and end of the last settings call, in the same order as lengths.
    float set[3] = {};
};

// The link's lambdas capture nothing, so they reach the state through this function. Its single
// instance outlives a test, which is why SetUp resets it.
PmVelmaric& pmVelmaric()
{
    static PmVelmaric state;
    return state;
}

// The entries go by position: phase, reading the held settings, taking new settings, recalling a
// preset, clearing. A change in the order of the link's members must be followed here.
const UIVelmaricMenuLink pmLink = {
    [] { return pmVelmaric().phase; },
    [](uint8_t* preset, uint8_t* voicing, uint8_t* input, float* base, float* start, float* end, uint8_t* ear) {
        // With nothing held the outputs stay unwritten and the 0 says so. Otherwise the dialog
        // shows the codes below as names: voicing 3 as "Blue", input 6 as "Analog Aux" and ear
        // height 2 as "Standing".
        if (!pmVelmaric().held)
            return 0;
        *preset = 2;
        *voicing = 3;
        *input = 6;
        *base = pmVelmaric().lengths[0];
        *start = pmVelmaric().lengths[1];
        *end = pmVelmaric().lengths[2];
        *ear = 2;
        return 1;
    },
    [](uint8_t preset, uint8_t voicing, uint8_t input, float base, float start, float end, uint8_t ear) {
        // The call is logged and its arguments overwrite those of the call before, so only the
        // latest settings can be checked.
        PmVelmaric& v = pmVelmaric();
        v.calls.push_back("settings");
        v.preset = preset;
        v.voicing = voicing;
        v.input = input;
        v.set[0] = base;
        v.set[1] = start;
        v.set[2] = end;
        v.earHeight = ear;
        return 1;
    },
    [](uint8_t preset) {
        // The number goes into the entry: choosing "Preset 3" must leave "preset 3".
        pmVelmaric().calls.push_back("preset " + std::to_string(preset));
        return 1;
    },
    [] {
        pmVelmaric().calls.push_back("clear");
        return 1;
    },
};

// Starts each test in the main menu with a fresh recorder linked. The helpers act on the screens
// through the manager, as the encoder would.
class PanelMenuTest : public PanelHarness {
protected:
    void SetUp() override
    {
        // The harness comes first because manager() is used below. The recorder is reset and
        // linked before the menu is entered, so the menu never runs against the state of an
        // earlier test.
        PanelHarness::SetUp();
        pmVelmaric() = PmVelmaric{};
        UI_SetVelmaricMenuLink(&pmLink);
        manager().SwitchTo(SCREEN_MENU);
    }
    void TearDown() override
    {
        // The link is a global setting that would outlast the test, so it is taken back before the
        // harness goes down.
        UI_SetVelmaricMenuLink(nullptr);
        PanelHarness::TearDown();
    }
    MenuScreen& menu() { return manager().menu; }
    // The highlighted item's text.
    std::string highlighted() { return MenuScreen::ItemText(menu().ItemAt(menu().Selected())); }
    // Down (or up) until the item is highlighted, then a press.
    void choose(const char* item)
    {
        // The highlight stops at the last item instead of wrapping, so a search down followed by
        // one up covers the whole menu from any row. Twelve steps are enough for the main menu,
        // where "Input" and "Back" lie nine apart.
        for (int i = 0; i < 12 && highlighted() != item; ++i)
            manager().EncoderInc();
        for (int i = 0; i < 12 && highlighted() != item; ++i)
            manager().EncoderDec();
        // A failed ASSERT leaves only this helper: the press is skipped, and the calling test runs
        // on with the failure recorded.
        ASSERT_EQ(highlighted(), item);
        manager().EncoderSW();
    }
    // The texts of the screen rows from the first shown.
    std::vector<std::string> window(int from = 1)
    {
        // Rows count from 1. A menu with a title bar hides row 1 behind it, so for such a menu the
        // caller passes 2.
        std::vector<std::string> texts;
        for (int row = from; row <= MenuScreen::SCREEN_ROWS; ++row)
            texts.push_back(UI_LabelText(menu().Row(row)));
        return texts;
    }
    // Tests the object's own flag, which needs no drawn pixels.
    static bool shown(const GuiObject* object) { return object->state->flags & GUI_OBJ_VISIBLE; }
    bool imperialFile()
    {
        char path[256];
        // The setting is the presence of the file, not its content, so nothing is read from it.
        return PLAT_Path("SETTINGS_UNITS_IMPERIAL", path, sizeof path) == 1 && std::filesystem::exists(path);
    }
    const InputDialogField& field(const char* name)
    {
        // The result refers into the dialog's own list. Look a field up again after the dialog has
        // been reopened rather than keeping the reference.
        for (const InputDialogField& f : manager().inputDialog.fields)
            if (f.name == name)
                return f;
        // ADD_FAILURE does not end the test, so a reference must still be returned. Being static,
        // the empty field stays valid after the return.
        static InputDialogField none;
        ADD_FAILURE() << "no field " << name;
        return none;
    }
};

// Item texts run from 1 to 57. The numbers just outside, 0 and 58, must give an empty string and
// not null, which EXPECT_STREQ would tell apart.
TEST_F(PanelMenuTest, TheTablesHoldTheTreeAndUnknownMenusChangeNothing)
{
    EXPECT_STREQ(MenuScreen::ItemText(1), "Input");
    EXPECT_STREQ(MenuScreen::ItemText(29), "Factory");
    EXPECT_STREQ(MenuScreen::ItemText(34), "Back");
    EXPECT_STREQ(MenuScreen::ItemText(43), "None");
    EXPECT_STREQ(MenuScreen::ItemText(51), "Dry Contact");
    EXPECT_STREQ(MenuScreen::ItemText(57), "Disabled");
    EXPECT_STREQ(MenuScreen::ItemText(0), "");
    EXPECT_STREQ(MenuScreen::ItemText(58), "");
    int menus = 0;
    // Ids beyond both ends are tried as well, and each one found adds 1. The twelve menus do not
    // have consecutive ids: 5 names none, which SetMenu(5) below relies on.
    for (int id = -1; id < 20; ++id)
        menus += MenuScreen::Find(id) != nullptr;
    EXPECT_EQ(menus, 12);
    EXPECT_EQ(menu().MenuId(), 0);
    EXPECT_EQ(highlighted(), "Input");
    menu().SetMenu(5);
    EXPECT_EQ(menu().MenuId(), 0);
    EXPECT_EQ(highlighted(), "Input");
}

// Follows the highlight through menus longer than the screen. The six rows act as a window over
// the items, and the marks beside them tell whether items lie hidden above or below.
TEST_F(PanelMenuTest, TheHighlightSkipsBlanksAndTheWindowScrollsUnderItsMarks)
{
    const MenuScreen::Marks& marks = menu().ScrollMarks();
    choose("Velmaric");
    EXPECT_EQ(menu().MenuId(), 3);
    choose("Status");
    manager().GoBack();
    ASSERT_EQ(highlighted(), "Status");
    // One step is enough from "Status" to "Back", as the blank rows between them take no
    // highlight.
    manager().EncoderInc();
    EXPECT_EQ(highlighted(), "Back");
    manager().EncoderInc();
    EXPECT_EQ(highlighted(), "Back") << "no wrap";
    choose("Back");
    EXPECT_EQ(menu().MenuId(), 0);
    EXPECT_EQ(highlighted(), "Velmaric") << "the remembered row";

    // "Output Check" is the seventh of ten items, so the six-row window has moved down by one and
    // shows items 2 to 7. One item is hidden above and three below, hence both marks.
    choose("Health");
    manager().GoBack();
    manager().EncoderInc();
    EXPECT_EQ(highlighted(), "Output Check");
    EXPECT_EQ(window(), (std::vector<std::string>{"Level", "Delay", "Presets", "Velmaric", "Health", "Output Check"}));
    EXPECT_TRUE(shown(marks.up1));
    EXPECT_FALSE(shown(marks.blank1));
    EXPECT_TRUE(shown(marks.down));
    // Three more steps reach item 10 and move the window to items 5 to 10. Nothing is left below,
    // so the down mark gives way to its blank.
    for (int i = 0; i < 3; ++i)
        manager().EncoderInc();
    EXPECT_EQ(highlighted(), "Back");
    EXPECT_EQ(window(), (std::vector<std::string>{"Velmaric", "Health", "Output Check", "Settings", "About", "Back"}));
    EXPECT_FALSE(shown(marks.down));
    EXPECT_TRUE(shown(marks.blank6));
    // The page's focus has to move with the highlight, here to the last screen row.
    EXPECT_EQ(GuiScreen_GetFocused(menu().Page()), menu().Row(6));

    for (int i = 0; i < 9; ++i)
        manager().EncoderDec();
    choose("Input");
    choose("Back");
    choose("Input");
    // The title bar takes row 1 in this menu. Five rows remain for items, and the upper mark is
    // the one beside row 2.
    for (int i = 0; i < 6; ++i)
        manager().EncoderInc();
    EXPECT_EQ(highlighted(), "Back");
    EXPECT_EQ(window(2), (std::vector<std::string>{"Analog Aux", "AES L", "AES R", "Dante", "Back"}));
    EXPECT_STREQ(UI_LabelText(menu().TitleLabel()), "Input");
    EXPECT_TRUE(shown(marks.up2));
    EXPECT_FALSE(shown(marks.up1));
    EXPECT_FALSE(shown(menu().Row(1)));

    // Units: from "Imperial" down over both blanks.
    choose("Back");
    choose("Settings");
    choose("Units");
    EXPECT_EQ(highlighted(), "Metric");
    manager().EncoderInc();
    manager().EncoderInc();
    EXPECT_EQ(highlighted(), "Back");
    choose("Back");
    EXPECT_EQ(highlighted(), "Units") << "the remembered row";
    choose("Back");
    choose("Settings");
    EXPECT_EQ(highlighted(), "Brightness") << "entered from the main menu at its first row";
}

// A choice in a submenu stores a value, sends it to the DSPs and goes back to the parent. Opening
// the submenu again must highlight the row that matches the stored value.
TEST_F(PanelMenuTest, InputAndOnOffChoicesStoreTheirValueAndReturnToTheParent)
{
    choose("Input");
    // The DSPs have answered their links' pings and taken what came before.
    for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3}) {
        port->awaitingReply = false;
        sentOn(port);
    }
    choose("AES R");
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 3u);
    // Announced: each DSP is sent the snapshot parameter with its new value.
    for (PortDesc* port : {&g_PortSharc1, &g_PortSharc2, &g_PortSharc3}) {
        // Word 0 holds the parameter, bits 8 to 15 of word 1 the target and word 2 the value.
        // Comparing the whole list with a single entry also catches a change that was sent twice.
        std::vector<std::vector<uint32_t>> sets;
        for (const Sent& sent : sentOn(port))
            if (sent.id == MANDOLIN_MSG_SET_APPLICATION_PARAMETER && sent.words.size() == 3)
                sets.push_back({sent.words[0], (sent.words[1] >> 8) & 0xFF, sent.words[2]});
        EXPECT_EQ(sets, (std::vector<std::vector<uint32_t>>{{DORNET_INPUT_SELECTION, PRM_TARGET_SNAPSHOT, 3}}))
            << port->portIndex;
    }
    EXPECT_EQ(menu().MenuId(), 0);
    EXPECT_EQ(highlighted(), "Input");
    choose("Input");
    EXPECT_EQ(highlighted(), "AES R");
    choose("Back");

    // 7 matches no row of the input menu, so the highlight falls back to the first one.
    ASSERT_EQ(PRM_SetTargetParameter(PRM_TARGET_SNAPSHOT, DORNET_INPUT_SELECTION, 7, 0), 1);
    choose("Input");
    EXPECT_EQ(highlighted(), "None") << "a value no row names";
    choose("Back");

    choose("Settings");
    choose("Dry Contact");
    // Both values are stored from outside the menu, which shows that the highlight is read from
    // the parameter on entry and not remembered from the last choice.
    for (uint32_t stored : {1u, 0u}) {
        ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 20, stored), 1);
        choose("Override En");
        EXPECT_EQ(highlighted(), stored == 0 ? "Disabled" : "Enabled") << stored;
        choose("Back");
    }
    choose("Fault Enable");
    choose("Disabled");
    EXPECT_EQ(global(25), 0u);
    EXPECT_EQ(highlighted(), "Fault Enable");
    choose("Override Src");
    choose("Dante");
    EXPECT_EQ(global(21), 4u);
}

// Each encoder step must reach the parameter at once, before the press that closes the dialog.
TEST_F(PanelMenuTest, TheValueDialogsApplyEachStep)
{
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 15, 75, 0);
    choose("Settings");
    choose("Brightness");
    SingleInputDialogScreen& dialog = manager().singleInputDialog;
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_SINGLE_INPUT_DIALOG);
    EXPECT_EQ(dialog.requestId, 11);
    // The dialog counts brightness in tens: the stored 75 opens as 7, and one step up to 8 stores
    // 80.
    EXPECT_EQ(dialog.field.value, 7u);
    manager().EncoderInc();
    EXPECT_EQ(global(15), 80u);
    // The backlight follows the parameter over time, so the harness runs on before it is read.
    run(1500);
    EXPECT_EQ(front().backlight(), "81");
    manager().EncoderSW();
    EXPECT_EQ(manager().Current(), &menu());

    // The stored idle time and the one expected after a single step of 5. Global 18 follows as
    // half of it in whole numbers: 60 gives 30 and 35 gives 17.
    const std::pair<uint32_t, uint32_t> idle[] = {{55, 60}, {30, 35}};
    for (const auto& row : idle) {
        PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 17, row.first, 0);
        choose("LCD Idle Time");
        manager().EncoderInc();
        EXPECT_EQ(global(17), row.second);
        EXPECT_EQ(global(18), row.second / 2);
        manager().EncoderSW();
    }
    // A stored time below the range opens at the lowest.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_GLOBAL, 17, 2), 1);
    choose("LCD Idle Time");
    EXPECT_EQ(dialog.field.value, 5u);
    EXPECT_STREQ(UI_LabelText(dialog.ValueA()), "5");
    manager().EncoderSW();
    // 3600 is already the top of the range, so the step up changes nothing and the step down gives
    // 3595.
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 19, 3600, 0);
    choose("LCD Off Time");
    EXPECT_EQ(dialog.field.max, 3600u);
    manager().EncoderInc();
    EXPECT_EQ(global(19), 3600u) << "the maximum";
    manager().EncoderDec();
    EXPECT_EQ(global(19), 3595u);
}

// The dialog only collects the answer. The menu acts on it when it is entered again, and that is
// when the recorder sees a call.
TEST_F(PanelMenuTest, PresetFactoryAndClearConfirmationsAnswerOnReturn)
{
    ConfirmDialogScreen& dialog = manager().confirmDialog;
    pmVelmaric().phase = 4;
    choose("Presets");
    EXPECT_EQ(menu().MenuId(), 4);
    EXPECT_EQ(highlighted(), "Preset 1");
    choose("Preset 3");
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_CONFIRM_DIALOG);
    EXPECT_TRUE(dialog.okOnly);
    EXPECT_STREQ(UI_LabelText(dialog.Line(0)), "Preset 3");
    EXPECT_STREQ(UI_LabelText(dialog.Line(1)), "has not been");
    EXPECT_STREQ(UI_LabelText(dialog.Line(2)), "stored.");
    // The message offers OK alone. The press still passes preset 3 to the array function and leads
    // back to the main menu.
    manager().EncoderSW();
    EXPECT_EQ(pmVelmaric().calls, std::vector<std::string>{"preset 3"});
    EXPECT_EQ(menu().MenuId(), 0);

    // Storing snapshot 2 turns the message into a question. Its focus starts on CANCEL, so a plain
    // press makes no call and stays in the presets menu.
    ASSERT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, 2), 1);
    choose("Presets");
    choose("Preset 2");
    EXPECT_FALSE(dialog.okOnly);
    EXPECT_STREQ(UI_LabelText(dialog.Line(2)), "Preset 2?");
    manager().EncoderSW();
    EXPECT_EQ(pmVelmaric().calls.size(), 1u) << "CANCEL";
    EXPECT_EQ(menu().MenuId(), 4);

    choose("Factory");
    EXPECT_STREQ(UI_LabelText(dialog.Title()), "Restore Defaults");
    EXPECT_STREQ(UI_LabelText(dialog.Line(2)), "defaults?");
    manager().EncoderSW();
    EXPECT_EQ(pmVelmaric().calls.size(), 1u);
    choose("Factory");
    // One step up moves the focus from CANCEL to OK, and only then does the press clear.
    manager().EncoderDec();
    manager().EncoderSW();
    EXPECT_EQ(pmVelmaric().calls.back(), "clear");
    EXPECT_STREQ(UI_LabelText(dialog.Title()), "") << "cleared after the answer";
}

// Choosing "Imperial" creates the settings file and choosing "Metric" removes it. Both lead back
// to the Settings menu, id 7.
TEST_F(PanelMenuTest, ImperialReturnsToSettingsAndWritesItsFile)
{
    choose("Settings");
    choose("Units");
    choose("Imperial");
    EXPECT_EQ(menu().MenuId(), 7);
    EXPECT_TRUE(imperialFile());
    EXPECT_TRUE(IsUnitsImperial());
    choose("Units");
    EXPECT_EQ(highlighted(), "Imperial");
    choose("Metric");
    EXPECT_FALSE(imperialFile());
}

// While the phase is below 4 the menu shows a message whose update callback keeps asking, and it
// opens the dialog itself once discovery is done.
TEST_F(PanelMenuTest, CoverageWaitsForDiscoveryThenOpensSetParams)
{
    ConfirmDialogScreen& wait = manager().confirmDialog;
    InputDialogScreen& dialog = manager().inputDialog;
    pmVelmaric().phase = 2;
    choose("Velmaric");
    choose("Set Coverage");
    ASSERT_EQ(manager().GetCurrentId(), SCREEN_CONFIRM_DIALOG);
    EXPECT_TRUE(wait.okOnly);
    EXPECT_STREQ(UI_LabelText(wait.Title()), "Please Wait");
    EXPECT_STREQ(UI_LabelText(wait.Line(0)), "Discovery");
    EXPECT_STREQ(UI_LabelText(wait.Line(1)), "still in");
    EXPECT_STREQ(UI_LabelText(wait.Line(2)), "progress...");
    run(20);
    EXPECT_EQ(manager().GetCurrentId(), SCREEN_CONFIRM_DIALOG);
    // The retry closes its own dialog from inside the dialog's update.
    pmVelmaric().phase = 4;
    run(2);
    ASSERT_EQ(manager().GetCurrentId(), SCREEN_INPUT_DIALOG);
    // The callback must be gone after the change of screens, or a later use of the same dialog
    // would run the retry again.
    EXPECT_FALSE(wait.onUpdate);
    EXPECT_STREQ(UI_LabelText(dialog.Title()), "Set Params");
    EXPECT_EQ(dialog.requestId, 37);
    ASSERT_EQ(dialog.fields.size(), 8u);
    EXPECT_EQ(field("Input").value, snapshot(DORNET_INPUT_SELECTION)) << "none set: the current input";
    EXPECT_EQ(field("Btm Height").Text(true), "3.0 m");
    EXPECT_EQ(field("Start").Text(true), "5.0 m");
    EXPECT_EQ(field("End").Text(true), "15.0 m");
    EXPECT_EQ(field("Ear Height").Text(true), "Seated");
    EXPECT_EQ(field("Voicing").Text(true), "None");
    EXPECT_EQ(dialog.fields[2].kind, InputDialogField::Heading);

    // Start up towards End: refused at the last step below it.
    dialog.fields[6].value = InputDialogField::FromFloat(6.0f);
    // Field 5 is Start, and false selects it without editing. The press then begins the editing,
    // and the next press ends it so that steps move between fields again.
    dialog.SelectField(5, false);
    manager().EncoderSW();
    for (int i = 0; i < 5; ++i)
        manager().EncoderInc();
    EXPECT_FLOAT_EQ(field("Start").FloatValue(), 5.5f);
    manager().EncoderSW();
    manager().EncoderInc();
    manager().EncoderSW();
    for (int i = 0; i < 5; ++i)
        manager().EncoderDec();
    EXPECT_FLOAT_EQ(field("End").FloatValue(), 6.0f);
    manager().EncoderSW();
    // The first step goes from End to "Ear Height", the second on to OK.
    manager().EncoderInc();
    manager().EncoderInc();
    ASSERT_EQ(dialog.Focused(), dialog.Ok());
    manager().EncoderSW();
    ASSERT_EQ(pmVelmaric().calls, std::vector<std::string>{"settings"});
    EXPECT_EQ(pmVelmaric().preset, 0) << "coverage replaces a preset";
    EXPECT_FLOAT_EQ(pmVelmaric().set[1], 5.5f);
    EXPECT_EQ(pmVelmaric().earHeight, 1);
    EXPECT_EQ(menu().MenuId(), 3);

    // OK on the wait message drops the request.
    pmVelmaric().phase = 1;
    choose("Set Coverage");
    manager().EncoderSW();
    EXPECT_EQ(manager().Current(), &menu());
    // Discovery finishing now must not open the dialog, since the pending request went with the
    // message.
    pmVelmaric().phase = 4;
    run(5);
    EXPECT_EQ(manager().Current(), &menu());
    EXPECT_EQ(pmVelmaric().calls.size(), 1u);
}

// The fields count in feet while the array function takes metres: 45 ft become 13.716 m and 9 ft
// become 2.7432 m.
TEST_F(PanelMenuTest, ImperialCoverageShowsFeetAndHandsMetresOver)
{
    DisplaySettings().WriteUnitsImperial(1);
    pmVelmaric().phase = 5;
    choose("Velmaric");
    choose("Set Coverage");
    ASSERT_EQ(manager().GetCurrentId(), SCREEN_INPUT_DIALOG);
    EXPECT_EQ(field("Btm Height").Text(true), "9 ft");
    EXPECT_EQ(field("Start").Text(true), "15 ft");
    EXPECT_EQ(field("End").Text(true), "45 ft");
    // Sets the answer directly instead of stepping to OK. Going back lets the menu take it as if
    // OK had been pressed.
    manager().inputDialog.accepted = true;
    manager().GoBack();
    ASSERT_EQ(pmVelmaric().calls.size(), 1u);
    EXPECT_NEAR(pmVelmaric().set[2], 13.716f, 1e-5);
    EXPECT_NEAR(pmVelmaric().set[0], 2.7432f, 1e-5);

    // Held settings outside the fields' ranges open at their initial values.
    pmVelmaric().held = true;
    // 500 m lie beyond the field's range and open as -20 ft, not as the 9 ft shown when nothing is
    // held. The other two fit: 3.048 m are 10 ft and 30.48 m are 100 ft.
    pmVelmaric().lengths[0] = 500.0f;
    pmVelmaric().lengths[1] = 3.048f;
    pmVelmaric().lengths[2] = 30.48f;
    choose("Set Coverage");
    EXPECT_EQ(field("Btm Height").Text(true), "-20 ft");
    EXPECT_EQ(field("Start").Text(true), "10 ft");
    EXPECT_EQ(field("End").Text(true), "100 ft");
    EXPECT_EQ(field("Input").Text(true), "Analog Aux");
    EXPECT_EQ(field("Voicing").Text(true), "Blue");
    EXPECT_EQ(field("Ear Height").Text(true), "Standing");
    // The next test expects metric units, so the setting is put back.
    DisplaySettings().WriteUnitsImperial(0);
}

} // namespace
