// The zone's restriction grid and its source panel on the zone page's amplifier.
#include "panels/haverstrand/HvRestrictButton.h"
#include "panels/haverstrand/HvZoneRestrictionsWidget.h"
#include "panels/haverstrand/HvZoneSourceWidget.h"
#include "panels/haverstrand/tests/HvZoneFixture.h"
#include "ui_HvSourceRoutingWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace zok::processor_ui {
namespace {

// Covers a zone's restriction grid, the drawing of its buttons checked by pixel, and the source
// panel whose lists follow that grid. An input is known by the number bank * 100 + index, which
// also appears in the parameter names and is the value written as a source. restrictionsOf builds
// a panel ready to be read, and the static helpers look into its buttons, grid, images and lists.
// HvZoneSource adds a source panel linked to such a grid. applyFromDevice plays a value arriving
// from the amplifier, while clicks and list changes play the user, so both directions are
// exercised.
class HvZoneRestrictions : public testing::HvZoneFixture
{
protected:
    // The caller owns the panel. It has no parent and is not shown here, so a test that asks about
    // visibility or positions has to show it first.
    std::unique_ptr<HvZoneRestrictionsWidget> restrictionsOf(int zone)
    {
        auto panel = std::make_unique<HvZoneRestrictionsWidget>(amplifier.get(), HvChannelInfo::zone(zone));
        panel->build();
        return panel;
    }

    static HvRestrictButton* buttonFor(const HvZoneRestrictionsWidget& panel, int code)
    {
        // For example bank 5 with index 2 gives 502, the third mix. Null means that the panel has
        // no button for that number.
        for (HvRestrictButton* button : panel.buttons())
            if (button->channel().bank() * 100 + button->channel().index() == code)
                return button;
        return nullptr;
    }

    static QGridLayout* gridOf(const HvZoneRestrictionsWidget& panel)
    {
        // The panel's layout holds a box as its first item, and the grid is the layout of that
        // box. A panel built without data has no layout, which gives null here.
        QWidget* box = panel.layout() ? panel.layout()->itemAt(0)->widget() : nullptr;
        return box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
    }

    static QWidget* cell(QGridLayout& grid, int row, int column)
    {
        // itemAtPosition gives null for an empty cell, so a gap in the grid can be told from a
        // placed widget.
        QLayoutItem* item = grid.itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    }

    // The white pixels of a grabbed button: its letter, if it has one.
    static QRegion letterOf(const QImage& image)
    {
        QRegion letter;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel(image.pixel(x, y));
                // All three channels must exceed 200. The button fills fall short of that: the
                // lowest channel is 192 in the green, 176 in the pink and 25 in the red.
                if (std::min({pixel.red(), pixel.green(), pixel.blue()}) > 200)
                    letter += QRect(x, y, 1, 1);
            }
        return letter;
    }

    static QStringList texts(const QComboBox& list)
    {
        QStringList all;
        for (int i = 0; i < list.count(); ++i)
            all << list.itemText(i);
        return all;
    }
};

// The number of buttons adds up from four analog inputs, two S/PDIF inputs, the generator and two
// mixes, which makes nine. Having a button and having a place in the grid are separate things, as
// the generator shows.
TEST_F(HvZoneRestrictions, TheGridFollowsTheZonesListOfPrimaryInputs)
{
    const auto zoneA = restrictionsOf(0);
    // The item below 100 gives nothing; 100-103, S/PDIF 1 and 3, the generator, mixes 1 and 3.
    ASSERT_EQ(zoneA->buttons().size(), 9u);
    QGridLayout* grid = gridOf(*zoneA);
    ASSERT_TRUE(grid);
    // Row 0 holds the header and the numbers, column 0 the names of the banks. Input n of a bank
    // therefore sits in column n.
    auto* header = qobject_cast<QLabel*>(cell(*grid, 0, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), QStringLiteral("Enable Inputs:"));
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->font().pointSize(), 10);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qobject_cast<QLabel*>(cell(*grid, 0, i + 1))->text(), QString::number(i + 1));
    // The addresses are compared: the button must be bound to the map's own parameter object and
    // not to one that merely has an equal value.
    EXPECT_EQ(buttonFor(*zoneA, 101)->parameter(), &parameter("ZONE-A.SRC-101.ENABLED"));
    EXPECT_EQ(buttonFor(*zoneA, 502)->parameter(), nullptr) << "mix 3 has no switch";

    // Rows: Analog (two pairs), S/PDIF, Mix; the generator's button is not placed.
    EXPECT_EQ(qobject_cast<QLabel*>(cell(*grid, 1, 0))->text(), QStringLiteral("Analog"));
    // A pair widget stands for two inputs, so the first begins in column 1 and the second in
    // column 3.
    EXPECT_TRUE(qobject_cast<HvRestrictStereoWidget*>(cell(*grid, 1, 1)));
    EXPECT_TRUE(qobject_cast<HvRestrictStereoWidget*>(cell(*grid, 1, 3)));
    EXPECT_EQ(qobject_cast<QLabel*>(cell(*grid, 2, 0))->text(), QStringLiteral("S/PDIF"));
    EXPECT_EQ(qobject_cast<QLabel*>(cell(*grid, 3, 0))->text(), QStringLiteral("Mix"));
    // Mixes are placed in the grid as single buttons, without a pair widget around them.
    EXPECT_EQ(cell(*grid, 3, 1), buttonFor(*zoneA, 500));
    EXPECT_EQ(cell(*grid, 3, 2), nullptr) << "mix 2 is not in the list: its column stays empty";
    EXPECT_EQ(cell(*grid, 3, 3), buttonFor(*zoneA, 502));
    HvRestrictButton* generator = buttonFor(*zoneA, 400);
    ASSERT_TRUE(generator);
    // Having no parent, the button is not deleted by Qt along with the panel's child widgets.
    EXPECT_EQ(generator->parent(), nullptr);
    EXPECT_TRUE(generator->isChecked()) << "it follows its switch all the same";
    parameter("ZONE-A.SRC-400.ENABLED").setValue(false);
    EXPECT_FALSE(generator->isChecked());
    // The instruction takes the first row after the inputs: row 0 is the header, rows 1 to 3 are
    // the three banks, so it is in row 4.
    auto* instruction = qobject_cast<QLabel*>(cell(*grid, 4, 0));
    ASSERT_TRUE(instruction);
    EXPECT_EQ(instruction->text(), QStringLiteral("Select allowable inputs for this Zone."));

    // Five columns shorten the header; the input after the Dante row places nothing.
    const auto zoneB = restrictionsOf(1);
    QGridLayout* gridB = gridOf(*zoneB);
    ASSERT_TRUE(gridB);
    EXPECT_EQ(qobject_cast<QLabel*>(cell(*gridB, 0, 0))->text(), QStringLiteral("Enable In:"));
    EXPECT_TRUE(buttonFor(*zoneB, 300));
    // Input 105 comes after the Dante row in this zone's list, so it gets no button at all, unlike
    // the generator of zone A.
    EXPECT_FALSE(buttonFor(*zoneB, 105));
    EXPECT_EQ(buttonFor(*zoneB, 101)->parameter(), &parameter("ZONE-B.SRC-101.ENABLED"));

    // An item of no known bank gets a button of no input: never the primary, never a
    // choice of the source lists.
    HvRestrictButton* other = zoneB->buttons().back();
    EXPECT_FALSE(other->channel().isChannel());
    // 0 is not the number of an input. A button without an input must not take it as its own and
    // show itself as the primary.
    parameter("ZONE-B.PRIMARY_SRC").applyFromDevice(0);
    EXPECT_FALSE(other->isPrimary());
    HvZoneSourceWidget source(amplifier.get(), HvChannelInfo::zone(1));
    // Linking the grid is what gives the source panel its choices, and the button without an input
    // must add no entry.
    source.setRestrictionsWidget(zoneB.get());
    EXPECT_EQ(texts(*source.controls().comboBoxPrimaryInput),
              (QStringList{"Off", "Analog 1", "Analog 2", "Analog 3", "Analog 4", "Analog 5", "Dante 1"}));
}

// The primary input's button is marked and disabled, so the zone's current source cannot be
// switched off by a click. When the source moves, both the old and the new button have to change.
TEST_F(HvZoneRestrictions, ThePrimaryInputIsMarkedAndCannotBeForbidden)
{
    // The test relies on the amplifier starting with Analog 2 as its primary source; a different
    // start stops it here.
    ASSERT_EQ(parameter("ZONE-A.PRIMARY_SRC").value().toInt(), 101);
    const auto zoneA = restrictionsOf(0);
    HvRestrictButton* second = buttonFor(*zoneA, 101);
    HvRestrictButton* first = buttonFor(*zoneA, 100);
    EXPECT_TRUE(second->isPrimary());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(first->isPrimary());
    const QImage marked = second->grab().toImage();
    // Two points near opposite corners, away from the letter in the middle, show that the red
    // covers the whole cell.
    EXPECT_EQ(QColor(marked.pixel(2, 2)), QColor(166, 25, 46));
    EXPECT_EQ(QColor(marked.pixel(17, 17)), QColor(166, 25, 46));
    // A white "P" in the middle: a stem down the whole letter, a bowl on its upper
    // half, and nothing right of the stem below the bowl.
    const QRegion letter = letterOf(marked);
    // The letter is measured by its bounding box, so the checks below do not depend on an exact
    // font or position.
    const QRect box = letter.boundingRect();
    ASSERT_FALSE(letter.isEmpty()) << "no letter on the primary input";
    EXPECT_NEAR(box.center().x(), marked.width() / 2, 2);
    EXPECT_NEAR(box.center().y(), marked.height() / 2, 3);
    EXPECT_GT(box.height(), box.width());
    EXPECT_GE(box.height(), 6);
    // Each row of the box must have white in its two leftmost columns. Two columns leave room for
    // a soft edge on the stem.
    for (int y = box.top(); y <= box.bottom(); ++y)
        EXPECT_TRUE(letter.intersects(QRect(box.left(), y, 2, 1))) << "the stem at row " << y;
    // Looks at the right edge in the upper half. The top two rows are left out, because a round
    // bowl may not reach the edge there.
    for (int y = box.top() + 2; y < box.top() + box.height() / 2; ++y)
        EXPECT_TRUE(letter.intersects(QRect(box.right() - 1, y, 2, 1))) << "the bowl at row " << y;
    // The lower right part must be empty, which rules out an R or a B. For a box 6 wide and 9 high
    // this area starts 3 columns in and at row 5, counted from 0.
    EXPECT_FALSE(letter.intersects(QRect(box.left() + box.width() / 2, box.bottom() - box.height() / 3,
                                         box.width(), box.height())))
        << "a leg or a lower bowl: not a P";
    EXPECT_TRUE(letterOf(first->grab().toImage()).isEmpty()) << "only the primary input has a letter";

    parameter("ZONE-A.PRIMARY_SRC").applyFromDevice(100);
    EXPECT_FALSE(second->isPrimary());
    EXPECT_TRUE(second->isEnabled());
    EXPECT_TRUE(first->isPrimary());
    EXPECT_FALSE(first->isEnabled());
    const QImage released = second->grab().toImage();
    // The released button goes back to the green of an allowed input, because being primary did
    // not change its switch.
    EXPECT_EQ(QColor(released.pixel(2, 2)), QColor(192, 224, 192));
    EXPECT_TRUE(letterOf(released).isEmpty());
    EXPECT_FALSE(letterOf(first->grab().toImage()).isEmpty());
}

TEST_F(HvZoneRestrictions, AllowedCellsShowATickAndForbiddenOnesACross)
{
    const auto zoneA = restrictionsOf(0);
    HvRestrictButton* allowed = buttonFor(*zoneA, 102);
    HvRestrictButton* forbidden = buttonFor(*zoneA, 103);
    parameter("ZONE-A.SRC-103.ENABLED").applyFromDevice(false);
    // Both states are settled before the pictures are taken, so a wrong colour below is a matter
    // of drawing and not of data.
    ASSERT_TRUE(allowed->isChecked());
    ASSERT_FALSE(forbidden->isChecked());
    const QImage tick = allowed->grab().toImage();
    const QImage cross = forbidden->grab().toImage();
    EXPECT_EQ(QColor(tick.pixel(3, 16)), QColor(192, 224, 192));
    EXPECT_EQ(QColor(cross.pixel(4, 10)), QColor(224, 176, 176));
    // The tick's lowest point (8, 15) is black; the cross meets in the middle.
    EXPECT_LT(qGray(tick.pixel(8, 14)), 60);
    EXPECT_EQ(QColor(tick.pixel(10, 4)), QColor(192, 224, 192)) << "no cross on an allowed cell";
    // The middle of the cross is compared within 12 and not exactly, since strokes can blend with
    // the fill.
    const QColor centre(cross.pixel(10, 10));
    EXPECT_NEAR(centre.red(), 150, 12);
    EXPECT_NEAR(centre.green(), 120, 12);
    // The grey outline.
    EXPECT_NEAR(QColor(tick.pixel(0, 10)).red(), 112, 24);

    // Made after the device's change above, so that the count covers the clicks alone.
    QSignalSpy changes(zoneA.get(), &HvZoneRestrictionsWidget::restrictionChanged);
    QTest::mouseClick(allowed, Qt::LeftButton);
    EXPECT_FALSE(parameter("ZONE-A.SRC-102.ENABLED").value().toBool());
    ASSERT_EQ(changes.size(), 1);
    // The signal carries the channel, then whether the input is allowed, then whether it is part
    // of a stereo pair.
    EXPECT_FALSE(changes.first().at(1).toBool());
    // A button without a switch still reports.
    QTest::mouseClick(buttonFor(*zoneA, 502), Qt::LeftButton);
    EXPECT_EQ(changes.size(), 2);
}

// Linking two inputs hides the second button, centres the first and reports both inputs as
// changed; unlinking has to reverse that.
TEST_F(HvZoneRestrictions, AStereoPairShowsOneCentredButtonUnderTheBracket)
{
    const auto zoneA = restrictionsOf(0);
    zoneA->resize(400, 300);
    zoneA->show();
    // The second button's visibility and the first one's position mean something only once the
    // panel is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(zoneA.get()));
    HvRestrictButton* first = buttonFor(*zoneA, 100);
    HvRestrictButton* second = buttonFor(*zoneA, 101);
    auto* pair = qobject_cast<HvRestrictStereoWidget*>(first->parentWidget());
    ASSERT_TRUE(pair);
    EXPECT_TRUE(second->isVisible());
    // Kept as the picture without the bracket, to compare with after the inputs are linked.
    const QImage open = pair->grab().toImage();

    // The signals name the type as their namespace sees it.
    qRegisterMetaType<HvChannelInfo>("HvChannelInfo");
    // The spy looks up the types of the signal's arguments when it is built, so HvChannelInfo has
    // to be registered before this line.
    QSignalSpy changes(zoneA.get(), &HvZoneRestrictionsWidget::restrictionChanged);
    parameter("IN-100.STEREO").applyFromDevice(true);
    // The flag belongs to input 100 alone, yet both inputs of the pair report, the first one
    // first. A list that follows the signal can then update both entries.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<HvChannelInfo>(), HvChannelInfo(HvChannelInfo::Analog, 0));
    EXPECT_EQ(changes.at(1).at(0).value<HvChannelInfo>(), HvChannelInfo(HvChannelInfo::Analog, 1));
    for (const auto& change : changes)
        EXPECT_TRUE(change.at(2).toBool());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isPaired());
    EXPECT_TRUE(second->isPaired());
    // The layout is redone by a posted event; without this the first button would still be at its
    // old place.
    QApplication::processEvents();
    EXPECT_NEAR(first->geometry().center().x(), pair->width() / 2, 2) << "centred";
    // The bracket's floor runs below the button's place.
    const QImage joined = pair->grab().toImage();
    // The bracket's floor is 30 percent of the height above the bottom. A pair 40 high has it at
    // 28, and row 27 is compared.
    const int floor = pair->height() - int(pair->height() * 0.3);
    EXPECT_NE(joined.pixel(3, floor - 1), open.pixel(3, floor - 1));

    // Cleared so that the count of two below belongs to the unlinking alone.
    changes.clear();
    parameter("IN-100.STEREO").applyFromDevice(false);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes.at(0).at(2).toBool());
    EXPECT_TRUE(second->isVisible());
}

// Adds zone A's source panel, linked to a restriction grid of the same zone. No test here shows
// the panel; they ask what would be visible if it were shown.
class HvZoneSource : public HvZoneRestrictions
{
protected:
    void SetUp() override
    {
        HvZoneRestrictions::SetUp();
        restrictions = restrictionsOf(0);
        source = std::make_unique<HvZoneSourceWidget>(amplifier.get(), HvChannelInfo::zone(0));
        // The link comes last because the source panel takes its choices from the buttons, which
        // restrictionsOf has built by then.
        source->setRestrictionsWidget(restrictions.get());
    }

    Ui::HvSourceRoutingWidget& form() const { return source->controls(); }
    // isVisible would be false for everything in a panel that is not shown. isVisibleTo tells
    // whether the widget would appear together with its panel.
    bool shows(QWidget* widget) const { return widget->isVisibleTo(source.get()); }

    // Declared before source and so destroyed after it: the source panel is linked to this grid
    // and must not outlive it.
    std::unique_ptr<HvZoneRestrictionsWidget> restrictions;
    std::unique_ptr<HvZoneSourceWidget> source;
};

TEST_F(HvZoneSource, ThePrimaryListOffersOnlyAllowedInputs)
{
    QComboBox* primary = form().comboBoxPrimaryInput;
    QComboBox* priority = form().comboBoxPriorityInput;
    // The primary list follows the switches, while the priority list offers all inputs. Both begin
    // with "Off", so index 0 means that no input is selected.
    const QStringList all{"Off", "Analog 1", "Analog 2", "Analog 3", "Analog 4", "S/PDIF 1", "S/PDIF 3",
                          "Generator", "Mix 1"};
    EXPECT_EQ(texts(*primary), all);
    EXPECT_EQ(texts(*priority), all + QStringList{"Mix 3"}) << "mix 3 has no switch: never allowed";
    EXPECT_EQ(primary->currentText(), QStringLiteral("Analog 2"));
    // Each entry carries its input's number as data, so the selection can be matched and written
    // without reading its text.
    EXPECT_EQ(primary->currentData().toInt(), 101);
    EXPECT_EQ(priority->currentText(), QStringLiteral("Off"));

    // Forbidding the primary input takes it out at once and leaves "Off" shown,
    // without writing the primary source.
    parameter("ZONE-A.SRC-101.ENABLED").applyFromDevice(false);
    EXPECT_FALSE(texts(*primary).contains(QStringLiteral("Analog 2")));
    // The same input stays in the priority list, because a restriction applies to the primary
    // source alone.
    EXPECT_TRUE(texts(*priority).contains(QStringLiteral("Analog 2")));
    EXPECT_EQ(primary->currentIndex(), 0);
    // The list falls back to "Off" just for display. Writing that back would silence the zone on
    // the amplifier merely because a list was rebuilt.
    EXPECT_EQ(parameter("ZONE-A.PRIMARY_SRC").value().toInt(), 101);

    // The user's choice is written as the input's number.
    primary->setCurrentIndex(primary->findText(QStringLiteral("Mix 1")));
    // Setting the index from code is taken as a choice and written, so the panel has to keep its
    // own list updates apart from such changes.
    EXPECT_EQ(parameter("ZONE-A.PRIMARY_SRC").value().toInt(), 500);
    priority->setCurrentIndex(priority->findText(QStringLiteral("Generator")));
    EXPECT_EQ(parameter("ZONE-A.PRIORITY_SRC").value().toInt(), 400);
    // The amplifier's choice is selected; one the list lacks shows "Off".
    parameter("ZONE-A.PRIMARY_SRC").applyFromDevice(102);
    EXPECT_EQ(primary->currentText(), QStringLiteral("Analog 3"));
    parameter("ZONE-A.PRIMARY_SRC").applyFromDevice(502);
    // 502 is mix 3, which has no switch and is therefore not in the primary list.
    EXPECT_EQ(primary->currentIndex(), 0);
    EXPECT_EQ(parameter("ZONE-A.PRIMARY_SRC").value().toInt(), 502) << "nothing written";
}

// Two linked inputs become one entry carrying the first input's number, here 100. The second
// number disappears from the list even if it is the current source.
TEST_F(HvZoneSource, AStereoPairIsListedOnceByItsFirstInput)
{
    parameter("IN-100.STEREO").applyFromDevice(true);
    QComboBox* primary = form().comboBoxPrimaryInput;
    const QStringList listed = texts(*primary);
    EXPECT_TRUE(listed.contains(QStringLiteral("Analog 1+2 (Stereo)")));
    EXPECT_FALSE(listed.contains(QStringLiteral("Analog 1")));
    EXPECT_FALSE(listed.contains(QStringLiteral("Analog 2")));
    EXPECT_EQ(primary->itemData(primary->findText(QStringLiteral("Analog 1+2 (Stereo)"))).toInt(), 100);
    EXPECT_TRUE(texts(*form().comboBoxPriorityInput).contains(QStringLiteral("Analog 1+2 (Stereo)")));
    EXPECT_EQ(primary->currentIndex(), 0) << "the primary input 101 is in the pair now";
    // As with a forbidden input, "Off" is only shown, and the amplifier keeps its source.
    EXPECT_EQ(parameter("ZONE-A.PRIMARY_SRC").value().toInt(), 101);
}

// What is visible depends on the mode and the timing together. Off hides everything, Priority adds
// the volume override, Ducking adds Depth, and the default timing leaves Threshold alone.
TEST_F(HvZoneSource, TheTakeOverModeShowsItsDetectorSettings)
{
    Ui::HvSourceRoutingWidget& f = form();
    EXPECT_TRUE(f.buttonPriorityOff->isChecked());
    EXPECT_FALSE(f.labelTitle->isVisibleTo(source.get()));
    for (QWidget* hidden : {static_cast<QWidget*>(f.comboBoxPriorityInput), static_cast<QWidget*>(f.frameTAHR),
                            static_cast<QWidget*>(f.checkBoxOverrideVolume)})
        EXPECT_FALSE(shows(hidden));

    // Priority with the default timing: the list, Threshold alone and "Override Volume".
    QTest::mouseClick(f.buttonPriorityPriority, Qt::LeftButton);
    // The amplifier has its own words for the buttons: Priority is written as OVERRIDE and Ducking
    // as DUCKER.
    EXPECT_EQ(parameter("ZONE-A.DUCK.MODE").itemText(), QStringLiteral("OVERRIDE"));
    EXPECT_TRUE(shows(f.comboBoxPriorityInput));
    EXPECT_TRUE(shows(f.frameTAHR));
    EXPECT_TRUE(shows(f.doubleSpinBoxThreshold));
    for (QWidget* hidden : {static_cast<QWidget*>(f.doubleSpinBoxDepth), static_cast<QWidget*>(f.doubleSpinBoxAttack),
                            static_cast<QWidget*>(f.doubleSpinBoxHold), static_cast<QWidget*>(f.doubleSpinBoxRelease)})
        EXPECT_FALSE(shows(hidden));
    EXPECT_TRUE(shows(f.checkBoxOverrideVolume));
    // The box for the override volume stays hidden until its check box is ticked, even in Priority
    // mode.
    EXPECT_FALSE(shows(f.doubleSpinBoxOverrideVolume));
    QTest::mouseClick(f.checkBoxOverrideVolume, Qt::LeftButton);
    EXPECT_TRUE(parameter("ZONE-A.DUCK.OVERRIDE_GAIN_ENABLE").value().toBool());
    EXPECT_TRUE(shows(f.doubleSpinBoxOverrideVolume));

    // Ducking with the manual timing: all five; Priority again hides Depth.
    QTest::mouseClick(f.buttonPriorityDucking, Qt::LeftButton);
    EXPECT_EQ(parameter("ZONE-A.DUCK.MODE").itemText(), QStringLiteral("DUCKER"));
    QTest::mouseClick(f.buttonTAHRManual, Qt::LeftButton);
    // Manual timing is stored as AUTO being false, the reverse of the button's meaning.
    EXPECT_FALSE(parameter("ZONE-A.DUCK.AUTO").value().toBool());
    for (QWidget* row : {f.labelThreshold, f.labelDepth, f.labelAttack, f.labelHold, f.labelRelease})
        EXPECT_TRUE(shows(row)) << row->objectName().toStdString();
    // The override belongs to Priority, so Ducking hides it although its switch is still on from
    // the step above.
    EXPECT_FALSE(shows(f.checkBoxOverrideVolume));
    QTest::mouseClick(f.buttonPriorityPriority, Qt::LeftButton);
    // The timing is still manual, so Attack stays while Depth goes: Depth is tied to Ducking and
    // not just to the timing.
    EXPECT_FALSE(shows(f.labelDepth));
    EXPECT_TRUE(shows(f.labelAttack));
    QTest::mouseClick(f.buttonPriorityOff, Qt::LeftButton);
    EXPECT_EQ(parameter("ZONE-A.DUCK.MODE").itemText(), QStringLiteral("OFF"));
    EXPECT_FALSE(shows(f.frameTAHR));

    // The amplifier's mode and timing.
    parameter("ZONE-A.DUCK.MODE").applyFromDevice(QStringLiteral("OVERRIDE"));
    // From here on the values come from the amplifier, and the buttons must follow them without a
    // click.
    EXPECT_TRUE(f.buttonPriorityPriority->isChecked());
    parameter("ZONE-A.DUCK.MODE").applyFromDevice(QStringLiteral("DUCKER"));
    EXPECT_TRUE(f.buttonPriorityDucking->isChecked());
    parameter("ZONE-A.DUCK.AUTO").applyFromDevice(true);
    EXPECT_TRUE(f.buttonTAHRDefault->isChecked());
    // The default timing hides Depth even though the mode is still Ducking.
    EXPECT_FALSE(shows(f.labelDepth));
    parameter("ZONE-A.DUCK.AUTO").applyFromDevice(false);
    EXPECT_TRUE(f.buttonTAHRManual->isChecked());
    EXPECT_TRUE(shows(f.labelDepth));
    EXPECT_TRUE(shows(f.labelRelease));
}

// The parameters hold seconds and the boxes show milliseconds, a factor of 1000 in both
// directions: 0.005 appears as 5.000ms, and 12 is written as 0.012.
TEST_F(HvZoneSource, TimesInSecondsShowInMilliseconds)
{
    Ui::HvSourceRoutingWidget& f = form();
    EXPECT_EQ(f.doubleSpinBoxAttack->text(), QStringLiteral("5.000ms"));
    EXPECT_EQ(f.doubleSpinBoxAttack->suffix(), QStringLiteral("ms"));
    EXPECT_EQ(f.doubleSpinBoxRelease->text(), QStringLiteral("500.000ms"));
    // Hold shows one decimal, while Attack and Release show three.
    EXPECT_EQ(f.doubleSpinBoxHold->text(), QStringLiteral("100.0ms"));
    EXPECT_EQ(f.doubleSpinBoxThreshold->text(), QStringLiteral("-30.0dB"));
    // The step is in the unit shown, so one step of 0.01 ms changes the parameter by 0.00001 s.
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxAttack->singleStep(), 0.01);
    f.doubleSpinBoxAttack->setValue(12.0);
    // Compared with a tolerance because 0.012 has no exact binary form; the -6.5 below has one and
    // can be compared exactly.
    EXPECT_NEAR(parameter("ZONE-A.DUCK.ATTACK").value().toDouble(), 0.012, 1e-7);
    parameter("ZONE-A.DUCK.OVERRIDE_GAIN").applyFromDevice(-6.5f);
    EXPECT_DOUBLE_EQ(f.doubleSpinBoxOverrideVolume->value(), -6.5);
}

// Without an amplifier there is nothing to read or write, but the form must still open in its
// default state and react to clicks.
TEST_F(HvZoneSource, WithoutADataMapTheFormsDefaultsStay)
{
    HvZoneSourceWidget bare(nullptr, HvChannelInfo::zone(0));
    Ui::HvSourceRoutingWidget& f = bare.controls();
    EXPECT_EQ(f.comboBoxPrimaryInput->count(), 0);
    EXPECT_TRUE(f.buttonPriorityOff->isChecked());
    EXPECT_TRUE(f.buttonTAHRDefault->isChecked());
    EXPECT_FALSE(f.frameTAHR->isVisibleTo(&bare));
    // No parameter can answer this click, so the panel has to update what it shows from the button
    // itself.
    QTest::mouseClick(f.buttonPriorityDucking, Qt::LeftButton);
    EXPECT_TRUE(f.frameTAHR->isVisibleTo(&bare)) << "a click with nothing to write still shows the mode";
    HvZoneRestrictionsWidget none(nullptr, HvChannelInfo::zone(0));
    // Building without data must leave the panel empty, with no buttons and no layout. gridOf
    // checks for a null layout for this case.
    none.build();
    EXPECT_TRUE(none.buttons().empty());
    EXPECT_EQ(none.layout(), nullptr);
}

} // namespace
} // namespace zok::processor_ui
