// The status lamps over scripted devices: what colour they paint, how they flash,
// and what the Dante lamp files with the window's indicators.
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "model/NetworkFamilyDevices.h"
#include "model/ParentWalks.h"
#include "network/NetworkAmplifierStatusItems.h"
#include "network/NetworkDanteStatusItem.h"
#include "network/tests/lamps/LampFixture.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

namespace {

using namespace zok;
using namespace zok::lamptest;
using namespace zok::testing;

const QColor orange(255, 165, 0);

// What the scripted lamps answer of the family's layer and device.
struct Script
{
    bool running = true;
    // Read by the amplifier lamps alone; for a Dante lamp makeLamp() puts the device into the live
    // table or leaves it out.
    bool present = true;
};

// A Dante lamp whose network layer runs when the script says so; the device is
// present when the live table holds it.
class ScriptedDante : public NetworkDanteStatusItem
{
public:
    // While the base constructor runs, a call of networkRunning() still reaches the base's
    // version; the script counts once the lamp is complete.
    ScriptedDante(QWidget* view, NetworkDanteDevice* binding, const Script& script)
        : NetworkDanteStatusItem(view, binding), script(script)
    {
    }
    bool networkRunning() const override { return script.running; }
    void message() { flash(); }

    // A reference, so the lamp sees later changes of the fixture's script, which must outlive it.
    const Script& script;
};

// An amplifier lamp whose layer and device are scripted, counting its paints.
template <class Lamp>
class ScriptedAmplifier : public Lamp
{
public:
    template <class Binding>
    ScriptedAmplifier(QWidget* view, Binding* binding, const Script& script) : Lamp(view, binding), script(script)
    {
    }
    bool networkRunning() const override { return script.running; }
    bool devicePresent() const override { return script.present; }
    void message() { this->handleMessageSentReceived(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        Lamp::paint(painter, option, widget);
    }

    const Script& script;
    int paints = 0;
};

enum class Family { Dante, Tarix, Quembra, Haverstrand };

class StatusLamps : public LampFixture
{
protected:
    // The order matters: the base clears the scene and with it the lamps, then go the bindings
    // those lamps point to, and last the managers of the families.
    void TearDown() override
    {
        LampFixture::TearDown();
        bindings.clear();
        HaverstrandDeviceManager::deleteInstance();
        QuembraManager::deleteInstance();
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
    }

    // A lamp of the family in the scene; the binding names a device when hasId, and
    // for the Dante lamp the live table holds it when present.
    NetworkStatusItem* makeLamp(Family family, bool hasId, bool present)
    {
        NetworkStatusItem* lamp = nullptr;
        if (family == Family::Dante) {
            // Without an id, or with a device that is to be absent, the array is made with no
            // device. Names run on through made: over the table of
            // EachLampPaintsWhatItsLayerAndDeviceSay the seven present devices become M1 to M7 and
            // the two absent ones id-gone8 and id-gone9.
            DanteDevice* device = hasId && present ? addScripted(QStringLiteral("M%1").arg(++made)) : nullptr;
            LineArray* array = loskArray(device);
            if (hasId && !present) {
                // Names an id that the live table does not hold, which is what makes a bound Dante
                // device absent.
                EXPECT_TRUE(bindingOf(array)->setDeviceFromTexts(QStringLiteral("id-gone%1").arg(++made), "Gone"));
            }
            lamp = new ScriptedDante(view, bindingOf(array), lampScript);
        } else {
            const NetworkDeviceType type = family == Family::Tarix     ? NetworkDeviceType::Tarix
                                           : family == Family::Quembra ? NetworkDeviceType::Quembra
                                                                       : NetworkDeviceType::Haverstrand;
            // The fixture owns the binding and the lamp gets a plain pointer. The vector may grow,
            // since it moves only the unique_ptr and the device stays where it is.
            bindings.emplace_back(AbstractNetworkDevice::create(type, nullptr));
            AbstractNetworkDevice* binding = bindings.back().get();
            if (hasId) {
                // Gives the binding an id only; whether the amplifier is there is answered by
                // devicePresent() from the script.
                EXPECT_TRUE(binding->setDevice("01:02:03:04:05:06:07:08:09:0a:0b:0c", "Amp"));
            }
            if (family == Family::Tarix)
                lamp = new ScriptedAmplifier<NetworkOnlineStatusItem>(
                    view, dynamic_cast<NetworkOnlineDevice*>(binding), lampScript);
            else if (family == Family::Quembra)
                lamp = new ScriptedAmplifier<NetworkQuembraStatusItem>(
                    view, dynamic_cast<NetworkQuembraDevice*>(binding), lampScript);
            else
                lamp = new ScriptedAmplifier<NetworkHaverstrandStatusItem>(
                    view, dynamic_cast<NetworkHaverstrandDevice*>(binding), lampScript);
        }
        lamp->setPos(20, 20);
        scene.addItem(lamp);
        return lamp;
    }

    static void message(NetworkStatusItem* lamp)
    {
        // message() belongs to the scripted classes and not to a shared base, so the cast that
        // fits finds the class. A lamp of another class is passed over without a sign.
        if (auto* dante = dynamic_cast<ScriptedDante*>(lamp))
            dante->message();
        else if (auto* tarix = dynamic_cast<ScriptedAmplifier<NetworkOnlineStatusItem>*>(lamp))
            tarix->message();
        else if (auto* quembra = dynamic_cast<ScriptedAmplifier<NetworkQuembraStatusItem>*>(lamp))
            quembra->message();
        else if (auto* haverstrand = dynamic_cast<ScriptedAmplifier<NetworkHaverstrandStatusItem>*>(lamp))
            haverstrand->message();
    }

    Script lampScript;
    int made = 0;
    std::vector<std::unique_ptr<AbstractNetworkDevice>> bindings;
};

TEST_F(StatusLamps, EachLampPaintsWhatItsLayerAndDeviceSay)
{
    struct Row
    {
        const char* what;
        bool running, present, hasId, unresponsive, hidden, flashing;
        QColor colour;
    };
    // Read together, the rows fix an order of precedence. A stopped layer gives dark gray whatever
    // the device does. With the layer running, a message shows bright green even for an
    // unresponsive device while warnings are hidden, and hiding warnings turns orange, red and
    // yellow into dark green.
    const Row rows[] = {
        {"layer off, device present", false, true, true, false, false, false, Qt::darkGray},
        {"layer off, nothing bound", false, false, false, false, false, false, Qt::darkGray},
        {"layer off, unresponsive", false, true, true, true, false, false, Qt::darkGray},
        {"present", true, true, true, false, false, false, Qt::darkGreen},
        {"present, a message", true, true, true, false, false, true, Qt::green},
        {"present, unresponsive", true, true, true, true, false, false, orange},
        {"present, unresponsive, warnings hidden", true, true, true, true, true, false, Qt::darkGreen},
        {"present, unresponsive, hidden, a message", true, true, true, true, true, true, Qt::green},
        {"absent with an id", true, false, true, false, false, false, Qt::red},
        {"absent with an id, warnings hidden", true, false, true, false, true, false, Qt::darkGreen},
        {"nothing bound", true, false, false, false, false, false, Qt::yellow},
        {"nothing bound, warnings hidden", true, false, false, false, true, false, Qt::darkGreen},
    };
    const std::pair<Family, const char*> families[] = {
        {Family::Dante, "Dante"}, {Family::Tarix, "Tarix"}, {Family::Quembra, "Quembra"},
        {Family::Haverstrand, "Haverstrand"}};
    for (const auto& [family, name] : families) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(name) + ": " + row.what);
            lampScript = {row.running, row.present};
            NetworkStatusItem* lamp = makeLamp(family, row.hasId, row.present);
            lamp->setUnresponsive(row.unresponsive);
            lamp->setHideWarnings(row.hidden);
            if (row.flashing)
                message(lamp);
            lamp->update();
            QApplication::processEvents();
            EXPECT_EQ(fill(lamp).rgb(), row.colour.rgb());
            // The mark depends on neither the layer nor hidden warnings: a Dante lamp shows it in
            // the three rows without an id, the dark gray one included.
            EXPECT_EQ(drawsMark(lamp), family == Family::Dante && !row.hasId) << "the \"?\" of an unbound Dante lamp";
            // The lamps all sit at the same place, so the old one has to go before the next is
            // painted and grabbed.
            scene.clear();
        }
    }
}

TEST_F(StatusLamps, StreamingMessagesKeepOneFlashThatEndsAfterTheLast)
{
    auto* lamp = dynamic_cast<ScriptedAmplifier<NetworkOnlineStatusItem>*>(makeLamp(Family::Tarix, true, true));
    // Lets the first paints of the new lamp pass, so that before is a settled count.
    QTest::qWait(50);
    const int before = lamp->paints;

    lamp->message();
    QTest::qWait(20);
    EXPECT_EQ(lamp->paints, before + 1) << "the first message repaints";
    // Grabbing the viewport paints the lamp once more, taking the count from before + 1 to before
    // + 2.
    EXPECT_EQ(fill(lamp).rgb(), QColor(Qt::green).rgb());
    // Together with the 20 ms above this puts the second message about 60 ms after the first.
    QTest::qWait(40);
    lamp->message();
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QTest::qWait(20);
    EXPECT_EQ(lamp->paints, before + 2) << "the second only restarts the timer (one paint for the grab)";
    ASSERT_TRUE(runEventLoopUntil([&] { return !lamp->isFlashing(); }, 2000));
    // Coarse timers may fire up to 5 % early, the flash's timer started just before this
    // clock did, and the clock reads whole milliseconds; the first message's timer would
    // have ended the flash some 60 ms sooner.
    RecordProperty("flashAfterSecondMs", int(sinceSecond.elapsed()));
    // The tenth allowed for early timers has to stay below the 60 ms between the messages;
    // otherwise a flash ended by the first message's timer would pass as well.
    EXPECT_GE(sinceSecond.elapsed(), NetworkStatusItem::flashMs * 9 / 10)
        << "the first message's timer did not end the flash";
    QApplication::processEvents();
    EXPECT_EQ(fill(lamp).rgb(), QColor(Qt::darkGreen).rgb());
}

// Uses the unscripted lamp class on a module bound to device M1. What the lamp sees is steered
// through the device's ScriptedLosk, and what it files is read from the recording indicators. The
// tests make their lamps themselves, so a test can first change the device or the module.
class DanteLamp : public StatusLamps
{
protected:
    void SetUp() override
    {
        StatusLamps::SetUp();
        device = addScripted(QStringLiteral("M1"));
        array = loskArray(device);
        module = array->items().front();
    }

    // Hides the makeLamp() of StatusLamps that takes a family. The scene owns the lamp, but a test
    // may delete it earlier, as an item leaves its scene when destroyed.
    NetworkDanteStatusItem* makeLamp()
    {
        auto* lamp = new NetworkDanteStatusItem(view, bindingOf(array));
        scene.addItem(lamp);
        return lamp;
    }

    // Null when nothing is filed under the lamp's token. The pointer leads into the map, so it
    // stays valid until that entry is erased and meanwhile shows a later report filed under the
    // same token.
    const ModuleHealth* report(const NetworkDanteStatusItem* lamp) const
    {
        const auto found = health->reports.find(lamp->healthReportToken());
        return found == health->reports.end() ? nullptr : &found->second;
    }

    DanteDevice* device = nullptr;
    LineArray* array = nullptr;
    LineArrayItem* module = nullptr;
};

TEST_F(DanteLamp, HealthFollowsTheUnansweredPolls)
{
    NetworkDanteStatusItem* lamp = makeLamp();
    EXPECT_EQ(lamp->healthReportToken(), 0);
    ASSERT_EQ(sync->sources.size(), 1u);
    EXPECT_TRUE(sync->sources.begin()->second.healthRelevant) << "a Yub-family device";

    // Each silent poll takes a twelfth off the health, down to 0 at 12 and no further: 2 polls
    // leave 10/12. The device counts as responding only up to one silent poll.
    const struct
    {
        int polls;
        float health;
        bool responsive;
    } cases[] = {{0, 1.0f, true}, {1, 11.0f / 12, true}, {2, 10.0f / 12, false}, {12, 0.0f, false}, {20, 0.0f, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.polls);
        script(device).polls = each.polls;
        lamp->reportHealth();
        const ModuleHealth* filed = report(lamp);
        ASSERT_TRUE(filed);
        EXPECT_FLOAT_EQ(filed->responsiveness, each.health);
        EXPECT_EQ(filed->responding, each.responsive);
        EXPECT_TRUE(filed->online);
        EXPECT_TRUE(filed->assigned);
        EXPECT_EQ(filed->moduleNode, module);
        EXPECT_EQ(filed->columnNode, array);
    }
}

TEST_F(DanteLamp, CellsAreNumberedAcrossTheBandsLowFirst)
{
    // With 2 low and 4 mid cells, numbers 1 and 2 are low, 3 to 6 mid, and the rest high. Number 6
    // is the fourth mid cell, index 3; number 14 is 14 - 2 - 4 = 8, the eighth high cell, index 7.
    const struct
    {
        int number, band, index;
    } cases[] = {{1, 0, 0}, {2, 0, 1}, {3, 1, 0}, {6, 1, 3}, {7, 2, 0}, {14, 2, 7}};
    for (const auto& each : cases) {
        int band = -1;
        int index = -1;
        NetworkDanteStatusItem::cellOfNumber(each.number, 2, 4, band, index);
        EXPECT_EQ(std::make_pair(band, index), std::make_pair(each.band, each.index)) << each.number;
    }

    script(device).faults = {3, 7, 14};
    NetworkDanteStatusItem* lamp = makeLamp();
    // Set once the lamp exists, since a lamp that takes up a device empties the excluded cells of
    // its module.
    module->setExcludedCells({1, 6});
    lamp->reportHealth();
    const ModuleHealth* filed = report(lamp);
    ASSERT_TRUE(filed);
    ASSERT_EQ(filed->lfCells.size(), 2u);
    ASSERT_EQ(filed->mfCells.size(), 4u);
    ASSERT_EQ(filed->hfCells.size(), 8u);
    EXPECT_TRUE(filed->mfCells[0].faulty);
    EXPECT_TRUE(filed->hfCells[0].faulty);
    EXPECT_TRUE(filed->hfCells[7].faulty);
    EXPECT_TRUE(filed->lfCells[0].excluded);
    EXPECT_TRUE(filed->mfCells[3].excluded);
    EXPECT_EQ(filed->hfCells[5].index, 5);
    int faulty = 0;
    for (const auto* band : {&filed->lfCells, &filed->mfCells, &filed->hfCells})
        for (const CellHealth& cell : *band)
            faulty += cell.faulty;
    EXPECT_EQ(faulty, 3);
}

TEST_F(DanteLamp, AModuleWithoutItsDeviceReportsItsProductsCellsAndNoHealth)
{
    // With the device gone, the number of cells has to come from a product prototype. Its counts
    // are the static bands, 2 and 4 for the first two, so excluded cell 2 is the second low cell
    // and 5 the third mid cell.
    ASSERT_TRUE(registerPrototype<ScriptedLosk>());
    removeDevice(device);
    module->setExcludedCells({2, 5});
    NetworkDanteStatusItem* lamp = makeLamp();
    lamp->handleUpdateNowIfNeeded(0);
    const ModuleHealth* filed = report(lamp);
    ASSERT_TRUE(filed);
    EXPECT_FALSE(filed->online);
    EXPECT_FALSE(filed->responding);
    EXPECT_EQ(filed->responsiveness, 0.0f);
    EXPECT_TRUE(filed->assigned);
    ASSERT_EQ(filed->lfCells.size(), 2u);
    ASSERT_EQ(filed->mfCells.size(), 4u);
    EXPECT_TRUE(filed->lfCells[1].excluded);
    EXPECT_TRUE(filed->mfCells[2].excluded);
    EXPECT_EQ(filed->excludedCellCount(), 2);
    deleteRegisteredCreators();

    // No prototype takes the product: nothing is filed.
    health->reports.clear();
    lamp->reportHealth();
    EXPECT_EQ(report(lamp), nullptr);
}

TEST_F(DanteLamp, ADeviceOutsideTheYubFamilyFilesNothing)
{
    DanteDevice* kestor = addDevice(QStringLiteral("K1"), DanteDeviceSpecificsKestor(0, 0, 0));
    LineArray* other = loskArray(kestor);
    auto* lamp = new NetworkDanteStatusItem(view, bindingOf(other));
    scene.addItem(lamp);
    lamp->handleUpdateNowIfNeeded(0);
    // Counts the filings, not the reports kept, so one filed and removed again would show too.
    EXPECT_EQ(health->filed, 0);
    ASSERT_EQ(sync->sources.size(), 1u);
    EXPECT_FALSE(sync->sources.begin()->second.healthRelevant);
}

TEST_F(DanteLamp, AnUndecidedSyncStateIsAskedAgainHalfASecondLater)
{
    // 2 is the undecided answer: it counts as not in sync and is asked again later. The 0 set
    // further down means in sync and ends the asking.
    script(device).sync = 2;
    module->excluded = true;
    NetworkDanteStatusItem* lamp = makeLamp();
    module->setExcludedCells({4});
    lamp->handleUpdateNowIfNeeded(0);
    const int asked = script(device).syncAsked;
    EXPECT_EQ(script(device).askedCells, QSet<QString>{"4"});
    ASSERT_EQ(sync->sources.size(), 1u);
    EXPECT_FALSE(sync->sources.begin()->second.inSync);
    EXPECT_TRUE(sync->sources.begin()->second.excluded);

    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return script(device).syncAsked > asked; }, 3000));
    // Not at once: the updater's timer may run somewhat early.
    RecordProperty("undecidedAskedAgainMs", int(waited.elapsed()));
    EXPECT_GE(waited.elapsed(), 400);

    script(device).sync = 0;
    lamp->handleUpdateNowIfNeeded(0);
    EXPECT_TRUE(sync->sources.begin()->second.inSync);
    const int settled = script(device).syncAsked;
    // Longer than the half second after which an undecided state is asked again, so a leftover
    // repeat would fall into this time.
    runEventLoopFor(700);
    EXPECT_EQ(script(device).syncAsked, settled) << "a decided state is not asked again";
}

TEST_F(DanteLamp, ItsDeviceChangingEmptiesTheExcludedCells)
{
    // A lamp that never has a device leaves them, made or destroyed.
    removeDevice(device);
    module->setExcludedCells({3});
    NetworkDanteStatusItem* lamp = makeLamp();
    EXPECT_EQ(module->excludedCells(), std::set<int>{3});
    delete lamp;
    EXPECT_EQ(module->excludedCells(), std::set<int>{3});

    lamp = makeLamp();
    device = addScripted(QStringLiteral("M1"));
    // The test sends the listeners the notice of the new device itself; the binding still names
    // M1, so the lamp takes the device up.
    for (DanteManagerListener* listener : dante->listeners())
        listener->deviceAdded(device);
    EXPECT_EQ(lamp->device(), device);
    EXPECT_TRUE(module->excludedCells().empty()) << "a new device";
    EXPECT_EQ(sync->sources.size(), 1u);

    module->setExcludedCells({5});
    delete lamp;
    EXPECT_TRUE(module->excludedCells().empty()) << "destroyed with its device";
    EXPECT_TRUE(sync->sources.empty());
    EXPECT_TRUE(health->reports.empty());
}

TEST_F(DanteLamp, ARemovedBindingTakesItsLampAlong)
{
    QPointer<NetworkDanteStatusItem> lamp = makeLamp();
    lamp->handleUpdateNowIfNeeded(0);
    ASSERT_EQ(health->reports.size(), 1u);
    document->removeArray(array);
    array = nullptr;
    // Runs the event loop, so that a deletion put off until then is carried out as well.
    runEventLoopFor(50);
    EXPECT_TRUE(lamp.isNull());
    EXPECT_TRUE(scene.items().isEmpty());
    // Nothing of the lamp is left to hear of the device or to run later.
    script(device).polls = 3;
    device->specifics()->notifyChanged(false, false);
    for (DanteManagerListener* listener : dante->listeners())
        listener->deviceChanged(device);
    // Longer than the half second of a repeated sync question; an update still pending for the
    // dead lamp would run here.
    runEventLoopFor(600);
    EXPECT_TRUE(health->reports.empty());
}

TEST_F(DanteLamp, AnUnresponsiveDeviceNamesItselfUntilItGoes)
{
    NetworkDanteStatusItem* lamp = makeLamp();
    EXPECT_EQ(lamp->toolTip(), "M1");
    script(device).polls = 2;
    device->specifics()->notifyChanged(false, false);
    EXPECT_TRUE(lamp->isUnresponsive());
    EXPECT_EQ(lamp->toolTip(), "M1: UNRESPONSIVE");

    removeDevice(device);
    EXPECT_EQ(lamp->device(), nullptr);
    EXPECT_FALSE(lamp->isUnresponsive());
    // With no device to give a name, the tip falls back to the id the binding holds.
    EXPECT_EQ(lamp->toolTip(), "id-M1");
}

TEST_F(DanteLamp, TheWindowsHideWarningsModeIsTakenAtConstruction)
{
    sync->hidden = true;
    EXPECT_TRUE(makeLamp()->hidesWarnings());
    sync->hidden = false;
    EXPECT_FALSE(makeLamp()->hidesWarnings());
}

TEST_F(StatusLamps, EachFamilysBindingGetsItsLamp)
{
    const std::pair<NetworkDeviceType, const char*> cases[] = {
        {NetworkDeviceType::Tarix, "NetworkOnlineStatusItem"},
        {NetworkDeviceType::Quembra, "NetworkQuembraStatusItem"},
        {NetworkDeviceType::Haverstrand, "NetworkHaverstrandStatusItem"},
        {NetworkDeviceType::Loudspeaker, "NetworkDanteStatusItem"}};
    for (const auto& [type, name] : cases) {
        // Declared before the lamp, so the lamp is destroyed first and its binding outlives it.
        std::unique_ptr<AbstractNetworkDevice> binding(AbstractNetworkDevice::create(type, nullptr));
        std::unique_ptr<NetworkStatusItem> lamp(createNetworkStatusItem(nullptr, binding.get()));
        ASSERT_TRUE(lamp);
        EXPECT_STREQ(lamp->metaObject()->className(), (std::string("zok::") + name).c_str());
    }
    EXPECT_EQ(createNetworkStatusItem(nullptr, nullptr), nullptr);
}

} // namespace
