// The Haverstrand main page in the running program: the demo KVQ7113 bound to the
// simulated amplifier, whose window the explorer's "Processing" opens on "Main".
#include "panels/AudioMeterWidget.h"
#include "panels/IdentNum.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvOutputInfoWidget.h"
#include "shell/tests/HvProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

// The tests drive both ends of one connection: announce changes a value on the simulated
// amplifier, and the program's widgets are then polled until they show it. Edits go the other way,
// from a mouse click in the window to a line in the simulator's log.
class HvMainPageInTheProgram : public HvAmplifierInTheProgram
{
protected:
    // The badges and labels after the summary's title.
    static QStringList summaryTexts(const processor_ui::OutputInfoWidget& summary)
    {
        // Counting starts at 1 to pass over the title. Layout items that hold no label, such as
        // spacers, give a null cast and are left out, so the list holds texts alone.
        QStringList texts;
        for (int i = 1; i < summary.layout()->count(); ++i)
            if (auto* label = qobject_cast<QLabel*>(summary.layout()->itemAt(i)->widget()))
                texts << label->text();
        return texts;
    }
    void announce(const QString& name, const QString& value)
    {
        // The value is stored before it is announced, so that the announcement carries the new
        // one. A failed ASSERT leaves only this helper; the test that called it runs on and fails
        // at its next wait.
        ASSERT_TRUE(sim.control(QStringLiteral("value %1 %2").arg(name, value)));
        ASSERT_TRUE(sim.control(QStringLiteral("announce ") + name));
    }
};

// One window serves the whole sequence, so later steps build on earlier ones: the zones are read
// while unpaired, and the stereo pair comes last because it hides a strip.
TEST_F(HvMainPageInTheProgram, ProcessingOpensOnMainWhoseRowFollowsTheAmplifierAndWhoseStripsShowItsZones)
{
    ProcessorDialog* dialog = openFromExplorer();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->resize(1300, 760);
    // The resize takes effect in the layout once its events have run; the geometry compared below
    // would otherwise be out of date.
    QApplication::processEvents();
    auto* main = dialog->findChild<processor_ui::HvMainPageWidget*>();
    ASSERT_TRUE(main && main->isVisible()) << "the window opens on \"Main\"";
    auto* row = main->findChild<processor_ui::HvMainStatusWidget*>();
    ASSERT_TRUE(row && row->isVisible());
    EXPECT_LT(row->geometry().bottom(), main->columnArea()->geometry().top()) << "the row stands above the zones";

    // The amplifier's status as the program fetched it, then as it announces it.
    ASSERT_TRUE(runEventLoopUntil([&] { return row->power()->button()->state == processor_ui::HvPowButt::GreenDisc; },
                                  hvProgramWaitMs))
        << sim.printed();
    announce(QStringLiteral("SYSTEM.STATUS.SIGNAL_IN"), QStringLiteral("CLIP"));
    announce(QStringLiteral("SYSTEM.STATUS.LAN"), QStringLiteral("DISCONNECTED"));
    // The announcements arrive asynchronously, so the warning icon is awaited before the text and
    // colour are read. The LAN value travels in its own announcement and needs its own wait.
    ASSERT_TRUE(runEventLoopUntil([&] { return row->input()->warningIcon()->isVisible(); }, hvProgramWaitMs))
        << sim.printed();
    EXPECT_EQ(row->input()->valueLabel()->text(), QStringLiteral("Clip"));
    EXPECT_EQ(row->input()->boxColor(), processor_ui::HvStatusSignalWidget::clipColour());
    ASSERT_TRUE(runEventLoopUntil([&] { return row->lan()->valueLabel()->text() == QLatin1String("DISCONNECTED"); },
                                  hvProgramWaitMs));

    // The zones: names, primary inputs, meters, and the outputs each feeds. Output 1
    // runs in a mode that joins it with output 2.
    QList<processor_ui::HvZoneInfoWidget*> strips;
    for (int i = 0; i < 4; ++i) {
        // The strip is appended even when it is not found, so the check on the next line sees the
        // null pointer and stops the test before the list is used by index.
        strips << main->findChild<processor_ui::HvZoneInfoWidget*>(QStringLiteral("zoneInfo%1").arg(i));
        ASSERT_TRUE(strips.last() && strips.last()->isVisible()) << i;
    }
    EXPECT_EQ(strips.at(0)->nameLabel()->text(), QStringLiteral("Zone A"));
    EXPECT_EQ(strips.at(1)->nameLabel()->text(), QStringLiteral("Zone B"));
    EXPECT_EQ(strips.at(0)->sourceLabel()->text(), QStringLiteral("Analog 1"));
    EXPECT_EQ(strips.at(1)->sourceLabel()->text(), QStringLiteral("Analog 2"));
    // Zone A's one badge covers the joined outputs 1 and 2, which leaves none for zone B; the
    // third and fourth zones feed outputs 3 and 4.
    EXPECT_EQ(summaryTexts(*strips.at(0)->outputSummary()), QStringList{"1+2"});
    EXPECT_EQ(summaryTexts(*strips.at(1)->outputSummary()), QStringList{"Unused"});
    EXPECT_EQ(summaryTexts(*strips.at(2)->outputSummary()), QStringList{"3"});
    EXPECT_EQ(summaryTexts(*strips.at(3)->outputSummary()), QStringList{"4"});
    // Whatever level the bar has now is the reference. Any later difference, up or down, proves
    // that meter data arrives, so no particular level is expected.
    const double initial = strips.at(0)->meter()->level();
    ASSERT_TRUE(runEventLoopUntil([&] { return strips.at(0)->meter()->level() != initial; }, hvProgramWaitMs))
        << "the amplifier's meter lines move zone A's bar";
    saveShot(dialog, QStringLiteral("hv-main-page"));

    // The power button switches a standing-by amplifier on; the disc follows its report.
    announce(QStringLiteral("SYSTEM.STATUS.STATE"), QStringLiteral("STANDBY"));
    ASSERT_TRUE(runEventLoopUntil([&] { return row->power()->button()->state == processor_ui::HvPowButt::RedDisc; },
                                  hvProgramWaitMs));
    // The log's present length marks where to start searching, so a POWER_ON received earlier
    // cannot satisfy the wait.
    const int from = sim.allLines().size();
    QTest::mouseClick(row->power()->button(), Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("POWER_ON"), hvProgramWaitMs, from), 0) << sim.printed();
    // The click alone proves just the command. The green disc is awaited separately because it
    // comes with the state that the amplifier reports back.
    ASSERT_TRUE(runEventLoopUntil([&] { return row->power()->button()->state == processor_ui::HvPowButt::GreenDisc; },
                                  hvProgramWaitMs));
    EXPECT_EQ(row->power()->valueLabel()->text(), QStringLiteral("On"));

    // A stereo pair from the amplifier hides zone B's strip.
    announce(QStringLiteral("ZONE-A.STEREO"), QStringLiteral("1"));
    // isHidden tells that the strip itself was hidden, whereas isVisible would also be false if
    // merely a parent were hidden.
    ASSERT_TRUE(runEventLoopUntil([&] { return strips.at(1)->isHidden(); }, hvProgramWaitMs)) << sim.printed();
    EXPECT_EQ(strips.at(0)->badge()->text(), QStringLiteral("A+B"));
    QApplication::processEvents();
    saveShot(dialog, QStringLiteral("hv-main-page-stereo"));
}

} // namespace
