#include "devices/dante/tests/road/RoadSupport.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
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

// The infra-red neighbour query on the road with two loudspeakers whose
// windows face each other: A's bottom one (port 1) B's top one (port 0).
// Every governor takes its MAC from its Dante module, so the neighbour
// entries name the devices' ids.

namespace zok::roadtest {
namespace {

const int listedWithinMs = 30000;
// The announcing takes six passes of a second, the reads a few more.
const int queryWithinMs = 40000;
const QString nameB = QStringLiteral("Loudspeaker-2");

// How often each device was announced as changed.
class ChangeCounter : public yubtest::QuietListener
{
public:
    void deviceChanged(DanteDevice* device) override { ++changes[device->name()]; }
    QMap<QString, int> changes;
};

class NeighbourRoad : public LoskRoadSuite
{
protected:
    static void SetUpTestSuite() { startPc(QStringLiteral("SonoplexisNeighbourPC")); }
    static void TearDownTestSuite() { stopPc(); }

    void SetUp() override
    {
        LoskRoadSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(testing::runEventLoopUntil(
            [this] {
                const DanteDevice* b = manager()->getDevice(nameB);
                return b && !b->id().isEmpty() && b->sharedSpecifics().dynamicCast<DanteDeviceSpecificsLosk>();
            },
            listedWithinMs))
            << "the second loudspeaker was not listed with Losk specifics";
    }

    static DanteManager* manager() { return pc->manager; }
    static DanteDevice* a() { return manager()->getDevice(QString::fromLatin1(road::loudspeakerName)); }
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
};

TEST_F(NeighbourRoad, AQueryFillsBothMapsARefreshEmptiesThemAndACutMediumLeavesThemEmpty)
{
    // The query that the devices' arrival started.
    ASSERT_TRUE(testing::runEventLoopUntil(bothFacing, queryWithinMs)) << "A: " << a()->dumpText().toStdString()
                                                                        << "\nB: " << b()->dumpText().toStdString();
    EXPECT_EQ(a()->neighbor(DantePositionBottom).facingPosition, DantePositionTop);
    EXPECT_EQ(b()->neighbor(DantePositionTop).facingPosition, DantePositionBottom);
    EXPECT_EQ(a()->neighbors().size(), 1);
    EXPECT_EQ(b()->neighbors().size(), 1);

    ChangeCounter counter;
    manager()->addListener(&counter);
    manager()->refreshNeighbours(true);
    EXPECT_TRUE(a()->neighbors().isEmpty());
    EXPECT_TRUE(b()->neighbors().isEmpty());
    EXPECT_EQ(counter.changes, (QMap<QString, int>{{road::loudspeakerName, 1}, {nameB, 1}}));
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
