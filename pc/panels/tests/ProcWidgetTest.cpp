/*
 * Runs a row panel against in-memory channel tables and checks both directions of traffic between
 * widgets and parameters. A test adds channels, gives them rows and shows the panel; choosing a
 * channel with setCurrentChannel then loads that channel's rows into the controls. Values arriving
 * from the device are played with setRowValue, user input with key presses and clicks. What the
 * panel sends back collects in a table's writes list, so an empty list proves that loading or
 * showing a value did not echo to the device.
 */
#include "panels/ProcWidget.h"

#include "devices/processor/services/tests/LabelledItems.h"
#include "panels/OffThresholdDoubleSpinBox.h"
#include "panels/ParameterUnit.h"
#include "panels/tests/RowPanelFixture.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::testing::BoxAnswerer;
using zok::testing::TableData;
using zok::testing::TestPanel;
using zok::testing::boolParam;
using zok::testing::floatParam;

// Gives null when the row's control is not a spin box. The tests use the result unchecked, so pass
// rows added with numeric().
OffThresholdDoubleSpinBox* spinBox(const ProcRowControl* row)
{
    return qobject_cast<OffThresholdDoubleSpinBox*>(row->control);
}

// Here decimals holds the box's precision, the number of digits shown, and not QDoubleSpinBox's
// own decimals(), which is three larger.
struct ShownRow
{
    QString label;
    double minimum;
    double maximum;
    int decimals;
    double value;
};

ShownRow shown(const ProcRowControl* row)
{
    const auto* box = spinBox(row);
    return {row->label->text(), box->minimum(), box->maximum(), box->precision, box->value()};
}

void expectShown(const ProcRowControl* row, const ShownRow& expected)
{
    // Bounds are compared exactly, so use limits that a float holds without rounding, such as -80
    // or 10. The value gets a tolerance of 1e-6. The label is streamed into the later checks to
    // tell which row failed.
    const ShownRow is = shown(row);
    EXPECT_EQ(is.label, expected.label);
    EXPECT_EQ(is.minimum, expected.minimum) << expected.label.toStdString();
    EXPECT_EQ(is.maximum, expected.maximum) << expected.label.toStdString();
    EXPECT_EQ(is.decimals, expected.decimals) << expected.label.toStdString();
    EXPECT_NEAR(is.value, expected.value, 1e-6) << expected.label.toStdString();
}

// Three channels: two with two numeric rows each, one with a single row.
class SharedRows : public ::testing::Test
{
protected:
    // Leaves the panel without a current channel, so each test starts from index -1 and loads its
    // first channel itself. The arguments of floatParam after the label are id, value, minimum and
    // maximum.
    void SetUp() override
    {
        // The order of the addChannel calls matters: input(0) picks the first channel added,
        // input(1) the second and input(2) the third.
        first = panel.addChannel();
        panel.numeric(first, first->add(floatParam("Gain", 1, -3, -80, 10)), DecibelUnit, 1);
        panel.numeric(first, first->add(floatParam("Delay", 2, 2.5f, 0, 100)), MillisecondsUnit, 2);
        second = panel.addChannel();
        panel.numeric(second, second->add(floatParam("Level", 11, 4, -20, 20)), DecibelUnit, 0);
        panel.numeric(second, second->add(floatParam("Time", 12, 7, 0, 50)), MillisecondsUnit, 1);
        single = panel.addChannel();
        panel.numeric(single, single->add(floatParam("Only", 21, 1, 0, 2)), NoUnit, 3);
        panel.show();
    }

    // Looks at all three tables, so a write that lands in the wrong channel is noticed too.
    bool noWrites() const { return first->writes.empty() && second->writes.empty() && single->writes.empty(); }

    TestPanel panel;
    // The panel hands these tables out and the fixture does not delete them.
    TableData* first = nullptr;
    TableData* second = nullptr;
    TableData* single = nullptr;
};

TEST_F(SharedRows, ChannelsShareTheSpinBoxesAndReloadThemWithoutWriting)
{
    // Five numeric rows exist (2 + 2 + 1), but the panel needs just as many boxes as its fullest
    // channel has rows, which is two.
    ASSERT_EQ(panel.rowControls().size(), 2) << "the k-th numeric row of every channel shares one box";
    EXPECT_EQ(panel.currentDataIndex(), -1);
    const ProcRowControl* gain = panel.rowControls().at(0);
    const ProcRowControl* delay = panel.rowControls().at(1);

    panel.setCurrentChannel(AudioChannelInfo::input(0));
    EXPECT_EQ(panel.currentData(), first);
    expectShown(gain, {"Gain", -80, 10, 1, -3});
    expectShown(delay, {"Delay", 0, 100, 2, 2.5});
    EXPECT_EQ(spinBox(gain)->text(), "-3.0dB");
    // Delay shows two digits, so the box keeps 2 + 3 = 5.
    EXPECT_EQ(spinBox(delay)->decimals(), 5) << "three decimals more than shown";

    panel.setCurrentChannel(AudioChannelInfo::input(1));
    // The row control stays the same object across a switch, which is why gain and delay, fetched
    // once above, stay usable for the rest of the test.
    EXPECT_EQ(panel.rowControls().at(0), gain);
    expectShown(gain, {"Level", -20, 20, 0, 4});
    expectShown(delay, {"Time", 0, 50, 1, 7});
    EXPECT_EQ(spinBox(delay)->text(), "7.0ms");
    EXPECT_TRUE(noWrites()) << "loading a channel writes nothing back";

    panel.setCurrentChannel(AudioChannelInfo::input(2));
    expectShown(gain, {"Only", 0, 2, 3, 1});
    EXPECT_TRUE(gain->container->isVisible());
    EXPECT_FALSE(delay->container->isVisible()) << "a box no row of the channel uses is hidden";
    // A null owner marks the box as free, so no channel's device values are shown in it.
    EXPECT_EQ(delay->owner, nullptr);

    // Going back must show the hidden box again and restore its whole description: Time had left
    // it at 0 to 50 with one digit, Delay needs 0 to 100 with two.
    panel.setCurrentChannel(AudioChannelInfo::input(0));
    EXPECT_TRUE(delay->container->isVisible());
    expectShown(delay, {"Delay", 0, 100, 2, 2.5});
    EXPECT_TRUE(noWrites());
    panel.adjustSize();
    saveShot(&panel, QStringLiteral("processor-rows-numeric"));
}

TEST_F(SharedRows, DeviceValuesReachOnlyTheOwnerOfABox)
{
    // The second channel is loaded first so that it has owned the boxes once. The check below then
    // shows that ownership really passed on.
    panel.setCurrentChannel(AudioChannelInfo::input(1));
    panel.setCurrentChannel(AudioChannelInfo::input(0));
    const ProcRowControl* gain = panel.rowControls().at(0);

    second->setRowValue(11, 9.0);
    EXPECT_EQ(spinBox(gain)->value(), -3) << "the second channel no longer owns the box";
    first->setRowValue(1, -6.5);
    EXPECT_EQ(spinBox(gain)->value(), -6.5);
    // No row of the channel has the id 99, so this value has to be dropped quietly.
    first->setRowValue(99, 1.0);
    EXPECT_TRUE(noWrites()) << "device values are shown with the box's signals blocked";

    // A channel number of -1 matches no table and detaches the panel.
    panel.setCurrentChannel(AudioChannelInfo(AudioChannelInfo::Input, -1));
    EXPECT_EQ(panel.currentDataIndex(), -1);
    EXPECT_EQ(panel.currentData(), nullptr);
    // The box shows -6.5 at this point, so setting 2 is a real change and the box does emit; the
    // missing write is therefore due to the cut connection.
    spinBox(gain)->setValue(2);
    EXPECT_TRUE(noWrites()) << "a detached panel has no connection";
    // Detaching cuts the way from box to table but leaves the owner in place, so the other
    // direction still works.
    first->setRowValue(1, -1.0);
    EXPECT_EQ(spinBox(gain)->value(), -1) << "until the next attach the previous owner still shows values";
}

// The bandwidth is stored in octaves and shown as Q; typing Q writes octaves, once,
// on Return.
TEST(ProcWidget, ARowShownInAnotherUnitConvertsItsRangeAndWhatTheUserTypes)
{
    TestPanel panel;
    TableData* data = panel.addChannel();
    panel.numeric(data, data->add(floatParam("Width", 5, 1, 0.1f, 3)), OctavesUnit, 2);
    // Set on the row just added, and before a channel is chosen, because choosing it loads the
    // range and value in the display unit.
    data->rows().back().displayUnit = QUnit;
    panel.show();
    panel.setCurrentChannel(AudioChannelInfo::output(0));
    auto* box = spinBox(panel.rowControls().at(0));

    // For a bandwidth of N octaves Q is sqrt(2^N) / (2^N - 1). One octave gives sqrt(2) / 1 =
    // 1.414, shown as 1.41.
    EXPECT_NEAR(box->value(), std::sqrt(2.0), 1e-3);
    // A wider band means a lower Q, so the largest bandwidth gives the smallest Q: 3 octaves make
    // about 0.40 and 0.1 octaves about 14.4.
    EXPECT_NEAR(box->minimum(), convertUnit(OctavesUnit, QUnit, 3), 1e-3) << "the converted bounds are swapped";
    EXPECT_NEAR(box->maximum(), convertUnit(OctavesUnit, QUnit, 0.1), 1e-3);
    EXPECT_EQ(box->text(), "1.41Q");
    EXPECT_TRUE(data->writes.empty());

    // Selecting the old text first makes the typed digits replace it.
    box->selectAll();
    QTest::keyClicks(box, "2.5");
    EXPECT_TRUE(data->writes.empty()) << "no write while typing";
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(data->writes.size(), 1u);
    EXPECT_EQ(data->writes[0].first, 5);
    // The box works in double, but the write has to carry the parameter's own type, float.
    EXPECT_EQ(data->writes[0].second.userType(), int(QMetaType::Float));
    // A Q of 2.5 comes back as about 0.57 octaves.
    EXPECT_NEAR(data->writes[0].second.toDouble(), convertUnit(QUnit, OctavesUnit, 2.5), 1e-5);

    data->writes.clear();
    box->selectAll();
    QTest::keyClicks(box, "100");
    // 100 is cut to the upper bound of about 14.4, which converts back to 0.1 octaves, the lower
    // bound of the stored range.
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(data->writes.size(), 1u) << "out of range is clamped to the largest Q";
    EXPECT_NEAR(data->writes[0].second.toDouble(), 0.1, 1e-4);
    panel.adjustSize();
    saveShot(&panel, QStringLiteral("processor-rows-q"));
}

TEST(ProcWidget, RowsTakeTheirFlagsFromTheParameter)
{
    TestPanel panel;
    TableData* data = panel.addChannel();
    // The value 40 lies outside -10 to 10 on purpose, to show whether the range is applied to a
    // coupled parameter.
    PParam follower = floatParam("Follower", 1, 40, -10, 10);
    follower.setCoupling(1, false);
    panel.numeric(data, data->add(follower), DecibelUnit, 1);
    PParam readOnly = floatParam("Meter", 2, 1, 0, 5);
    readOnly.setAccess(ProcParamI::Readable);
    panel.numeric(data, data->add(readOnly), NoUnit, 1);
    PParam hidden = floatParam("Hidden", 3, 1, 0, 5);
    hidden.setHidden(true);
    panel.numeric(data, data->add(hidden), NoUnit, 1);
    PParam off = floatParam("Off", 4, 1, 0, 5);
    off.setEnabled(false);
    panel.numeric(data, data->add(off), NoUnit, 1);
    data->unreadable.insert(4);
    // rows().back() is the row added last, so this has to follow the numeric() call for Off. The
    // default 2.5 differs from the parameter's value 1, so the box tells which of the two was
    // used.
    data->rows().back().defaultValue = 2.5f;
    panel.show();
    panel.setCurrentChannel(AudioChannelInfo::input(0));

    const auto& rows = panel.rowControls();
    // With the limits left at -10 and 10 the box would cut the follower's 40 to 10. Open limits
    // let it through.
    EXPECT_EQ(spinBox(rows[0])->minimum(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(spinBox(rows[0])->maximum(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(spinBox(rows[0])->value(), 40) << "a follower shows what its master set";
    EXPECT_FALSE(rows[1]->control->isEnabled()) << "read-only";
    EXPECT_TRUE(rows[1]->container->isVisible());
    EXPECT_FALSE(rows[2]->container->isVisible());
    // The panel also records on the row control that the parameter itself is hidden, besides
    // hiding the container.
    EXPECT_FALSE(rows[2]->parameterVisible);
    EXPECT_FALSE(rows[3]->control->isEnabled());
    EXPECT_EQ(spinBox(rows[3])->value(), 2.5) << "an unreadable parameter shows the row's default";
}

// Two rows offer different ranges of one shared list. An item's data differs from its position:
// position 0 carries 7, position 1 carries 8 and position 2 carries 9, so mixing up the two shows
// at once.
class EnumeratedRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = panel.addChannel();
        // The numbers after the id are the wanted position and the first and last position
        // offered, here 2 within 0 to 3.
        panel.combo(data, data->add(PParam("Mode", 1, 2u, 0u, 3u)), &items);
        panel.combo(data, data->add(PParam("Shape", 2, 2u, 1u, 3u)), &items);
        panel.show();
        panel.setCurrentChannel(AudioChannelInfo::output(0));
        mode = qobject_cast<QComboBox*>(panel.rowControls().at(0)->control);
        shape = qobject_cast<QComboBox*>(panel.rowControls().at(1)->control);
    }

    static QStringList texts(const QComboBox* combo)
    {
        QStringList all;
        for (int i = 0; i < combo->count(); ++i)
            all << combo->itemText(i);
        return all;
    }

    // Declared above the panel because the rows are given its address: members are destroyed in
    // reverse order, so the list outlives the panel.
    zok::testing::LabelledItems items{{"Zero", "One", "Two", "Three", "Four", "Five"}};
    TestPanel panel;
    TableData* data = nullptr;
    QComboBox* mode = nullptr;
    QComboBox* shape = nullptr;
};

TEST_F(EnumeratedRows, TheRangeBoundsThePositionsOffered)
{
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(mode, shape) << "every enumerated row has a combo box of its own";
    EXPECT_EQ(texts(mode), (QStringList{"Zero", "One", "Two", "Three"}));
    EXPECT_EQ(mode->currentIndex(), 2);
    EXPECT_EQ(mode->itemData(2).toInt(), 9) << "items carry the entry's value";
    EXPECT_EQ(texts(shape), (QStringList{"One", "Two", "Three"}));
    // Shape begins at position 1, so position 2 sits at index 2 - 1 = 1. Using 2 as the index
    // would select Three.
    EXPECT_EQ(shape->currentText(), "Two") << "the wanted position, not the item with its index";
    EXPECT_TRUE(data->writes.empty());
    panel.adjustSize();
    saveShot(&panel, QStringLiteral("processor-rows-combo"));
}

TEST_F(EnumeratedRows, DeviceValuesSelectByItemDataAndUserChoicesWriteIt)
{
    data->setRowValue(1, 100);
    EXPECT_EQ(mode->currentIndex(), 2) << "a value no item carries leaves the selection";
    // 7 is the data of Zero, hence index 0. Read as a position it would lie beyond the last item.
    data->setRowValue(1, 7);
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_TRUE(data->writes.empty());

    mode->setFocus();
    // Down moves from Zero to One, whose data 8 is what gets written, not its index 1.
    QTest::keyClick(mode, Qt::Key_Down);
    ASSERT_EQ(data->writes.size(), 1u);
    EXPECT_EQ(data->writes[0], std::make_pair(1, QVariant(8)));

    // Changing the stored value directly sends no notice to the panel. Choosing the same channel
    // again reloads it, and the fallback to the first item must not be written back.
    data->values[1] = 42;
    panel.setCurrentChannel(AudioChannelInfo::output(0));
    EXPECT_EQ(mode->currentIndex(), 0) << "a wanted position beyond the list selects the first item";
    EXPECT_EQ(data->writes.size(), 1u);
}

// On/off rows ask before some switches; the question comes from the event loop,
// after the toggle has returned.
class OnOffRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = panel.addChannel();
        // Bridge starts off and asks just when switched on; Limiter starts on and asks in both
        // directions.
        panel.check(data, data->add(boolParam("Bridge", 1, false)), ProcRow::AskSwitchingOn);
        panel.check(data, data->add(boolParam("Limiter", 2, true)), ProcRow::AskBothWays);
        panel.show();
        panel.setCurrentChannel(AudioChannelInfo::output(0));
        bridge = qobject_cast<QCheckBox*>(panel.rowControls().at(0)->control);
        limiter = qobject_cast<QCheckBox*>(panel.rowControls().at(1)->control);
    }

    // Clicks the box and lets the queued slot run; answerer must be armed.
    void click(QCheckBox* box, bool& modalInsideToggle)
    {
        box->click();
        // Read before any event is processed, so a question opened straight from the toggle would
        // still be caught here.
        modalInsideToggle = QApplication::activeModalWidget() != nullptr;
        QCoreApplication::processEvents();
        // The second pass gives events posted during the first one their turn.
        QCoreApplication::processEvents();
    }

    TestPanel panel;
    TableData* data = nullptr;
    QCheckBox* bridge = nullptr;
    QCheckBox* limiter = nullptr;
};

TEST_F(OnOffRows, SwitchingOnAsksAndNoKeepsTheParameter)
{
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->text(), "Bridge");
    EXPECT_FALSE(bridge->isChecked());
    EXPECT_TRUE(limiter->isChecked());
    bool modal = false;
    {
        // The answerer is armed before the click, as the question appears while click() processes
        // events. A new one for each block keeps its count to that block's clicks.
        BoxAnswerer no(QMessageBox::No);
        click(bridge, modal);
        EXPECT_FALSE(modal) << "the question is not asked inside the toggle";
        EXPECT_EQ(no.shown, 1);
        EXPECT_EQ(no.title, "Confirm Change");
        EXPECT_EQ(no.text, "Are you sure you want to enable Bridge?");
    }
    EXPECT_FALSE(bridge->isChecked()) << "No restores the box";
    EXPECT_TRUE(data->writes.empty());

    {
        BoxAnswerer yes(QMessageBox::Yes);
        click(bridge, modal);
        EXPECT_EQ(yes.shown, 1);
    }
    EXPECT_TRUE(bridge->isChecked());
    ASSERT_EQ(data->writes.size(), 1u);
    EXPECT_EQ(data->writes[0], std::make_pair(1, QVariant(true)));

    {
        // No answer is given here because no question should come; shown must stay 0.
        BoxAnswerer unexpected;
        click(bridge, modal);
        EXPECT_EQ(unexpected.shown, 0) << "switching off is not asked in this mode";
    }
    EXPECT_FALSE(bridge->isChecked());
    ASSERT_EQ(data->writes.size(), 2u);
    EXPECT_EQ(data->writes[1], std::make_pair(1, QVariant(false)));
}

TEST_F(OnOffRows, AskingBothWaysAndSwitchesThatChangeNothing)
{
    bool modal = false;
    {
        BoxAnswerer no(QMessageBox::No);
        click(limiter, modal);
        EXPECT_EQ(no.text, "Are you sure you want to disable Limiter?");
    }
    EXPECT_TRUE(limiter->isChecked());
    EXPECT_TRUE(data->writes.empty());

    // The parameter went on behind the panel's back: ticking to its state asks nothing.
    data->values[1] = true;
    {
        BoxAnswerer unexpected;
        // The box is still unticked while the parameter already reads true, so this click asks for
        // no change and nothing is sent.
        click(bridge, modal);
        EXPECT_EQ(unexpected.shown, 0);
    }
    EXPECT_TRUE(data->writes.empty());

    // With the parameter at false, the two clicks below cover both directions, and one of them
    // asks for a state that differs from it. Only its being unreadable keeps the question and the
    // write away.
    data->values[1] = false;
    data->unreadable.insert(1);
    {
        BoxAnswerer unexpected;
        click(bridge, modal);
        click(bridge, modal);
        EXPECT_EQ(unexpected.shown, 0);
    }
    EXPECT_TRUE(data->writes.empty()) << "an unreadable parameter is never written";
    panel.adjustSize();
    saveShot(&panel, QStringLiteral("processor-rows-checks"));
}

// A panel that goes while its row asks (its processor was removed) takes the question
// along and touches nothing of its own once the question has ended.
TEST(OnOffRowGoing, APanelThatGoesWhileItsRowAsksTouchesNothingAfterwards)
{
    // Made with new because the timer below deletes it while the question is open; a null pointer
    // then means that it is gone.
    auto* panel = new TestPanel;
    TableData* data = panel->addChannel();
    panel->check(data, data->add(boolParam("Bridge", 1, false)), ProcRow::AskSwitchingOn);
    panel->show();
    panel->setCurrentChannel(AudioChannelInfo::output(0));
    auto* bridge = qobject_cast<QCheckBox*>(panel->rowControls().at(0)->control);
    ASSERT_NE(bridge, nullptr);

    bool asked = false;
    // A timer still fires while the question is open, so it can delete the panel from within that
    // time.
    QTimer remover;
    remover.setInterval(5);
    QObject::connect(&remover, &QTimer::timeout, [&] {
        // The test for null keeps later ticks from deleting the panel a second time.
        if (panel && QApplication::activeModalWidget()) {
            asked = true;
            delete panel;
            panel = nullptr;
        }
    });
    remover.start();
    bridge->click();
    // Waits at most 200 x 10 ms = 2 s and stops as soon as the panel is gone.
    for (int round = 0; round < 200 && panel; ++round)
        QTest::qWait(10);
    // Tells a panel deleted during its question from a loop that merely ran out of time.
    EXPECT_TRUE(asked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

