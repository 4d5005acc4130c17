// The main page's status row on the amplifier of tests/data, without a device.
#include "panels/haverstrand/HvMainStatusWidget.h"
#include "panels/haverstrand/tests/HvMainPageFixture.h"
#include "testing/ShotFolder.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QTest>

namespace zok::processor_ui {
namespace {

// Each test gets a new page with its own status row. Reports go in through the parameters, and the
// tests read back texts, states and grabbed pixels.
class HvMainStatus : public testing::HvMainPageFixture
{
protected:
    void SetUp() override
    {
        HvMainPageFixture::SetUp();
        page.resize(1100, 80);
        // The row is put on the page before the page is shown, because a child added to a visible
        // widget stays hidden until it is shown itself. The page has no layout, so the row is
        // sized by hand.
        row = new HvMainStatusWidget(amplifier.get(), &page);
        row->resize(page.size());
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // The colour a grabbed frame shows at that fraction of the widget.
    static QColor pixel(QWidget* widget, double x, double y)
    {
        // The fractions are applied to the grabbed image's size and not the widget's, so they hold
        // on a scaled screen too. Multiplying by size - 1 keeps 1.0 on the last pixel and inside
        // the image.
        const QImage frame = widget->grab().toImage();
        return frame.pixelColor(int(x * (frame.width() - 1)), int(y * (frame.height() - 1)));
    }

    // A derived fixture's members are destroyed before those of its base, so the page goes while
    // the amplifier the row was built on still exists.
    QWidget page;
    HvMainStatusWidget* row = nullptr;
};

TEST_F(HvMainStatus, TheRowReadsPowerInputOutputLanAndWifiWithTheirIconsAndRoomForTheLongestText)
{
    const QList<HvStatusWidget*> indicators{row->power(), row->input(), row->output(), row->lan(), row->wifi()};
    const QStringList titles{"Power", "Input", "Output", "LAN", "WIFI"};
    int left = -1;
    for (int i = 0; i < indicators.size(); ++i) {
        HvStatusWidget* indicator = indicators.at(i);
        SCOPED_TRACE(titles.at(i).toStdString());
        EXPECT_GT(indicator->x(), left) << "left to right";
        left = indicator->x();
        QStringList texts;
        for (QLabel* label : indicator->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(titles.at(i)));
        // Index 0 is the power indicator, whose icon widget is a button and not a label; it is
        // checked after the loop.
        if (i > 0) {
            auto* icon = qobject_cast<QLabel*>(indicator->iconWidget());
            ASSERT_TRUE(icon);
            EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull()) << "the themed image is carried";
        }
        const QFontMetrics metrics(indicator->valueLabel()->font());
        const int side = int(metrics.height() * HvStatusWidget::iconHeightFactor);
        // The width has to hold the square icon, two gaps and the longest text: an icon of 24, a
        // spacing of 6 and a text of 100 need at least 136.
        EXPECT_GE(indicator->width(), side + 2 * indicator->layout()->spacing()
                                          + metrics.horizontalAdvance(QLatin1String(HvStatusWidget::sizingText)));
        EXPECT_GE(indicator->minimumHeight(), metrics.height());
    }
    EXPECT_EQ(row->power()->iconWidget(), row->power()->button()) << "the button takes the icon's place";
    // The two that remain are the title and the value.
    EXPECT_EQ(row->power()->findChildren<QLabel*>().size(), 2) << "no icon label is left";
    saveShot(&page, QStringLiteral("hv-main-status-row"));
}

TEST_F(HvMainStatus, ThePowerTextIsTheWordUntilTheFirstNoticeAndANonItemKeepsTheDisc)
{
    // Before any notice the label shows the raw word; after one it shows the readable form, as
    // "Standby" for STANDBY below.
    EXPECT_EQ(row->power()->valueLabel()->text(), QStringLiteral("INIT")) << "the current item's word";
    report("SYSTEM.STATUS.STATE", "STANDBY");
    EXPECT_EQ(row->power()->valueLabel()->text(), QStringLiteral("Standby"));
    EXPECT_EQ(row->power()->button()->state, HvPowButt::RedDisc);
    // 6 matches no item of the state list, so the text turns to dashes while the disc stays red
    // from STANDBY.
    parameter("SYSTEM.STATUS.STATE").setInt(6);
    EXPECT_EQ(row->power()->valueLabel()->text(), QStringLiteral("---"));
    EXPECT_EQ(row->power()->button()->state, HvPowButt::RedDisc);
    // Without a device a click asks for nothing and changes nothing.
    QTest::mouseClick(row->power()->button(), Qt::LeftButton);
    report("SYSTEM.STATUS.STATE", "ON");
    QTest::mouseClick(row->power()->button(), Qt::LeftButton);
    EXPECT_EQ(row->power()->button()->state, HvPowButt::GreenDisc);
    EXPECT_TRUE(map().sendQueue().empty());
}

TEST_F(HvMainStatus, TheDiscTakesTheColourOfTheStatesPosition)
{
    // The invalid colour of INIT means that no exact shade is expected, only none of the other
    // three. As INIT comes right after PROTECT, a disc left yellow would fail: a valid state
    // without a colour clears the disc, whereas a value outside the list keeps it.
    const struct
    {
        const char* word;
        QColor disc;
    } cases[] = {{"STANDBY", Qt::red}, {"ON", Qt::green}, {"PROTECT", Qt::yellow}, {"INIT", QColor()}};
    HvPowButt* button = row->power()->button();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        report("SYSTEM.STATUS.STATE", c.word);
        // Inside the disc and clear of the power symbol's ring.
        const QColor shown = pixel(button, 0.22, 0.25);
        if (c.disc.isValid())
            EXPECT_EQ(shown.rgb(), c.disc.rgb());
        else
            EXPECT_TRUE(shown != QColor(Qt::red) && shown != QColor(Qt::green) && shown != QColor(Qt::yellow))
                << shown.name().toStdString();
    }
}

TEST_F(HvMainStatus, AClippingOrFaultySignalColoursItsBoxAndShowsTheWarning)
{
    // Read before any report, this is the plain background that both boxes must return to.
    const QColor palette = row->input()->palette().color(row->input()->backgroundRole());
    // Warning and plain words alternate, so each plain case also proves that the colour and the
    // icon of the case before it are cleared.
    const struct
    {
        const char* word;
        const char* label;
        QColor box;
        bool warning;
    } cases[] = {{"CLIP", "Clip", HvStatusSignalWidget::clipColour(), true},
                 {"SIGNAL", "Signal", palette, false},
                 {"FAULT", "Fault", HvStatusSignalWidget::faultColour(), true},
                 {"NO_SIGNAL", "No Signal", palette, false}};
    // The casts give both boxes their common base type, which a braced list in a range-for needs.
    for (HvStatusSignalWidget* box : {static_cast<HvStatusSignalWidget*>(row->input()),
                                      static_cast<HvStatusSignalWidget*>(row->output())}) {
        const char* name = box == row->input() ? "SYSTEM.STATUS.SIGNAL_IN" : "SYSTEM.STATUS.SIGNAL_OUT";
        ASSERT_TRUE(box->warningIcon());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.word);
            report(name, c.word);
            EXPECT_EQ(box->valueLabel()->text(), QLatin1String(c.label));
            EXPECT_EQ(box->warningIcon()->isVisible(), c.warning);
            EXPECT_EQ(box->boxColor(), c.box);
            // In the box's margin, beside the texts.
            EXPECT_EQ(pixel(box, 0.998, 0.5).rgb(), c.box.rgb());
        }
    }
}

TEST_F(HvMainStatus, TheNetworkIndicatorsShowTheWordAndAnInvalidValueAsDashes)
{
    report("SYSTEM.STATUS.LAN", "CONNECTED");
    // The network indicators show the amplifier's word unchanged, unlike the signal boxes, which
    // turn NO_SIGNAL into "No Signal".
    EXPECT_EQ(row->lan()->valueLabel()->text(), QStringLiteral("CONNECTED"));
    report("SYSTEM.STATUS.WIFI", "ACCESS_POINT");
    EXPECT_EQ(row->wifi()->valueLabel()->text(), QStringLiteral("ACCESS_POINT"));
    for (HvStatusWidget* indicator : {static_cast<HvStatusWidget*>(row->lan()), static_cast<HvStatusWidget*>(row->wifi())}) {
        const QColor before = indicator->boxColor();
        // The notice is delivered straight to the indicator, so the parameter keeps its word and
        // only the handling of an invalid value is tested: dashes for the text, the box colour
        // untouched.
        indicator->valueChanged(indicator->parameter()->id(), QVariant());
        EXPECT_EQ(indicator->valueLabel()->text(), QStringLiteral("---"));
        EXPECT_EQ(indicator->boxColor(), before);
    }
}

} // namespace
} // namespace zok::processor_ui
