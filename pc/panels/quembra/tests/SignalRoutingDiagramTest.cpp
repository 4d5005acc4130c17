// The signal routing diagram over the fixture amplifier's parameters: which blocks
// it shows, how it labels them, when it lays itself out and how it paints.
#include "panels/quembra/SRItems.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/TinyMeter.h"

#include "QuembraPanelsFixture.h"
#include "testing/ShotFolder.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

namespace zok {
namespace {

using namespace processor_ui;
using quembra_panels_test::QuembraPanels;

// Adds helpers that bring a diagram into a given backup mode and routed signal without waiting for
// its delayed layout.
class SignalRoutingDiagramPanel : public QuembraPanels
{
protected:
    // The backup mode as the device reported it, unclamped.
    void receiveBackupMode(int channel, int mode)
    {
        QuembraPayload* payload = map().findPayload(QStringLiteral("ampli/%1/bkp_sett").arg(channel));
        ASSERT_TRUE(payload);
        // The payload's current bytes are taken and only the first, which holds the mode, is
        // replaced, so the other members keep their values when the block is received again.
        QByteArray bytes = payload->toByteArray();
        bytes[0] = char(mode);
        payload->receive(bytes);
    }
    // Modes 0 to 4 go through the parameter; others, such as 7, are fed in as received bytes. The
    // closing check runs without an event loop in between, so the diagram has to follow the change
    // at once. It must therefore be built on the fixture's amplifier before this is called.
    void setBackupMode(SignalRoutingDiagram& diagram, int mode)
    {
        const int channel = diagram.currentChannel().index();
        if (mode >= 0 && mode <= 4)
            member(QStringLiteral("ampli/%1/bkp_sett/mode").arg(channel)).setValue(mode);
        else
            receiveBackupMode(channel, mode);
        ASSERT_EQ(diagram.backupModeValue(), mode);
    }
    // The signal is stored first, then the blocks are refreshed from it, then they are laid out.
    // Calling adjust() directly spares the test the wait for the timer.
    static void route(SignalRoutingDiagram& diagram, int routed)
    {
        diagram.setRoutedSignal(routed);
        diagram.refresh();
        diagram.adjust();
    }
    static bool hasDashedLine(const DiagramBlock& block)
    {
        for (const auto& line : block.lines)
            if (line->dashed)
                return true;
        return false;
    }
};

TEST_F(SignalRoutingDiagramPanel, BlocksFollowTheBackupModeAndTheRoutedSignal)
{
    build();
    // Input values count from 0 through the analog, digital and network inputs in turn: 1 is A2, 5
    // is D2 and 9 is N2, as the labels checked further down show.
    member("ampli/routing_mtx/main_input_ChA").setValue(1);
    member("ampli/routing_mtx/backup_input_ChA").setValue(5);
    member("ampli/routing_mtx/priority_input").setValue(9);
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(0), true, true);
    diagram.resize(600, 400);
    const struct
    {
        // The backup mode. It decides the box label unless the routed signal overrides it, and 7,
        // which no box belongs to, hides the box.
        int m;
        // The routed signal. 3 replaces the blocks with the generator and 4 shows the priority
        // input, whatever label the mode would give. 0, 1 and 2 make main, backup or both active;
        // with 9 neither is active, though mode 2 still shows both.
        int r;
        const char* mode; // null: hidden
        const char* aux;  // null: hidden
        // Shown and active are separate states: in the row with mode 0 and signal 2 the backup is
        // active yet hidden.
        bool mainShown, mainActive, backupShown, backupActive, mainGain;
    } rows[] = {
        {0, 3, "Sine", "Signal Gen", false, false, false, false, false},
        {2, 4, "Priority", nullptr, true, true, false, false, false},
        {3, -1, "Auto", "Pilot", true, false, true, false, true},
        {4, -1, "Auto", "AES", true, false, true, false, true},
        {7, -1, nullptr, nullptr, true, false, true, false, true},
        {0, -1, "Main", nullptr, true, true, false, false, true},
        {1, -1, "Backup", nullptr, false, false, true, true, false},
        {2, -1, "Mix", nullptr, true, true, true, true, true},
        {2, 1, "Mix", nullptr, true, false, true, true, true},
        {0, 2, "Main", nullptr, true, true, false, true, true},
        {2, 9, "Mix", nullptr, true, false, true, false, false},
    };
    for (const auto& row : rows) {
        // Mode and signal are both set again for each row, so no row depends on the one before it.
        setBackupMode(diagram, row.m);
        route(diagram, row.r);
        const std::string at = "m " + std::to_string(row.m) + " r " + std::to_string(row.r);
        EXPECT_EQ(diagram.mode().shown(), row.mode != nullptr) << at;
        // A null label can't be compared, and the label of a hidden box is left open.
        if (row.mode) {
            EXPECT_EQ(diagram.mode().label, QLatin1String(row.mode)) << at;
        }
        EXPECT_EQ(diagram.aux().shown(), row.aux != nullptr) << at;
        if (row.aux) {
            EXPECT_EQ(diagram.aux().label, QLatin1String(row.aux)) << at;
        }
        EXPECT_EQ(diagram.main().visible, row.mainShown) << at;
        EXPECT_EQ(diagram.main().active, row.mainActive) << at;
        EXPECT_EQ(diagram.backup().visible, row.backupShown) << at;
        EXPECT_EQ(diagram.backup().active, row.backupActive) << at;
        // The diagram has not been shown, so isVisible() would be false for its children in any
        // case; isHidden() tells whether the item itself was hidden.
        EXPECT_EQ(!diagram.mainInputGain()->isHidden(), row.mainGain) << at;
        EXPECT_TRUE(diagram.dsp().visible) << at;
        EXPECT_FALSE(diagram.dsp().active) << at;
    }

    // The loop ended with mode 2, so the pilot case has to be set up again.
    setBackupMode(diagram, 3);
    route(diagram, -1);
    EXPECT_TRUE(hasDashedLine(diagram.aux())) << "the pilot tone joins the box dashed";
    EXPECT_EQ(diagram.main().label, QStringLiteral("A2"));
    EXPECT_EQ(diagram.backup().label, QStringLiteral("D2"));
    EXPECT_EQ(diagram.mainHeading()->inputName, QStringLiteral("A2"));

    // The priority input runs straight into the box.
    route(diagram, 4);
    EXPECT_EQ(diagram.priorityLabel(), QStringLiteral("N2"));
    // The count is asserted first because front() on an empty list is undefined. Equal y values
    // below mean that the line is horizontal.
    ASSERT_EQ(diagram.main().lines.size(), 1u);
    const DiagramLine& line = *diagram.main().lines.front();
    EXPECT_EQ(line.y1, line.y2);
    EXPECT_EQ(line.x2, diagram.mode().rect.left());

    // The generator's type changes the box only while it is routed.
    route(diagram, 3);
    // While 3 is routed a new type reaches the label at once, without a refresh: 1 reads Pink and
    // 0 reads Sine.
    member("ampli/signal_gen/signal_type").setValue(1);
    EXPECT_EQ(diagram.mode().label, QStringLiteral("Pink"));
    route(diagram, 0);
    // With 0 routed the box keeps the label of mode 3. The type is remembered, and routing 3 again
    // brings up Sine.
    member("ampli/signal_gen/signal_type").setValue(0);
    EXPECT_EQ(diagram.mode().label, QStringLiteral("Auto")) << "only stored";
    route(diagram, 3);
    EXPECT_EQ(diagram.mode().label, QStringLiteral("Sine"));
}

TEST_F(SignalRoutingDiagramPanel, MetersShowOnlyForVisibleBlocksOfALiveDevice)
{
    build();
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(1), true, true);
    // Mode 0 shows main alone, so activating the meters below must leave the backup's meter hidden
    // and inactive.
    setBackupMode(diagram, 0);
    diagram.setMetersActive(true);
    ASSERT_TRUE(diagram.main().meter && diagram.backup().meter && diagram.aux().meter);
    EXPECT_FALSE(diagram.main().meter->isHidden());
    EXPECT_TRUE(diagram.main().meter->isActive());
    EXPECT_TRUE(diagram.backup().meter->isHidden());
    EXPECT_FALSE(diagram.backup().meter->isActive());
    // Channel B's entries of the status group.
    EXPECT_EQ(diagram.main().meter->meterIndex(),
              map().findParameter("status/ampli/base/main_input_ChB_meter")->indexInPayload());
    EXPECT_EQ(diagram.aux().meter->meterIndex(), 3);
    // A level other than the resting -60, so that the reset checked at the end can be told from a
    // meter that was never fed.
    diagram.main().meter->setValue(-10.0);
    diagram.resize(640, 420);
    diagram.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&diagram));
    setBackupMode(diagram, 3);
    route(diagram, 0);
    // In the large form the backup block must end above its heading, or the two would overlap.
    EXPECT_LT(diagram.backup().rect.bottom(), diagram.backupHeading()->y());
    saveShot(&diagram, QStringLiteral("quembra-routing-diagram-large"));
    // Switching the meters off resets their level as well as hiding them.
    diagram.setMetersActive(false);
    EXPECT_EQ(diagram.main().meter->level(), -60.0);
    EXPECT_TRUE(diagram.main().meter->isHidden());
}

TEST_F(SignalRoutingDiagramPanel, DspBlockTakesTheChannelLabel)
{
    build();
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(2), false, false);
    EXPECT_EQ(diagram.dsp().label, QStringLiteral("DSP C"));
    EXPECT_FALSE(diagram.hasDspHeading());
    diagram.setDspName(QStringLiteral("AB"));
    EXPECT_EQ(diagram.dsp().label, QStringLiteral("AB"));
    EXPECT_TRUE(diagram.hasDspHeading());
    // Output mode 4 joins all four channels, so its label replaces the name set by hand.
    member(QLatin1String(QuembraDataMap::outputModePath)).setValue(4);
    EXPECT_EQ(diagram.dsp().label, QStringLiteral("ABCD"));
    // Mode 2 labels channel C with its pair CD, but leaves A on its own, as the switch to input(0)
    // below shows with DSP A.
    member(QLatin1String(QuembraDataMap::outputModePath)).setValue(2);
    EXPECT_EQ(diagram.dsp().label, QStringLiteral("CD"));
    diagram.setChannel(AudioChannelInfo::input(0));
    EXPECT_EQ(diagram.dsp().label, QStringLiteral("DSP A"));
}

TEST_F(SignalRoutingDiagramPanel, NoticesWithinOnePassGiveOneLayoutTenMillisecondsLater)
{
    build();
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(0), true, false);
    diagram.resize(500, 300);
    // Construction and resizing may have requested a layout of their own; it has to be finished
    // before the count is taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !diagram.isAdjustPending(); }, 2000));
    const int before = diagram.adjustCount();
    QElapsedTimer clock;
    clock.start();
    // Five changes with no event loop between them. The timer can't fire here, so a layout is
    // pending while the count stays unchanged.
    member("ampli/0/bkp_sett/mode").setValue(2);
    member("ampli/routing_mtx/main_input_ChA").setValue(3);
    member("ampli/routing_mtx/backup_input_ChA").setValue(4);
    member("ampli/0/bkp_sett/mode").setValue(3);
    member(QLatin1String(QuembraDataMap::outputModePath)).setValue(1);
    EXPECT_TRUE(diagram.isAdjustPending());
    EXPECT_EQ(diagram.adjustCount(), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return diagram.adjustCount() > before; }, 2000));
    EXPECT_GE(clock.elapsed(), 9) << "Qt's coarse timer may fire up to 5 % early";
    // Waits well beyond a second 10 ms period, so an extra layout would show up in the count.
    QTest::qWait(60);
    EXPECT_EQ(diagram.adjustCount(), before + 1);
    // The single layout works from the last values: mode 3 wins over the earlier 2, and output
    // mode 1 pairs A with B.
    EXPECT_EQ(diagram.aux().label, QStringLiteral("Pilot"));
    EXPECT_EQ(diagram.dsp().label, QStringLiteral("AB"));
}

TEST_F(SignalRoutingDiagramPanel, DeviceLabelsNameTheInputsInTheTitles)
{
    build();
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(0), false, false);
    // Label names count from 1 while routing values count from 0, so input value 0 is A1 and takes
    // its name from analog_input#1.
    member("ampli/dev_labels/analog_input#1_name").setValue(QStringLiteral("Desk L"));
    EXPECT_EQ(diagram.mainHeading()->subtitleText(), QStringLiteral("A1 - Desk L"));
    member("ampli/dev_labels/dante_input#3_name").setValue(QStringLiteral("Stage"));
    // Value 7 is D4, the fourth digital input. The name given to the third network input must not
    // turn up here.
    member("ampli/routing_mtx/backup_input_ChA").setValue(7);
    EXPECT_EQ(diagram.backupHeading()->labelText, QString()) << "D4 has no label yet";
    // The input is already routed, so the title has to pick up a label that arrives later.
    member("ampli/dev_labels/digital_input#4_name").setValue(QStringLiteral("AES Desk"));
    EXPECT_EQ(diagram.backupHeading()->subtitleText(), QStringLiteral("D4 - AES Desk"));
}

// A definition without the priority input and with labels for the analog inputs only.
QString diagramSparseDefinition()
{
    // Each listed element is cut from its opening tag to the end of its own closing mark; the 2
    // covers the two characters of that mark. With the tag at 100 and the mark at 150, 52
    // characters go. A name that isn't found is skipped, since remove() would count a negative
    // position from the end.
    QString text = quembra_panels_test::fixtureText();
    for (const char* gone : {"priority_input", "digital_input#[1-4]_name", "dante_input#[1-8]_name", "Ch[A-D]_zone_name"}) {
        const int at = text.indexOf(QStringLiteral("<Param name=\"%1\"").arg(QLatin1String(gone)));
        if (at >= 0)
            text.remove(at, text.indexOf(QLatin1String("/>"), at) + 2 - at);
    }
    return text;
}

TEST_F(SignalRoutingDiagramPanel, AShortLabelsPayloadAndAMissingKeyLeaveWhatIsShown)
{
    build(diagramSparseDefinition());
    // Confirms that the cut took effect; with the full set of labels the test would prove nothing
    // about a short payload.
    ASSERT_EQ(map().findPayload(QStringLiteral("ampli/dev_labels"))->members().size(), 5u);
    // Set before the diagram exists, so the constructor has to read labels that are already there.
    member("ampli/dev_labels/analog_input#1_name").setValue(QStringLiteral("Desk L"));
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(0), false, false);
    EXPECT_EQ(diagram.mainHeading()->subtitleText(), QStringLiteral("A1 - Desk L"));
    // Value 4 is D1, which has no label in this definition, so the title's label text stays as it
    // was.
    member("ampli/routing_mtx/main_input_ChA").setValue(4);
    EXPECT_EQ(diagram.mainHeading()->labelText, QStringLiteral("Desk L")) << "D1 lies past the labels";
    // The definition has no priority input now, so the diagram falls back to the placeholder
    // label.
    route(diagram, 4);
    EXPECT_EQ(diagram.priorityLabel(), QStringLiteral("--"));
}

TEST_F(SignalRoutingDiagramPanel, NoDataMapDrawsTitlesAndUnboundInputs)
{
    build();
    // Without an amplifier there is no data map, so refresh, layout and painting all have to cope
    // with no parameters at all.
    SignalRoutingDiagram bare(nullptr, AudioChannelInfo::input(1), false, false);
    bare.refresh();
    EXPECT_EQ(bare.dsp().label, QString());
    EXPECT_TRUE(bare.main().visible);
    EXPECT_EQ(bare.main().label, QStringLiteral("--"));
    EXPECT_EQ(bare.backup().label, QStringLiteral("--"));
    EXPECT_FALSE(bare.mode().visible) << "the start mode -1 has no box";
    bare.resize(190, 200);
    bare.adjust();
    EXPECT_FALSE(bare.grab().isNull());
}

// Adds pixel checks, for colours that the diagram chooses by the brightness of its background.
class SignalRoutingDiagramPaint : public SignalRoutingDiagramPanel
{
protected:
    // The window colour is set before adjust() and the grab, so layout and painting both see the
    // new ground.
    static QImage paintedOn(SignalRoutingDiagram& diagram, const QColor& ground)
    {
        QPalette palette = diagram.palette();
        palette.setColor(QPalette::Window, ground);
        diagram.setPalette(palette);
        diagram.adjust();
        return diagram.grab().toImage();
    }
    // Only exact matches count, so blended edge pixels are left out; callers therefore compare
    // against a small minimum and not an exact number.
    static int countColour(const QImage& image, const QColor& colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }
};

TEST_F(SignalRoutingDiagramPaint, ActivePenAndGeneratorTintsFollowTheGround)
{
    build();
    // A fixed DPI, set before the diagram is built, keeps its geometry independent of the machine;
    // the fixture restores the old value.
    screenLogicalDpi = 96;
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(0), false, false);
    diagram.resize(190, 220);
    setBackupMode(diagram, 0);
    diagram.setMetersActive(true);
    route(diagram, 0);
    // The active pen is the lighter red on a dark ground of 40 and the darker red on a light one
    // of 200. Each is looked for on its own ground, and the lighter one must be absent from the
    // other.
    EXPECT_GT(countColour(paintedOn(diagram, QColor(40, 40, 40)), QColor(218, 66, 66)), 20);
    EXPECT_EQ(countColour(paintedOn(diagram, QColor(200, 200, 200)), QColor(218, 66, 66)), 0);
    EXPECT_GT(countColour(paintedOn(diagram, QColor(200, 200, 200)), QColor(160, 48, 48)), 20);
    // The active colour needs running meters: the same route on the same dark ground now shows
    // none of it.
    diagram.setMetersActive(false);
    EXPECT_EQ(countColour(paintedOn(diagram, QColor(40, 40, 40)), QColor(218, 66, 66)), 0) << "no meters, plain pen";

    route(diagram, 3);
    const struct
    {
        int red;
        unsigned type;
        // The box tints the ground by factors. For 120, 120 * 1.041667 gives 125 and 120 * 0.8
        // gives 96, so type 0 is (125, 125, 96) and type 1 is (125, 96, 120). For 250 the first
        // product is 260 and is capped at 255.
        QColor box;
    } rows[] = {
        {120, 0, QColor(int(120 * 1.041667), int(120 * 1.041667), int(120 * 0.8))},
        {120, 1, QColor(int(120 * 1.041667), int(120 * 0.8), 120)},
        {250, 0, QColor(255, 255, 200)},
        {250, 1, QColor(255, 200, 250)},
    };
    for (const auto& row : rows) {
        member("ampli/signal_gen/signal_type").setValue(row.type);
        const QImage image = paintedOn(diagram, QColor(row.red, row.red, row.red));
        const QRect box = diagram.mode().rect;
        // Three pixels in from the corner the sample lies inside the box, past its outline.
        EXPECT_EQ(image.pixelColor(box.left() + 3, box.top() + 3), row.box) << row.red << " " << row.type;
    }
}

TEST_F(SignalRoutingDiagramPaint, TheLargeFormNamesTheMeterScaleOnlyWithMeters)
{
    build();
    SignalRoutingDiagram diagram(amplifier, AudioChannelInfo::input(0), true, true);
    diagram.resize(500, 420);
    route(diagram, 3);
    const QColor ground(220, 220, 220);
    // Counts pixels that differ from the ground in twelve rows just under the main heading, where
    // the scale is written. A heading ending at 40 gives rows 44 to 55. The ground passed to
    // paintedOn() must be this same colour, or every pixel would count.
    auto inkInBand = [&](const QImage& image) {
        const int top = int(diagram.mainHeading()->geometry().bottom() * 1.1);
        int ink = 0;
        for (int y = top; y < top + 12; ++y)
            for (int x = 100; x < 400; ++x)
                ink += image.pixelColor(x, y) != ground;
        return ink;
    };
    // The band has to be blank first, so that the ink found after activation can only come from
    // the meters being on.
    EXPECT_EQ(inkInBand(paintedOn(diagram, ground)), 0);
    diagram.setMetersActive(true);
    EXPECT_GT(inkInBand(paintedOn(diagram, ground)), 10);
}

} // namespace
} // namespace zok
