// The processor window's tab bar, power switch and meters title bar, driven as a
// user would and grabbed as they show.
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/ProcessorStatusItem.h"
#include "panels/ProcessorTabBar.h"
#include "testing/GrabbedPixels.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

using namespace zok;

// The column and the curve sit side by side, and the tab bar is given both: it fixes the column's
// width and hides or shows the curve as the current tab changes. Pages go into the stack in the
// order the tabs are added, so a tab's index is also its stack index.
TEST(ProcessorTabs, TheFirstTabStartsCheckedAndOnlyItKeepsTheColumnAtTheTabWidth)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    auto* curve = new QLabel(QStringLiteral("curve"));
    auto* stack = new QStackedWidget;
    ProcessorTabBar* tabs = new ProcessorTabBar(stack, column, curve);
    columnLayout->addWidget(tabs);
    columnLayout->addWidget(stack);
    layout->addWidget(column);
    layout->addWidget(curve);
    for (const char* text : {"Main/EQ", "In/Out", "Routing", "Dante"})
        tabs->addTab(QLatin1String(text), new QLabel(QLatin1String(text)));
    // The size has to come after the addTab calls, because it reaches the buttons that exist at
    // that moment.
    tabs->setTabSize(392, 28);
    window.resize(1000, 400);
    window.show();

    ASSERT_EQ(tabs->tabCount(), 4);
    EXPECT_TRUE(tabs->tabButton(0)->isChecked());
    EXPECT_FALSE(tabs->tabButton(1)->isChecked());
    EXPECT_EQ(stack->currentIndex(), 0);
    // Equal minimum and maximum pin the width: the layout can then neither stretch nor squeeze the
    // column.
    EXPECT_EQ(column->maximumWidth(), 392);
    EXPECT_EQ(column->minimumWidth(), 392);
    EXPECT_TRUE(curve->isVisible());
    EXPECT_EQ(tabs->tabButton(3)->height(), 28);

    tabs->onTabClicked(QStringLiteral("Routing"));
    EXPECT_EQ(stack->currentIndex(), 2);
    EXPECT_TRUE(tabs->tabButton(2)->isChecked());
    EXPECT_FALSE(tabs->tabButton(0)->isChecked());
    // 16777215 is Qt's QWIDGETSIZE_MAX, the maximum of a widget without a limit. The minimum has
    // to drop to 0 as well, or the column would stay at least 392 wide.
    EXPECT_EQ(column->maximumWidth(), 16777215) << "released";
    EXPECT_EQ(column->minimumWidth(), 0) << "and not asking for the widget maximum either";
    EXPECT_FALSE(curve->isVisible());

    tabs->onTabClicked(QStringLiteral("Nowhere"));
    EXPECT_EQ(stack->currentIndex(), 2) << "an unknown text does nothing";

    tabs->onTabClicked(QStringLiteral("Main/EQ"));
    EXPECT_EQ(column->maximumWidth(), 392);
    EXPECT_TRUE(curve->isVisible());

    tabs->clickTab(3);
    EXPECT_EQ(stack->currentIndex(), 3);
    // A tab added after the size was set keeps its natural height until it is set again.
    tabs->addTab(QStringLiteral("Late"), new QLabel);
    EXPECT_NE(tabs->tabButton(4)->maximumHeight(), 28);
    EXPECT_FALSE(tabs->tabButton(4)->isChecked());
}

// The third argument is null here, so there is no widget to hide or show. setTabSize and the tab
// changes must then leave the column's limits alone.
TEST(ProcessorTabs, WithoutAFirstTabWidgetTheColumnIsNeverFixed)
{
    QWidget column;
    auto* stack = new QStackedWidget(&column);
    ProcessorTabBar tabs(stack, &column, nullptr);
    tabs.addTab(QStringLiteral("Main"), new QLabel);
    tabs.addTab(QStringLiteral("Input"), new QLabel);
    tabs.setTabSize(392, 28);
    EXPECT_EQ(column.maximumWidth(), 16777215);
    tabs.onTabClicked(QStringLiteral("Input"));
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_EQ(column.maximumWidth(), 16777215);
}

TEST(ProcessorPowerSwitch, ADisabledButtonShowsOnlyItsImageAndTellsNothing)
{
    const QColor onDisc(145, 210, 145);
    const QColor offDisc(210, 145, 145);
    ProcessorMetersTitleBar bar(nullptr);
    bar.resize(400, 24);
    EXPECT_EQ(bar.powerSwitch(), nullptr);
    // There is no button yet, so the bar has to accept a state while powerSwitch() is still null.
    bar.setPowerOn(true);
    bar.addPowerButton(7);
    PowerButton* power = bar.powerSwitch();
    ASSERT_NE(power, nullptr);
    bar.addPowerButton(9);
    EXPECT_EQ(bar.powerSwitch()->parameterId(), 7) << "the first button stays";
    ASSERT_NE(bar.statusLight(), nullptr);
    auto* layout = static_cast<QBoxLayout*>(bar.layout());
    EXPECT_EQ(layout->itemAt(0)->widget(), power) << "the switch at the left";
    EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), bar.statusLight()) << "the light at the right";

    power->resize(22, 22);
    // The spy has to exist before the state changes, as it counts only what is emitted after its
    // construction.
    QSignalSpy toggled(power, &PowerButton::powerStateToggled);
    EXPECT_FALSE(power->isEnabled());
    // Neither count can be negative, so a sum of 0 means that both colours are absent.
    EXPECT_EQ(pixelsOfColour(power, onDisc) + pixelsOfColour(power, offDisc), 0) << "disabled: no disc";
    bar.setPowerOn(true);
    EXPECT_TRUE(power->isOn()) << "the picture changes";
    EXPECT_EQ(toggled.count(), 0) << "but nothing is told";

    power->setEnabled(true);
    // The state that was set while the button was disabled shows as soon as it is enabled.
    EXPECT_GT(pixelsOfColour(power, onDisc), 20);
    EXPECT_EQ(pixelsOfColour(power, offDisc), 0);
    bar.setPowerOn(false);
    // This is an assertion because the next check reads the first emission, which an empty list
    // does not have.
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.at(0).at(0).toBool());
    EXPECT_GT(pixelsOfColour(power, offDisc), 20);
    bar.setPowerOn(false);
    EXPECT_EQ(toggled.count(), 1) << "an unchanged state tells nothing";

    QSignalSpy clicked(&bar, &ProcessorMetersTitleBar::powerOnClicked);
    power->click();
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
