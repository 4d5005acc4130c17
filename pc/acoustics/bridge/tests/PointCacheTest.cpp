/*
 * Checks the bridge's cache of transfer functions, keyed by the exact coordinates of a point.
 * Requests go through calcTransferFunctionAt, and a counter in the engine source tells a computed
 * answer from a cached one. The entries hold the raw engine result, so requests for different
 * bands share one entry and convert it afterwards. Further tests cover clearing after a model
 * change, locking while the engine computes, many threads at once and the binary layout of the
 * saved file.
 */
#include "BridgeFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

namespace {

using Point = GLModelInterface::PrivateImpl::Point;

// Answers, during each engine computation, whether another thread would find a
// lock of the point cache held.
class LockProbeSource : public XF_AcouSource
{
public:
    XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypassCache, const SweepDef& sweep, bool flag) const override
    {
        // A thread of its own has to ask, because a thread that tries a mutex it already holds
        // gets no dependable answer.
        std::thread probe([this] {
            if (cache && cache->anyShardHeld())
                ++heldDuringComputation;
        });
        // Joining here keeps the probe inside the engine's computation, and the counters are
        // settled before the base class produces the actual response.
        probe.join();
        ++computations;
        return XF_AcouSource::ResponseAt(out, point, bypassCache, sweep, flag);
    }

    const PointCache* cache = nullptr;
    // ResponseAt is const, hence mutable; the increment happens on the probe thread, hence atomic.
    mutable std::atomic<int> heldDuringComputation{0};
    mutable std::atomic<int> computations{0};
};

// Reads little-endian values off the front of the bytes.
class ByteReader
{
public:
    explicit ByteReader(std::vector<char> bytes)
        : bytes(std::move(bytes))
    {
    }

    template <class T>
    T Next()
    {
        T value{};
        // A read past the end records a failure and yields zero without moving on, so a short file
        // fails the test instead of reading foreign memory.
        if (at + sizeof(T) > bytes.size()) {
            ADD_FAILURE() << "record ends early at " << at;
            return value;
        }
        // Copying the bytes avoids a misaligned access, since the doubles of the record need not
        // start at multiples of eight. The value takes the byte order of the machine.
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
    std::size_t Left() const { return bytes.size() - at; }

private:
    std::vector<char> bytes;
    std::size_t at = 0;
};

std::vector<char> FileBytes(const QString& path)
{
    // Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that
    // cannot be opened gives an empty vector.
    std::ifstream file(path.toStdString(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}

TEST(PointCache, APointIsComputedOnceAndEachBandTypeConvertsTheRawEntry)
{
    TwoSourceBridge field;
    XferFxn third;
    field.bridge.calcTransferFunctionAt(third, GLModelInterface::bandThirdOctave, false, 6.0, -1.0, 1.5, 1.0);
    XferFxn fine;
    // The same point with another band type, flag and width must be served from the entry of the
    // first request, so the count stays at one.
    field.bridge.calcTransferFunctionAt(fine, GLModelInterface::band24PerOctave, true, 6.0, -1.0, 1.5, 0.5);
    EXPECT_EQ(field.counting->calls, 1);

    const SweepDef wanted(20.0, 20000.0, 24.0, 0);
    ASSERT_EQ(fine.GetNumPts(), wanted.GetNumPts());
    for (int i = 0; i < wanted.GetNumPts(); ++i)
        EXPECT_EQ(fine.FrequencyAt(i), wanted.FrequencyAt(i)) << i;
    EXPECT_EQ(third.Sweep(), SweepDef(20.0, 20000.0, 3.0, 0));

    // The entry is what the engine computed, before conversion and smoothing.
    ASSERT_EQ(field.CacheSize(), 1u);
    const XferFxn& entry = field.bridge.privateImpl().pointCache.at(Point{6.0, -1.0, 1.5});
    EXPECT_TRUE(SameBits(entry, field.Raw(6.0, -1.0, 1.5)));
    EXPECT_EQ(entry.Sweep(), field.bridge.acousticModel().m_CalcSweep);

    // One step in the last bit of any coordinate is another point.
    const double up = std::numeric_limits<double>::infinity();
    const int before = field.counting->calls;
    XferFxn out;
    field.bridge.calcTransferFunctionAt(out, GLModelInterface::bandRaw, false, std::nextafter(6.0, up), -1.0, 1.5, 1.0);
    field.bridge.calcTransferFunctionAt(out, GLModelInterface::bandRaw, false, 6.0, -1.0, std::nextafter(1.5, -up), 1.0);
    field.bridge.calcTransferFunctionAt(out, GLModelInterface::bandRaw, false, 6.0, -1.0, 1.5, 1.0);
    EXPECT_EQ(field.counting->calls, before + 2);
    EXPECT_EQ(field.CacheSize(), 3u);
}

TEST(PointCache, APointWithANaNCoordinateIsComputedAndNeverTakenForACachedOne)
{
    TwoSourceBridge field;
    XferFxn cached;
    field.bridge.calcTransferFunctionAt(cached, GLModelInterface::bandRaw, false, 4.0, 0.0, 0.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is neither less than nor greater than any number, so an ordered lookup by plain
    // comparison could take it for an equal key. Each coordinate is tried alone, then all
    // together.
    const Point odd[] = {{nan, 0.0, 0.0}, {4.0, nan, 0.0}, {4.0, 0.0, nan}, {nan, nan, nan}};
    for (const Point& p : odd) {
        const int before = field.counting->calls;
        XferFxn out;
        field.bridge.calcTransferFunctionAt(out, GLModelInterface::bandRaw, false, p.x, p.y, p.z, 1.0);
        EXPECT_EQ(field.counting->calls, before + 1) << p.x << " " << p.y << " " << p.z;
        EXPECT_FALSE(SameBits(out, cached)) << p.x << " " << p.y << " " << p.z;
    }
    // None of the four NaN points was stored, otherwise entries that no lookup finds again would
    // pile up.
    EXPECT_EQ(field.CacheSize(), 1u);
    const int before = field.counting->calls;
    XferFxn again;
    field.bridge.calcTransferFunctionAt(again, GLModelInterface::bandRaw, false, 4.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(field.counting->calls, before);
    EXPECT_TRUE(SameBits(again, cached));
}

TEST(PointCache, AfterClearingAPointComesFromTheUpdatedModel)
{
    TwoSourceBridge field;
    XferFxn first;
    field.bridge.calcTransferFunctionAt(first, GLModelInterface::bandRaw, false, 4.0, 0.0, 0.0, 1.0);
    field.counting->SetFormula("5");
    field.RootModel().RecalcAll(true);
    // Recalculating the model does not touch the cache, so the old answer is still expected here.
    // Whoever changes the model has to clear the cache afterwards.
    XferFxn stale;
    field.bridge.calcTransferFunctionAt(stale, GLModelInterface::bandRaw, false, 4.0, 0.0, 0.0, 1.0);
    EXPECT_TRUE(SameBits(stale, first));

    field.bridge.clearPointCache();
    EXPECT_EQ(field.CacheSize(), 0u);
    const int before = field.counting->calls;
    XferFxn fresh;
    field.bridge.calcTransferFunctionAt(fresh, GLModelInterface::bandRaw, false, 4.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(field.counting->calls, before + 1);
    EXPECT_FALSE(SameBits(fresh, first));
    EXPECT_TRUE(SameBits(fresh, field.Raw(4.0, 0.0, 0.0)));
}

TEST(PointCache, TheLockIsFreeWhileTheEngineComputes)
{
    GLModelInterface bridge;
    CGLObject& model = bridge.acousticModel();
    model.m_pRoot = std::make_unique<XF_Group>();
    model.m_bSmoothing = false;
    auto* probe = new LockProbeSource;
    probe->cache = &bridge.privateImpl().pointCache;
    model.m_pRoot->m_pThisModel->AddCurve(probe);
    probe->SetFormula("1");
    model.m_pRoot->m_pThisModel->RecalcAll(true);
    XferFxn out;
    bridge.calcTransferFunctionAt(out, GLModelInterface::bandOctave, false, 3.0, 0.0, 0.0, 1.0);
    // A second, different point is needed, as a repeat of the first would come from the cache and
    // never reach the probe.
    bridge.calcTransferFunctionAt(out, GLModelInterface::bandOctave, false, 3.0, 1.0, 0.0, 1.0);
    // This count gives the next check its meaning: without computations the number of held locks
    // would be zero as well.
    EXPECT_EQ(probe->computations, 2);
    EXPECT_EQ(probe->heldDuringComputation, 0);
}

TEST(PointCache, ManyThreadsOnRepeatedPointsLeaveOneEntryEachAndTheSerialResults)
{
    constexpr int points = 1000;
    constexpr int keys = 100;
    constexpr int threads = 8;
    // Points repeat every 100 indices: 37 and 137 both give x = 5 + 37 * 0.37 = 18.69 and y = 1 -
    // 37 * 0.05 = -0.85.
    auto pointOf = [](int i) { return Point{5.0 + (i % keys) * 0.37, 1.0 - (i % keys) * 0.05, 1.2}; };
    auto run = [&](TwoSourceBridge& field, int band, std::vector<XferFxn>& results, int from, int step) {
        // Each thread takes every eighth index and writes only its own slots of a vector sized
        // beforehand, so the results need no lock. Index 37 falls to thread 5 and index 137 to
        // thread 1, so threads do meet on the same key.
        for (int i = from; i < points; i += step) {
            const Point p = pointOf(i);
            field.bridge.calcTransferFunctionAt(results[static_cast<std::size_t>(i)], band, i % 3 == 0, p.x, p.y,
                p.z, 1.0 / 3.0);
        }
    };
    auto bandOf = [](int from) { return from % 2 == 0 ? GLModelInterface::bandThirdOctave : GLModelInterface::bandRaw; };

    TwoSourceBridge serial;
    std::vector<XferFxn> expected(points);
    // The serial run goes through the same eight slices, so each index gets the same band type as
    // in the parallel run.
    for (int t = 0; t < threads; ++t)
        run(serial, bandOf(t), expected, t, threads);

    TwoSourceBridge parallel;
    std::vector<XferFxn> results(points);
    std::vector<std::thread> workers;
    // The thread number is captured by value because the loop changes it; everything else is
    // captured by reference and outlives the threads, which are joined below.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] { run(parallel, bandOf(t), results, t, threads); });
    for (std::thread& worker : workers)
        worker.join();

    EXPECT_EQ(parallel.CacheSize(), static_cast<std::size_t>(keys));
    for (int i = 0; i < points; ++i)
        EXPECT_TRUE(SameBits(results[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)])) << i;
    for (const auto& entry : serial.bridge.privateImpl().pointCache.ordered())
        EXPECT_TRUE(SameBits(parallel.bridge.privateImpl().pointCache.at(entry.first), entry.second));
}

TEST(PointCache, SavingWritesTheCompactRecordOrNothing)
{
    TwoSourceBridge field;
    QTemporaryDir folder;
    // The parent folder does not exist, so saving must report failure and leave nothing behind.
    const QString missing = folder.filePath("no such folder/glmi.data");
    EXPECT_FALSE(field.bridge.savePointCache(missing.toStdString()));
    EXPECT_FALSE(QFileInfo::exists(missing));

    XferFxn out;
    field.bridge.calcTransferFunctionAt(out, GLModelInterface::bandRaw, false, 1.0, 2.0, 3.0, 1.0);
    const XferFxn& entry = field.bridge.privateImpl().pointCache.at(Point{1.0, 2.0, 3.0});
    const std::size_t n = entry.m_xValue.size();
    ASSERT_GT(n, 0u);
    const QString path = folder.filePath("glmi.data");
    ASSERT_TRUE(field.bridge.savePointCache(path.toStdString()));

    ByteReader record(FileBytes(path));
    // The fixed part is 60 bytes up to the values (16 of leading fields, 24 for the point, 8 for
    // t0, 12 for the count and the field after it) and 44 for the sweep. Each value adds two
    // doubles, 16 bytes.
    EXPECT_EQ(record.Left(), 104 + 16 * n);
    EXPECT_EQ(record.Next<std::uint32_t>(), 0u);
    EXPECT_EQ(record.Next<std::uint64_t>(), 1u);
    EXPECT_EQ(record.Next<std::uint32_t>(), 0u);
    EXPECT_EQ(record.Next<double>(), 1.0);
    EXPECT_EQ(record.Next<double>(), 2.0);
    EXPECT_EQ(record.Next<double>(), 3.0);
    EXPECT_EQ(record.Next<double>(), entry.t0);
    EXPECT_EQ(record.Next<std::uint64_t>(), n);
    EXPECT_EQ(record.Next<std::uint32_t>(), 0u);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(record.Next<double>(), entry.m_xValue[i].R) << i;
        EXPECT_EQ(record.Next<double>(), entry.m_xValue[i].X) << i;
    }
    const SweepDef& sweep = entry.Sweep();
    EXPECT_EQ(record.Next<std::uint32_t>(), 0u);
    EXPECT_EQ(record.Next<std::int32_t>(), SweepDef::Logarithmic);
    EXPECT_EQ(record.Next<double>(), sweep.GetStartF());
    EXPECT_EQ(record.Next<double>(), sweep.GetStopF());
    EXPECT_EQ(record.Next<double>(), sweep.GetPointsPerOctave());
    EXPECT_EQ(record.Next<double>(), sweep.GetLinSpc());
    EXPECT_EQ(record.Next<std::int32_t>(), sweep.GetNumPts());
    EXPECT_EQ(record.Left(), 0u);
}
