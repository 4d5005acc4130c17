// The zone page of an amplifier bound to the simulated amplifier, run as a process on
// loopback: opening the page writes nothing, each edit reaches the amplifier as one
// "SET" line, and a limit the amplifier announces pulls the gain with one line.
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvRestrictButton.h"
#include "panels/haverstrand/HvZoneCompressorWidget.h"
#include "panels/haverstrand/HvZoneRestrictionsWidget.h"
#include "panels/haverstrand/HvZoneSourceWidget.h"
#include "panels/haverstrand/HvZoneVolumeWidget.h"
#include "panels/haverstrand/tests/HvZoneFixture.h"
#include "panels/haverstrand/tests/wire/HvWireFixture.h"
#include "ui_HvSourceRoutingWidget.h"
#include "ui_HvZoneCompressorWidget.h"
#include "ui_HvZoneVolumeWidget.h"

#include <QTest>

namespace zok::processor_ui {
namespace {

using testing::hvWireWaitMs;

// Shows the whole zone page and, before a test starts, waits until the amplifier's values have
// settled. A count of sent lines then reflects the test's own edits and not late arrivals.
class HvZoneWire : public testing::HvWireFixture<testing::HvZoneFixture>
{
protected:
    void SetUp() override
    {
        HvZoneFixture::SetUp();
        connectDevice();
        if (HasFatalFailure())
            return;
        page = std::make_unique<HvZonePageWidget>(amplifier.get());
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        attachDevice();
        // Taken before the request, so the wait below can only be met by an answer to this
        // request.
        const int requested = sim.allLines().size();
        map().requestAllValues();
        // A value asked for after all the others comes back after them: once it is
        // in, no value of the page can come late and move a control.
        ASSERT_GE(sim.waitFor(QStringLiteral("tx"), QStringLiteral("*GET OUT-?.NAME"), hvWireWaitMs, requested), 0)
            << sim.printed();
        // This changes the value in the simulator without announcing it, unlike announce().
        // "Ready" can therefore reach the map only as the answer to the GET that follows.
        ASSERT_TRUE(sim.control(QStringLiteral("value OUT-1.NAME \"Ready\"")));
        map().sendText(QStringLiteral("GET OUT-1.NAME\n"));
        ASSERT_TRUE(testing::runEventLoopUntil(
            [&] { return parameter("OUT-1.NAME").value().toString() == QLatin1String("Ready"); }, hvWireWaitMs))
            << sim.printed();
        // The tests start from source 100, which the page shows as Analog 1.
        ASSERT_EQ(parameter("ZONE-A.PRIMARY_SRC").value().toInt(), 100);
    }

    void TearDown() override
    {
        // The page goes first, while the map and its device still exist. The base then detaches
        // and deletes the device.
        page.reset();
        HvWireFixture::TearDown();
    }

    // Gives the first panel of that type in the page's first column, or null if there is none, so
    // callers assert the result before using it.
    template <class Panel>
    Panel* panelOfZoneA() const
    {
        for (HvWidget* panel : page->columnAt(0)->panels())
            if (auto* found = qobject_cast<Panel*>(panel))
                return found;
        return nullptr;
    }

    // A later line shows that everything before it was read.
    void flushed(int from)
    {
        // Each call sends a new gain, -1 first and then -2, so the line of one call can't be
        // mistaken for that of another.
        flushGain -= 1.0f;
        parameter("OUT-1.GAIN").setFloat(flushGain);
        ASSERT_TRUE(received(QStringLiteral("SET OUT-1.GAIN %1").arg(double(flushGain)), from)) << sim.printed();
    }

    std::unique_ptr<HvZonePageWidget> page;
    float flushGain = 0.0f;
};

TEST_F(HvZoneWire, OpeningWritesNothingAndEachEditIsOneSetLine)
{
    // Counting from the simulator's very first line takes in everything sent during SetUp, which
    // is when the page was opened.
    const int opened = 0;
    auto* source = panelOfZoneA<HvZoneSourceWidget>();
    auto* restrictions = panelOfZoneA<HvZoneRestrictionsWidget>();
    auto* volume = panelOfZoneA<HvZoneVolumeWidget>();
    auto* compressor = panelOfZoneA<HvZoneCompressorWidget>();
    ASSERT_TRUE(source && restrictions && volume && compressor);
    const int from = sim.allLines().size();
    flushed(from);
    EXPECT_EQ(count(QStringLiteral("SET ZONE-"), opened), 0) << sim.printed();
    EXPECT_EQ(source->controls().comboBoxPrimaryInput->currentText(), QStringLiteral("Analog 1"));

    Ui::HvSourceRoutingWidget& s = source->controls();
    QTest::mouseClick(s.buttonPriorityPriority, Qt::LeftButton);
    QTest::mouseClick(s.buttonTAHRManual, Qt::LeftButton);
    // The box holds 12.0 and the line carries 0.012, a thousandth of it.
    s.doubleSpinBoxAttack->setValue(12.0);
    HvRestrictButton* second = nullptr;
    // Analog with index 1 is the second analog input, source 101, hence SRC-101 in the expected
    // line.
    for (HvRestrictButton* button : restrictions->buttons())
        if (button->channel() == HvChannelInfo(HvChannelInfo::Analog, 1))
            second = button;
    ASSERT_TRUE(second);
    second->click();
    s.comboBoxPrimaryInput->setCurrentIndex(s.comboBoxPrimaryInput->findText(QStringLiteral("Analog 3")));
    Ui::HvZoneVolumeWidget& v = volume->controls();
    QTest::mouseClick(v.checkBoxGPIO5, Qt::LeftButton);
    // Raising the minimum to -10 also lifts the gain, which was below it. This one edit gives two
    // lines, so the ten edits here make eleven.
    v.doubleSpinBoxMin->setValue(-10.0);
    Ui::HvZoneCompressorWidget& c = compressor->controls();
    QTest::mouseClick(c.buttonEnable, Qt::LeftButton);
    QTest::mouseClick(c.buttonManual, Qt::LeftButton);
    c.doubleSpinBoxRelease->stepUp();

    const char* const lines[] = {"SET ZONE-A.DUCK.MODE OVERRIDE",   "SET ZONE-A.DUCK.AUTO 0",
                                 "SET ZONE-A.DUCK.ATTACK 0.012",    "SET ZONE-A.SRC-101.ENABLED 0",
                                 "SET ZONE-A.PRIMARY_SRC 102",      "SET ZONE-A.GPIO_VC 2",
                                 "SET ZONE-A.GAIN_MIN -10",         "SET ZONE-A.GAIN -10",
                                 "SET ZONE-A.COMPRESSOR.BYPASS 0",  "SET ZONE-A.COMPRESSOR.AUTO 0",
                                 "SET ZONE-A.COMPRESSOR.RELEASE 0.26"};
    // Only the closing line is looked for from here. The edits themselves are still counted from
    // `from`.
    const int edited = sim.allLines().size();
    for (const char* line : lines)
        EXPECT_TRUE(received(QLatin1String(line), from)) << line << sim.printed();
    // All eleven lines have arrived by now, and this later one shows that no repeat is still under
    // way.
    flushed(edited);
    for (const char* line : lines) {
        const QString text = QLatin1String(line);
        // Cuts the value off but keeps the space: "SET ZONE-A.GAIN -10" becomes "SET ZONE-A.GAIN
        // ", which does not match GAIN_MIN. A second line with a different value would be counted
        // too.
        EXPECT_EQ(count(text.left(text.lastIndexOf(QLatin1Char(' ')) + 1), from), 1) << line << sim.printed();
    }
    EXPECT_EQ(count(QStringLiteral("SET ZONE-B"), opened), 0) << sim.printed();
}

TEST_F(HvZoneWire, AnAnnouncedLimitPullsTheGainWithOneLine)
{
    auto* volume = panelOfZoneA<HvZoneVolumeWidget>();
    ASSERT_TRUE(volume);
    const int from = sim.allLines().size();
    announce(QStringLiteral("ZONE-A.GAIN_MIN"), QStringLiteral("-10"));
    ASSERT_TRUE(received(QStringLiteral("SET ZONE-A.GAIN -10"), from)) << sim.printed();
    EXPECT_DOUBLE_EQ(volume->controls().doubleSpinBoxMin->value(), -10.0);
    // The announced minimum also becomes the lowest value the maximum box accepts.
    EXPECT_DOUBLE_EQ(volume->controls().doubleSpinBoxMax->minimum(), -10.0);
    // A maximum above the gain moves nothing.
    announce(QStringLiteral("ZONE-A.GAIN_MAX"), QStringLiteral("-5"));
    // The minimum box's upper bound follows the announced maximum, so it tells when that has
    // arrived.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return volume->controls().doubleSpinBoxMin->maximum() == -5.0; },
                                           hvWireWaitMs))
        << sim.printed();
    flushed(from);
    // The two are "SET ZONE-A.GAIN -10" and "SET OUT-1.GAIN -1".
    EXPECT_EQ(count(QStringLiteral("SET "), from), 2) << "one pull of the gain, then the later line: " << sim.printed();
    // The underscore limits this to the limits themselves, which must not be sent back.
    EXPECT_EQ(count(QStringLiteral("SET ZONE-A.GAIN_"), from), 0) << sim.printed();
}

} // namespace
} // namespace zok::processor_ui
