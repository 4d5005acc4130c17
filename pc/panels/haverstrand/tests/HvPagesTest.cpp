/*
 * Drives whole pages by mouse clicks and parameter changes and checks which columns, panels,
 * arrows and equalizer view they show. Tests describe a page's state mainly as the list of its
 * visible column indexes, so one comparison covers both which columns are on show and that no
 * others are. The fixture registers the products first, and each test then builds its own page on
 * an amplifier. A page is shown and waited for before it is clicked, because clicks and sizes
 * depend on a finished layout.
 */
#include "panels/AudioMeterWidget.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvEqualizerView.h"
#include "panels/haverstrand/HvInputAudioWidget.h"
#include "panels/haverstrand/HvOutputWidget.h"
#include "panels/haverstrand/HvTitleWidget.h"
#include "panels/haverstrand/tests/HvPagesFixture.h"
#include "testing/ShotFolder.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>

#include <memory>
#include <vector>

namespace zok::processor_ui {
namespace {

// isVisibleTo() asks whether a column would be visible if the page were, so the result doesn't
// depend on the page being on screen.
std::vector<int> hvShownColumns(const HvPageWidget& page)
{
    std::vector<int> shown;
    for (int i = 0; i < page.columnCount(); ++i)
        if (page.columnAt(i)->isVisibleTo(&page))
            shown.push_back(i);
    return shown;
}

QStringList hvTabTexts(HvPageWidget& page)
{
    QStringList texts;
    for (QAbstractButton* button : page.tabButtons().buttons())
        texts << button->text();
    return texts;
}

QString hvTitleCaption(const HvColumnWidget& column)
{
    return column.title()->findChild<QLabel*>(QStringLiteral("labelChannelTitle"))->text();
}

class HvPages : public testing::HvPagesFixture
{
protected:
    // Without an argument the page is built on the fixture's amplifier. Exposure is an EXPECT, so
    // the page is returned even if the window doesn't appear in time.
    template <class Page>
    std::unique_ptr<Page> shown(HaverstrandProcessor* processor = nullptr)
    {
        auto page = std::make_unique<Page>(processor ? processor : amplifier);
        page->resize(1400, 760);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    // The number is the button's id in the group, which is the id that addTab() returns, counted
    // from 0.
    void clickTab(HvPageWidget& page, int tab) const
    {
        QTest::mouseClick(page.tabButtons().button(tab), Qt::LeftButton);
    }
};

// Four of six columns fit, and the arrows move the view by one column at a time. The first column
// can thus be at most 6 - 4 = 2, and there the Next arrow is disabled.
TEST_F(HvPages, SixZonesPageFourAtATimeAndTheArrowsStopAtTheEnds)
{
    auto page = shown<HvZonePageWidget>();
    ASSERT_EQ(page->columnCount(), 6);
    EXPECT_EQ(hvTabTexts(*page), QStringList({"Source", "Volume", "Restrictions", "Compressor"}));
    ASSERT_TRUE(page->prevButton() && page->nextButton());
    EXPECT_EQ(page->prevButton()->text(), QStringLiteral("Prev"));
    EXPECT_EQ(page->nextButton()->text(), QStringLiteral("Next"));
    EXPECT_FALSE(page->prevButton()->icon().isNull());
    EXPECT_FALSE(page->nextButton()->icon().isNull());
    EXPECT_EQ(page->nextButton()->layoutDirection(), Qt::RightToLeft) << "the icon at the right";
    EXPECT_TRUE(page->nextButton()->isVisible());
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(page->nextButton()->isEnabled());
    EXPECT_FALSE(page->prevButton()->isEnabled());

    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(page->prevButton()->isEnabled());
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_FALSE(page->nextButton()->isEnabled());
    // Even a click that gets through changes nothing: the first column is capped.
    emit page->nextButton()->clicked();
    // The signal is emitted directly because a mouse click on a disabled button has no effect. The
    // limit therefore has to hold in the handler too, not just in the button's state.
    EXPECT_EQ(page->firstColumn(), 2);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{2, 3, 4, 5}));
    QTest::mouseClick(page->prevButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{1, 2, 3, 4}));

    // A tab click starts again at the first column.
    clickTab(*page, 1);
    // The view stood at column 1 before the click.
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1, 2, 3}));
    // Column 4 is out of view at this point but still exists with its title, since paging hides
    // columns without destroying them.
    EXPECT_EQ(hvTitleCaption(*page->columnAt(4)), QStringLiteral("Zone E"));
}

// Uses the bare page class with two columns in a view meant for four, which leaves room to fill
// and no need for arrows.
TEST_F(HvPages, FewColumnsKeepAQuarterOfTheWidthAndTabsAreSegmented)
{
    HvPageWidget page(amplifier);
    page.setColumnsPerView(4);
    const int tabs[] = {page.addTab(QStringLiteral("One"), HvPageWidget::TabFirst),
                        page.addTab(QStringLiteral("Two"), HvPageWidget::TabMiddle),
                        page.addTab(QStringLiteral("Three"), HvPageWidget::TabLast)};
    EXPECT_EQ(tabs[0], 0);
    EXPECT_EQ(tabs[2], 2);
    const struct
    {
        int tab;
        int position;
    } styles[] = {{0, SegmentFirst}, {1, SegmentMiddle}, {2, SegmentLast}};
    for (const auto& style : styles)
        EXPECT_EQ(page.tabButtons().button(style.tab)->styleSheet(), segmentStyleSheet(1, style.position)) << style.tab;
    EXPECT_TRUE(page.tabButtons().button(0)->isChecked());
    EXPECT_EQ(page.tabButtons().button(1)->width(), page.tabButtons().button(0)->width()) << "one width for all";

    for (int i = 0; i < 2; ++i)
        page.addWidgetToColumn(i, new HvSettingsPanel(amplifier, QStringLiteral("Box %1").arg(i)), 0, HvChannelInfo(), 1, true);
    // Columns 0 and 1 exist, so 2 is the next that could be made. Asking for 5 would leave a gap
    // and gives null.
    EXPECT_EQ(page.column(5, HvChannelInfo()), nullptr) << "beyond the next free column";
    page.setCurrentTabId(0);
    page.resize(1000, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(page.spacer());
    // The spacer takes the place of the missing columns: 4 - 2 = 2.
    EXPECT_EQ(page.spacerStretch(), 2);
    EXPECT_EQ(page.prevButton(), nullptr) << "no arrows for two columns";
    const auto* area = static_cast<QHBoxLayout*>(page.columnArea()->layout());
    // The share of one column in four after five spacings are taken off, in whole pixels. With a
    // spacing of 10 and a width of 1000 it would be 950 / 4 = 237.
    const int quarter = (page.width() - 5 * area->spacing()) / 4;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page.columnAt(i)->minimumWidth(), quarter);
        // The quarter is a lower limit. Layout may make a column wider, so the actual width isn't
        // compared exactly.
        EXPECT_GE(page.columnAt(i)->width(), quarter);
    }
    // A tab with no panel in any column shows nothing.
    page.setCurrentTabId(1);
    EXPECT_TRUE(hvShownColumns(page).empty());
}

// The same column objects serve all tabs: a tab click gives them another channel, title and panel.
// Going round the tabs and back to the first shows that nothing of the other tabs sticks.
TEST_F(HvPages, TheInputPageRebindsItsColumnsPerTab)
{
    auto page = shown<HvInputPageWidget>();
    EXPECT_EQ(hvTabTexts(*page), QStringList({"Analog", "SPDIF", "Dante", "Mixer", "Generator"}));
    ASSERT_EQ(page->columnCount(), 6);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(hvTitleCaption(*page->columnAt(0)), QStringLiteral("Analog 1"));
    // Asks relative to the page, so a meter in a hidden title counts as not shown.
    const auto meterShown = [&](int column) { return page->columnAt(column)->title()->meter()->isVisibleTo(page.get()); };
    EXPECT_TRUE(meterShown(0));

    clickTab(*page, 1);
    EXPECT_EQ(hvTitleCaption(*page->columnAt(0)), QStringLiteral("S/PDIF 1"));
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1})) << "two S/PDIF inputs";
    // The first tab's panel stays in the column and is merely hidden, which lets the return to
    // Analog below show it again.
    EXPECT_FALSE(page->columnAt(0)->panels().first()->isVisibleTo(page.get())) << "the analogue panel";
    clickTab(*page, 2);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0}));
    EXPECT_EQ(hvTitleCaption(*page->columnAt(0)), QStringLiteral("Dante 1"));
    clickTab(*page, 3);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1}));
    EXPECT_FALSE(meterShown(0));
    clickTab(*page, 4);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0}));
    EXPECT_EQ(page->columnAt(0)->channel(), HvChannelInfo(HvChannelInfo::Generator, 0));
    EXPECT_FALSE(meterShown(0));
    EXPECT_FALSE(page->nextButton()->isVisible()) << "one column needs no arrows";
    clickTab(*page, 0);
    EXPECT_TRUE(meterShown(0));
    EXPECT_EQ(hvTitleCaption(*page->columnAt(0)), QStringLiteral("Analog 1"));
    EXPECT_TRUE(page->columnAt(0)->panels().first()->isVisibleTo(page.get()));

    // An amplifier without Dante has no Dante tab.
    AmplifierKVQ7111 plain(nullptr);
    // Declared before the page that uses it, so it is destroyed after that page.
    ASSERT_TRUE(plain.dataMap());
    HvInputPageWidget other(&plain);
    EXPECT_EQ(hvTabTexts(other), QStringList({"Analog", "SPDIF", "Mixer", "Generator"}));
}

// Paging counts the columns that can be shown, not their indexes. With column 1 hidden by its
// pair, column 4 moves up to fill the view.
TEST_F(HvPages, AStereoPairHidesItsSecondColumnAndTheRestMoveLeft)
{
    auto page = shown<HvInputPageWidget>();
    parameter("IN-100.STEREO").setBool(true);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 2, 3, 4}));
    // Going to another tab and back binds the columns anew, and the pairing has to survive that.
    clickTab(*page, 3);
    clickTab(*page, 0);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 2, 3, 4}));
    parameter("IN-100.STEREO").setBool(false);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1, 2, 3}));
}

// The number of columns depends on the tab: two, three and then one. With a single column the
// spacer covers the other three quarters.
TEST_F(HvPages, TheSettingsPowerTabShowsOneColumn)
{
    auto page = shown<HvSettingsPageWidget>();
    EXPECT_EQ(hvTabTexts(*page), QStringList({"Information", "GPIO", "Routing", "Network", "Power", "Library"}));
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1}));
    EXPECT_EQ(page->columnAt(0)->panels().size(), 7);
    clickTab(*page, 1);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1, 2}));
    clickTab(*page, 4);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0}));
    EXPECT_EQ(page->spacerStretch(), 3);
}

// Opening the equalizer reduces the page to the column it belongs to. The arrows then change the
// input instead of scrolling the view, and they wrap round at the ends, so neither is disabled.
TEST_F(HvPages, TheEqViewStandsBesideOneColumnAndTheArrowsStepThroughTheInputs)
{
    auto page = shown<HvInputPageWidget>();
    ASSERT_TRUE(page->eqView());
    ASSERT_EQ(page->togglers().size(), 6u);
    // The cast is unchecked and relies on the audio panel being the first in each input column.
    const auto panelOf = [&](int column) { return static_cast<HvInputAudioWidget*>(page->columnAt(column)->panels().first()); };
    QTest::mouseClick(panelOf(3)->showEqButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{3}));
    EXPECT_TRUE(page->eqView()->isVisible());
    EXPECT_EQ(page->eqView()->channel(), HvChannelInfo(HvChannelInfo::Analog, 3));
    EXPECT_TRUE(page->prevButton()->isVisible() && page->prevButton()->isEnabled());
    EXPECT_TRUE(page->nextButton()->isEnabled());
    // The title's arrows are set shown, in a title row that stays hidden.
    EXPECT_FALSE(page->columnAt(3)->title()->findChild<QWidget*>(QStringLiteral("toolButtonNext"))->isHidden());

    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{4}));
    EXPECT_EQ(page->eqView()->channel(), HvChannelInfo(HvChannelInfo::Analog, 4));
    // The open state moves along with the step: the new column's button is checked and the old
    // one's released, so that one input at most appears to have its equalizer open.
    EXPECT_TRUE(panelOf(4)->showEqButton()->isChecked());
    EXPECT_FALSE(panelOf(3)->showEqButton()->isChecked());
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{5}));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0})) << "wraps to the first";
    EXPECT_TRUE(page->eqView()->isVisible());
    // The title's own arrow goes back.
    page->columnAt(0)->title()->findChild<QAbstractButton*>(QStringLiteral("toolButtonPrev"))->click();
    // Wraps the other way as well, from the first input back to the last.
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{5}));

    QTest::mouseClick(panelOf(5)->showEqButton(), Qt::LeftButton);
    EXPECT_FALSE(page->eqView()->isVisible());
    // Closing returns to the normal view from its first column, wherever the equalizer was.
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(page->columnAt(0)->title()->findChild<QWidget*>(QStringLiteral("toolButtonNext"))->isHidden());

    // Leaving the tab with the EQ open closes it first.
    QSignalSpy closed(panelOf(1), &HvInputAudioWidget::showEQClicked);
    // Opening gives the spy its first signal. The tab click has to cause the second, with the
    // argument false, which is why the checks below look at entry 1.
    QTest::mouseClick(panelOf(1)->showEqButton(), Qt::LeftButton);
    clickTab(*page, 1);
    ASSERT_EQ(closed.size(), 2);
    EXPECT_EQ(closed.at(1).at(0).toBool(), false);
    EXPECT_FALSE(page->eqView()->isVisible());
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1}));
}

// Four outputs fill the view exactly and there are no tabs, so arrows are needed just while the
// equalizer is open.
TEST_F(HvPages, TheOutputPageOpensTheEqOfTheOutputWhoseShowWasClicked)
{
    auto page = shown<HvOutputPageWidget>();
    ASSERT_EQ(page->columnCount(), 4);
    EXPECT_TRUE(page->tabButtons().buttons().isEmpty());
    // Null here means that the arrows haven't been made. Opening the equalizer creates them, so
    // after closing it they exist and the last check asks for visibility instead.
    EXPECT_EQ(page->prevButton(), nullptr);
    // value(0) gives null for an empty list, where first() mustn't be called, so a column without
    // panels fails at the ASSERT below.
    auto* panel = qobject_cast<HvOutputWidget*>(page->columnAt(2)->panels().value(0));
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->showEqButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{2}));
    EXPECT_EQ(page->eqView()->channel(), HvChannelInfo::output(2));
    // The spacer gives up its share, leaving the width beside the column to the equalizer view.
    EXPECT_EQ(page->spacerStretch(), 0);
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{3}));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0}));
    EXPECT_EQ(page->eqView()->channel(), HvChannelInfo::output(0));
    QTest::mouseClick(qobject_cast<HvOutputWidget*>(page->columnAt(0)->panels().value(0))->showEqButton(), Qt::LeftButton);
    EXPECT_EQ(hvShownColumns(*page), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(page->prevButton()->isVisible()) << "four outputs fit";
}

// Checks painted pixels instead of properties, since a style sheet can be set and still not show
// the expected colour.
TEST_F(HvPages, AGrabbedFrameShowsTheCheckedTabInTheAccentOnTheDarkGround)
{
    auto page = shown<HvInputPageWidget>();
    clickTab(*page, 1);
    QAbstractButton* checked = page->tabButtons().checkedButton();
    ASSERT_EQ(checked->text(), QStringLiteral("SPDIF"));
    const QImage frame = page->grab().toImage();
    // Near the left edge at half height, to meet the button's fill and not its centred text.
    const QPoint inside = checked->mapTo(page.get(), QPoint(6, checked->height() / 2));
    EXPECT_EQ(frame.pixelColor(inside).rgb(), QColor(166, 25, 46).rgb());
    // Three pixels to the left of the first button and two below its top, which lies on the page's
    // background.
    const QPoint ground = page->tabButtons().button(0)->mapTo(page.get(), QPoint(-3, 2));
    EXPECT_EQ(frame.pixelColor(ground).rgb(), page->palette().color(QPalette::Dark).rgb());
    saveShot(page.get(), QStringLiteral("hv-input-page-spdif"));
}

} // namespace
} // namespace zok::processor_ui
