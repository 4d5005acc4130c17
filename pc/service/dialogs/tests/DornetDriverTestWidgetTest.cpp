// The Dornet driver test as a user runs it, against the device layer's
// product fixture: what it sends is read back from the manager's queue, and
// the loudspeaker's reports are handed to the specifics as they arrive.
#include "service/dialogs/DornetDriverTestWidget.h"
#include "service/dialogs/DiagnosticViewDialog.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "resources/Resources.h"
#include "testing/ShotFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace zok {
namespace {

// Joins the widget to the fixture's device: clicks end up as frames in the queue, and report plays
// the loudspeaker's side. Both directions use the same message id.
class DornetDriverTest : public producttest::ProductFixture<DanteDeviceSpecificsDornetHP>
{
protected:
    void SetUp() override
    {
        ProductFixture::SetUp();
        initSonoplexisResources();
        widget = std::make_unique<DornetDriverTestWidget>(device);
        widget->show();
        // The controls are private to the widget, so they are looked up by object name. The
        // assertion on all four lets the tests use them without checking again.
        run = widget->findChild<QPushButton*>(QStringLiteral("runButton"));
        previous = widget->findChild<QPushButton*>(QStringLiteral("previousButton"));
        next = widget->findChild<QPushButton*>(QStringLiteral("nextButton"));
        label = widget->findChild<QLabel*>(QStringLiteral("driverLabel"));
        ASSERT_TRUE(run && previous && next && label);
    }

    void TearDown() override
    {
        // The widget works on the fixture's device, so it is destroyed before the base class
        // clears that away.
        widget.reset();
        ProductFixture::TearDown();
    }

    // The governor telling which driver plays now.
    void report(int driver) { receive(MANDOLIN_ID_TEST, quint8(++sequence), {130, uint32_t(driver)}, 0); }

    // Needs an enabled Run button, that is, no check under way. The label turns to Starting within
    // the click, before any report has come.
    void startTest()
    {
        QTest::mouseClick(run, Qt::LeftButton);
        ASSERT_EQ(label->text(), QStringLiteral("Starting"));
    }

    std::unique_ptr<DornetDriverTestWidget> widget;
    QPushButton* run = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
    QLabel* label = nullptr;
    // Raised before each report, so the first carries 1. It is cut to eight bits on the way out
    // and wraps to 0 after 255.
    int sequence = 0;
};

TEST_F(DornetDriverTest, RunStartsTheCheckAndStepsGoOutOnTheWire)
{
    // Before a check the label holds a bare 0 and the step buttons are off, so a step cannot be
    // sent without a start.
    EXPECT_EQ(label->text(), QStringLiteral("0"));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(run->text(), QStringLiteral("Run"));
    EXPECT_EQ(previous->text(), QStringLiteral("<< Previous"));
    EXPECT_EQ(next->text(), QStringLiteral("Next >>"));
    saveShot(widget.get(), QStringLiteral("dornet-driver-test"));

    startTest();
    EXPECT_FALSE(run->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    // Waits for the start and the two steps together, so the frames can be compared in the order
    // of the clicks.
    const std::vector<producttest::SentFrame> frames = sentWhenQueued(3);
    ASSERT_EQ(frames.size(), 3u);
    for (const producttest::SentFrame& frame : frames)
        EXPECT_EQ(frame.id, MANDOLIN_ID_TEST);
    // The start is 129 alone. A step adds a second word, 1 for Previous and 2 for Next.
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{129}));
    EXPECT_EQ(frames[1].payload, (std::vector<uint32_t>{129, 1}));
    EXPECT_EQ(frames[2].payload, (std::vector<uint32_t>{129, 2}));
}

TEST_F(DornetDriverTest, ReportedDriversAreNamedAndTheLastEndsTheCheck)
{
    startTest();
    // This model counts six low drivers first and thirty high ones after them. A number above 6 is
    // a high driver less six: 7 gives HF 1, 20 gives HF 14 and 36 gives HF 30.
    const std::pair<int, const char*> shown[] = {{1, "Driver: LF 1"}, {2, "Driver: LF 2"}, {3, "Driver: LF 3"},
                                                 {4, "Driver: LF 4"}, {5, "Driver: LF 5"}, {6, "Driver: LF 6"},
                                                 {7, "Driver: HF 1"}, {20, "Driver: HF 14"}, {36, "Driver: HF 30"}};
    for (const auto& entry : shown) {
        report(entry.first);
        EXPECT_EQ(label->text(), QLatin1String(entry.second)) << entry.first;
    }
    // The last driver plays out before the check counts as finished.
    EXPECT_FALSE(run->isEnabled());
    // A short wait shows that the check does not end together with the last report: the name still
    // stands after 100 ms, and Finished follows later.
    testing::runEventLoopFor(100);
    EXPECT_EQ(label->text(), QStringLiteral("Driver: HF 30"));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return run->isEnabled(); }, 8000));
    EXPECT_EQ(label->text(), QStringLiteral("Finished"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
}

// Whatever number the loudspeaker sends, the label stays a driver's name or
// the check ends soon after.
TEST_F(DornetDriverTest, NumbersOutsideTheDriversEndTheCheckSoon)
{
    // Values on both sides of 1 to 36, with the extremes of int. A negative one travels as an
    // unsigned word, -1 as 0xFFFFFFFF, and has to be recognised again on arrival. Each round runs
    // a whole check, since the next start needs the Run button back.
    for (const int driver : {-1, 37, 1000, std::numeric_limits<int>::min()}) {
        startTest();
        // Puts a known name on the label, so that an unchanged label after the odd number can be
        // told from one rewritten by it.
        report(4);
        report(driver);
        EXPECT_EQ(label->text(), QStringLiteral("Driver: LF 4")) << driver;
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return run->isEnabled(); }, 3000)) << driver;
        EXPECT_EQ(label->text(), QStringLiteral("Finished"));
    }
    // Reports while no check runs change the label but end nothing.
    report(0);
    // Zero is not turned away like the numbers above: it is written out as a low driver.
    EXPECT_EQ(label->text(), QStringLiteral("Driver: LF 0"));
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(DornetDriverTest, TheServiceWindowShowsTheDriverTestOnItsOwnPage)
{
    QWidget* window = DiagnosticViewDialog::openForDanteDevice(device, nullptr, nullptr);
    ASSERT_TRUE(window);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    // The page is found by its title, as its position depends on which other pages the window has.
    // indexOf gives -1 when there is none, which the next assertion catches before the index is
    // used.
    const int page = titles.indexOf(QStringLiteral("Driver Test"));
    ASSERT_GE(page, 0) << titles.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(titles.contains(QStringLiteral("Acoustic Measurements")));
    EXPECT_TRUE(tabs->widget(page)->findChild<DornetDriverTestWidget*>());
    // The sweep's buttons stay in the form, out of sight.
    auto* measure = tabs->widget(page)->findChild<QPushButton*>(QStringLiteral("micSweepPushButton"));
    // The window is not shown in this test, so isVisible would be false for every child. isHidden
    // tells whether the button itself was hidden.
    EXPECT_TRUE(!measure || measure->isHidden());
    // Opened without a parent and not held by the fixture, the window has to be deleted here,
    // while its device still exists.
    delete window;
}

// Uses a device of its own, without queue or link, and calls the widget's slot directly. The
// device is declared before the widget and so outlives it.
TEST(DornetCompactModel, TheQK3ModelHasEightLowAndTwentyFourHighDrivers)
{
    DanteDevice device(QStringLiteral("Dornet-3"), QStringLiteral("Dornet-3"), QStringLiteral("00:1d:c1:00:00:33"));
    DanteVersions versions;
    // The model code must be set before the widget is made, since the driver counts checked below
    // are those of this model.
    versions.modelId = packedAsciiCode(QByteArrayLiteral("QK31"));
    device.setVersions(versions);
    DornetDriverTestWidget widget(&device);
    EXPECT_EQ(widget.lowDriverCount(), 8);
    EXPECT_EQ(widget.highDriverCount(), 24);
    QLabel* label = widget.findChild<QLabel*>(QStringLiteral("driverLabel"));
    // The four calls stand at the edges of the two ranges: 8 is the last low driver, 9 the first
    // high one, 32 is 8 + 24 and so the last, and 33 lies outside and leaves the label as it was.
    widget.OnDriverChanged(8);
    EXPECT_EQ(label->text(), QStringLiteral("Driver: LF 8"));
    widget.OnDriverChanged(9);
    EXPECT_EQ(label->text(), QStringLiteral("Driver: HF 1"));
    widget.OnDriverChanged(32);
    EXPECT_EQ(label->text(), QStringLiteral("Driver: HF 24"));
    widget.OnDriverChanged(33);
    EXPECT_EQ(label->text(), QStringLiteral("Driver: HF 24"));
}

} // namespace
} // namespace zok
