#include "devices/dante/tests/road/RoadSupport.h"

#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/IRDAQuery.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

// The infra-red neighbour query on the road with two loudspeakers whose
// windows face each other: A's bottom one (port 1) B's top one (port 0).
// Every governor takes its MAC from its Dante module, so the neighbour
// entries name the devices' ids. The road's line, which the PC must take
// both devices for, is its product name in SONOPLEXIS_ROAD_PRODUCT: the
// reference line's loudspeakers announce themselves a mask of windows at a
// time, the subwoofer line's on all eight windows at once, the platform's
// (model 1, the chips its board fits without a model file) on its four.

namespace zok::roadtest {
namespace {

const int listedWithinMs = 30000;
// The announcing takes six passes of a second, the reads a few more.
const int queryWithinMs = 40000;
const QString nameA = QString::fromLatin1(road::loudspeakerName);
const QString nameB = QStringLiteral("Loudspeaker-2");

QString roadProduct()
{
    return qEnvironmentVariable("SONOPLEXIS_ROAD_PRODUCT");
}

// How often each device was announced as changed.
class ChangeCounter : public yubtest::QuietListener
{
public:
    void deviceChanged(DanteDevice* device) override { ++changes[device->name()]; }
    QMap<QString, int> changes;
};

class NeighbourRoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (roadBase().isEmpty())
            return;
        QString failure;
        if (!writeDemoDefinitions(failure)) {
            std::cerr << "demo definitions not written: " << failure.toStdString() << '\n';
            return;
        }
        pc = std::make_unique<RoadPc>(QStringLiteral("SonoplexisNeighbourPC"), roadHub());
    }
    static void TearDownTestSuite()
    {
        pc.reset();
        DefinitionLibrary::deleteInstance();
    }

    void SetUp() override
    {
        if (roadBase().isEmpty())
            GTEST_SKIP() << "runs in the CTest road, which starts the daemons";
        ASSERT_TRUE(pc) << "the PC did not start";
        ASSERT_TRUE(testing::runEventLoopUntil([] { return listed(nameA) && listed(nameB); }, listedWithinMs))
            << "both loudspeakers were not listed with " << roadProduct().toStdString() << " specifics";
    }

    static bool listed(const QString& name)
    {
        const DanteDevice* device = manager()->getDevice(name);
        const DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
        return specifics && !device->id().isEmpty() && specifics->productName() == roadProduct();
    }

    static DanteManager* manager() { return pc->manager; }
    static DanteDevice* a() { return manager()->getDevice(nameA); }
    static DanteDevice* b() { return manager()->getDevice(nameB); }

    // Waits for the query that starts next to run to its end.
    static bool nextQueryRuns()
    {
        IRDAQuery* query = manager()->worker()->irdaQuery;
        bool started = false;
        bool finished = false;
        const QMetaObject::Connection onStart =
            QObject::connect(query, &QThread::started, manager(), [&started] { started = true; });
        const QMetaObject::Connection onFinish =
            QObject::connect(query, &QThread::finished, manager(), [&started, &finished] { finished = started; });
        const bool ran = testing::runEventLoopUntil([&finished] { return finished; }, queryWithinMs);
        QObject::disconnect(onStart);
        QObject::disconnect(onFinish);
        return ran;
    }

    static bool bothFacing()
    {
        return a()->neighbor(DantePositionBottom).neighbor == b()->id()
            && b()->neighbor(DantePositionTop).neighbor == a()->id();
    }

    static std::unique_ptr<RoadPc> pc;
};

std::unique_ptr<RoadPc> NeighbourRoad::pc;

TEST_F(NeighbourRoad, AQueryFillsBothMapsARefreshEmptiesThemAndACutMediumLeavesThemEmpty)
{
    // The query that the devices' arrival started.
    ASSERT_TRUE(testing::runEventLoopUntil(bothFacing, queryWithinMs)) << "A: " << a()->dumpText().toStdString()
                                                                        << "\nB: " << b()->dumpText().toStdString();
    EXPECT_EQ(a()->neighbor(DantePositionBottom).facingPosition, DantePositionTop);
    EXPECT_EQ(b()->neighbor(DantePositionTop).facingPosition, DantePositionBottom);
    EXPECT_EQ(a()->neighbors().size(), 1) << a()->dumpText().toStdString();
    EXPECT_EQ(b()->neighbors().size(), 1) << b()->dumpText().toStdString();

    ChangeCounter counter;
    manager()->addListener(&counter);
    manager()->refreshNeighbours(true);
    EXPECT_TRUE(a()->neighbors().isEmpty());
    EXPECT_TRUE(b()->neighbors().isEmpty());
    EXPECT_EQ(counter.changes, (QMap<QString, int>{{nameA, 1}, {nameB, 1}}));
    manager()->removeListener(&counter);
    ASSERT_TRUE(nextQueryRuns());
    EXPECT_TRUE(bothFacing()) << "A: " << a()->dumpText().toStdString() << "\nB: " << b()->dumpText().toStdString();

    // Without the windows' sockets, what either window sends is lost.
    for (const char* window : {"a.ir", "b.ir"})
        ASSERT_TRUE(QFile::remove(QDir(roadBase()).filePath(QString::fromLatin1(window)))) << window;
    manager()->refreshNeighbours(true);
    ASSERT_TRUE(nextQueryRuns());
    EXPECT_TRUE(a()->neighbors().isEmpty()) << a()->dumpText().toStdString();
    EXPECT_TRUE(b()->neighbors().isEmpty()) << b()->dumpText().toStdString();
}

} // namespace
} // namespace zok::roadtest
