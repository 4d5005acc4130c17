/*
 * Checks which parameter messages applyGlobalDefaults() puts in the worker's queue for a device in
 * its table. Each test calls attach() with a product name and the short names its dictionary shall
 * hold, runs applyGlobalDefaults(), and has parametersOf() sort the queued frames into written
 * values and requested ids. Expected ids are looked up with idOf() in the same dictionary, so
 * attach() has to come first and no id is written out as a number.
 */
#include "devices/dante/tests/names/NamesTestSupport.h"
#include "devices/dante/tests/yub/YubTestSupport.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include <map>

namespace {

using namespace zok;
using namespace zok::namestest;
using namespace zok::yubtest;

// The group and (id → value word) pairs of the SET messages, the group and
// ids of the GET messages that went out.
struct SentParameters
{
    // Keyed by id, so a second write of the same id replaces the first and the order of the writes
    // is lost.
    std::map<quint32, quint32> set;
    std::vector<quint32> requested;
    // One entry for each SET or GET frame, not for each parameter in it.
    std::vector<quint32> groups;
};

SentParameters parametersOf(const std::vector<SentFrame>& frames)
{
    SentParameters out;
    for (const SentFrame& frame : frames) {
        if (frame.payload.size() < 2)
            continue;
        if (frame.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER || frame.id == MANDOLIN_ID_GET_APPLICATION_PARAMETER)
            out.groups.push_back(groupOf(frame));
        if (frame.id == MANDOLIN_ID_SET_APPLICATION_PARAMETER) {
            for (const auto& pair : setPairs(frame))
                out.set[pair.first] = pair.second;
        } else if (frame.id == MANDOLIN_ID_GET_APPLICATION_PARAMETER) {
            const std::vector<quint32> ids = getIds(frame);
            out.requested.insert(out.requested.end(), ids.begin(), ids.end());
        }
    }
    return out;
}

// A governor loudspeaker in the manager's table, so that what its specifics
// send is queued for the device.
class GlobalDefaults : public dantetest::DanteManagerFixture<QuietListener>
{
protected:
    void attach(const QString& productName, const QStringList& globalNames)
    {
        acceptRecords();
        ASSERT_TRUE(dictionary.read(globalDictionaryXml(globalNames)));
        device = new DanteDevice(QStringLiteral("Names-1"), QStringLiteral("Names-1"),
                                 QStringLiteral("00:1d:c1:00:00:19"));
        worker->liveTable.insert(device->name(), device);
        const NamedProduct prototype(productName);
        device->setSpecifics(&prototype);
        // The local prototype is gone when attach() returns, so product is fetched from the device
        // instead of pointing at the local. The cast relies on setSpecifics() having just been
        // given a NamedProduct.
        product = static_cast<NamedProduct*>(device->specifics());
        product->useDictionary(dictionary);
    }

    // Takes the full name with its ePID_GLOBAL_ prefix, where attach() takes the short one. An
    // unknown name marks the test as failed without stopping it.
    quint32 idOf(const char* name)
    {
        int id = 0;
        EXPECT_TRUE(dictionary.parameterId(product->globalGroup, QLatin1String(name), id)) << name;
        return quint32(id);
    }

    std::vector<SentFrame> sent() { return queuedFrames(*worker); }

    LoudspeakerParameterFile dictionary;
    DanteDevice* device = nullptr;
    NamedProduct* product = nullptr;
};

TEST_F(GlobalDefaults, FirstContactWritesTheMasksMuteTimeAndFansAndAsksForTheIdleLeds)
{
    attach(QStringLiteral("Plain"),
           {QStringLiteral("FPERRORMASK"), QStringLiteral("TILTX"), QStringLiteral("BPERRORMASK"),
            QStringLiteral("TILTZ"), QStringLiteral("IDLEDFLAGS"), QStringLiteral("TILTY"),
            QStringLiteral("SMARTMUTETIME"), QStringLiteral("TILTXTARE"), QStringLiteral("FAN1"),
            QStringLiteral("FAN2")});
    EXPECT_TRUE(product->applyGlobalDefaults());

    const SentParameters sentParameters = parametersOf(sent());
    const std::map<quint32, quint32> expected = {{idOf("ePID_GLOBAL_FPERRORMASK"), floatBits(17.0f)},
                                                 {idOf("ePID_GLOBAL_BPERRORMASK"), floatBits(17.0f)},
                                                 {idOf("ePID_GLOBAL_SMARTMUTETIME"), floatBits(0.0f)},
                                                 {idOf("ePID_GLOBAL_FAN1"), 0u},
                                                 {idOf("ePID_GLOBAL_FAN2"), 0u}};
    EXPECT_EQ(sentParameters.set, expected);
    EXPECT_EQ(sentParameters.requested, std::vector<quint32>{idOf("ePID_GLOBAL_IDLEDFLAGS")});
    for (quint32 group : sentParameters.groups)
        EXPECT_EQ(int(group), product->globalGroup);

    QMutexLocker locker(&product->parameterMutex);
    const auto local = product->localParameters.value(product->globalGroup);
    // Of the parameters sent, only the idle-LED one gets a local entry, with 7.0, although on the
    // wire it was asked for and not written.
    ASSERT_EQ(local.keys(), QList<int>{int(idOf("ePID_GLOBAL_IDLEDFLAGS"))});
    EXPECT_FLOAT_EQ(local.first().toFloat(), 7.0f);
}

TEST_F(GlobalDefaults, SecondNamesStandInForMissingFirstOnes)
{
    attach(QStringLiteral("Older"), {QStringLiteral("TILTX"), QStringLiteral("TILTY"), QStringLiteral("TILTZ"),
                                     QStringLiteral("TILTXTARE")});
    EXPECT_TRUE(product->applyGlobalDefaults());

    const SentParameters sentParameters = parametersOf(sent());
    // Without FAN1 and FAN2 in the dictionary nothing is sent for them, and the result above is
    // still true.
    const std::map<quint32, quint32> expected = {{idOf("ePID_GLOBAL_TILTX"), floatBits(17.0f)},
                                                 {idOf("ePID_GLOBAL_TILTZ"), floatBits(17.0f)},
                                                 {idOf("ePID_GLOBAL_TILTXTARE"), floatBits(0.0f)}};
    EXPECT_EQ(sentParameters.set, expected);
    EXPECT_EQ(sentParameters.requested, std::vector<quint32>{idOf("ePID_GLOBAL_TILTY")});
}

TEST_F(GlobalDefaults, Qk5AsksForTheIdleLedsOfEachDsp)
{
    // The plain IDLEDFLAGS is listed but must not be asked for, and the absent DSP2 name is
    // skipped without turning the result false.
    attach(QStringLiteral("QK5"), {QStringLiteral("IDLEDFLAGS"), QStringLiteral("DSP1_IDLEDFLAGS"),
                                   QStringLiteral("DSP3_IDLEDFLAGS")});
    EXPECT_TRUE(product->applyGlobalDefaults());

    const SentParameters sentParameters = parametersOf(sent());
    EXPECT_TRUE(sentParameters.set.empty());
    EXPECT_EQ(sentParameters.requested,
              (std::vector<quint32>{idOf("ePID_GLOBAL_DSP1_IDLEDFLAGS"), idOf("ePID_GLOBAL_DSP3_IDLEDFLAGS")}));
}

TEST_F(GlobalDefaults, WithoutAnIdleLedParameterTheDefaultsAreSentButReportFailure)
{
    attach(QStringLiteral("Plain"), {QStringLiteral("FPERRORMASK")});
    // The QK5 test above has no mask at all and still succeeds, so the failure here comes from the
    // idle-LED parameter and not from the absent masks.
    EXPECT_FALSE(product->applyGlobalDefaults());

    const SentParameters sentParameters = parametersOf(sent());
    EXPECT_EQ(sentParameters.set, (std::map<quint32, quint32>{{idOf("ePID_GLOBAL_FPERRORMASK"), floatBits(17.0f)}}));
    EXPECT_TRUE(sentParameters.requested.empty());
}

} // namespace
