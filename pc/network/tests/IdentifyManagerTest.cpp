/*
 * Drives an identify manager through selection changes, a setting and a clock moved by hand, and
 * checks which devices were told to identify. The devices' specifics write each call to one shared
 * list; pass() runs the pending update and files that list as one entry, and byPass() joins the
 * entries into the text the cases compare. The manager is started before the selections it should
 * notice, and clock steps go between passes.
 */
#include "network/IdentifyManager.h"

#include "conmon/ConMonClientInternal.h"
#include "core/SelectionManager.h"
#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"
#include "model/AbstractNetworkDevice.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zok {
namespace {

using testing::runEventLoopFor;

// Every identify a device was told, as "<device> on" or "<device> off", in order.
QStringList told;

// Writes to a list outside the object because the instance that gets the call may be a clone, to
// which the test has no pointer.
class RecordingSpecifics : public recordtest::BareSpecifics
{
public:
    DanteDeviceSpecifics* clone() const override { return new RecordingSpecifics(*this); }
    void identify(bool on) override
    {
        told << QStringLiteral("%1 %2").arg(device()->name(), on ? QStringLiteral("on") : QStringLiteral("off"));
    }
};

// A design object that holds others, as a group holds arrays and an array modules.
class Holder : public node::BaseNode
{
public:
    using BaseNode::BaseNode;
    // A holder owns what it adopted, so deleting the group frees the whole tree. A child must come
    // from new and be adopted once; twice in the list would mean two deletes.
    ~Holder() override { qDeleteAll(children); }
    std::string typeName() const override { return "Holder"; }
    std::vector<node::BaseNode*> getChildren() const override { return children; }

    template <typename Child>
    Child* adopt(Child* child)
    {
        child->setParent(this);
        children.push_back(child);
        return child;
    }

    std::vector<node::BaseNode*> children;
};

// Counts its passes.
class CountedIdentify : public IdentifyManager
{
public:
    using IdentifyManager::IdentifyManager;
    // Declaring this override hides the base's overload that takes an id; the using line below
    // makes that one callable again.
    void handleAsyncUpdate() override
    {
        ++passes;
        IdentifyManager::handleAsyncUpdate();
    }
    using IdentifyManager::handleAsyncUpdate;
    int passes = 0;
};

// Live devices in the Dante manager's table, a design with a group of two arrays
// bound to them, and a manager whose clock the test moves.
class IdentifyTest : public SettingsFixture
{
public:
    // The case table calls this again between cases, so nothing of an earlier run may remain: the
    // told list is global and outlives the fixture.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        told.clear();
        passTold.clear();
        dante = DanteManager::instance();
        left = addDevice(QStringLiteral("Left"), true);
        right = addDevice(QStringLiteral("Right"), true);
        bare = addDevice(QStringLiteral("Bare"), false);

        group = std::make_unique<Holder>();
        leftArray = group->adopt(new Holder);
        rightArray = group->adopt(new Holder);
        leftModule = leftArray->adopt(bindingTo(left));
        leftArray->adopt(bindingTo(nullptr));
        rightModule = rightArray->adopt(bindingTo(right));
    }

    // The order matters. The manager goes first, so that clearing the selection reaches no
    // manager; the selection is cleared before the group is deleted, so that it keeps no pointers
    // to dead nodes; the queues are freed before the instance whose worker holds their context.
    void TearDown() override
    {
        manager.reset();
        SelectionManager::instance()->select(nullptr, false);
        group.reset();
        cmc_free_queues(&dante->worker()->context);
        DanteManager::deleteInstance();
        SettingsFixture::TearDown();
    }

    DanteDevice* addDevice(const QString& name, bool withSpecifics)
    {
        // Static, so the count runs on over all fixtures and no two devices share an address:
        // padded to two digits, the first ends in 01 and the tenth in 10.
        static int number = 0;
        auto* device = new DanteDevice(name, name, QStringLiteral("00:1d:c1:00:00:%1").arg(++number, 2, 10, QChar('0')));
        if (withSpecifics) {
            // The prototype ends with this block, so the tests depend on the device keeping a
            // clone rather than this pointer.
            RecordingSpecifics prototype;
            device->setSpecifics(&prototype);
        }
        dante->worker()->liveTable.insert(device->name(), device);
        return device;
    }

    // Bound while detached, so that two bindings of one tree may name one device.
    static AbstractNetworkDevice* bindingTo(DanteDevice* device)
    {
        AbstractNetworkDevice* binding = AbstractNetworkDevice::create(NetworkDeviceType::Loudspeaker, nullptr);
        if (device) {
            EXPECT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
        }
        return binding;
    }

    void startManager(bool autoIdentify)
    {
        // Written before the manager is made, as no settingsChanged() follows here to announce the
        // value.
        settings->setValue("networkAutoIdentify", autoIdentify);
        manager = std::make_unique<CountedIdentify>(nullptr);
        // Reads the member at each call, so later() takes effect without setting the clock again.
        // The lambda holds this fixture, which has to outlive the manager.
        manager->setClock([this] { return now; });
    }

    static void select(node::BaseNode* node, bool extend = false) { SelectionManager::instance()->select(node, extend); }
    void switchSetting(bool on)
    {
        settings->setValue("networkAutoIdentify", on);
        manager->settingsChanged();
    }
    // The pending pass, now; none pending is a failure.
    void pass()
    {
        // Comparing the counter catches a missing pass as well as a second one. The list is filed
        // even when empty, so a pass that told nothing still shows in byPass().
        const int before = manager->passes;
        manager->handleUpdateNowIfNeeded(0);
        EXPECT_EQ(manager->passes, before + 1) << "no pass was pending";
        passTold.push_back(told);
        told.clear();
    }
    // What each pass told, in name order within the pass.
    QString byPass() const
    {
        QStringList passes;
        // A copy, so sorting leaves the record alone. A pass telling Right on, Left on and then an
        // empty one give "Left on, Right on / ".
        for (QStringList one : passTold) {
            one.sort();
            passes << one.join(QStringLiteral(", "));
        }
        return passes.join(QStringLiteral(" / "));
    }
    void later(int ms) { now = now.addMSecs(ms); }

    DanteManager* dante = nullptr;
    DanteDevice* left = nullptr;
    DanteDevice* right = nullptr;
    DanteDevice* bare = nullptr;
    std::unique_ptr<Holder> group;
    Holder* leftArray = nullptr;
    Holder* rightArray = nullptr;
    AbstractNetworkDevice* leftModule = nullptr;
    AbstractNetworkDevice* rightModule = nullptr;
    std::unique_ptr<CountedIdentify> manager;
    std::vector<QStringList> passTold;
    // Not set back between the cases of the table, which share this fixture. Each case makes a new
    // manager, so only time passed within a case counts.
    QDateTime now = QDateTime(QDate(2026, 12, 1), QTime(12, 0));
};

struct PassCase
{
    const char* name;
    bool autoIdentify;
    std::function<void(IdentifyTest&)> act;
    // What each pass told, the devices of one pass in name order; passes apart by " / ".
    const char* expected;
};

TEST_F(IdentifyTest, ThePassTellsWhatTheSelectionGainedAndLost)
{
    const std::vector<PassCase> cases = {
        {"setting off: a selected bound module sends nothing", false,
         [](IdentifyTest& t) {
             select(t.leftModule);
             t.manager->handleUpdateNowIfNeeded(0);
             runEventLoopFor(20);
             EXPECT_EQ(t.manager->passes, 0);
         },
         ""},
        {"switched on with the module selected: identified at once", false,
         [](IdentifyTest& t) {
             select(t.leftModule);
             t.switchSetting(true);
             t.pass();
         },
         "Left on"},
        {"a group: every device below it once", true,
         [](IdentifyTest& t) {
             // A second binding of the left device, and one of its arrays selected as well.
             t.rightArray->adopt(bindingTo(t.left));
             // The left device is now reached through its own module, through the second binding
             // and through the selected array, yet may be told once only.
             select(t.group.get());
             select(t.leftArray, true);
             t.pass();
             EXPECT_EQ(t.manager->identifying().keys(), QStringList({t.left->id(), t.right->id()}));
         },
         "Left on, Right on"},
        {"deselected 3 s after the last on: off", true,
         [](IdentifyTest& t) {
             select(t.leftModule);
             t.pass();
             t.later(3000);
             select(t.rightModule);
             t.pass();
         },
         "Left on / Left off, Right on"},
        {"deselected 12 s after the last on: nothing", true,
         [](IdentifyTest& t) {
             select(t.leftModule);
             t.pass();
             // With the 3 s case above and the 9 s one below, this puts the limit for sending an
             // off between 9 and 12 s. The pass still runs and drops the device from the map.
             t.later(12000);
             select(nullptr);
             t.pass();
             EXPECT_TRUE(t.manager->identifying().isEmpty());
         },
         "Left on / "},
        {"switched off: the two identifying devices off, the map empty", true,
         [](IdentifyTest& t) {
             select(t.leftModule);
             t.pass();
             t.later(2000);
             select(t.rightModule, true);
             t.pass();
             // Both devices were last told on in the second pass, 4 s before the switch, so both
             // are recent enough for an off.
             t.later(4000);
             t.switchSetting(false);
             t.pass();
             EXPECT_TRUE(t.manager->identifying().isEmpty());
             const int passes = t.manager->passes;
             select(t.group.get());
             t.manager->handleUpdateNowIfNeeded(0);
             EXPECT_EQ(t.manager->passes, passes) << "selecting while off asks for no pass";
         },
         // The second pass tells the still-selected left device again.
         "Left on / Left on, Right on / Left off, Right off"},
        {"still selected: told again, its time replaced", true,
         [](IdentifyTest& t) {
             select(t.leftModule);
             t.pass();
             t.later(9000);
             select(t.rightModule, true);
             t.pass();
             EXPECT_EQ(t.manager->identifying().value(t.left->id()), t.now);
             t.later(9000);
             select(t.rightModule);
             t.pass();
         },
         // Deselected 18 s after the first on, yet 9 s after the second: switched off.
         "Left on / Left on, Right on / Left off, Right on"},
        {"a binding whose device is gone and a device without specifics", true,
         [](IdentifyTest& t) {
             const QString bareId = t.bare->id();
             // take() only removes the entry, so the test deletes the device itself. From here
             // t.left dangles, while the module still names the lost device.
             delete t.dante->worker()->liveTable.take(t.left->name());
             select(t.leftModule);
             select(t.bare, true);
             t.pass();
             EXPECT_EQ(t.manager->identifying().keys(), QStringList({bareId}));
         },
         ""},
    };
    for (const PassCase& passCase : cases) {
        SCOPED_TRACE(passCase.name);
        // The framework has already run SetUp() once and will run TearDown() after the body, so
        // each case first clears what stands and leaves its own for the next.
        TearDown();
        SetUp();
        startManager(passCase.autoIdentify);
        passCase.act(*this);
        // Anything told outside pass() becomes one more entry, so a call at the wrong moment fails
        // the comparison.
        if (!told.isEmpty())
            passTold.push_back(told);
        EXPECT_EQ(byPass(), QString::fromLatin1(passCase.expected));
    }
}

TEST_F(IdentifyTest, ABurstOfSelectionChangesGivesOnePassAndOtherIdsDoNothing)
{
    startManager(true);
    select(leftModule);
    select(rightModule);
    select(leftArray);
    select(rightArray, true);
    select(group.get());
    // Comes while the pass asked for by the selections is still pending, and must not use it up:
    // the event loop below still has to deliver it.
    manager->handleAsyncUpdate(1);
    EXPECT_TRUE(told.isEmpty()) << "an update with an id makes no pass";
    runEventLoopFor(50);
    EXPECT_EQ(manager->passes, 1);
    told.sort();
    EXPECT_EQ(told, QStringList({"Left on", "Right on"}));
}

TEST_F(IdentifyTest, NoticesAfterTheManagerIsGoneReachNothing)
{
    startManager(true);
    manager.reset();
    // A manager still registered for selection changes would be called here after its deletion.
    // The event loop then gives any queued update its chance to show.
    select(leftModule);
    select(rightModule);
    runEventLoopFor(20);
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
} // namespace zok
