// The Haverstrand input page's "Mixer", "Generator" and "Dante" tabs in the running
// program: the demo KVQ7113 bound to the simulated amplifier, whose Dante module and a
// rack with transmit channels are peers on a simulated Dante hub in the test process;
// the explorer's "Processing" opens the window.
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/tests/HubFixture.h"
#include "devices/dante/tests/manager/ManagerFixture.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/SynchroMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/AudioMeterWidget.h"
#include "panels/CollapseWidget.h"
#include "panels/DanteSelector.h"
#include "panels/GainSlider.h"
#include "panels/ProcessorTabBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvGeneratorWidget.h"
#include "panels/haverstrand/HvInputDanteWidget.h"
#include "panels/haverstrand/HvInputMixerWidget.h"
#include "panels/haverstrand/tests/HvDanteHubSupport.h"
#include "shell/tests/HvProgramFixture.h"
#include "sim/dante/SimDanteController.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace zok;
using namespace zok::testing;

// Drives the input page of the processor window against an amplifier simulator, with the Dante
// network around it supplied by a hub and two peers that the fixture owns. Setup first gives the
// hub its devices and channels, then binds the amplifier with the MAC address the hub lists for
// its module, and lets a test start once both the amplifier's values and the Dante channels have
// arrived. The tests operate the widgets as a user would and check the outcome at the far end: in
// the lines the amplifier received, or in the subscriptions the hub holds. Those results arrive
// asynchronously, so checks run the event loop up to a time limit.
constexpr int hvInputPageTab = 1;
const char* const hvInputPageModule = "Stage-Left";
const char* const hvInputPageRack = "Stage-Rack";

// Holds the Dante side that both tests need in addition to the bound amplifier of the base
// fixture. A fatal failure in SetUp skips the test body but still runs TearDown, so the clean-up
// has to work on a partly built state, such as an empty list of peers.
class HvInputPageInTheProgram : public HvAmplifierInTheProgram
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        // The module comes first because hubCommand speaks through the front peer. Both peers must
        // be connected before the commands below can describe them.
        for (const char* name : {hvInputPageModule, hvInputPageRack}) {
            peers.push_back(std::make_unique<sim::SimDanteController>(hub.port(), name));
            ASSERT_TRUE(peers.back()->connected()) << name;
        }
        // Two receive channels for the module and three transmit channels for the rack. The wait
        // at the end of SetUp counts exactly these, and the Dante test picks channels 02 and 03 by
        // these names.
        for (const char* line : {"routing Stage-Left rx-channels 48000 01 02", "module Stage-Rack tx-channels 48000 01 02 03",
                                 "module Stage-Rack manufacturer OtherAudio"})
            ASSERT_EQ(hubCommand(line).rfind("ok", 0), 0u) << line;
        // The amplifier reports its Dante module by the module's MAC address.
        moduleMac = managertest::listedMacText(hubCommand("devices"), hvInputPageModule);
        ASSERT_FALSE(moduleMac.isEmpty());
        ASSERT_NO_FATAL_FAILURE(
            bindAmplifier({QStringLiteral("value SYSTEM.DANTE.MAC \"%1\"").arg(moduleMac.toUpper())}));
        // Pulled: the mixes' gains come last of what the page binds.
        const HvParameter* firstGain = amplifier->dataMap()->getParameter(QStringLiteral("MIX-1.GAIN-100"));
        ASSERT_TRUE(firstGain);
        ASSERT_TRUE(runEventLoopUntil(
            [&] {
                // The MAC goes to the amplifier in upper case but is compared with the text taken
                // from the hub's list. A match shows that the amplifier's report has arrived in
                // the form under which the module is known on the Dante side.
                return amplifier->dataMap()->hasDevice() && pulled && firstGain->value().toFloat() == 0.0f &&
                       amplifier->device() && amplifier->device()->danteMac() == moduleMac;
            },
            hvProgramWaitMs))
            << "bound " << amplifier->dataMap()->hasDevice() << " pulled " << pulled << " dialogs "
            << dialogTitles.join(", ").toStdString() << sim.printed();
        DanteManager* dante = DanteManager::instance();
        // Being listed is not enough: a device can be present before its channels are. Waiting for
        // the channel counts lets a test index rxChannels()[1] straight away.
        ASSERT_TRUE(runEventLoopUntil(
            [&] {
                const DanteDevice* module = dante->getDevice(QLatin1String(hvInputPageModule));
                const DanteDevice* rack = dante->getDevice(QLatin1String(hvInputPageRack));
                return module && module->rxChannels().size() == 2 && rack && rack->txChannels().size() == 3;
            },
            hvProgramWaitMs));
    }

    void TearDown() override
    {
        // The base fixture goes first, while hub and peers still exist, then the peers, and last
        // the hub they are connected to.
        HvAmplifierInTheProgram::TearDown();
        peers.clear();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    // Needs at least one peer, since front() on an empty vector is undefined. SetUp therefore
    // calls it after the loop that fills the list.
    std::string hubCommand(const std::string& line) { return peers.front()->command(line); }
    // Channels count from 1 here, while rxChannels() counts from 0. The text starts with
    // "channel@device ", for example "02@Stage-Rack ", and with "@ " when the channel has no
    // source. The tests include the trailing space so that a longer device name would not match.
    QString subscriptionOf(int channel) { return hvHubSubscription(*peers.front(), hvInputPageModule, channel); }

    // The input page of the processor's window as the explorer's "Processing" opens it.
    processor_ui::HvInputPageWidget* openInputPage()
    {
        // Kept in the member even when the page is not found, because the tests take their
        // pictures from it. Callers must check the returned page for null.
        dialog = openFromExplorer();
        if (!dialog || !dialog->isVisible())
            return nullptr;
        dialog->resize(1300, 760);
        dialog->pageButtons()->clickTab(hvInputPageTab);
        QApplication::processEvents();
        auto* page = dialog->findChild<processor_ui::HvInputPageWidget*>();
        return page && page->isVisible() ? page : nullptr;
    }

    static void clickTab(processor_ui::HvInputPageWidget& page, const QString& text)
    {
        // Tabs are found by their visible text. A missing tab is a non-fatal failure, so the
        // caller carries on and stops at its own check for the tab's widget.
        for (QAbstractButton* button : page.tabButtons().buttons())
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no tab " << text.toStdString();
    }

    // Counts the writes the amplifier received since a mark taken from allLines().size(). The
    // start is a prefix: "MIX-" counts "SET MIX-1.GAIN-100 -12" as well as a write to another mix.
    int setLines(const QString& start, int from) const
    {
        int found = 0;
        for (const auto& line : sim.lines(QStringLiteral("rx"), from))
            found += line.text.startsWith(QLatin1String("SET ") + start);
        return found;
    }

    // Declared before the peers because members are destroyed in reverse order, so the peers go
    // before their hub in the destructor too.
    sim::SimDanteHub hub;
    std::vector<std::unique_ptr<sim::SimDanteController>> peers;
    QString moduleMac;
    ProcessorDialog* dialog = nullptr;
};

TEST_F(HvInputPageInTheProgram, TheMixerAndGeneratorTabsShowTheAmplifierAndWriteTheEdits)
{
    // Taken before the window opens, so that a write caused merely by building or showing the page
    // is counted below.
    const int opened = sim.allLines().size();
    processor_ui::HvInputPageWidget* page = openInputPage();
    ASSERT_TRUE(page);

    clickTab(*page, QStringLiteral("Mixer"));
    auto* mixer = page->columnAt(0)->findChild<processor_ui::HvInputMixerWidget*>();
    ASSERT_TRUE(mixer && mixer->isVisible());
    QStringList groups;
    for (const processor_ui::CollapseWidget* group : mixer->groups())
        groups << group->findChild<QLabel*>()->text();
    EXPECT_EQ(groups, QStringList({"Analog", "SPDIF", "Dante"}));
    processor_ui::HvSingleMixerWidget* first = mixer->strips().at(0);
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("IN-100"));
    EXPECT_DOUBLE_EQ(first->gainSlider()->readOut()->value(), 0.0);
    EXPECT_DOUBLE_EQ(mixer->strips().at(1)->gainSlider()->readOut()->value(), -80.0);
    ASSERT_TRUE(runEventLoopUntil([&] { return first->meter()->level() > -60.0; }, hvProgramWaitMs))
        << "the amplifier's meter lines move the first input's bar";
    EXPECT_TRUE(page->columnAt(1)->findChild<processor_ui::HvInputMixerWidget*>()->isVisible()) << "the second mix";
    runEventLoopFor(200);
    saveShot(dialog, QStringLiteral("hv-input-page-mixer"));

    // A fresh mark keeps an earlier line from satisfying the wait.
    int from = sim.allLines().size();
    processor_ui::GainSlider* slider = first->gainSlider();
    // The inner slider has a position scale of its own, so the gain of -12 is converted first. The
    // amplifier must still receive the gain, not the position.
    slider->slider()->setValue(slider->positionForValue(-12.0));
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET MIX-1.GAIN-100 -12"), hvProgramWaitMs, from), 0)
        << sim.printed();

    clickTab(*page, QStringLiteral("Generator"));
    auto* generator = page->columnAt(0)->findChild<processor_ui::HvGeneratorWidget*>();
    ASSERT_TRUE(generator && generator->isVisible());
    auto* sine = generator->findChild<QPushButton*>(QStringLiteral("buttonSine"));
    auto* noise = generator->findChild<QPushButton*>(QStringLiteral("buttonPink"));
    ASSERT_TRUE(sine && noise);
    EXPECT_TRUE(sine->isChecked()) << "the amplifier's sine, the first item of its list";
    EXPECT_DOUBLE_EQ(generator->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxSineFreq"))->value(), 1000.0);
    EXPECT_FALSE(page->columnAt(1)->isVisible()) << "one generator";
    runEventLoopFor(200);
    saveShot(dialog, QStringLiteral("hv-input-page-generator"));
    // Proving that nothing was written needs time: two send delays and 200 ms let a delayed write
    // reach the amplifier before the lines are counted.
    runEventLoopFor(2 * HaverstrandDataMap::sendDelayMs + 200);
    EXPECT_EQ(setLines(QStringLiteral("GENERATOR"), opened), 0) << "opening the tabs writes no generator value";
    // The one expected line is the drag to -12. If another strip wrote its value back on opening,
    // the count would be 2 or more.
    EXPECT_EQ(setLines(QStringLiteral("MIX-"), opened), 1) << "only the dragged gain";

    from = sim.allLines().size();
    QTest::mouseClick(noise, Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET GENERATOR.TYPE PINK"), hvProgramWaitMs, from), 0)
        << sim.printed();
    auto* lowPass = generator->findChild<QCheckBox*>(QStringLiteral("checkBoxPinkLPF"));
    ASSERT_TRUE(lowPass && lowPass->isVisible());
    QTest::mouseClick(lowPass, Qt::LeftButton);
    // The mark from before the noise click still serves, because the two awaited lines differ in
    // their text.
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET GENERATOR.PINK.LPF_ENABLE 1"), hvProgramWaitMs,
                          from),
              0)
        << sim.printed();
    runEventLoopFor(200);
    saveShot(dialog, QStringLiteral("hv-input-page-generator-noise"));
}

TEST_F(HvInputPageInTheProgram, TheDanteTabShowsTheModulesSubscriptionsAndRoutesOnTheHub)
{
    // Index 1 is the module's second channel. It is subscribed before the page exists, so the page
    // has to show a route it did not make itself; the first channel stays free for the picker.
    DanteManager::instance()
        ->getDevice(QLatin1String(hvInputPageModule))
        ->rxChannels()[1]
        ->subscribe(QLatin1String(hvInputPageRack), QStringLiteral("02"));
    // Waits for the hub to hold the route, so that the page opens on a settled state.
    ASSERT_TRUE(runEventLoopUntil([&] { return subscriptionOf(2).startsWith("02@Stage-Rack "); }, hvProgramWaitMs));
    processor_ui::HvInputPageWidget* page = openInputPage();
    ASSERT_TRUE(page);
    clickTab(*page, QStringLiteral("Dante"));
    auto* first = page->columnAt(0)->findChild<processor_ui::HvInputDanteWidget*>();
    auto* second = page->columnAt(1)->findChild<processor_ui::HvInputDanteWidget*>();
    ASSERT_TRUE(first && second && first->isVisible() && second->isVisible());
    processor_ui::HvDanteChannelSelectorWidget* field = first->selector()->firstRow();
    EXPECT_EQ(field->text(), QStringLiteral("---"));
    EXPECT_FALSE(first->selector()->clearButton()->icon().isNull());
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return second->selector()->firstRow()->text() == QLatin1String("Stage-Rack => 02"); }, hvProgramWaitMs))
        << second->selector()->firstRow()->text().toStdString();
    runEventLoopFor(200);
    saveShot(dialog, QStringLiteral("hv-input-page-dante"));

    QTest::mouseClick(field, Qt::LeftButton);
    // The field has no picker until the click has been handled, so the pointer may be fetched only
    // after this wait.
    ASSERT_TRUE(runEventLoopUntil([&] { return field->selector() != nullptr; }, hvProgramWaitMs));
    processor_ui::DanteSelector* picker = field->selector();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    saveShot(picker, QStringLiteral("hv-input-page-dante-picker"));
    // The source is chosen before the channel. The channel click completes the route with no
    // further confirmation, as the hub's subscription shows next.
    ASSERT_NO_FATAL_FAILURE(hvClickListRow(picker->sourceList(), QStringLiteral("Stage-Rack")));
    ASSERT_NO_FATAL_FAILURE(hvClickListRow(picker->channelList(), QStringLiteral("03")));
    EXPECT_TRUE(runEventLoopUntil([&] { return subscriptionOf(1).startsWith("03@Stage-Rack "); }, hvProgramWaitMs))
        << subscriptionOf(1).toStdString();
    // The subscription would read the same after a repeated request, so the requests are counted
    // as well.
    EXPECT_EQ(hvHubRoutingRequests(*peers.front(), QStringLiteral("subscribe Stage-Left 1 03@Stage-Rack")), 1);
    // The field turns the hub's order round: "03@Stage-Rack" is shown as "Stage-Rack => 03".
    EXPECT_TRUE(runEventLoopUntil([&] { return field->text() == QLatin1String("Stage-Rack => 03"); }, hvProgramWaitMs))
        << field->text().toStdString();

    // Clearing is checked at both ends, first on the hub and then in the field, which must return
    // to the dashes it showed at the start.
    QTest::mouseClick(first->selector()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(runEventLoopUntil([&] { return subscriptionOf(1).startsWith("@ "); }, hvProgramWaitMs))
        << subscriptionOf(1).toStdString();
    EXPECT_TRUE(runEventLoopUntil([&] { return field->text() == QLatin1String("---"); }, hvProgramWaitMs));
    EXPECT_TRUE(subscriptionOf(2).startsWith("02@Stage-Rack ")) << "the second input keeps its source";
}

} // namespace
