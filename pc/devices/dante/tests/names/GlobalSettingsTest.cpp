/*
 * Exercises the Global settings of a product that stands alone, without a manager or device. use()
 * loads a dictionary and must run first, because the other helpers need the group id it stores.
 * Getters are fed through report(), which fills the current map, while setters leave their result
 * in the local map, where local() and hasLocal() look it up; both maps are guarded by
 * parameterMutex. The last tests cover readCurrentParameter(), also while another thread holds
 * that mutex, and the notices that mergeCurrentParameters() sends to listeners.
 */
#include "core/BaseNode.h"
#include "devices/dante/tests/names/NamesTestSupport.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include <future>
#include <thread>

namespace {

using namespace zok;
using namespace zok::namestest;
using Notice = node::BaseNode::Notice;
using Pairs = QList<QPair<bool, int>>;

// Keeps the flags of each notice in order, so that comparing the vector checks both how many
// notices came and of which sort.
class NoticeLog : public node::BaseNode::Listener
{
public:
    void nodeChanged(const node::BaseNode::Notice& notice) override { flags.push_back(notice.flags); }
    std::vector<int> flags;
};

class ValueListener : public ParamListener
{
public:
    void paramChanged(Param*) override { ++calls; }
    int calls = 0;
};

// One product with one dictionary of Global parameters; the current map is
// filled as the loudspeaker's reports would fill it.
class GlobalSettings : public ::testing::Test
{
protected:
    // The name is set before the dictionary is handed over, and tests may change it later, since
    // the product's behaviour depends on it. Global and Snapshot must have different group ids, or
    // entries of one would pass for entries of the other.
    void use(const QString& productName, const QStringList& globalNames)
    {
        product.name = productName;
        ASSERT_TRUE(dictionary.read(globalDictionaryXml(globalNames)));
        product.useDictionary(dictionary);
        global = product.globalGroup;
        ASSERT_NE(global, product.snapshotGroup);
    }

    // Takes no lock itself, so report(), hasLocal() and local() can call it while they hold
    // parameterMutex.
    int idOf(const QString& name)
    {
        int id = 0;
        EXPECT_TRUE(dictionary.parameterId(global, name, id)) << qPrintable(name);
        return id;
    }

    // Stores the value as a float with default 0 and limits 0 to 255. A second report of the same
    // name replaces the first.
    void report(const QString& name, float value)
    {
        QMutexLocker locker(&product.parameterMutex);
        product.currentParameters[global][idOf(name)] = Param(value, 0.0f, 0.0f, 255.0f);
    }

    bool hasLocal(const QString& name)
    {
        QMutexLocker locker(&product.parameterMutex);
        return product.localParameters.value(global).contains(idOf(name));
    }

    // A name without a local entry gives a default-made Param, not a failure; use hasLocal() where
    // the difference matters.
    Param local(const QString& name)
    {
        QMutexLocker locker(&product.parameterMutex);
        return product.localParameters.value(global).value(idOf(name));
    }

    LoudspeakerParameterFile dictionary;
    NamedProduct product;
    int global = 0;
};

TEST_F(GlobalSettings, IdleLedFlagsUseTiltYWhereTheDictionaryHasIt)
{
    use(QStringLiteral("Older"), {QStringLiteral("TILTX"), QStringLiteral("TILTY"), QStringLiteral("TILTZ")});
    // In the dictionary but not reported yet: one pair with false in front, where a product with
    // only IDLEDFLAGS gives an empty list.
    EXPECT_EQ(product.idleLedFlags(), (Pairs{{false, 0}}));

    report(QStringLiteral("ePID_GLOBAL_TILTY"), 5.75f);
    // The fraction is cut off, not rounded: 5.75 gives 5.
    EXPECT_EQ(product.idleLedFlags(), (Pairs{{true, 5}}));

    product.setIdleLedFlags(9);
    const Param written = local(QStringLiteral("ePID_GLOBAL_TILTY"));
    // The flags go in as an int, but the entry is stored as a float with a maximum of 255.
    EXPECT_EQ(written.value().kind(), ParamValue::FloatTag);
    EXPECT_FLOAT_EQ(written.toFloat(), 9.0f);
    EXPECT_FLOAT_EQ(written.maximumAsFloat(), 255.0f);
    // TILTX and TILTZ are in the dictionary too and must not be written along with TILTY.
    EXPECT_EQ(product.localParameters.value(global).size(), 1);

    // Clamped into the definition's limits.
    product.setIdleLedFlags(1000);
    EXPECT_FLOAT_EQ(local(QStringLiteral("ePID_GLOBAL_TILTY")).toFloat(), 255.0f);

    // With both names the reading comes from TILTY.
    LoudspeakerParameterFile both;
    ASSERT_TRUE(both.read(globalDictionaryXml({QStringLiteral("IDLEDFLAGS"), QStringLiteral("TILTY")})));
    NamedProduct bothNames(QStringLiteral("Plain"));
    bothNames.useDictionary(both);
    int idleId = 0;
    int tiltId = 0;
    ASSERT_TRUE(both.parameterId(bothNames.globalGroup, QStringLiteral("ePID_GLOBAL_IDLEDFLAGS"), idleId));
    ASSERT_TRUE(both.parameterId(bothNames.globalGroup, QStringLiteral("ePID_GLOBAL_TILTY"), tiltId));
    {
        QMutexLocker locker(&bothNames.parameterMutex);
        // Different values for the two names, 1 and 2, tell which of them was read.
        bothNames.currentParameters[bothNames.globalGroup][idleId] = Param(1.0f, 0.0f, 0.0f, 255.0f);
        bothNames.currentParameters[bothNames.globalGroup][tiltId] = Param(2.0f, 0.0f, 0.0f, 255.0f);
    }
    EXPECT_EQ(bothNames.idleLedFlags(), (Pairs{{true, 2}}));
}

TEST_F(GlobalSettings, IdleLedFlagsOfQk5AreOnePairPerDsp)
{
    use(QStringLiteral("QK5"), {QStringLiteral("DSP1_IDLEDFLAGS"), QStringLiteral("DSP3_IDLEDFLAGS")});
    report(QStringLiteral("ePID_GLOBAL_DSP1_IDLEDFLAGS"), 3.0f);
    // DSP2 is not in the dictionary; DSP3 has not been reported.
    EXPECT_EQ(product.idleLedFlags(), (Pairs{{true, 3}, {false, 0}, {false, 0}}));

    // Written to each DSP name the dictionary has, reported or not. DSP2 is missing there, so two
    // entries result and not three.
    product.setIdleLedFlags(6);
    EXPECT_FLOAT_EQ(local(QStringLiteral("ePID_GLOBAL_DSP1_IDLEDFLAGS")).toFloat(), 6.0f);
    EXPECT_FLOAT_EQ(local(QStringLiteral("ePID_GLOBAL_DSP3_IDLEDFLAGS")).toFloat(), 6.0f);
    EXPECT_EQ(product.localParameters.value(global).size(), 2);
}

TEST_F(GlobalSettings, IdleLedFlagsOfOtherProductsComeFromTheirOneParameter)
{
    use(QStringLiteral("Plain"), {QStringLiteral("IDLEDFLAGS")});
    // Before the first report there is no pair at all, unlike the {false, 0} that TILTY gives in
    // the same state.
    EXPECT_EQ(product.idleLedFlags(), Pairs{});
    report(QStringLiteral("ePID_GLOBAL_IDLEDFLAGS"), 7.0f);
    EXPECT_EQ(product.idleLedFlags(), (Pairs{{true, 7}}));

    product.setIdleLedFlags(2);
    EXPECT_FLOAT_EQ(local(QStringLiteral("ePID_GLOBAL_IDLEDFLAGS")).toFloat(), 2.0f);

    // The same names on a product that is not QK5 are not one per DSP.
    NamedProduct other(QStringLiteral("QK55"));
    other.useDictionary(dictionary);
    // QK55 begins with QK5, so a test on the start of the name would wrongly give three pairs
    // here. Nothing has been reported to this product, so the list is empty.
    EXPECT_EQ(other.idleLedFlags(), Pairs{});
}

TEST_F(GlobalSettings, DryContactsBelongToQk5Only)
{
    const QStringList names = {QStringLiteral("DC_INPUT_OVERRIDE_ENABLE"), QStringLiteral("DC_INPUT_OVERRIDE_SOURCE"),
                               QStringLiteral("DC_PRESET_SELECT_ENABLE"), QStringLiteral("DC_FAULT_ENABLE")};
    use(QStringLiteral("Plain"), names);
    // All four values are present, which leaves the product's name as the only ground for the
    // refusal below.
    for (const QString& name : names)
        report(QStringLiteral("ePID_GLOBAL_") + name, 1.0f);

    bool overrideEnable = false;
    int overrideSource = -1;
    bool presetSelect = false;
    bool fault = false;
    EXPECT_FALSE(product.dryContactSettings(overrideEnable, overrideSource, presetSelect, fault));
    // A refused read leaves the caller's variables alone: the source is still -1 although 1.0 is
    // stored for it.
    EXPECT_EQ(overrideSource, -1);
    EXPECT_FALSE(product.setDryContactSettings(true, 4, true, true));
    EXPECT_TRUE(product.localParameters.isEmpty());

    // Only the name changes; the reported values stay. The override and preset switches therefore
    // still hold 1.0 and read as true, while the source and the fault switch get new values, 4 and
    // 0.
    product.name = QStringLiteral("QK5");
    report(QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_SOURCE"), 4.0f);
    report(QStringLiteral("ePID_GLOBAL_DC_FAULT_ENABLE"), 0.0f);
    ASSERT_TRUE(product.dryContactSettings(overrideEnable, overrideSource, presetSelect, fault));
    EXPECT_TRUE(overrideEnable);
    EXPECT_EQ(overrideSource, 4);
    EXPECT_TRUE(presetSelect);
    EXPECT_FALSE(fault);

    // One parameter not reported: nothing is handed out.
    {
        QMutexLocker locker(&product.parameterMutex);
        product.currentParameters[global].remove(idOf(QStringLiteral("ePID_GLOBAL_DC_PRESET_SELECT_ENABLE")));
    }
    // One variable serves as all three bool outputs. It starts as true while 0.0 is stored for the
    // fault switch, and source starts as -1 while 4 is stored, so handing out either of these
    // would show.
    bool untouched = true;
    int source = -1;
    EXPECT_FALSE(product.dryContactSettings(untouched, source, untouched, untouched));
    EXPECT_TRUE(untouched);
    EXPECT_EQ(source, -1);
}

TEST_F(GlobalSettings, OverrideSourceIsWrittenOnlyWithTheOverrideEnabled)
{
    use(QStringLiteral("QK5"), {QStringLiteral("DC_INPUT_OVERRIDE_ENABLE"), QStringLiteral("DC_INPUT_OVERRIDE_SOURCE"),
                                QStringLiteral("DC_PRESET_SELECT_ENABLE"), QStringLiteral("DC_FAULT_ENABLE")});
    const QString source = QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_SOURCE");

    // Succeeds although the source is left out: the 3 is dropped because the override is off, and
    // the three switches are still written.
    ASSERT_TRUE(product.setDryContactSettings(false, 3, true, false));
    EXPECT_FALSE(hasLocal(source));
    const Param enable = local(QStringLiteral("ePID_GLOBAL_DC_INPUT_OVERRIDE_ENABLE"));
    EXPECT_EQ(enable.value().kind(), ParamValue::BoolTag);
    EXPECT_FALSE(enable.toBool());
    EXPECT_FALSE(enable.minimum().toBool());
    EXPECT_TRUE(enable.maximum().toBool());
    EXPECT_TRUE(local(QStringLiteral("ePID_GLOBAL_DC_PRESET_SELECT_ENABLE")).toBool());
    EXPECT_FALSE(local(QStringLiteral("ePID_GLOBAL_DC_FAULT_ENABLE")).toBool());

    // The same source number is now written, as an int, because the override is on.
    ASSERT_TRUE(product.setDryContactSettings(true, 3, false, true));
    ASSERT_TRUE(hasLocal(source));
    EXPECT_EQ(local(source).value().kind(), ParamValue::IntTag);
    EXPECT_EQ(local(source).toInt(), 3);

    // A QK5 dictionary without any dry-contact parameter has nothing to send.
    LoudspeakerParameterFile bare;
    ASSERT_TRUE(bare.read(globalDictionaryXml({QStringLiteral("FAN1")})));
    NamedProduct qk5(QStringLiteral("QK5"));
    qk5.useDictionary(bare);
    EXPECT_FALSE(qk5.setDryContactSettings(true, 3, true, true));
}

TEST_F(GlobalSettings, ReadingGivesUpOnAMutexHeldLongerThan50Ms)
{
    use(QStringLiteral("Plain"), {QStringLiteral("IDLEDFLAGS")});
    const int id = idOf(QStringLiteral("ePID_GLOBAL_IDLEDFLAGS"));
    report(QStringLiteral("ePID_GLOBAL_IDLEDFLAGS"), 7.0f);

    // The first promise tells the test that the holder thread has the mutex, the second tells that
    // thread to let go. Waiting for the first before reading guarantees that the read meets a held
    // mutex. No time is measured: the read has to return by itself, since the mutex is released
    // only after it.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        QMutexLocker locker(&product.parameterMutex);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();

    Param value(42u, 42u, 0u, 100u);
    ::testing::internal::CaptureStderr();
    const bool read = product.readCurrentParameter(value, DanteDeviceSpecificsYub::GlobalKind, id);
    const std::string output = ::testing::internal::GetCapturedStderr();
    // Release has to come before join(), or both threads would wait for each other. The checks
    // follow the join, so the ASSERT further down cannot leave the test with the thread still
    // joinable, which would end the whole program.
    release.set_value();
    holder.join();

    EXPECT_FALSE(read);
    EXPECT_NE(output.find("*** getDeviceParam().tryLock() FAIL ***"), std::string::npos) << output;
    // After the failed read the parameter keeps its type, value and limits.
    EXPECT_EQ(value.value().kind(), ParamValue::IntTag);
    EXPECT_EQ(value.toInt(), 42);
    EXPECT_EQ(value.maximum().payload, 100u);

    // The same call with the mutex free replaces the whole parameter, its type and limits
    // included: the int 42 up to 100 becomes the float 7 up to 255.
    ASSERT_TRUE(product.readCurrentParameter(value, DanteDeviceSpecificsYub::GlobalKind, id));
    EXPECT_EQ(value.value().kind(), ParamValue::FloatTag);
    EXPECT_FLOAT_EQ(value.toFloat(), 7.0f);
    EXPECT_FLOAT_EQ(value.maximumAsFloat(), 255.0f);
}

TEST_F(GlobalSettings, ReadingNeedsKnownGroupsAndASnapshotOrGlobalKind)
{
    use(QStringLiteral("Plain"), {QStringLiteral("IDLEDFLAGS")});
    const int id = idOf(QStringLiteral("ePID_GLOBAL_IDLEDFLAGS"));
    report(QStringLiteral("ePID_GLOBAL_IDLEDFLAGS"), 7.0f);
    Param value;
    EXPECT_FALSE(product.readCurrentParameter(value, DanteDeviceSpecificsYub::MetersKind, id));
    // The value is stored under the Global group, so the Snapshot kind must not find it with the
    // same id.
    EXPECT_FALSE(product.readCurrentParameter(value, DanteDeviceSpecificsYub::SnapshotKind, id));
    EXPECT_FALSE(product.readCurrentParameter(value, DanteDeviceSpecificsYub::GlobalKind, id + 1));
    // The value is still stored, but without known group ids the read is refused.
    product.groupIdsKnown = false;
    EXPECT_FALSE(product.readCurrentParameter(value, DanteDeviceSpecificsYub::GlobalKind, id));
}

TEST_F(GlobalSettings, MergedValuesTakeTheIncomingLimitsBeforeTheirValue)
{
    use(QStringLiteral("Plain"), {QStringLiteral("IDLEDFLAGS")});
    NoticeLog notices;
    product.addListener(&notices);
    ValueListener listener;
    {
        QMutexLocker locker(&product.parameterMutex);
        product.currentParameters[global][1] = Param(5u, 5u, 0u, 10u);
        product.currentParameters[global][2] = Param(5u, 5u, 0u, 10u);
        // Attached to the stored entry itself, so a call shows that the merge changed the value of
        // that object and kept its listeners.
        product.currentParameters[global][1].addListener(&listener);
    }

    // 15 lies outside the stored limits but inside the incoming ones, which
    // must be taken before the value; equal limits leave 50 as it comes.
    ZOKDeviceParameterInterface::TargetParameterMap incoming;
    incoming[global][1] = Param(15u, 8u, 0u, 20u);
    incoming[global][2] = Param(50u, 8u, 7u, 7u);
    // Id 3 has no stored entry yet, so the merge has to add it.
    incoming[global][3] = Param(true, false, false, true);

    product.mergeCurrentParameters(incoming);

    QMutexLocker locker(&product.parameterMutex);
    const auto& current = product.currentParameters.value(global);
    EXPECT_EQ(current.value(1).toInt(), 15);
    EXPECT_EQ(current.value(1).maximum().payload, 20u);
    EXPECT_EQ(current.value(1).defaultValue().payload, 8u);
    // Equal limits: the value as it comes, the limits copied.
    EXPECT_EQ(current.value(2).toInt(), 50);
    EXPECT_EQ(current.value(2).minimum().payload, 7u);
    EXPECT_EQ(current.value(2).maximum().payload, 7u);
    EXPECT_TRUE(current.value(3).toBool());
    // The value, default and maximum of entry 1 all changed, yet its listener is called once.
    EXPECT_EQ(listener.calls, 1);
    locker.unlock();
    // Two changed entries and a new one still make a single notice for the whole merge.
    EXPECT_EQ(notices.flags, std::vector<int>{Notice::PlainChange});
    // The log is a local and the product belongs to the fixture, which outlives the test body, so
    // the log must be taken off before it goes away.
    product.removeListener(&notices);
}

TEST_F(GlobalSettings, MergeAnnouncesOneQuietChangeOnlyWhenSomethingChanged)
{
    use(QStringLiteral("Plain"), {QStringLiteral("IDLEDFLAGS")});
    NoticeLog notices;
    product.addListener(&notices);

    ZOKDeviceParameterInterface::TargetParameterMap reported;
    reported[global][1] = Param(3.0f, 0.0f, 0.0f, 255.0f);
    reported[global][2] = Param(0.0f, 0.0f, 0.0f, 255.0f);
    // A second group in the same report, which must not lead to a second notice.
    reported[product.snapshotGroup][4] = Param(-6.0f, 0.0f, -60.0f, 12.0f);
    product.mergeCurrentParameters(reported);
    EXPECT_EQ(notices.flags, std::vector<int>{Notice::PlainChange});
    {
        QMutexLocker locker(&product.parameterMutex);
        EXPECT_FLOAT_EQ(product.currentParameters.value(global).value(1).toFloat(), 3.0f);
        // A new entry keeps the incoming limits even when its value is the one a
        // default-made entry holds.
        EXPECT_FLOAT_EQ(product.currentParameters.value(global).value(2).maximumAsFloat(), 255.0f);
        EXPECT_FLOAT_EQ(product.currentParameters.value(product.snapshotGroup).value(4).toFloat(), -6.0f);
    }

    // The same report again changes nothing, so the number of notices stays at one.
    product.mergeCurrentParameters(reported);
    EXPECT_EQ(notices.flags, std::vector<int>{Notice::PlainChange});

    // The meter group is not the current map's.
    ZOKDeviceParameterInterface::TargetParameterMap meters;
    meters[product.meterGroup][1] = Param(9u, 0u, 0u, 0u);
    product.mergeCurrentParameters(meters);
    EXPECT_EQ(notices.flags, std::vector<int>{Notice::PlainChange});
    EXPECT_FALSE(product.currentParameters.contains(product.meterGroup));

    // Only one of the three entries differs now, 4 instead of 3, and that is enough for a second
    // notice.
    reported[global][1] = Param(4.0f, 0.0f, 0.0f, 255.0f);
    product.mergeCurrentParameters(reported);
    EXPECT_EQ(notices.flags, (std::vector<int>(2, Notice::PlainChange)));
    product.removeListener(&notices);
}

} // namespace
