/*
 * Runs array recognition against a hub and loudspeaker daemons that the test itself does not
 * start, found through a folder named in the environment. The test writes the demo definitions,
 * joins the hub as a PC and waits until both loudspeakers are listed, then until their neighbour
 * records agree. Only then does it recognise the array, once from each end.
 */
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteNeighbor.h"
#include "network/SelfRecognizedArray.h"
#include "roadharness/DemoDefinitions.h"
#include "roadharness/RoadPc.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Two loudspeakers on the road whose infra-red windows face each other, A's bottom
// one B's top one: the Dante layer's neighbour query fills their records, from which
// they are recognised as one column.

namespace zok {
namespace {

const int listedWithinMs = 30000;
// The announcing takes six passes of a second, the reads a few more.
const int queryWithinMs = 40000;

QString roadBase()
{
    return qEnvironmentVariable("SONOPLEXIS_ROAD_BASE");
}

QString roadHub()
{
    QFile ready(QDir(roadBase()).filePath(QStringLiteral("hub/ready")));
    if (!ready.open(QIODevice::ReadOnly))
        return QString();
    return QStringLiteral("127.0.0.1:") + QString::fromUtf8(ready.readAll()).trimmed();
}

TEST(RecognitionRoad, TwoLoudspeakersWhoseWindowsFaceAreOneColumn)
{
    if (roadBase().isEmpty())
        GTEST_SKIP() << "runs in the CTest road, which starts the daemons";
    QString failure;
    ASSERT_TRUE(road::writeDemoDefinitions(failure)) << failure.toStdString();
    road::RoadPc pc(QStringLiteral("SonoplexisRecognitionPC"), roadHub());
    DanteManager* manager = pc.manager;
    // Being found by name is not enough: the id must have arrived, because the neighbour records
    // are compared with it below.
    const auto listed = [manager](const char* name) {
        const DanteDevice* device = manager->getDevice(QLatin1String(name));
        return device && !device->id().isEmpty() && device->sharedSpecifics().dynamicCast<DanteDeviceSpecificsLosk>();
    };
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return listed("Loudspeaker-1") && listed("Loudspeaker-2"); },
                                           listedWithinMs));
    DanteDevice* a = manager->getDevice(QStringLiteral("Loudspeaker-1"));
    DanteDevice* b = manager->getDevice(QStringLiteral("Loudspeaker-2"));
    // Both directions must be in, since recognition starts from each device in turn.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            return a->neighbor(DantePositionBottom).neighbor == b->id()
                && b->neighbor(DantePositionTop).neighbor == a->id();
        },
        queryWithinMs))
        << "A: " << a->dumpText().toStdString() << "\nB: " << b->dumpText().toStdString();

    for (DanteDevice* start : {a, b}) {
        SelfRecognizedArray array;
        ASSERT_TRUE(array.recognize(start));
        int depth = 0, side = 0, height = 0;
        array.dimensions(depth, side, height);
        EXPECT_EQ(std::make_tuple(depth, side, height), std::make_tuple(1, 1, 2));
        // Starting from -1, an angle that moduleAt leaves unwritten fails the checks for 0.
        int topAngle = -1, bottomAngle = -1;
        // The last index counts downwards from the top, so A is at 0 and B at 1, whichever device
        // recognition started from.
        EXPECT_EQ(array.moduleAt(0, 0, 0, topAngle), a);
        EXPECT_EQ(array.moduleAt(0, 0, 1, bottomAngle), b);
        EXPECT_EQ(topAngle, 0);
        EXPECT_EQ(bottomAngle, 0);
        EXPECT_FALSE(array.isSubwooferArray());
    }
}

} // namespace
} // namespace zok
