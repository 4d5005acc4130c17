// The parameter manager of one document: the targets follow the design in one
// deferred update per burst, changed targets are sent one by one, and a device whose
// equalizer differs from the design is reported once in the notification strip.
#include "network/tests/manager/ParameterManagerFixture.h"

#include "model/Equalizer.h"
#include "network/NetworkView.h"
#include "network/TargetParameter.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <cmath>
#include <limits>

namespace zok::pmtest {
namespace {

using zok::testing::runEventLoopFor;
using zok::testing::runEventLoopUntil;

// The single parameter through which the tests below watch a target; address() turns the name into
// the group and id under which a target map files it.
const char gainName[] = "ePID_SNAPSHOT_INPUT1_GAIN";
// Looked for with contains(), so the strip may put other words or markup around it.
const char outOfSyncText[] = "Equalizer settings are out of sync for one or more devices.";

// Helpers that read and compare the targets held by a binding. They go to the binding itself, so a
// test sees what the manager wrote there and not what it sent to the queue.
class ParameterManagerTest : public ManagerFixture
{
protected:
    // The group and id of a name of the demo Losk's dictionary.
    static std::pair<int, int> address(const char* name)
    {
        // An unknown name is recorded as a failure and the function still returns {0, 0}: a
        // function that returns a value cannot use the ASSERT macros, which leave with a plain
        // return.
        int group = 0;
        int id = 0;
        EXPECT_TRUE(ZOKDeviceParameterInterface::parseParameterName(loskDictionary(), QLatin1String(name), &group,
                                                                    &id));
        return {group, id};
    }

    static float targetGain(const NetworkDanteDevice& binding)
    {
        const auto [group, id] = address(gainName);
        // Both value() calls fall back without inserting. The last fallback, -1000, is far from
        // the gains the tests expect, so a missing target cannot pass for a real one, not even for
        // a gain of 0.
        return binding.targetParameters().value(group).value(id, Param(-1000.0f, 0.0f, 0.0f, 0.0f)).toFloat();
    }

    // A download of the binding's targets with one value changed.
    static TargetParameterMap differing(const NetworkDanteDevice& binding, float gain)
    {
        // A local copy: the binding keeps its targets, and the result differs from them in the
        // gain alone.
        TargetParameterMap map = binding.targetParameters();
        const auto [group, id] = address(gainName);
        map[group][id].setFloat(gain);
        return map;
    }

    static bool sameTargets(const TargetParameterMap& a, const TargetParameterMap& b)
    {
        // With equal keys in both maps, value() below finds an entry on the other side each time,
        // and walking one map is enough to compare both.
        if (a.keys() != b.keys())
            return false;
        for (auto group = a.cbegin(); group != a.cend(); ++group) {
            const ZOKDeviceParameterInterface::ParameterGroup other = b.value(group.key());
            if (group->keys() != other.keys())
                return false;
            // Values are wrapped so that the comparison is that of TargetParameter, not one on the
            // bare Param.
            for (auto entry = group->cbegin(); entry != group->cend(); ++entry)
                if (TargetParameter{entry.value()} != TargetParameter{other.value(entry.key())})
                    return false;
        }
        return true;
    }

    int shownMessages() const { return strip.area->messageCount(); }
    QString shownText() const
    {
        const auto* label = strip.frame.findChild<QLabel*>(QStringLiteral("labelNotificationMessage"));
        // Without a label the text is empty, so a test fails on its expectation instead of
        // crashing.
        return label ? label->text() : QString();
    }
};

TEST_F(ParameterManagerTest, ChangesWithinTheDelayAreWorkedOutOnceAndALaterOneAgain)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    startManager();
    EXPECT_EQ(CountingLosk::applied, 1) << "the construction works every target out once";
    // The counter is static and already holds the pass made at construction; the counts below
    // start from zero again.
    CountingLosk::applied = 0;

    Equalizer* equalizer = array->equalizer();
    equalizer->setGain(-2.0f);
    equalizer->setGain(-3.0f);
    // Lets the event loop handle what is ready. The count still being 0 shows that the changes
    // wait for the delay and are not worked out in the next pass of the loop.
    QApplication::processEvents();
    EXPECT_EQ(CountingLosk::applied, 0);
    update();
    // Two changes, one pass: the target ends at -3, the later of the two gains.
    EXPECT_EQ(CountingLosk::applied, 1);
    update();
    EXPECT_EQ(CountingLosk::applied, 1) << "nothing is pending after the update";
    EXPECT_FLOAT_EQ(targetGain(*bindingOf(array)), -3.0f);

    // And by the clock, once the delay has passed.
    equalizer->setGain(-4.0f);
    // The count was 1, so 2 means one more pass. The wait ends as soon as it is reached and gives
    // up after ten delays.
    EXPECT_TRUE(runEventLoopUntil([] { return CountingLosk::applied == 2; }, 10 * ParameterManager::updateDelayMs));
    // Two further delays leave room for a surplus pass, which would raise the count to 3.
    runEventLoopFor(2 * ParameterManager::updateDelayMs);
    EXPECT_EQ(CountingLosk::applied, 2);
    EXPECT_FLOAT_EQ(targetGain(*bindingOf(array)), -4.0f);
}

TEST_F(ParameterManagerTest, ChangedTargetsAreSentOneByOneOnlyWhileTheEqualizerSyncs)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    startManager();
    NetworkDanteDevice* binding = bindingOf(array);
    Equalizer* equalizer = array->equalizer();
    const auto [group, id] = address(gainName);
    // The two passes set different gains, -3 and then -5. With the same gain twice nothing would
    // change in the second pass, and its empty queue would prove nothing.
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "syncing" : "not syncing");
        queue->singles.clear();
        equalizer->setSyncFlag(sync);
        equalizer->setGain(sync ? -3.0f : -5.0f);
        update();
        // The target follows the design in both passes; the sync flag decides about the sending
        // alone.
        EXPECT_FLOAT_EQ(targetGain(*binding), sync ? -3.0f : -5.0f);
        if (sync) {
            // An ASSERT, because the lines below index the first entry.
            ASSERT_EQ(queue->singles.size(), 1u) << "only the gain changed";
            EXPECT_EQ(queue->singles[0].binding, binding);
            EXPECT_EQ(queue->singles[0].group, group);
            EXPECT_EQ(queue->singles[0].id, id);
            EXPECT_FLOAT_EQ(queue->singles[0].value.toFloat(), -3.0f);
        } else {
            EXPECT_TRUE(queue->singles.empty());
        }
    }
    // Whole maps go out by another way, and a single changed target must not use it.
    EXPECT_TRUE(queue->maps.empty());
}

TEST_F(ParameterManagerTest, ABindingChangingItsOwnFieldsSendsNothing)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    startManager();
    NetworkDanteDevice* binding = bindingOf(array);
    const auto [group, id] = address(gainName);
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own change" : "design change");
        queue->singles.clear();
        // Values differ between the passes, 1 and then 2, so the second call is a real change as
        // well.
        const Param changed(own ? 1.0f : 2.0f, 0.0f, -100.0f, 20.0f);
        if (own) {
            // The guard marks changes as the binding's own until the end of this block. It needs a
            // name: an unnamed temporary would be gone before the next statement.
            const NetworkDanteDevice::OwnChange change(*binding);
            binding->setTargetParameter(group, id, changed);
        } else {
            binding->setTargetParameter(group, id, changed);
        }
        // Checked without an update() in between: a target set directly on the binding is sent at
        // once, unlike a change of the design, which waits for the delay.
        EXPECT_EQ(queue->singles.size(), own ? 0u : 1u);
    }
}

TEST_F(ParameterManagerTest, ADeviceThatComesOnlineLaterGetsItsTargets)
{
    // Built by hand and not by addLosk(), so the device is not in the live table when the manager
    // starts and its binding has no targets yet.
    auto* late = new DanteDevice(QStringLiteral("Losk-2"), QStringLiteral("Losk-2"), QStringLiteral("id-Losk-2"));
    LineArray* array = loskArray(late);
    startManager();
    EXPECT_TRUE(bindingOf(array)->targetParameters().isEmpty());

    // The table comes first, then the announcement, so that a look-up by name made from
    // deviceAdded() onwards can find the device.
    dante->worker()->liveTable.insert(late->name(), late);
    manager->deviceAdded(late);
    const CountingLosk prototype;
    late->setSpecifics(&prototype);
    late->specifics()->loadParameterDefinitions();
    update();
    // The counter was not reset in this test, so 1 also says that the start worked out nothing for
    // the absent device.
    EXPECT_EQ(CountingLosk::applied, 1);
    // A gain of 0 is a target that exists; a missing one would read -1000 here.
    EXPECT_FLOAT_EQ(targetGain(*bindingOf(array)), 0.0f);
    // The targets are watched from then on.
    array->equalizer()->setGain(-1.0f);
    update();
    EXPECT_EQ(queue->singles.size(), 1u);
}

TEST_F(ParameterManagerTest, ADifferingDownloadIsReportedOnceAndAMatchingOneTakesTheWarningAway)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    startManager();
    NetworkDanteDevice* binding = bindingOf(array);

    // The signal is emitted by the test in place of a finished download, so no device traffic is
    // needed.
    emit queue->paramsDownloaded(binding, differing(*binding, -9.0f));
    EXPECT_EQ(shownMessages(), 1);
    EXPECT_TRUE(shownText().contains(QLatin1String(outOfSyncText))) << shownText().toStdString();
    EXPECT_EQ(strip.buttons[0]->text(), QStringLiteral("Sync Now"));
    EXPECT_EQ(strip.buttons[1]->text(), QStringLiteral("Ignore"));
    EXPECT_TRUE(strip.buttons[2]->text().isEmpty());

    // Still different, though by another value: neither a second message nor a second entry for
    // the same binding may appear.
    emit queue->paramsDownloaded(binding, differing(*binding, -8.0f));
    EXPECT_EQ(shownMessages(), 1);
    EXPECT_EQ(manager->outOfSyncBindings(), std::vector<NetworkDanteDevice*>{binding});

    // Downloading exactly the targets is what ends the warning; the list and the message go
    // together.
    emit queue->paramsDownloaded(binding, binding->targetParameters());
    EXPECT_EQ(shownMessages(), 0);
    EXPECT_TRUE(manager->outOfSyncBindings().empty());
    // What the device reported is never sent back on its own.
    EXPECT_TRUE(queue->singles.empty());
    EXPECT_TRUE(queue->maps.empty());
}

// Downloads come from devices: what they leave out or garble keeps the binding out of
// sync rather than failing, and is written nowhere.
TEST_F(ParameterManagerTest, MissingAndNotANumberEntriesKeepTheBindingOutOfSync)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    startManager();
    NetworkDanteDevice* binding = bindingOf(array);
    const auto [group, id] = address(gainName);

    TargetParameterMap missing = binding->targetParameters();
    missing[group].remove(id);
    TargetParameterMap notANumber = binding->targetParameters();
    notANumber[group][id] = Param(std::numeric_limits<float>::quiet_NaN(), 0.0f, -100.0f, 20.0f);
    TargetParameterMap nothing;
    // The braces copy the three maps. Each pass begins with a matching download that empties the
    // list, or the entry left by the pass before would satisfy the checks.
    for (const TargetParameterMap& download : {missing, notANumber, nothing}) {
        emit queue->paramsDownloaded(binding, binding->targetParameters());
        ASSERT_TRUE(manager->outOfSyncBindings().empty());
        emit queue->paramsDownloaded(binding, download);
        EXPECT_EQ(manager->outOfSyncBindings().size(), 1u);
        EXPECT_EQ(shownMessages(), 1);
    }
    // A target that is itself not a number never equals a download either.
    binding->setTargetParameter(group, id, Param(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f));
    // A NaN compares unequal even to itself, so the map does not match its own copy. The binding
    // is still listed from the last pass, and a match would have taken it off.
    emit queue->paramsDownloaded(binding, binding->targetParameters());
    EXPECT_EQ(manager->outOfSyncBindings().size(), 1u);
    EXPECT_TRUE(queue->maps.empty());
}

TEST_F(ParameterManagerTest, SyncNowSendsEachListedBindingsTargetsLastDetectedFirst)
{
    LineArray* first = loskArray(addLosk("Losk-1"));
    LineArray* second = loskArray(addLosk("Losk-2"));
    startManager();
    NetworkDanteDevice* a = bindingOf(first);
    NetworkDanteDevice* b = bindingOf(second);
    emit queue->paramsDownloaded(a, differing(*a, -9.0f));
    emit queue->paramsDownloaded(b, differing(*b, -9.0f));
    // Two bindings are out of sync, but they share one message.
    EXPECT_EQ(shownMessages(), 1);

    strip.buttons[0]->click();
    ASSERT_EQ(queue->maps.size(), 2u);
    // The list is worked from its end: a was detected first and b second, so b is sent first.
    EXPECT_EQ(queue->maps[0].first, b);
    EXPECT_EQ(queue->maps[1].first, a);
    EXPECT_TRUE(sameTargets(queue->maps[0].second, b->targetParameters()));
    EXPECT_TRUE(manager->outOfSyncBindings().empty());
    EXPECT_EQ(shownMessages(), 0);
    // -1 stands for no message shown, so a later warning starts afresh.
    EXPECT_EQ(manager->shownSyncMessage(), -1);
}

TEST_F(ParameterManagerTest, IgnoreKeepsTheListAndTheNextCheckWarnsAgain)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    startManager();
    NetworkDanteDevice* binding = bindingOf(array);
    emit queue->paramsDownloaded(binding, differing(*binding, -9.0f));
    // The second button is "Ignore". It closes the message but leaves the binding listed, since
    // the device still differs.
    strip.buttons[1]->click();
    EXPECT_EQ(shownMessages(), 0);
    EXPECT_EQ(manager->outOfSyncBindings().size(), 1u);
    EXPECT_TRUE(queue->maps.empty());

    // The binding is already listed, yet the warning returns because no message is up; the list
    // does not grow.
    emit queue->paramsDownloaded(binding, differing(*binding, -9.0f));
    EXPECT_EQ(shownMessages(), 1);
    EXPECT_EQ(manager->outOfSyncBindings().size(), 1u);
}

TEST_F(ParameterManagerTest, RemovingTheLastOutOfSyncBindingTakesTheWarningAway)
{
    LineArray* kept = loskArray(addLosk("Losk-1"));
    LineArray* removed = loskArray(addLosk("Losk-2"));
    startManager();
    NetworkDanteDevice* binding = bindingOf(removed);
    emit queue->paramsDownloaded(binding, differing(*binding, -9.0f));
    // Leaves an update pending for the array that is removed next.
    removed->equalizer()->setGain(-2.0f);
    ASSERT_EQ(shownMessages(), 1);

    document->removeArray(removed);
    EXPECT_TRUE(manager->outOfSyncBindings().empty());
    EXPECT_EQ(shownMessages(), 0);
    // The pending update of the array that went finds nothing of it.
    update();
    kept->equalizer()->setGain(-1.0f);
    update();
    // The one value sent is the kept array's; the change to -2 on the removed array must not reach
    // the queue.
    EXPECT_EQ(queue->singles.size(), 1u);
}

TEST_F(ParameterManagerTest, AStoppedDanteLayerTakesTheTargetsAndTheWarningAway)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    startManager();
    NetworkDanteDevice* binding = bindingOf(array);
    emit queue->paramsDownloaded(binding, differing(*binding, -9.0f));
    // Makes sure there is something to take away, or the check after the stop would hold by
    // itself.
    ASSERT_FALSE(binding->targetParameters().isEmpty());
    manager->danteStopped();
    EXPECT_TRUE(binding->targetParameters().isEmpty());
    EXPECT_EQ(shownMessages(), 0);
}

// The document outlives its manager whenever the network view is given another one.
TEST_F(ParameterManagerTest, TheOldDocumentsValuesNoLongerCallAReplacedManager)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    initSonoplexisResources();
    QWidget window;
    auto* view = new NetworkView(&window);
    view->setModel(document.get());
    ParameterManager* old = view->parameterManager();
    ASSERT_TRUE(old);
    NetworkDanteDevice* binding = bindingOf(array);
    // Pointers to the binding's own values. They stay usable after the switch because the
    // document, and with it the binding, lives on.
    std::vector<Param*> values = binding->targetParameterList();
    ASSERT_FALSE(values.empty());
    ASSERT_TRUE(values.front()->hasListener(old));

    Model replacement;
    view->setModel(&replacement);
    for (const Param* value : values)
        EXPECT_FALSE(value->hasListener(old));
    // Under the address sanitizer a call into the gone manager is a use after free.
    const auto [group, id] = address(gainName);
    // Both ways to a value are tried, a target set directly and a change of the design.
    binding->setTargetParameter(group, id, Param(7.0f, 0.0f, -100.0f, 20.0f));
    array->equalizer()->setGain(-6.0f);
    // Takes the view off the replacement model before both are destroyed.
    view->setModel(nullptr);
    delete view;
}

// The main window takes its notification strip down before the network view, and
// with it the manager.
TEST_F(ParameterManagerTest, AStripThatGoesFirstIsLeftAlone)
{
    LineArray* array = loskArray(addLosk("Losk-1"));
    // Queue and manager are made by hand here, because the manager must get a strip that the test
    // can destroy before it.
    queue = std::make_unique<ScriptedQueue>(document.get());
    auto shortLived = std::make_unique<NotificationStrip>();
    manager = std::make_unique<ParameterManager>(nullptr, document.get(), shortLived->area);
    NetworkDanteDevice* binding = bindingOf(array);
    emit queue->paramsDownloaded(binding, differing(*binding, -9.0f));
    ASSERT_EQ(shortLived->area->messageCount(), 1);
    shortLived.reset();
    // A matching download would take the message down, but the strip is gone. The manager must get
    // through this and through its own destruction.
    emit queue->paramsDownloaded(binding, binding->targetParameters());
    manager.reset();
}

TEST_F(ParameterManagerTest, TheViewMakesAQueueAndThenAManagerPerDocumentAndNoneWithout)
{
    QWidget window;
    // Declared after the window and so destroyed before it, which keeps the window from deleting a
    // child that lives on the stack.
    NetworkView view(&window);
    EXPECT_EQ(view.parameterQueue(), nullptr);
    EXPECT_EQ(view.parameterManager(), nullptr);
    Model other;
    view.setModel(document.get());
    // A QPointer turns null when its object is deleted, which is how the test sees that the old
    // pair really went.
    QPointer<ParameterQueue> firstQueue = view.parameterQueue();
    QPointer<ParameterManager> firstManager = view.parameterManager();
    ASSERT_TRUE(firstQueue && firstManager);
    EXPECT_EQ(ParameterQueue::current(), firstQueue);
    EXPECT_EQ(ParameterManager::current(), firstManager);

    view.setModel(document.get());
    EXPECT_EQ(view.parameterManager(), firstManager) << "the same document keeps its pair";

    view.setModel(&other);
    EXPECT_TRUE(firstQueue.isNull());
    EXPECT_TRUE(firstManager.isNull());
    ASSERT_TRUE(view.parameterQueue() && view.parameterManager());
    EXPECT_EQ(ParameterManager::current(), view.parameterManager());

    // Detaches the view from the second model, which is declared later than the view and so
    // destroyed earlier.
    view.setModel(nullptr);
    EXPECT_EQ(view.parameterQueue(), nullptr);
    EXPECT_EQ(view.parameterManager(), nullptr);
    EXPECT_EQ(ParameterQueue::current(), nullptr);
    EXPECT_EQ(ParameterManager::current(), nullptr);
}

TEST_F(ParameterManagerTest, WithTheDebugDeviceListTheManagerHearsTheSimulatedDevices)
{
    for (const bool debugList : {false, true}) {
        SCOPED_TRACE(debugList ? "debug device list" : "live devices");
        settings->setValue(QStringLiteral("internal"), true);
        settings->setValue(QStringLiteral("debugDeviceList"), debugList);
        DanteDevice* simulated = addLosk(QStringLiteral("Sim-%1").arg(int(debugList)), true);
        DanteDevice* live = addLosk(QStringLiteral("Live-%1").arg(int(debugList)));
        loskArray(simulated);
        loskArray(live);
        startManager();
        // A device of the table in use tells the manager that it learned what it is;
        // the lookups then use that table.
        for (DanteDevice* device : {simulated, live}) {
            // Looked up in its own table, each device can be found. A count of 0 below therefore
            // means that the manager did not listen to that device, not that a look-up failed.
            settings->setValue(QStringLiteral("debugDeviceList"), device == simulated);
            // Starting the manager may already have counted, so only the announcement that follows
            // is measured.
            countOf(device) = 0;
            device->specifics()->notifyAdded();
            update();
        }
        EXPECT_EQ(countOf(simulated), debugList ? 1 : 0);
        EXPECT_EQ(countOf(live), debugList ? 0 : 1);
        // Taken down in the reverse order of their making, the manager before its queue, so that
        // the next pass starts with a new pair.
        manager.reset();
        queue.reset();
    }
}

} // namespace
} // namespace zok::pmtest
