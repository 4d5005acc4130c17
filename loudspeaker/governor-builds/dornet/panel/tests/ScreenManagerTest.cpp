/*
 * Drives the panel's screen manager through screen changes, encoder input and display flips and
 * checks what it holds afterwards. Navigation is judged by the current screen, the previous one
 * and the stack of ids, flipping by the commands the simulated LCD has taken. The first
 * expectations read the state the panel's start left behind.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

namespace {

typedef std::vector<int> Ids;

class ScreenManagerTest : public PanelHarness {
protected:
    // The access control commands the panel has taken since the last clear.
    size_t accessControlCommands()
    {
        // The value read is dropped: the load waits until the model has taken the stores made
        // before it, without which the count could miss late commands.
        GPIO_BankPinRead(0, 0);
        size_t count = 0;
        for (const sim::SimLcdPanel::Command& command : lcd().commands())
            count += command.command == sim::SimLcdPanel::ACCESS_CONTROL;
        return count;
    }
};

TEST_F(ScreenManagerTest, TheStackFollowsSwitchesBackAndHome)
{
    ScreenManager& screens = manager();
    EXPECT_EQ(startPrinted_.find("PIN STATES: O=0, P0=0, P1=0\n"), 0u) << startPrinted_;
    EXPECT_EQ(screens.GetCurrentId(), SCREEN_IDLE);
    EXPECT_EQ(screens.IdStack(), Ids{1});
    EXPECT_EQ(screens.Current(), &screens.idle);
    // The start entered the status screen before it went home.
    EXPECT_EQ(screens.Previous(), &screens.status);

    screens.SwitchToScreen(&screens.menu, SCREEN_MENU);
    screens.SwitchTo(SCREEN_LEVEL);
    EXPECT_EQ(screens.IdStack(), (Ids{1, 2, 3}));
    screens.GoBack();
    EXPECT_EQ(screens.Current(), &screens.menu);
    EXPECT_EQ(screens.IdStack(), (Ids{1, 2}));
    EXPECT_EQ(screens.Previous(), &screens.level);
    screens.GoBack();
    EXPECT_EQ(screens.Current(), &screens.idle);
    EXPECT_EQ(screens.IdStack(), Ids{1});
    // With only the home id left, going back neither empties the stack nor changes the screen.
    screens.GoBack();
    EXPECT_EQ(screens.Current(), &screens.idle);
    EXPECT_EQ(screens.IdStack(), Ids{1});

    screens.SwitchTo(SCREEN_MENU);
    // Switching to the id already on top adds no second entry: {1, 2}, not {1, 2, 2}.
    screens.SwitchTo(SCREEN_MENU);
    EXPECT_EQ(screens.IdStack(), (Ids{1, 2}));
    EXPECT_EQ(screens.menu.MenuId(), 0);
    // An id without a screen shows the idle screen under that id.
    screens.SwitchTo(11);
    EXPECT_EQ(screens.Current(), &screens.idle);
    EXPECT_EQ(screens.GetCurrentId(), 11);
    EXPECT_EQ(screens.IdStack(), (Ids{1, 2, 11}));
    EXPECT_EQ(Gui_GetActiveScreen(), screens.idle.Page());

    // The idle screen is already current here, under id 11, and going home leaves the stack empty;
    // from the alert in the next test it leaves {1}.
    screens.GoHome();
    EXPECT_TRUE(screens.IdStack().empty());
    EXPECT_EQ(screens.Previous(), nullptr);
    screens.GoBack();
    EXPECT_EQ(screens.Current(), &screens.idle);
    EXPECT_TRUE(screens.IdStack().empty());

    // Going home from a submenu: the menu opens at its top again.
    screens.SwitchTo(SCREEN_MENU);
    screens.menu.SetMenu(7);
    screens.GoHome();
    screens.SwitchTo(SCREEN_MENU);
    EXPECT_EQ(screens.menu.MenuId(), 0);
    EXPECT_EQ(screens.menu.Selected(), 0);
}

TEST_F(ScreenManagerTest, TheEncoderReachesTheCurrentScreenAndTheSettingsPageIsSelectedInPlace)
{
    ScreenManager& screens = manager();
    screens.SwitchTo(SCREEN_SETTINGS);
    EXPECT_EQ(screens.settings.ActivePage(), SettingsScreen::MAIN);
    // Down to "About" and into the device page.
    screens.EncoderInc();
    screens.EncoderSW();
    EXPECT_EQ(screens.settings.ActivePage(), SettingsScreen::DEVICE);
    EXPECT_EQ(screens.Current(), &screens.settings);
    // Showing the settings page again keeps the device page open and pushes nothing, as pages
    // change inside one screen.
    screens.ShowSettingsPage();
    EXPECT_EQ(screens.settings.ActivePage(), SettingsScreen::DEVICE);
    EXPECT_EQ(screens.IdStack(), (Ids{1, 6}));

    UI_SwitchTo(SCREEN_ALERT);
    EXPECT_EQ(screens.Current(), &screens.alert);
    UI_UpdateCurrentScreen();
    screens.EncoderSW();
    EXPECT_EQ(screens.Current(), &screens.alert) << "the alert takes no input";
    UI_GoHome();
    EXPECT_EQ(screens.IdStack(), Ids{1});
}

TEST_F(ScreenManagerTest, FlippingTwiceTurnsThePanelOnce)
{
    ScreenManager& screens = manager();
    // Lets the model take the start's commands first; one arriving after the clear would be
    // counted as a flip.
    GPIO_BankPinRead(0, 0);
    lcd().clearCommands();
    screens.SetFlipped(true);
    // The repeated value sends no command, so the count stays at 1 until the flip is undone.
    screens.SetFlipped(true);
    EXPECT_TRUE(screens.IsFlipped());
    EXPECT_EQ(accessControlCommands(), 1u);
    EXPECT_EQ(accessControl(), 0x08);
    screens.SetFlipped(false);
    EXPECT_EQ(accessControlCommands(), 2u);
    EXPECT_EQ(accessControl(), 0xC8);
}

} // namespace
