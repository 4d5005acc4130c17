/*
 * Checks how screens and objects of the gui are initialised, drawn, hidden, focused and coloured,
 * against a simulated panel. Most tests build a page with page_, activate its screen, change
 * something and call Gui_Poll, which does the pending painting. They then compare the logged
 * windows, the messages the screen's callback saw and the pixels left on the panel. The log is
 * shared and keeps growing, so a test clears it before the step it wants to measure.
 */
#include "governor-builds/dornet/gui/GuiObject.h"
#include "governor-builds/dornet/gui/tests/GuiPageHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GuiScreenTest = GuiPageTest;

uint8_t gui_missingInit()
{
    return 1;
}

TEST_F(GuiScreenTest, InitRefusesADriverWithoutAnOperation)
{
    GuiDisplayDriver incomplete = *guiLogDriver();
    // One null slot, even a reserved one, is enough for Gui_Init to answer 0.
    incomplete.reserved1 = nullptr;
    Gui_SetDisplayDriver(&incomplete);
    EXPECT_EQ(Gui_Init(nullptr), 0);
    incomplete = *guiLogDriver();
    incomplete.init = gui_missingInit;
    Gui_SetDisplayDriver(&incomplete);
    EXPECT_EQ(Gui_Init(nullptr), 1);
    EXPECT_EQ(Gui_GetActiveScreen(), nullptr);
    // incomplete is a local, so the static driver goes back in before that address goes stale.
    Gui_SetDisplayDriver(guiLogDriver());
}

TEST_F(GuiScreenTest, ReactivatingKeepsOneEntryAndAFullHistoryRefusesMore)
{
    GuiScreen* screens[6];
    // An empty list makes page_.screen take the objects made so far, so the screens share labels:
    // screens[0] lists one, screens[5] all six.
    for (GuiScreen*& screen : screens) {
        page_.label(0, 0, 60, 12, "x");
        screen = page_.screen({});
    }
    ASSERT_EQ(Gui_Init(screens[0]), 1);
    Gui_Poll();
    guiLog().clear();
    // screens[0] is already active and drawn, so activating it again must cause no redraw and add
    // no second history entry. With two entries the loop below would be refused one screen early,
    // at screens[4].
    Gui_ActivateScreen(screens[0], true);
    Gui_Poll();
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(guiLog().flushes.empty());
    // One entry: four more fit, the sixth is refused.
    for (int at = 1; at < 5; ++at) {
        Gui_ActivateScreen(screens[at], false);
        EXPECT_EQ(Gui_GetActiveScreen(), screens[at]);
    }
    Gui_ActivateScreen(screens[5], false);
    EXPECT_EQ(Gui_GetActiveScreen(), screens[4]);
    // With true the same screen gets in although the history is full.
    Gui_ActivateScreen(screens[5], true);
    EXPECT_EQ(Gui_GetActiveScreen(), screens[5]);
    Gui_ActivateScreen(nullptr, true);
    EXPECT_EQ(Gui_GetActiveScreen(), screens[5]);
}

TEST_F(GuiScreenTest, FirstPollFillsTheScreenThenDrawsObjectsInListOrder)
{
    GuiObject* lower = page_.label(0, 100, 128, 12, "lower");
    GuiObject* upper = page_.label(0, 10, 128, 12, "upper");
    GuiScreen* screen = page_.screen({lower, upper});
    Gui_ActivateScreen(screen, true);
    guiLog().clear();
    Gui_Poll();
    const std::vector<GuiWindowLog> log = windows();
    ASSERT_GT(log.size(), 2u);
    EXPECT_EQ(log[0].x1, 0);
    EXPECT_EQ(log[0].y1, 0);
    EXPECT_EQ(log[0].width(), 128u);
    EXPECT_EQ(log[0].height(), 160u);
    EXPECT_EQ(log[0].pixels, 128u * 160u);
    EXPECT_TRUE(log[0].uniform);
    EXPECT_EQ(log[0].first, entry(GUI_SCHEME_SCREEN_BACK));
    // Every window of the lower label comes before the first of the upper one.
    size_t lastLower = 0, firstUpper = log.size();
    // Starts at 1 to pass over the background fill, whose y1 of 0 would count as the upper label.
    // The labels cover rows 100 to 111 and 10 to 21, so y1 >= 100 tells them apart; firstUpper
    // stays at log.size() until an upper window turns up.
    for (size_t at = 1; at < log.size(); ++at) {
        if (log[at].y1 >= 100)
            lastLower = at;
        else if (firstUpper == log.size())
            firstUpper = at;
    }
    EXPECT_LT(lastLower, firstUpper);
    EXPECT_EQ(guiLog().flushes, (std::vector<uint8_t>{GUI_FLUSH_BEGIN, GUI_FLUSH_END}));

    // The screen's callback sees draw with no object first and draw done
    // with no object last, the objects' messages between.
    const std::vector<GuiSeenMessage>& seen = guiLog().messages;
    // Two messages for the screen plus two for each of the two labels.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.front().object, nullptr);
    EXPECT_EQ(seen.front().id, GUI_MSG_DRAW);
    EXPECT_EQ(seen.back().object, nullptr);
    EXPECT_EQ(seen.back().id, GUI_MSG_DRAW_DONE);
    const GuiSeenMessage expected[] = {{lower, GUI_MSG_DRAW, 0}, {lower, GUI_MSG_DRAW_DONE, 0},
                                       {upper, GUI_MSG_DRAW, 0}, {upper, GUI_MSG_DRAW_DONE, 0}};
    for (int at = 0; at < 4; ++at) {
        EXPECT_EQ(seen[size_t(at) + 1].object, expected[at].object);
        EXPECT_EQ(seen[size_t(at) + 1].id, expected[at].id);
        EXPECT_TRUE(seen[size_t(at) + 1].parameter & GUI_DRAW_COMPLETE);
    }
    // Nothing pending: the next poll draws nothing.
    guiLog().clear();
    Gui_Poll();
    EXPECT_TRUE(windows().empty());
}

TEST_F(GuiScreenTest, HidingTheFocusedObjectMovesTheFocusOn)
{
    // Init 0x7 against 0x3: without bit 2 an object can't take the focus, so b is passed over and
    // the focus goes from a to c.
    GuiObject* first = page_.label(0, 0, 60, 12, "a", 0x7);
    page_.label(0, 20, 60, 12, "b", 0x3);
    GuiObject* third = page_.label(0, 40, 60, 12, "c", 0x7);
    GuiScreen* screen = page_.screen();
    show(screen);
    ASSERT_EQ(GuiScreen_GetFocused(screen), first);
    GuiObject_Show(first, false);
    EXPECT_EQ(GuiScreen_GetFocused(screen), third);
    GuiObject_Show(first, true);
    GuiObject_Show(third, false);
    EXPECT_EQ(GuiScreen_GetFocused(screen), first);

    GuiPage alone;
    GuiObject* only = alone.label(0, 0, 60, 12, "only", 0x7);
    alone.label(0, 20, 60, 12, "other", 0x3);
    GuiScreen* single = alone.screen();
    show(single);
    // No other object can take the focus, so it stays where it is, even on a hidden object.
    GuiObject_Show(only, false);
    EXPECT_EQ(GuiScreen_GetFocused(single), only);
}

TEST_F(GuiScreenTest, HidingLeavesThePixelsAndShowingRepaints)
{
    GuiObject* label = page_.label(10, 10, 60, 12, "shown");
    page_.label(10, 40, 60, 12, "other");
    show(page_.screen());
    // Proves that text was drawn, since the comparisons with before would mean little for a plain
    // rectangle. Corners are inclusive: 60 by 12 at 10, 10 ends at 69, 21.
    ASSERT_TRUE(shows(10, 10, 69, 21, entry(GUI_SCHEME_BACK_NORMAL)) == false);
    const std::vector<uint16_t> before = panel_.visible();
    GuiObject_Show(label, false);
    Gui_Poll();
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(panel_.visible(), before);
    // Paint over it, then show it again: its pixels come back.
    Gui_FillRect(10, 10, 69, 21, GUI_RED);
    guiLog().clear();
    GuiObject_Show(label, true);
    Gui_Poll();
    EXPECT_FALSE(windows().empty());
    EXPECT_EQ(panel_.visible(), before);
}

TEST_F(GuiScreenTest, DisablingRedrawsCompletelyOnlyOnAChange)
{
    GuiObject* label = page_.label(10, 10, 60, 12, "on", 0x1);
    GuiObject* enabled = page_.label(10, 40, 60, 12, "off", 0x3);
    show(page_.screen());
    // Init 0x1 lacks the enabled bit 1, so the label is disabled already and this call changes
    // nothing.
    GuiObject_Enable(label, false);
    Gui_Poll();
    EXPECT_TRUE(windows().empty());

    guiLog().messages.clear();
    GuiObject_Enable(enabled, false);
    Gui_Poll();
    ASSERT_FALSE(windows().empty());
    // Draw and draw done of the one object, then the screen's draw done; repainting a single
    // object sends no draw message for the screen itself.
    ASSERT_EQ(guiLog().messages.size(), 3u);
    EXPECT_EQ(guiLog().messages[0].object, enabled);
    EXPECT_TRUE(guiLog().messages[0].parameter & GUI_DRAW_COMPLETE);
    // The label's whole client rectangle in the disabled colours.
    bool sawFore = false;
    for (int y = 40; y < 52; ++y)
        for (int x = 10; x < 70; ++x) {
            const uint16_t pixel = panel_.visibleAt(x, y);
            EXPECT_TRUE(pixel == entry(GUI_SCHEME_BACK_DISABLED) || pixel == entry(GUI_SCHEME_FORE_DISABLED))
                << x << "," << y;
            // Without this check a bare background fill would pass the loop as well.
            sawFore = sawFore || pixel == entry(GUI_SCHEME_FORE_DISABLED);
        }
    EXPECT_TRUE(sawFore);
}

TEST_F(GuiScreenTest, SetFocusNeedsNoVisibilityButAnEnabledFocusableObject)
{
    // The low three init bits tell the four apart: b lacks bit 0 (shown), c bit 1 (enabled), d bit
    // 2 (focusable).
    GuiObject* first = page_.label(0, 0, 60, 12, "a", 0x7);
    GuiObject* hidden = page_.label(0, 20, 60, 12, "b", 0x6);
    GuiObject* disabled = page_.label(0, 40, 60, 12, "c", 0x5);
    GuiObject* plain = page_.label(0, 60, 60, 12, "d", 0x3);
    GuiScreen* screen = page_.screen();
    show(screen);
    GuiScreen_SetFocus(screen, disabled);
    GuiScreen_SetFocus(screen, plain);
    GuiScreen_SetFocus(screen, nullptr);
    EXPECT_EQ(GuiScreen_GetFocused(screen), first);
    guiLog().messages.clear();
    GuiScreen_SetFocus(screen, hidden);
    EXPECT_EQ(GuiScreen_GetFocused(screen), hidden);
    ASSERT_EQ(guiLog().messages.size(), 2u);
    EXPECT_EQ(guiLog().messages[0].object, first);
    EXPECT_EQ(guiLog().messages[0].id, GUI_MSG_KILL_FOCUS);
    EXPECT_EQ(guiLog().messages[1].object, hidden);
    EXPECT_EQ(guiLog().messages[1].id, GUI_MSG_SET_FOCUS);
    // Walks: forward skips the hidden one, backward comes round.
    GuiScreen_FocusNext(screen, true);
    // From b the walk passes disabled c and unfocusable d, then wraps to a. Backward from a it
    // passes d, c and hidden b and arrives at a again.
    EXPECT_EQ(GuiScreen_GetFocused(screen), first);
    GuiScreen_FocusPrevious(screen);
    EXPECT_EQ(GuiScreen_GetFocused(screen), first);
}

TEST_F(GuiScreenTest, SetTextStreamsNothingForTheSameTextAndCutsLongOnes)
{
    GuiObject* label = page_.label(0, 0, 100, 12, "level");
    GuiObject* picture = page_.picture(0, 20, 10, 10, nullptr);
    show(page_.screen());
    GuiObject_SetText(label, "level");
    GuiObject_SetText(picture, "ignored");
    Gui_Poll();
    EXPECT_TRUE(windows().empty());
    const std::string longer(40, 'x');
    GuiObject_SetText(label, longer.c_str());
    // The buffer holds 32 bytes, so 31 of the 40 characters fit before the terminator.
    EXPECT_EQ(std::string(page_.text(label).text), std::string(31, 'x'));
    Gui_Poll();
    EXPECT_FALSE(windows().empty());
    // No room at all: the text is left as it is.
    page_.text(label).bufferSize = 1;
    // One byte holds just the terminator, so the 31 characters give way to an empty string.
    GuiObject_SetText(label, "y");
    EXPECT_EQ(std::string(page_.text(label).text), "");
    page_.text(label).bufferSize = 0;
    GuiObject_SetText(label, "y");
    EXPECT_EQ(std::string(page_.text(label).text), "");
}

TEST_F(GuiScreenTest, AnObjectOnTwoScreensBelongsToTheLastOneBound)
{
    GuiObject* shared = page_.label(0, 0, 60, 12, "shared");
    GuiScreen* first = page_.screen({shared});
    GuiScreen* second = page_.screen({shared});
    GuiScreen_Init(first);
    GuiScreen_Init(second);
    // An object has a single back pointer to its screen, so the later GuiScreen_Init wins;
    // activating first binds the object to it again.
    EXPECT_EQ(shared->state->screen, second);
    Gui_ActivateScreen(first, true);
    EXPECT_EQ(shared->state->screen, first);
    Gui_Poll();
    // Drops any redraw flag second still carries, so one found set at the end could come from the
    // Invalidate alone.
    second->state->flags = GUI_SCREEN_STATE_INITIALISED;
    GuiObject_Invalidate(shared, false);
    EXPECT_TRUE(first->state->flags & GUI_SCREEN_STATE_OBJECT_REDRAW);
    EXPECT_FALSE(second->state->flags & GUI_SCREEN_STATE_OBJECT_REDRAW);
}

TEST_F(GuiScreenTest, ClientRectanglesAndColoursFollowFlagsAndSchemes)
{
    GuiObject* bevelled = page_.label(10, 20, 30, 3, "", 0x103);
    GuiObject* bordered = page_.label(10, 20, 30, 12, "", 0x23);
    GuiScreen* screen = page_.screen();
    GuiScreen_Init(screen);
    // The bevel takes 2 pixels per side: x 10 + 2 = 12, width 30 - 4 = 26. A height of 3 can't
    // give up 4, so y and height stay as they were.
    const GuiRect bevel = GuiObject_ClientRect(bevelled);
    EXPECT_EQ(bevel.x, 12);
    EXPECT_EQ(bevel.width, 26);
    EXPECT_EQ(bevel.y, 20);
    EXPECT_EQ(bevel.height, 3);
    const GuiRect border = GuiObject_ClientRect(bordered);
    EXPECT_EQ(border.x, 11);
    EXPECT_EQ(border.height, 10);

    GuiColorScheme own = Gui_BuiltInColorScheme;
    own.colours[GUI_SCHEME_FORE_FOCUSED] = 0x1234;
    EXPECT_EQ(GuiObject_ForeColor(bordered, GUI_DRAW_FOCUSED), entry(GUI_SCHEME_FORE_FOCUSED));
    GuiObject_SetColorScheme(bordered, &own);
    EXPECT_EQ(GuiObject_ForeColor(bordered, GUI_DRAW_FOCUSED), 0x1234u);
    EXPECT_TRUE(bordered->state->flags & GUI_OBJ_REDRAW_COMPLETE);
    EXPECT_EQ(GuiObject_BackColor(bordered, GUI_DRAW_CAPTURED), own.colours[GUI_SCHEME_BACK_CAPTURED]);
    GuiObject_Enable(bordered, false);
    EXPECT_EQ(GuiObject_PlainBackColor(bordered), own.colours[GUI_SCHEME_BACK_DISABLED]);
    // Disabled outranks the focused state passed in.
    EXPECT_EQ(GuiObject_ForeColor(bordered, GUI_DRAW_FOCUSED), own.colours[GUI_SCHEME_FORE_DISABLED]);
}

// The frame of a screen with every part: outline, header, title, exit box.
TEST_F(GuiScreenTest, ScreenFrameDrawsItsPartsAndGreysWhenInactive)
{
    GuiScreen* screen = page_.screen({});
    // The screen record keeps pointers to the title and its properties; static keeps both alive
    // for as long as page_ holds that record.
    static char title[] = "Title";
    static GuiTextProps props = {0, 0};
    screen->title = GuiText{title, sizeof title, 6, &props, 1000, 0};
    screen->flags = GUI_SCREEN_BACKGROUND | GUI_SCREEN_OUTLINE | GUI_SCREEN_HEADER | GUI_SCREEN_EXIT_BOX;
    GuiScreen_Draw(screen, true);
    EXPECT_EQ(panel_.visibleAt(0, 100), entry(GUI_SCHEME_SCREEN_FRAME));
    EXPECT_EQ(panel_.visibleAt(1, 1), entry(GUI_SCHEME_HEADER));
    EXPECT_EQ(panel_.visibleAt(64, 100), entry(GUI_SCHEME_SCREEN_BACK));
    const uint16_t header = GuiScreen_HeaderHeight(screen);
    EXPECT_GE(header, 13);
    // The exit box is a square 3 pixels from the right edge: a header of 13 gives side 7 and boxX
    // 118.
    const int side = header - 6;
    const int boxX = 128 - side - 3;
    EXPECT_EQ(panel_.visibleAt(boxX, 4), entry(GUI_SCHEME_EXIT_FORE));
    EXPECT_EQ(panel_.visibleAt(boxX + 2, 6), entry(GUI_SCHEME_EXIT_FORE));
    // The two points above lie on the diagonal from the box's corner; this one, a column inside
    // the left edge near mid-height, lies off it. With side 7 it is 119, 8.
    EXPECT_EQ(panel_.visibleAt(boxX + 1, 5 + side / 2), entry(GUI_SCHEME_EXIT_BACK));
    guiLog().clear();
    GuiScreen_Draw(screen, false);
    EXPECT_EQ(panel_.visibleAt(1, 1), Gui_GreyColor(entry(GUI_SCHEME_HEADER)));
    EXPECT_EQ(panel_.visibleAt(64, 100), entry(GUI_SCHEME_SCREEN_BACK));
}

// Children: placed inside their parent's margin, walked depth first,
// coloured by the parent's scheme and skipped while the parent is hidden.
TEST_F(GuiScreenTest, ChildrenFollowTheirParent)
{
    GuiObject* parent = page_.label(10, 20, 100, 60, nullptr, 0x7);
    GuiObject* child = page_.label(5, 6, 40, 12, "child", 0x7);
    GuiObject* grandchild = page_.label(1, 1, 20, 12, "inner", 0x7);
    GuiObject* sibling = page_.label(10, 100, 60, 12, "after", 0x7);
    // Entries 0 and 1 are added to x and y of what lies inside, as the sums below show; child has
    // no margin and adds nothing.
    static const uint16_t margin[4] = {2, 3, 2, 3};
    parent->margin = margin;
    // Slot 0 points to the parent, null at the top; the children follow, ended by a null.
    GuiObject* parentRelations[] = {nullptr, child, nullptr};
    GuiObject* childRelations[] = {parent, grandchild, nullptr};
    GuiObject* grandchildRelations[] = {child, nullptr};
    parent->relations = parentRelations;
    child->relations = childRelations;
    grandchild->relations = grandchildRelations;
    GuiScreen* screen = page_.screen({parent, sibling});
    GuiScreen_Init(screen);
    EXPECT_EQ(grandchild->state->screen, screen);
    EXPECT_FALSE(grandchild->state->flags & GUI_OBJ_NEEDS_INIT);

    uint16_t x = 0, y = 0;
    GuiObject_ScreenPosition(grandchild, &x, &y);
    EXPECT_EQ(x, 1 + 5 + 10 + 2);
    EXPECT_EQ(y, 1 + 6 + 20 + 3);
    // Walk order is parent, child, grandchild, sibling, and it wraps at both ends. With false the
    // walk steps over an object's descendants.
    EXPECT_EQ(GuiObject_Next(parent, true), child);
    EXPECT_EQ(GuiObject_Next(parent, false), sibling);
    EXPECT_EQ(GuiObject_Next(grandchild, true), sibling);
    EXPECT_EQ(GuiObject_Next(sibling, true), parent);
    EXPECT_EQ(GuiObject_Previous(sibling), grandchild);
    EXPECT_EQ(GuiObject_Previous(child), parent);
    EXPECT_EQ(GuiObject_Previous(parent), sibling);

    // Found by pointer two levels up, as neither child nor grandchild has a scheme. own must live
    // until the polls below are done.
    GuiColorScheme own = Gui_BuiltInColorScheme;
    GuiObject_SetColorScheme(parent, &own);
    EXPECT_EQ(GuiObject_GetColorScheme(grandchild), &own);
    GuiObject_Enable(parent, false);
    EXPECT_FALSE(GuiObject_IsEnabled(grandchild));

    Gui_ActivateScreen(screen, true);
    Gui_Poll();
    guiLog().clear();
    GuiObject_Show(parent, false);
    // The grandchild is not hidden itself; its hidden ancestor alone has to keep this request from
    // drawing.
    GuiObject_Invalidate(grandchild, true);
    Gui_Poll();
    EXPECT_TRUE(windows().empty());
    guiLog().clear();
    GuiObject_Show(parent, true);
    Gui_Poll();
    // The three objects' draw and draw done, then the screen's draw done.
    EXPECT_EQ(guiLog().messages[4].object, grandchild);
    // The parent's and child's pairs fill indexes 0 to 3, so the grandchild starts at 4. The
    // sibling lies outside the parent and adds no message.
    EXPECT_EQ(guiLog().messages.size(), 3u * 2u + 1u);
}

} // namespace
