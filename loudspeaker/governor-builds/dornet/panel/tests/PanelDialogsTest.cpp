/*
 * Drives the panel's list, confirmation and single-value dialogs as a user would, with encoder
 * turns and clicks sent through the screen manager, and checks fields, label texts, focus and
 * pixels. Each test fills its dialog while the menu is shown and then switches to it, so the click
 * that ends the dialog must land on the menu again. Pixels are read only after some loop passes,
 * because the front-panel step in those passes brings the picture up to date.
 */
#include "governor-builds/dornet/panel/tests/PanelHarness.h"

#include "governor-builds/dornet/panel/PanelPage.h"

namespace {

const uint16_t pdGrey = 0x8410;

// The dialogs as the menu opens them: from the menu screen, left back to it.
class PanelDialogsTest : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        manager().SwitchTo(SCREEN_MENU);
    }
    // The minimum stays at the field's own default; a test that needs another one sets it
    // afterwards.
    static InputDialogField pdField(const char* name, int32_t value, int32_t max = 10, int32_t kind = 0)
    {
        InputDialogField field;
        field.name = name;
        field.kind = kind;
        field.value = uint32_t(value);
        field.max = uint32_t(max);
        field.step = 1;
        return field;
    }
    InputDialogScreen& list() { return manager().inputDialog; }
    ConfirmDialogScreen& confirm() { return manager().confirmDialog; }
    // The separators, each pixel of the four lines grey.
    bool separatorsDrawn()
    {
        // The lines are 16 pixels apart, one row height. The scan ends at x = 113 to stay clear of
        // the scroll indicators, which are sampled at x = 119.
        for (int y : {63, 79, 95, 111})
            for (int x = 1; x <= 113; ++x)
                if (pixel(x, y) != pdGrey)
                    return false;
        return true;
    }
};

TEST_F(PanelDialogsTest, TheListDialogScrollsMovesToTheButtonsAndSkipsHeadings)
{
    InputDialogScreen& dialog = list();
    dialog.Clear();
    dialog.SetTitle("Seven");
    // Each value equals its field's index, so field 6 starts at 6 and one step up must show 7.
    for (int i = 0; i < 7; ++i)
        dialog.fields.push_back(pdField(("F" + std::to_string(i)).c_str(), i));
    dialog.fields[3].kind = InputDialogField::Heading;
    manager().SwitchTo(SCREEN_INPUT_DIALOG);
    run(5);
    EXPECT_EQ(dialog.Focused(), dialog.Value(0));
    EXPECT_TRUE(separatorsDrawn());
    EXPECT_EQ(pixel(119, 121), 0x07E0) << "more rows below";
    EXPECT_EQ(pixel(119, 49), 0x0000);

    dialog.SelectField(5, false);
    // Five rows fit. With field 1 on top, field 5 sits in row 5 - 1 = 4, the last one. Value() and
    // Name() take such a visible row, while fields[] and selected use the index in the whole list.
    EXPECT_EQ(dialog.top, 1);
    EXPECT_EQ(dialog.Focused(), dialog.Value(4));
    EXPECT_STREQ(UI_LabelText(dialog.Name(0)), "F1");
    run(5);
    EXPECT_TRUE(separatorsDrawn()) << "after the rows were drawn again";
    // Both indicators on, their off pictures hidden: arrows green on the panel.
    EXPECT_EQ(pixel(119, 49), 0x07E0);
    EXPECT_EQ(pixel(119, 121), 0x07E0);
    dialog.SelectField(0, true);
    EXPECT_EQ(dialog.top, 0);
    run(5);
    EXPECT_EQ(pixel(119, 49), 0x0000) << "the up indicator off";

    // Down the rows: the heading at 3 is passed over.
    manager().EncoderInc();
    manager().EncoderInc();
    EXPECT_EQ(dialog.selected, 2);
    manager().EncoderInc();
    EXPECT_EQ(dialog.selected, 4);
    manager().EncoderDec();
    EXPECT_EQ(dialog.selected, 2);
    // From the last field the encoder goes on to OK and then CANCEL, where it stops instead of
    // wrapping round to the first row.
    dialog.SelectField(6, false);
    manager().EncoderInc();
    EXPECT_EQ(dialog.Focused(), dialog.Ok());
    manager().EncoderInc();
    EXPECT_EQ(dialog.Focused(), dialog.Cancel());
    manager().EncoderInc();
    EXPECT_EQ(dialog.Focused(), dialog.Cancel());
    manager().EncoderDec();
    EXPECT_EQ(dialog.Focused(), dialog.Ok());
    manager().EncoderDec();
    EXPECT_EQ(dialog.selected, 6);
    EXPECT_EQ(dialog.Focused(), dialog.Value(6 - dialog.top));

    // Editing steps the value; the name of the row is drawn white meanwhile.
    manager().EncoderSW();
    EXPECT_TRUE(dialog.editing);
    manager().EncoderInc();
    EXPECT_EQ(dialog.fields[6].value, 7u);
    EXPECT_STREQ(UI_LabelText(dialog.Value(6 - dialog.top)), "7");
    // This click ends editing, so the next turn moves the focus from field 6 to OK and no longer
    // changes the value; the click after it accepts.
    manager().EncoderSW();
    manager().EncoderInc();
    manager().EncoderSW();
    EXPECT_TRUE(dialog.accepted);
    EXPECT_EQ(manager().Current(), &manager().menu);
}

TEST_F(PanelDialogsTest, AValidatorKeyedByTheTwoNamesRefusesOrAdjusts)
{
    InputDialogScreen& dialog = list();
    dialog.Clear();
    dialog.fields = {pdField("A", 4), pdField("B", 5)};
    int calls = 0;
    // The key is the two field names joined, and the changed field A arrives first. The validator
    // runs before the new value is stored, so returning false is enough to keep the old one, and
    // it may write to the other field directly.
    dialog.validators["AB"] = [&calls](InputDialogField& changed, InputDialogField& other,
                                       const InputDialogField::Param& proposed) {
        ++calls;
        EXPECT_EQ(changed.value + 1, proposed.value) << "the changed field still holds its old value";
        if (proposed.value >= other.value)
            return false;
        other.value = 9;
        return true;
    };
    manager().SwitchTo(SCREEN_INPUT_DIALOG);
    manager().EncoderSW();
    manager().EncoderInc();
    EXPECT_EQ(dialog.fields[0].value, 4u) << "refused although inside the range";
    // The first proposal was 4 + 1 = 5, refused because B held 5. With B at 6 the same proposal
    // passes, and the 9 written by the validator must reach B's label too.
    dialog.fields[1].value = 6;
    manager().EncoderInc();
    EXPECT_EQ(dialog.fields[0].value, 5u);
    EXPECT_STREQ(UI_LabelText(dialog.Value(1)), "9") << "the other field shown as the validator left it";
    EXPECT_EQ(calls, 2);
    // Clear keeps the validators and empties the rest.
    dialog.Clear();
    EXPECT_TRUE(dialog.fields.empty());
    EXPECT_FALSE(dialog.editing);
    EXPECT_EQ(dialog.validators.count("AB"), 1u);
    EXPECT_STREQ(UI_LabelText(dialog.Name(0)), "");
}

TEST_F(PanelDialogsTest, ConfirmationsAnswerAndRunTheirCallbackOnlyWhileShown)
{
    ConfirmDialogScreen& dialog = confirm();
    dialog.Clear();
    dialog.okOnly = true;
    int updates = 0;
    dialog.onUpdate = [&updates] { ++updates; };
    manager().SwitchTo(SCREEN_CONFIRM_DIALOG);
    EXPECT_EQ(dialog.Focused(), dialog.Ok());
    // With OK alone there is nowhere to move, so a turn either way leaves the focus in place.
    manager().EncoderInc();
    manager().EncoderDec();
    EXPECT_EQ(dialog.Focused(), dialog.Ok());
    // One callback for each loop pass, three passes in three milliseconds.
    run(3);
    EXPECT_EQ(updates, 3);
    manager().EncoderSW();
    EXPECT_TRUE(dialog.accepted);
    EXPECT_EQ(manager().Current(), &manager().menu);
    EXPECT_FALSE(dialog.onUpdate);
    run(3);
    EXPECT_EQ(updates, 3) << "never after it was left";

    // Turns of the encoder before the click, and the answer expected: no turn stays on CANCEL, one
    // turn back reaches OK.
    const std::pair<int, bool> answers[] = {{0, false}, {1, true}};
    for (const std::pair<int, bool>& answer : answers) {
        dialog.Clear();
        EXPECT_FALSE(dialog.okOnly);
        manager().SwitchTo(SCREEN_CONFIRM_DIALOG);
        EXPECT_EQ(dialog.Focused(), dialog.Cancel()) << "a question opens on CANCEL";
        for (int step = 0; step < answer.first; ++step)
            manager().EncoderDec();
        manager().EncoderSW();
        EXPECT_EQ(dialog.accepted, answer.second);
    }

    dialog.SetTitle("T");
    for (int line = 0; line < 3; ++line)
        dialog.SetLine(line, "x");
    dialog.SetLine(3, "ignored");
    dialog.requestId = 25;
    dialog.Clear();
    // The last answer of the loop above was OK. Clear leaves it standing, so the result can still
    // be read after the dialog is emptied.
    EXPECT_TRUE(dialog.accepted) << "kept";
    EXPECT_EQ(dialog.requestId, 0);
    EXPECT_STREQ(UI_LabelText(dialog.Title()), "");
    for (int line = 0; line < 3; ++line)
        EXPECT_STREQ(UI_LabelText(dialog.Line(line)), "");
}

TEST_F(PanelDialogsTest, TheSingleValueEditorShowsOneValueLabelAndLeavesAnEmptyBarAlone)
{
    SingleInputDialogScreen& dialog = manager().singleInputDialog;
    std::vector<uint32_t> changes;
    dialog.onChange = [&changes](InputDialogField& field) { changes.push_back(field.value); };
    dialog.largeText = true;
    dialog.ShowProgress();
    dialog.SetField(pdField("Level", 3, 10));
    manager().SwitchTo(SCREEN_SINGLE_INPUT_DIALOG);
    EXPECT_FALSE(GuiObject_IsEnabled(dialog.ValueB()));
    // The bar shows the value's share of its range in percent: 3 of 10 is 30, and after two steps
    // 5 of 10 is 50.
    EXPECT_EQ(UI_BarValue(dialog.Progress()), 30);
    dialog.largeText = false;
    // largeText is changed while the dialog is shown, so Refresh is needed to swap the two value
    // labels.
    dialog.Refresh();
    run(5);
    EXPECT_TRUE(dialog.ValueA()->state->flags & GUI_OBJ_VISIBLE);
    EXPECT_FALSE(dialog.ValueB()->state->flags & GUI_OBJ_VISIBLE) << "the other value label hidden";
    manager().EncoderInc();
    manager().EncoderInc();
    EXPECT_EQ(changes, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(UI_BarValue(dialog.Progress()), 50);
    EXPECT_STREQ(UI_LabelText(dialog.ValueA()), "5");

    // A range of one value: neither the value nor the bar moves.
    InputDialogField fixed = pdField("Fixed", 4, 4);
    // With min equal to max there is no span to take a percentage of, so the bar keeps the 50 left
    // by the field before. The refused step must not call onChange either, which is why the count
    // stays at 2.
    fixed.min = 4;
    dialog.SetField(fixed);
    manager().EncoderInc();
    EXPECT_EQ(dialog.field.value, 4u);
    EXPECT_EQ(UI_BarValue(dialog.Progress()), 50);
    EXPECT_EQ(changes.size(), 2u);
    manager().EncoderSW();
    EXPECT_EQ(manager().Current(), &manager().menu);
}

} // namespace
