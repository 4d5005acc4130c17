// The routing tab and its channel strips over the fixture amplifier's parameters:
// which keys each strip binds, the strips' rules, the input lists, the output modes
// and the meters the status group drives.
#include "panels/ProcessorButtons.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SingleChannelWidget.h"
#include "panels/quembra/TinyMeter.h"

#include "QuembraPanelsFixture.h"
#include "core/TextFunctions.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace zok {
namespace {

using namespace processor_ui;
using quembra_panels_test::QuembraPanels;

QStringList routingTabTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Matches on the start, so "A2" finds the row whether or not a name follows it. Gives -1 if no row
// matches.
int routingTabRow(const QComboBox* box, const QString& text)
{
    return box->findText(text, Qt::MatchStartsWith);
}

// Holds one routing tab over the fixture's amplifier. A test calls build() first, sets the
// parameters it wants to be there at the start, and then calls open().
class QuembraRoutingTab : public QuembraPanels
{
protected:
    void TearDown() override
    {
        // The tab goes first, so that it can unbind before the base class takes down what it is
        // bound to.
        tab.reset();
        QuembraPanels::TearDown();
    }

    // Opens a tab on the given channel and turns on status listening by hand, without which the
    // meters would not follow receiveStatus. The fixture owns the tab, so the reference lasts
    // until the next open() or the teardown.
    ChannelRoutingWidget& open(int current = 0)
    {
        tab = std::make_unique<ChannelRoutingWidget>(amplifier, AudioChannelInfo::input(current));
        tab->setStatusListening(true);
        return *tab;
    }
    // Finds the group by the id the tab reports, so a tab must be open. Returns null if no group
    // has that id.
    QuembraMeters* statusGroup()
    {
        for (QuembraMeters* meters : map().meters())
            if (meters->payloadId() == tab->statusGroup())
                return meters;
        return nullptr;
    }
    // The status group's bytes with one float meter and one byte entry set.
    void receiveStatus(const QString& floatMeter, float level, const QString& byteMeter, int byte)
    {
        QuembraMeters* meters = statusGroup();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(meters);
        // Entries not set below stay zero, so the other float meters read 0.0, the top of the
        // meter scale.
        QByteArray bytes(256, '\0');
        const auto& records = meters->records();
        const int levelIndex = member(floatMeter).indexInPayload();
        // The records give each entry's byte offset, and memcpy writes the float there without any
        // need for alignment.
        std::memcpy(bytes.data() + records[size_t(levelIndex)].offset, &level, sizeof level);
        bytes[records[size_t(member(byteMeter).indexInPayload())].offset] = char(byte);
        meters->update(bytes);
    }

    std::unique_ptr<ChannelRoutingWidget> tab;
};

// Channel 2 appears as C in the title and the routing keys and as 2 in the gain and backup keys,
// so both ways of filling in a key are covered.
TEST_F(QuembraRoutingTab, AStripBindsItsChannelsKeysWithTheirFormats)
{
    build();
    // Set before the strip exists, so the boxes have to fetch their values while binding. Both
    // need their decimals: -6.5 one and 2.25 two.
    member("ampli/2/main_gain/gain").setValue(-6.5f);
    member("ampli/2/bkp_sett/pilot_q").setValue(2.25f);
    SingleChannelWidget strip(amplifier, int(AudioChannelInfo::input(2).bits));
    EXPECT_EQ(strip.channelIndex(), 2);
    EXPECT_EQ(strip.findChild<QLabel*>("labelChannelTitle")->text(), QStringLiteral("Channel C"));
    EXPECT_EQ(strip.mainInputParameter(), &member("ampli/routing_mtx/main_input_ChC"));
    EXPECT_EQ(strip.backupInputParameter(), &member("ampli/routing_mtx/backup_input_ChC"));
    EXPECT_EQ(strip.routingModeParameter(), &member("ampli/2/bkp_sett/mode"));
    ASSERT_TRUE(strip.mainLevel());
    EXPECT_EQ(strip.mainLevel()->meterIndex(), member("status/ampli/base/main_input_ChC_meter").indexInPayload());
    EXPECT_EQ(strip.backupLevel()->meterIndex(), member("status/ampli/base/backup_input_ChC_meter").indexInPayload());
    // The placeholders are deleted, not just hidden, so a search by their names finds nothing.
    EXPECT_EQ(strip.findChild<QWidget*>("widgetMainMeter"), nullptr);
    EXPECT_EQ(strip.findChild<QToolButton*>("toolButtonMainPolarity"), nullptr);

    struct Format
    {
        const char* box;
        const char* key;
        int decimals;
        const char* suffix;
        double step;
    };
    const Format formats[] = {
        {"doubleSpinBoxMainGain", "ampli/2/main_gain/gain", 1, " dB", 1.0},
        {"doubleSpinBoxBackupGain", "ampli/2/bkp_gain/gain", 1, " dB", 1.0},
        {"doubleSpinBoxGateThreshold", "ampli/2/bkp_sett/threshold", 1, " dB", 1.0},
        {"doubleSpinBoxGateRelease", "ampli/2/bkp_sett/trigger_time", 0, " s", 1.0},
        {"doubleSpinBoxNotchFreq", "ampli/2/bkp_sett/pilot_freq", 0, " Hz", 10.0},
        {"doubleSpinBoxNotchQ", "ampli/2/bkp_sett/pilot_q", 2, "", 0.1},
    };
    // Decimals, suffix and step come from the strip's table, while the range must come from the
    // parameter itself.
    for (const Format& format : formats) {
        SCOPED_TRACE(format.box);
        auto* box = strip.findChild<QDoubleSpinBox*>(format.box);
        ASSERT_TRUE(box);
        QuembraParameter& parameter = member(format.key);
        EXPECT_EQ(box->decimals(), format.decimals);
        EXPECT_EQ(box->suffix(), QLatin1String(format.suffix));
        EXPECT_DOUBLE_EQ(box->singleStep(), format.step);
        EXPECT_DOUBLE_EQ(box->minimum(), parameter.minimum().toDouble());
        EXPECT_DOUBLE_EQ(box->maximum(), parameter.maximum().toDouble());
        // Half a unit of the last shown digit is the most that rounding can take away: 0.05 with
        // one decimal, 0.5 with none and 0.005 with two.
        EXPECT_NEAR(box->value(), double(parameter.floatAt(0)), 0.5 * std::pow(10.0, -format.decimals));
    }
    EXPECT_DOUBLE_EQ(strip.findChild<QDoubleSpinBox*>("doubleSpinBoxMainGain")->value(), -6.5);
    EXPECT_DOUBLE_EQ(strip.findChild<QDoubleSpinBox*>("doubleSpinBoxNotchQ")->value(), 2.25);

    // The polarity button and the notch box follow and write their members.
    member("ampli/2/main_gain/polarity").setValue(1);
    EXPECT_TRUE(strip.mainPolarityButton()->isChecked());
    // The opposite direction of the check above: here the click must reach the parameter.
    strip.backupPolarityButton()->click();
    EXPECT_EQ(member("ampli/2/bkp_gain/polarity").uintAt(0), 1u);
}

// Walks strip B through the input rules: digital allows AES, analog withdraws it, and a digital
// choice is refused once digital inputs are off.
TEST_F(QuembraRoutingTab, MainInputRulesHoldTheRoutingModeAndTheDigitalInputs)
{
    build();
    // Enabled before the tab opens, so the input list already holds the D rows this test selects.
    member("ampli/din_en/enable").setValue(1);
    ChannelRoutingWidget& page = open();
    SingleChannelWidget* strip = page.strip(1);
    QComboBox* routing = strip->routingBox();
    QComboBox* input = strip->mainInputBox();
    ASSERT_EQ(strip->aesModeRow, 4);
    auto* model = qobject_cast<QStandardItemModel*>(routing->model());
    ASSERT_TRUE(model);
    // Reads the flag afresh on each call, as the strip changes the item while the test runs.
    const auto aesSelectable = [&] { return bool(model->item(4)->flags() & Qt::ItemIsEnabled); };
    EXPECT_FALSE(aesSelectable()) << "the main input is analog";

    // A digital main input makes the AES row selectable; an analog one drops it.
    input->setCurrentIndex(routingTabRow(input, "D1"));
    // The parameter gets the input's value, not its row: D1 is in row 2 of this list but is stored
    // as 4.
    EXPECT_EQ(member("ampli/routing_mtx/main_input_ChB").uintAt(0), 4u);
    EXPECT_TRUE(aesSelectable());
    routing->setCurrentIndex(4);
    EXPECT_EQ(member("ampli/1/bkp_sett/mode").uintAt(0), 4u);
    input->setCurrentIndex(routingTabRow(input, "A2"));
    // The AES mode cannot stay with an analog input, so the box drops to row 0, and the next line
    // shows that the parameter followed.
    EXPECT_EQ(routing->currentIndex(), 0);
    EXPECT_EQ(member("ampli/1/bkp_sett/mode").uintAt(0), 0u);
    EXPECT_FALSE(aesSelectable());

    // Digital inputs off: a digital choice falls back to row 0 and writes its value.
    strip->digitalInputsEnabled = false;
    // Only the strip's field was changed, so the list still offers D3. Its value 6 is digital,
    // which makes the strip go back to row 0.
    input->setCurrentIndex(routingTabRow(input, "D3"));
    EXPECT_EQ(input->currentIndex(), 0);
    EXPECT_EQ(member("ampli/routing_mtx/main_input_ChB").uintAt(0), 0u);
    EXPECT_FALSE(aesSelectable());

    // An AES row outside the box touches no item.
    strip->digitalInputsEnabled = true;
    // The routing box has rows 0 to 4. So -1 stands for no AES row, 5 is the first index past the
    // end and 99 lies far outside. The real row 4 keeps its disabled flag from before.
    for (int row : {-1, 5, 99}) {
        SCOPED_TRACE(row);
        strip->aesModeRow = row;
        input->setCurrentIndex(routingTabRow(input, "D2"));
        EXPECT_FALSE(aesSelectable());
        // Back to an analog row, so that choosing D2 in the next round is a real change and emits
        // the signal again.
        input->setCurrentIndex(0);
    }
}

// Opening a tab must only show what the device holds. The input and mode rules may write when
// something changes, not while the boxes are being filled.
TEST_F(QuembraRoutingTab, OpeningTheTabWritesNothingEvenWhereTheRulesWouldFallBack)
{
    build();
    // Both settings conflict with the rules: channel C has the AES mode with an analog input, and
    // channel B has a digital input while digital inputs are off.
    member("ampli/2/bkp_sett/mode").setValue(4);
    member("ampli/routing_mtx/main_input_ChB").setValue(6);
    ChannelRoutingWidget& page = open();
    EXPECT_EQ(page.strip(2)->routingBox()->currentText(), QStringLiteral("Auto AES"));
    // The values are read from the parameters, as a box could look right while a wrong value had
    // been written.
    EXPECT_EQ(member("ampli/2/bkp_sett/mode").uintAt(0), 4u);
    EXPECT_EQ(member("ampli/routing_mtx/main_input_ChB").uintAt(0), 6u);

    // The digital inputs switched on and off by the device apply the rules.
    member("ampli/din_en/enable").setValue(1);
    EXPECT_EQ(member("ampli/2/bkp_sett/mode").uintAt(0), 0u) << "analog main input";
    // Set afresh, so that switching off starts from a digital input whatever the switching on did
    // to it.
    member("ampli/routing_mtx/main_input_ChB").setValue(6);
    member("ampli/din_en/enable").setValue(0);
    // A digital input that is switched off is written back as 0. An analog input that loses its
    // row is left as it was, as the input list test shows with value 2.
    EXPECT_EQ(member("ampli/routing_mtx/main_input_ChB").uintAt(0), 0u);
}

TEST_F(QuembraRoutingTab, TheStripShowsItsBodyTitleAndButtonAsAsked)
{
    build();
    SingleChannelWidget strip(amplifier, int(AudioChannelInfo::input(0).bits));
    // isVisible() is true only if the parents are shown as well, so the checks below need the
    // strip on screen.
    strip.show();
    QWidget* body = strip.formChild("framePilotToneBody");
    // The pilot-tone button starts unchecked, so its body starts closed.
    EXPECT_FALSE(body->isVisible());
    QTest::mouseClick(strip.minimiseButton(), Qt::LeftButton);
    EXPECT_TRUE(body->isVisible());
    QTest::mouseClick(strip.minimiseButton(), Qt::LeftButton);
    EXPECT_FALSE(body->isVisible());
    strip.setBodyVisible(false);
    EXPECT_FALSE(strip.formChild("widgetMainInput")->isVisible());
    // The sections come back, but the pilot-tone body still follows its button, which was left
    // unchecked above.
    strip.setBodyVisible(true);
    EXPECT_TRUE(strip.formChild("widgetMainInput")->isVisible());
    EXPECT_FALSE(body->isVisible()) << "the button is still unchecked";

    strip.setRoutingShown(1);
    EXPECT_FALSE(strip.isRoutingHidden());
    // State 2 is neither show nor hide, so the text set by state 1 has to stay.
    strip.setRoutingShown(2);
    EXPECT_EQ(strip.routingShowButton()->text(), QStringLiteral("Hide"));
    strip.setRoutingShown(0);
    EXPECT_TRUE(strip.isRoutingHidden());
    // The title arrows stay hidden even after state 1, which would show them if stepping were
    // enabled.
    EXPECT_FALSE(strip.findChild<QToolButton*>("toolButtonTitlePrev")->isVisible());

    const QPalette colours = strip.palette();
    const QString style = QStringLiteral("background-color:%1;color:%2;border-radius:10%;");
    const QString text = colorToRgbString(colours.color(QPalette::WindowText));
    for (bool current : {false, true}) {
        // Setting the field has no effect by itself; the next line applies it.
        strip.current = current;
        strip.updateTitleStyle();
        const QString expected =
            style.arg(colorToRgbString(colours.color(current ? QPalette::Highlight : QPalette::Shadow)), text);
        // The label gets the plain style, while the title widget behind it gets the same style
        // with a radius in front.
        EXPECT_EQ(strip.formChild("labelChannelTitle")->styleSheet(), expected);
        EXPECT_EQ(strip.formChild("widgetTitle")->styleSheet(), QStringLiteral("border-radius:10%;") + expected);
    }
    strip.setTitle(QStringLiteral("Channel AB"));
    EXPECT_EQ(strip.findChild<QLabel*>("labelChannelTitle")->text(), QStringLiteral("Channel AB"));
}

TEST_F(QuembraRoutingTab, LowDpiScreensUseTheTightSpacings)
{
    build();
    // Each case gives the DPI, the expected top spacing and the expected section spacing. A
    // section of -1 means that the tight value must not appear.
    for (const auto& [dpi, top, section] : {std::tuple{96, 6, 3}, std::tuple{120, 12, -1}}) {
        SCOPED_TRACE(dpi);
        // The constructor reads this value once, so it has to be set before the strip is made.
        screenLogicalDpi = dpi;
        SingleChannelWidget strip(amplifier, int(AudioChannelInfo::input(0).bits));
        EXPECT_EQ(strip.layout()->spacing(), top);
        auto* grid = strip.findChild<QGridLayout*>("grid_widgetTR");
        if (section > 0) {
            EXPECT_EQ(strip.formChild("widgetRoutingMode")->layout()->spacing(), section);
            EXPECT_EQ(grid->verticalSpacing(), section);
        } else {
            EXPECT_NE(grid->verticalSpacing(), 3);
        }
    }
}

// Follows the input lists from analog only, to analog and digital, to a changed label, and checks
// that rebuilding a list does not write a parameter.
TEST_F(QuembraRoutingTab, InputListsFollowTheDigitalInputsAndTheLabels)
{
    build();
    member("ampli/dev_labels/analog_input#1_name").setValue(QStringLiteral("Desk L"));
    member("ampli/routing_mtx/main_input_ChA").setValue(2);
    ChannelRoutingWidget& page = open();
    const QStringList analog = routingTabTexts(page.strip(0)->mainInputBox());
    ASSERT_EQ(analog.size(), 4);
    EXPECT_EQ(analog[0], QStringLiteral("A1: Desk L"));
    EXPECT_TRUE(analog[2].startsWith("A3"));
    // Value 2 is A3, which is in row 2 as long as only the analog inputs are listed.
    EXPECT_EQ(page.strip(0)->mainInputBox()->currentIndex(), 2);
    EXPECT_EQ(routingTabTexts(page.strip(3)->backupInputBox()), analog);
    EXPECT_EQ(routingTabTexts(page.strip(0)->routingBox()),
              (QStringList{"Main", "Backup", "Mix", "Auto Pilot", "Auto AES"}));

    // Digital inputs on: A3 and A4 go, D1-D4 come; without a Dante module no N entry.
    // A3 is in no row now: row 0 is shown and nothing written.
    member("ampli/din_en/enable").setValue(1);
    QStringList texts = routingTabTexts(page.strip(0)->mainInputBox());
    // A1 and A2 followed by D1 to D4 make six rows.
    ASSERT_EQ(texts.size(), 6);
    // No name is set for this input, so the text is the short name alone, with no colon after it.
    EXPECT_EQ(texts[2], QStringLiteral("D1")) << "an input without a name";
    EXPECT_EQ(texts[5], QStringLiteral("D4"));
    EXPECT_EQ(page.strip(0)->mainInputBox()->currentIndex(), 0);
    // The box shows row 0, yet the parameter still holds A3. Listing the inputs again must not
    // change the amplifier's routing.
    EXPECT_EQ(member("ampli/routing_mtx/main_input_ChA").uintAt(0), 2u);
    for (const QString& text : texts)
        EXPECT_FALSE(text.startsWith('N')) << text.toStdString();

    // A label change lists the new text.
    QuembraPayload* labels = map().findPayload(QStringLiteral("ampli/dev_labels"));
    member("ampli/dev_labels/digital_input#2_name").setValue(QStringLiteral("AES 2"));
    // The tab is told of the changed payload by a direct call.
    page.payloadChanged(labels);
    // Row 3 is D2, after A1, A2 and D1. Strip B is checked because labels belong to the whole
    // amplifier and not to one channel.
    EXPECT_EQ(page.strip(1)->mainInputBox()->itemText(3), QStringLiteral("D2: AES 2"));
}

// Output modes join channels into pairs or into one group. The first strip of a group keeps its
// body, and a diagram open on a hidden strip has to move to the strip that stands for it.
TEST_F(QuembraRoutingTab, OutputModesTitleAndHideTheStripsAndMoveTheDiagram)
{
    build();
    ChannelRoutingWidget& page = open();
    page.show();
    const auto titles = [&] {
        QStringList all;
        for (int i = 0; i < 4; ++i)
            all << page.strip(i)->title();
        return all;
    };
    // One character for each strip from A to D, so "1010" means that A and C show their bodies.
    const auto bodies = [&] {
        QString shown;
        for (int i = 0; i < 4; ++i)
            shown += page.strip(i)->isBodyShown() ? '1' : '0';
        return shown;
    };
    page.applyOutputMode(0);
    EXPECT_EQ(titles(), (QStringList{"Channel A", "Channel B", "Channel C", "Channel D"}));
    EXPECT_EQ(bodies(), QStringLiteral("1111"));

    QTest::mouseClick(page.strip(2)->routingShowButton(), Qt::LeftButton);
    EXPECT_EQ(page.shownStrip(), 2);
    // All four channels become one, so only the body of A remains and the diagram moves from C to
    // A.
    page.applyOutputMode(4);
    EXPECT_EQ(titles(), (QStringList{"Channel ABCD", "Channel ABCD", "Channel ABCD", "Channel ABCD"}));
    EXPECT_EQ(bodies(), QStringLiteral("1000"));
    EXPECT_EQ(page.shownStrip(), 0);
    EXPECT_EQ(page.routingDiagram()->currentChannel().index(), 0);
    EXPECT_TRUE(page.stripContainer(0)->isVisible());
    EXPECT_FALSE(page.stripContainer(2)->isVisible());

    page.applyOutputMode(0);
    page.moveShownChannel(0, 1);
    // Both pairs are joined while B is shown. B loses its body, so the diagram goes to A, the
    // first of its pair.
    page.applyOutputMode(3);
    EXPECT_EQ(titles(), (QStringList{"Channel AB", "Channel AB", "Channel CD", "Channel CD"}));
    EXPECT_EQ(bodies(), QStringLiteral("1010"));
    EXPECT_EQ(page.shownStrip(), 0);
    EXPECT_EQ(page.routingDiagram()->currentChannel().index(), 0);

    // Stepping skips the hidden bodies of B and D.
    page.stepShownChannel(0, 1);
    // One step forward from A lands on C, because B has no body now; the step back from C passes
    // over B in the same way.
    EXPECT_EQ(page.shownStrip(), 2);
    page.stepShownChannel(2, -1);
    EXPECT_EQ(page.shownStrip(), 0);
    // Mode 3 has both pair bits set and mode 2 has the lowest one clear.
    page.applyOutputMode(2);
    EXPECT_EQ(titles(), (QStringList{"Channel AB", "Channel AB", "Channel CD", "Channel CD"}))
        << "a pair whose bit is clear keeps its titles";
}

// Follows one strip's button through both states: the first click leaves that strip alone with its
// diagram, the second restores the full row.
TEST_F(QuembraRoutingTab, ShowOnAStripOpensItsDiagramAndHideBringsAllFourBack)
{
    build();
    ChannelRoutingWidget& page = open(2);
    page.resize(1100, 560);
    page.show();
    // Waits until the window is really on screen, since visibility and the pictures taken below
    // depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Opening the tab on channel 2 picks the current channel but does not open the diagram.
    EXPECT_FALSE(page.routingDiagram()->isVisible());
    QTest::mouseClick(page.strip(2)->routingShowButton(), Qt::LeftButton);
    EXPECT_TRUE(page.routingDiagram()->isVisible());
    EXPECT_EQ(page.routingDiagram()->currentChannel().index(), 2);
    EXPECT_EQ(page.strip(2)->routingShowButton()->text(), QStringLiteral("Hide"));
    for (int i : {0, 1, 3})
        EXPECT_FALSE(page.stripContainer(i)->isVisible()) << i;
    EXPECT_TRUE(page.stripContainer(2)->isVisible());
    // Gives the event loop time for the pending layout and painting before the picture is taken.
    QTest::qWait(30);
    saveShot(&page, QStringLiteral("quembra-routing-tab-diagram"));

    // The current strip's title is painted in the Highlight colour.
    auto* title = page.strip(2)->findChild<QLabel*>("labelChannelTitle");
    const QImage frame = title->grab().toImage();
    // Half way down the left edge keeps clear of the rounded corners, where the highlight may be
    // missing.
    EXPECT_EQ(frame.pixelColor(2, frame.height() / 2).rgb(), page.strip(2)->palette().color(QPalette::Highlight).rgb());

    QTest::mouseClick(page.strip(2)->routingShowButton(), Qt::LeftButton);
    EXPECT_FALSE(page.routingDiagram()->isVisible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(page.stripContainer(i)->isVisible()) << i;
        // The strips that were hidden must also read "Show" again, not only the one that was
        // clicked.
        EXPECT_TRUE(page.strip(i)->isRoutingHidden()) << i;
    }
    saveShot(&page, QStringLiteral("quembra-routing-tab"));
}

// Sends status bytes by hand and follows them to the strips and the diagram, then checks that both
// ways of going offline clear the display.
TEST_F(QuembraRoutingTab, TheStatusGroupDrivesEveryMeterAndTheRoutedSignal)
{
    build();
    ChannelRoutingWidget& page = open();
    ASSERT_GE(page.statusGroup(), 0);
    EXPECT_EQ(page.routedSignalPosition(), member("status/ampli/base/routed_signal_ChA").indexInPayload());
    // Four strips with a main and a backup meter each make eight, and the diagram adds three.
    EXPECT_EQ(page.tabMeters().size(), 8u + 3u);
    EXPECT_FALSE(page.isConnected()) << "no device";
    // Meters ignore readings while inactive, and no device is there to connect, so the state is
    // set by hand.
    page.setConnected(true);
    EXPECT_TRUE(page.strip(1)->mainLevel()->isActive());
    EXPECT_TRUE(page.routingDiagram()->areMetersActive());

    // The meter belongs to channel B and the routed signal to channel A, so one update shows that
    // strips and diagram each pick their own entry.
    receiveStatus("status/ampli/base/main_input_ChB_meter", -12.0f, "status/ampli/base/routed_signal_ChA", 1);
    EXPECT_DOUBLE_EQ(page.strip(1)->mainLevel()->level(), -12.0);
    EXPECT_EQ(page.routingDiagram()->routed(), 1) << "channel A reads position 0 of the routed signals";

    // Channel D reads its own value too.
    page.moveShownChannel(0, 3);
    receiveStatus("status/ampli/base/main_input_ChD_meter", -30.0f, "status/ampli/base/routed_signal_ChD", 2);
    // After the move the diagram must read channel D's entry. The routed value 2 differs from the
    // earlier 1, so a stale value would show.
    EXPECT_EQ(page.routingDiagram()->routed(), 2);
    EXPECT_DOUBLE_EQ(page.routingDiagram()->main().meter->level(), -30.0);

    // Offline: every meter grey at -60; the manager's clearing does the same.
    page.setConnected(false);
    // One main and one backup meter, from the first and the last strip, stand for the rest.
    for (TinyMeter* meter : {page.strip(0)->mainLevel(), page.strip(3)->backupLevel()}) {
        EXPECT_FALSE(meter->isActive());
        EXPECT_DOUBLE_EQ(meter->level(), -60.0);
    }
    // Connected again first, as otherwise devicesRemoved would have nothing to turn off.
    page.setConnected(true);
    page.devicesRemoved();
    EXPECT_FALSE(page.isConnected());
    EXPECT_FALSE(page.routingDiagram()->areMetersActive());
}

// Two edges in one altered data map: an entry at position 0 is a real position and must not be
// taken for a missing one, and a missing main input must not stop the backup input from being
// read.
TEST_F(QuembraRoutingTab, ARoutedSignalAtPositionZeroAndABackupWithoutMainInputAreRead)
{
    // The routed signals lead the status group; only channel A has a main input.
    QString text = quembra_panels_test::fixtureText();
    const QString routed = QStringLiteral(R"(<Meter name="routed_signal_Ch[A-D]" type="u8" len="1" min="0" max="3"/>)");
    // Should the fixture text change, removing this string would do nothing; the assertion stops
    // the test before that.
    ASSERT_TRUE(text.contains(routed));
    text.remove(routed);
    // Placed in front of the temperature meter, the routed signals take the first positions of the
    // group, with channel A at 0.
    text.insert(text.indexOf(QLatin1String("<Meter name=\"temperature\"")), routed);
    // The type is part of the search text, so only the routing parameter is narrowed to channel A
    // and the meters keep all four channels.
    text.replace(QLatin1String(R"(name="main_input_Ch[A-D]" type="u8")"), QLatin1String(R"(name="main_input_ChA" type="u8")"));
    build(text);
    member("ampli/routing_mtx/backup_input_ChB").setValue(3);
    ChannelRoutingWidget& page = open();
    ASSERT_EQ(page.routedSignalPosition(), 0);
    page.setConnected(true);
    receiveStatus("status/ampli/base/main_input_ChA_meter", -20.0f, "status/ampli/base/routed_signal_ChA", 1);
    EXPECT_EQ(page.routingDiagram()->routed(), 1);

    // Channel B's key no longer exists, so the strip has no main input parameter, yet it is still
    // built and shown.
    EXPECT_EQ(page.strip(1)->mainInputParameter(), nullptr);
    EXPECT_EQ(page.strip(1)->backupInputBox()->currentIndex(), 3) << "the backup input's own value";
    EXPECT_EQ(page.strip(1)->mainInputBox()->currentIndex(), 0);
}

// The tab outlives its amplifier here. The strips must release their parameters while these still
// exist, and nothing done afterwards may reach them.
TEST_F(QuembraRoutingTab, RemovingTheProcessorLeavesTheTabUnbound)
{
    build();
    member("ampli/2/main_gain/gain").setValue(3.0f);
    ChannelRoutingWidget& page = open();
    page.show();
    QuembraParameter* gain = &member("ampli/2/main_gain/gain");
    // Shows that the gain really had listeners, so that the later checks cover a release and not a
    // binding that never was.
    ASSERT_FALSE(gain->listeners().empty());
    // Removing it from the document deletes it; the notice comes first.
    document.processors().remove(amplifier);
    // The amplifier is deleted by now, so the fixture's own pointer must not be used again.
    amplifier = nullptr;
    EXPECT_EQ(page.boundProcessor(), nullptr);
    EXPECT_EQ(page.strip(2)->mainInputParameter(), nullptr);
    EXPECT_FALSE(page.isListeningToStatus());
    EXPECT_EQ(page.strip(2)->findChild<QDoubleSpinBox*>("doubleSpinBoxMainGain")->value(), 3.0) << "the last value";
    // Nothing is bound any more: edits, modes and the end touch nothing.
    page.strip(2)->findChild<QDoubleSpinBox*>("doubleSpinBoxMainGain")->setValue(-3.0);
    // The spin box edit, this click and the calls below would each reach a deleted object if a
    // binding or pointer were left over.
    page.strip(1)->mainPolarityButton()->click();
    page.applyOutputMode(4);
    page.updateDigitalInputs();
    // Painting is forced as well, since the diagram draws without a processor from here on.
    EXPECT_FALSE(page.grab().isNull());
    // Destroys the tab within the test, so its destructor is also run with the processor already
    // gone.
    tab.reset();
}

// Needs no build(), because the tab is given no processor at all.
TEST_F(QuembraRoutingTab, ATabWithoutDataMapShowsItsStripsUnbound)
{
    ChannelRoutingWidget page(nullptr, AudioChannelInfo::input(0));
    // With no data map there is no status group, which the tab reports as -1.
    EXPECT_EQ(page.statusGroup(), -1);
    EXPECT_EQ(page.strip(0)->mainInputBox()->count(), 0);
    // Strips made without a processor have no meters, so setConnected below has to cope with null
    // ones.
    EXPECT_EQ(page.strip(0)->mainLevel(), nullptr);
    page.applyOutputMode(4);
    page.setConnected(true);
    // Titles belong to the form and not to a parameter, so output modes still name the strips.
    EXPECT_EQ(page.strip(3)->title(), QStringLiteral("Channel ABCD"));
}

} // namespace
} // namespace zok
