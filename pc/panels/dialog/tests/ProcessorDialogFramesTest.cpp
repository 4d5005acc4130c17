// The processor window's frame for each family, driven as a user would: the Tovra
// curve with its toggle, the Quembra and Haverstrand tabs and pages, and the
// channel selection by meter.
#include "core/tests/SettingsFixture.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"
#include "assistant/EqualizerView.h"
#include "gui/Theme.h"
#include "model/Model.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ProcessorTabBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/quembra/SingleChannelWidget.h"
#include "panels/LimiterWidgetTovra.h"
#include "panels/tests/TovraPanelsFixture.h"
#include "testing/ShotFolder.h"

#include <QBoxLayout>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace zok;

// A window without a tab bar gives an empty list, as the loop tests the pointer before each use.
QStringList frameTabTexts(const ProcessorDialog& dialog)
{
    QStringList texts;
    for (int i = 0; dialog.pageButtons() && i < dialog.pageButtons()->tabCount(); ++i)
        texts << dialog.pageButtons()->tabButton(i)->text();
    return texts;
}

// Adds nothing to its base; it gives the suite a name of its own.
class TovraDialogFrame : public zok::testing::TovraPanelProducts
{
};

TEST_F(TovraDialogFrame, TheCurveStandsLeftWithAToggleThatHidesTheControls)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    ProcessorDialog dialog(nullptr, &amplifier);
    dialog.resize(1100, 700);
    dialog.show();
    // isVisible() is true only when the parents are shown too, so the window has to be up before
    // the checks on the areas and the controls.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.pageButtons(), nullptr) << "no tab bar";
    auto* top = dialog.findChild<QWidget*>("widgetTop");
    auto* left = dialog.findChild<QWidget*>("widgetTopLeft");
    auto* controls = dialog.findChild<QWidget*>("widgetTopRight");
    ASSERT_TRUE(top && left && controls && dialog.equalizerView());
    EXPECT_EQ(top->layout()->itemAt(0)->widget(), left) << "the curve at the left";
    EXPECT_TRUE(left->isAncestorOf(dialog.equalizerView()));
    EXPECT_EQ(top->backgroundRole(), QPalette::Dark);
    QToolButton* toggle = dialog.eqToggle();
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_TRUE(toggle->isChecked());
    // The icon follows the state: "forward" while the controls are shown, "back" once they are
    // hidden.
    EXPECT_EQ(toggle->property("iconName").toString(), QStringLiteral("forward"));
    EXPECT_EQ(toggle->width(), toggle->height());
    for (const char* area : {"scrollControls1", "scrollControls3"})
        EXPECT_TRUE(dialog.findChild<QScrollArea*>(area)->isVisible()) << area;
    saveShot(&dialog, QStringLiteral("processor-dialog-tovra"));

    // A real click rather than a call, so the button's own toggling is tested along with what it
    // sets off.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(controls->isVisible()) << "unticked, the controls hide";
    EXPECT_EQ(toggle->property("iconName").toString(), QStringLiteral("back"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_EQ(toggle->property("iconName").toString(), QStringLiteral("forward"));
}

TEST_F(TovraDialogFrame, TheKV72HasNoAmplifierPanel)
{
    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    ProcessorDialog dialog(nullptr, &processor);
    EXPECT_EQ(dialog.ampPanel(), nullptr);
    ASSERT_TRUE(dialog.limiterPanel());
    // Without an amplifier panel the limiter still has its place in the third scroll area.
    EXPECT_TRUE(dialog.findChild<QScrollArea*>("scrollControls3")->isAncestorOf(dialog.limiterPanel()));
}

// selectChannel() takes a number counted from one within its kind, while currentChannel() reports
// the channel counted from zero. Output 2 therefore comes back as output 1.
TEST_F(TovraDialogFrame, SelectChannelCountsTheKindsMetersFromOne)
{
    MeterLayout layout;
    MeterDefinition inputs;
    // Both ends count, so 0 to 3 makes four inputs; with the four outputs the bank has eight
    // meters.
    inputs.input_range = {0, 3};
    MeterDefinition outputs;
    outputs.output_range = {0, 3};
    layout.inputs = {inputs};
    layout.outputs = {outputs};
    // The layout is registered before the amplifier and its window are built, as the window's
    // meter bank is made from it.
    ASSERT_TRUE(zok::testing::addTarixProductFile(QStringLiteral("KVQ7116"), AcousticType::Amplifier,
                                                  zok::testing::tovraPanelsProductPath(), layout));
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    ProcessorDialog dialog(nullptr, &amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    dialog.selectChannel(AudioChannelInfo::output(2));
    // The bank lists the four inputs first, so the second output is at 4 + 1 = 5.
    EXPECT_TRUE(bank->meter(5)->meter()->isSelected()) << "the second output meter";
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::output(1));
    dialog.selectChannel(AudioChannelInfo::output(0));
    // The call is ignored rather than clearing the selection, so the earlier meter stays selected.
    EXPECT_TRUE(bank->meter(5)->meter()->isSelected()) << "index 0 selects none";
    dialog.selectChannel(AudioChannelInfo::output(9));
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::output(1)) << "past the last meter nothing";
    // The highest valid number: input 4 is the last of its kind, at index 3.
    dialog.selectChannel(AudioChannelInfo::input(4));
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::input(3));
}

// Starts and ends with an empty definition library, because the Quembra and Haverstrand tests each
// install a product of their own.
class FamilyDialogFrame : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
    }
    void TearDown() override
    {
        // Windows and widgets waiting in deleteLater() go first, before the definitions are
        // unloaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }

    Model document;
};

TEST_F(FamilyDialogFrame, AQuembraWindowHasItsFourTabsAndTheCurveRightOnTheFirstOnly)
{
    // Installed before the amplifier is made, so that its product definition is there to be found.
    ASSERT_TRUE(quembra_test::installFixtureDefinition());
    auto* amplifier = new AmplifierKVQ7126("KVQ7126", &document);
    document.addProcessor(amplifier);
    ProcessorDialog dialog(nullptr, amplifier);
    dialog.resize(1100, 700);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(frameTabTexts(dialog), QStringList({"Main/EQ", "In/Out", "Routing", "Dante"}));
    ProcessorTabBar* tabs = dialog.pageButtons();
    EXPECT_TRUE(tabs->tabButton(0)->isChecked());
    // The cast gives access to stretch(), which a plain QLayout doesn't have; it relies on the
    // layout being a box layout.
    auto* top = static_cast<QBoxLayout*>(dialog.findChild<QWidget*>("widgetTop")->layout());
    auto* left = dialog.findChild<QWidget*>("widgetTopLeft");
    auto* column = dialog.findChild<QWidget*>("widgetTopRightContainer");
    // Second in the layout, where the Tovra window has the curve first.
    EXPECT_EQ(top->itemAt(1)->widget(), left) << "the curve at the right";
    // One part for the controls against three for the curve, so the curve gets about three
    // quarters of the width they share.
    EXPECT_EQ(top->stretch(0), 1);
    EXPECT_EQ(top->stretch(1), 3);
    EXPECT_TRUE(left->isVisible());
    // The controls are capped in width while they stand beside the curve.
    EXPECT_EQ(column->maximumWidth(), 392);
    EXPECT_EQ(dialog.eqToggle(), nullptr);
    saveShot(&dialog, QStringLiteral("processor-dialog-quembra"));

    // Tabs are addressed by their text, so these strings must match the tab texts checked above.
    dialog.onTabClicked(QStringLiteral("Routing"));
    EXPECT_FALSE(left->isVisible()) << "the curve shows only on the first tab";
    // Qt's QWIDGETSIZE_MAX, meaning no limit: with the curve hidden the page may use the whole
    // width.
    EXPECT_EQ(column->maximumWidth(), 16777215);
    EXPECT_EQ(dialog.findChild<QStackedWidget*>("pageStack")->currentWidget(),
              static_cast<QWidget*>(dialog.channelRoutingPage()));
    dialog.onTabClicked(QStringLiteral("Main/EQ"));
    EXPECT_TRUE(left->isVisible());

    // Channel B has no speaker model: its curve is disabled with the reason over it.
    dialog.selectChannel(AudioChannelInfo::input(2));
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::input(1));
    EXPECT_FALSE(dialog.equalizerView()->isEnabled());
    EXPECT_EQ(dialog.equalizerView()->overlayText(), QStringLiteral("Select a Speaker Model\nto enable channel."));
    // The routing page follows the selection even while another tab is in front.
    EXPECT_TRUE(dialog.channelRoutingPage()->strip(1)->current);
    EXPECT_FALSE(dialog.channelRoutingPage()->strip(0)->current);
    saveShot(&dialog, QStringLiteral("processor-dialog-quembra-no-speaker"));
}

TEST_F(FamilyDialogFrame, AHaverstrandWindowHasItsFivePagesAndNoCurveOrMeters)
{
    auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
    QFile xml(QStringLiteral(HAVERSTRAND_PROJECT_DEFINITION));
    // The file is read only if it opened, as && stops at the first failure.
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly) && file->read(QString::fromUtf8(xml.readAll())));
    zok::testing::installHaverstrandProduct(QStringLiteral("KVQ7111"), file);
    auto* amplifier = new HaverstrandProcessor("KVQ7111", &document);
    document.addProcessor(amplifier);
    ASSERT_TRUE(amplifier->dataMap());
    // Taken from the data map, so the loop below covers the zones the definition really gives.
    const int zones = int(amplifier->dataMap()->zones().size());
    ProcessorDialog dialog(nullptr, amplifier);
    dialog.resize(1100, 700);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(frameTabTexts(dialog), QStringList({"Main", "Input", "Zone", "Output", "Settings"}));
    EXPECT_EQ(dialog.equalizerView(), nullptr);
    // The curve's frame still exists in this window; it is only hidden, while the view inside it
    // was never made.
    EXPECT_FALSE(dialog.findChild<QWidget*>("widgetTopLeft")->isVisible());
    EXPECT_EQ(dialog.meterBank(), nullptr);
    EXPECT_TRUE(dialog.metersTitleBar()) << "the light still shows";
    auto* main = dialog.findChild<processor_ui::HvMainPageWidget*>();
    ASSERT_TRUE(main);
    ASSERT_EQ(zones, 4) << "the demo amplifier's zones";
    // Up to four zones fill two columns of two.
    ASSERT_EQ(main->columnCount(), 2);
    for (int i = 0; i < zones; ++i) {
        auto* zone = main->findChild<processor_ui::HvZoneInfoWidget*>(QStringLiteral("zoneInfo%1").arg(i));
        ASSERT_TRUE(zone) << i;
        // Two zones to a column: zone 2 belongs in column 1 at place 0, zone 3 in column 1 at
        // place 1. A zone missing from its column gives -1, which matches neither place.
        EXPECT_EQ(main->columnAt(i >> 1)->panels().indexOf(zone), i & 1) << i;
    }
    saveShot(&dialog, QStringLiteral("processor-dialog-haverstrand"));
}

} // namespace
