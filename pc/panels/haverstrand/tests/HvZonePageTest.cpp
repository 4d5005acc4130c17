// The zone page builds the four panels of every zone and links each zone's source
// list to that zone's restrictions.
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvRestrictButton.h"
#include "panels/haverstrand/HvZoneCompressorWidget.h"
#include "panels/haverstrand/HvZoneRestrictionsWidget.h"
#include "panels/haverstrand/HvZoneSourceWidget.h"
#include "panels/haverstrand/HvZoneVolumeWidget.h"
#include "panels/haverstrand/tests/HvZoneFixture.h"
#include "ui_HvSourceRoutingWidget.h"

#include <QAbstractButton>
#include <QTest>

namespace zok::processor_ui {
namespace {

// Opens the whole zone page on an amplifier with two zones, clicks its tabs and checks which panel
// each zone's column shows. shownPanel picks the visible panel of a column and casts it to the
// expected type, so a null result means that no panel is visible or that it is of another type.
// The second test forbids an input on zone A's restrictions tab and then reads the source lists on
// another tab, which covers the link between panels that are not shown together.
class HvZonePage : public testing::HvZoneFixture
{
protected:
    template <class Panel>
    static Panel* shownPanel(const HvColumnWidget& column)
    {
        Panel* found = nullptr;
        for (HvWidget* panel : column.panels()) {
            if (!panel->isVisible())
                continue;
            // A second visible panel is reported as a failure, but the loop goes on and the later
            // one is returned.
            EXPECT_EQ(found, nullptr) << "one panel a tab";
            found = qobject_cast<Panel*>(panel);
        }
        return found;
    }
};

TEST_F(HvZonePage, EachTabShowsItsPanelInEveryZoneColumn)
{
    HvZonePageWidget page(amplifier.get());
    page.resize(1200, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(page.columnCount(), 2);
    const QList<QAbstractButton*> tabs = page.tabButtons().buttons();
    ASSERT_EQ(tabs.size(), 4);
    for (int z = 0; z < 2; ++z)
        EXPECT_EQ(page.columnAt(z)->panels().size(), 4);

    // The pointer passed as kind is null and is not read; its type alone selects the Panel to look
    // for.
    const auto check = [&](int tab, auto* kind, const char* name) {
        using Panel = std::remove_pointer_t<decltype(kind)>;
        QTest::mouseClick(tabs.at(tab), Qt::LeftButton);
        for (int z = 0; z < 2; ++z) {
            Panel* panel = shownPanel<Panel>(*page.columnAt(z));
            // A failed ASSERT leaves just the lambda, so the checks of the other tabs still run.
            ASSERT_TRUE(panel) << name << " in zone " << z;
            EXPECT_EQ(panel->channel(), HvChannelInfo::zone(z));
        }
    };
    check(1, static_cast<HvZoneVolumeWidget*>(nullptr), "Volume");
    check(2, static_cast<HvZoneRestrictionsWidget*>(nullptr), "Restrictions");
    check(3, static_cast<HvZoneCompressorWidget*>(nullptr), "Compressor");
    // Another tab is showing by now, so the click on tab 0 has to switch the panels back.
    check(0, static_cast<HvZoneSourceWidget*>(nullptr), "Source");
}

TEST_F(HvZonePage, ARestrictionChangesTheSourceListOfItsOwnZoneOnly)
{
    HvZonePageWidget page(amplifier.get());
    page.resize(1200, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QList<QAbstractButton*> tabs = page.tabButtons().buttons();
    // The tab must be opened first, because shownPanel looks at visible panels and the button has
    // to be on screen to be clicked.
    QTest::mouseClick(tabs.at(2), Qt::LeftButton);
    auto* restrictionsA = shownPanel<HvZoneRestrictionsWidget>(*page.columnAt(0));
    ASSERT_TRUE(restrictionsA);
    // The index counts from zero: index 2 is the input listed as "Analog 3" and numbered 102 in
    // the parameter names.
    HvRestrictButton* third = nullptr;
    for (HvRestrictButton* button : restrictionsA->buttons())
        if (button->channel() == HvChannelInfo(HvChannelInfo::Analog, 2))
            third = button;
    ASSERT_TRUE(third && third->isVisible());
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_FALSE(parameter("ZONE-A.SRC-102.ENABLED").value().toBool());

    QTest::mouseClick(tabs.at(0), Qt::LeftButton);
    auto* sourceA = shownPanel<HvZoneSourceWidget>(*page.columnAt(0));
    auto* sourceB = shownPanel<HvZoneSourceWidget>(*page.columnAt(1));
    ASSERT_TRUE(sourceA && sourceB);
    // findText gives -1 for a text that is not listed. Entry 0 is "Off", so a real input in zone
    // B's list has an index above 0.
    EXPECT_EQ(sourceA->controls().comboBoxPrimaryInput->findText(QStringLiteral("Analog 3")), -1);
    EXPECT_GT(sourceB->controls().comboBoxPrimaryInput->findText(QStringLiteral("Analog 3")), 0);
    // Zone B's own switch for the same input must be untouched by the click in zone A.
    EXPECT_TRUE(parameter("ZONE-B.SRC-102.ENABLED").value().toBool());
}

} // namespace
} // namespace zok::processor_ui
