/*
 * Checks how meshes get their scenes through the shared cache, which imports on loader threads and
 * reports back through the event loop. Asking a mesh isLoaded is what requests its scene; meshes
 * that ask for the same source while it loads wait for the same loader. A gate holds the imports,
 * so a test can look at the state in between and decide when they go on. The cache is deleted
 * before and after each test, so no scene passes from one test to the next.
 */
#include "ArrayItemFixture.h"

#include "designview/AssImpMesh.h"
#include "designview/AssImpMeshCache.h"
#include "designview/AssImpMeshLoader.h"

#include "definitions/MeshData.h"
#include "testing/Gate.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace zok::testing {
namespace {

const char* const triangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Imports wait at the gate until a test opens it, and are counted.
class MeshCacheTest : public ArrayItemTest
{
protected:
    void SetUp() override
    {
        ArrayItemTest::SetUp();
        AssImpMeshCache::deleteInstance();
        // The callback runs on the loader's thread and blocks there, which leaves the test's event
        // loop free.
        AssImpMeshLoader::setImportGate([this] {
            ++imports;
            gate.waitOpen();
        });
    }

    void TearDown() override
    {
        // The gate opens first: deleteInstance waits for running imports, and a loader still held
        // after that could outlive the gate it waits on. The callback is removed last, as it
        // refers to this fixture.
        gate.open();
        AssImpMeshCache::deleteInstance();
        AssImpMeshLoader::setImportGate({});
        ArrayItemTest::TearDown();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) { return writeInto(folder.path(), name, bytes); }

    // A cabinet product whose package holds the model.
    void installModelProduct(const QString& ident, const std::string& model)
    {
        ZokDefinitionFile product = cabinetProduct({});
        product.ident = ident;
        product.meshData = std::make_unique<MeshData>();
        // The name must match the entry in the zip built below, or the product has a package
        // without its model.
        product.meshData->file = "cabinet.obj";
        product.package = folder.filePath(ident + ".zokdf");
        zipkit::testing::writeFile(product.package.toStdString(),
                                   zipkit::testing::buildZip({{"cabinet.obj", model}}));
        install(product);
    }

    static bool finished() { return AssImpMeshCache::instance()->runningLoaders() == 0; }

    QTemporaryDir folder;
    Gate gate;
    // Atomic because loader threads add to it while the test reads it.
    std::atomic<int> imports{0};
};

TEST_F(MeshCacheTest, CabinetsOfOneProductShareOneImportAndLaterOnesGetTheSceneAtOnce)
{
    installModelProduct("CAB", triangleObj);
    AssImpMesh first(nullptr), second(nullptr);
    first.setMeshName("CAB", "obj");
    second.setMeshName("CAB", "obj");
    QSignalSpy firstLoaded(first.signaler(), &AssImpMeshSignaler::meshLoaded);
    QSignalSpy secondLoaded(second.signaler(), &AssImpMeshSignaler::meshLoaded);
    EXPECT_FALSE(first.isLoaded());
    EXPECT_FALSE(second.isLoaded());
    // Both meshes have asked by now and the gate is still closed, so a second loader would be
    // visible here.
    EXPECT_EQ(AssImpMeshCache::instance()->runningLoaders(), 1);

    gate.open();
    ASSERT_TRUE(runEventLoopUntil([&] { return firstLoaded.count() == 1 && secondLoaded.count() == 1; }, 5000));
    EXPECT_TRUE(first.isLoaded());
    EXPECT_TRUE(second.isLoaded());
    EXPECT_EQ(imports, 1);

    AssImpMesh later(nullptr);
    later.setMeshName("CAB", "obj");
    QSignalSpy laterLoaded(later.signaler(), &AssImpMeshSignaler::meshLoaded);
    // The spy was attached after setMeshName and still sees the signal, so isLoaded itself sends
    // it before it returns, with no event loop in between.
    EXPECT_TRUE(later.isLoaded()) << "from the cache, without a thread";
    EXPECT_EQ(laterLoaded.count(), 1);
    EXPECT_TRUE(finished());
    EXPECT_EQ(imports, 1);
}

TEST_F(MeshCacheTest, AnUnusableSourceGivesNoSceneAndIsTriedAgainAtTheNextRequest)
{
    // Nothing needs to be observed halfway through these imports, so they may pass at once.
    gate.open();
    installModelProduct("BROKEN", "no model at all");
    const QString broken = writeFile("broken.obj", "f 1 2 3 garbage\n\x01\x02");
    const QString empty = writeFile("empty.obj", QByteArray());
    const QString missing = folder.filePath("missing.obj");
    struct Case
    {
        QString key;
        bool fromFile;
    };
    // The first three are read from a path, the last two looked up by product name; "NO SUCH" is
    // not installed at all. Even an empty or missing source goes through a loader and is counted.
    const Case cases[] = {{broken, true}, {empty, true}, {missing, true}, {"BROKEN", false}, {"NO SUCH", false}};
    for (const Case& c : cases) {
        const int before = imports;
        // Each attempt uses a new mesh, as the failure is remembered by the mesh and not by the
        // cache: asking the same mesh again after its signal starts no further import.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            AssImpMesh mesh(nullptr);
            if (c.fromFile)
                mesh.setMeshFile(c.key);
            else
                mesh.setMeshName(c.key, "obj");
            QSignalSpy loaded(mesh.signaler(), &AssImpMeshSignaler::meshLoaded);
            EXPECT_FALSE(mesh.isLoaded());
            ASSERT_TRUE(runEventLoopUntil([&] { return loaded.count() == 1; }, 5000)) << c.key.toStdString();
            EXPECT_FALSE(mesh.isLoaded()) << c.key.toStdString();
            EXPECT_EQ(imports, before + attempt) << "one loader each time: " << c.key.toStdString();
        }
    }

    // Once the file reads, the next request imports it and keeps it.
    writeFile("broken.obj", triangleObj);
    AssImpMesh mended(nullptr);
    mended.setMeshFile(broken);
    // The first answer is still no, because the import runs in the background; once the loader is
    // done, a new mesh finds the scene in the cache straight away.
    EXPECT_FALSE(mended.isLoaded());
    ASSERT_TRUE(runEventLoopUntil([&] { return finished(); }, 5000));
    EXPECT_TRUE(mended.isLoaded());
    AssImpMesh again(nullptr);
    again.setMeshFile(broken);
    EXPECT_TRUE(again.isLoaded());
}

TEST_F(MeshCacheTest, AMeshDestroyedDuringItsImportHearsNothingAndTheOtherWaiterStill)
{
    const QString path = writeFile("triangle.obj", triangleObj);
    auto gone = std::make_unique<AssImpMesh>(nullptr);
    gone->setMeshFile(path);
    // A local counter outlives the signaler, which is destroyed with its mesh halfway through the
    // test.
    int goneLoads = 0;
    QObject::connect(gone->signaler(), &AssImpMeshSignaler::meshLoaded, [&] { ++goneLoads; });
    EXPECT_FALSE(gone->isLoaded());
    AssImpMesh stays(nullptr);
    stays.setMeshFile(path);
    QSignalSpy staysLoaded(stays.signaler(), &AssImpMeshSignaler::meshLoaded);
    EXPECT_FALSE(stays.isLoaded());
    // This mesh asked first and so started the loader. It goes while the import is held at the
    // gate, and the mesh that joined later must still get the scene from that one import.
    gone.reset();

    gate.open();
    ASSERT_TRUE(runEventLoopUntil([&] { return staysLoaded.count() == 1; }, 5000));
    EXPECT_TRUE(stays.isLoaded());
    EXPECT_EQ(goneLoads, 0);
    EXPECT_EQ(imports, 1);
}

// The program quits while a model loads: an import that ends within a moment is
// waited for, one that does not (the gate stands for an import library that never
// returns) is left to end on its own, and the quit never waits for it.
TEST_F(MeshCacheTest, QuittingWaitsAMomentForTheImportsStillRunningAndNoLonger)
{
    const QString path = writeFile("triangle.obj", triangleObj);
    struct Case
    {
        const char* what;
        // When the import ends, from the start of the quit; 0 for only after it.
        int endsAfterMs;
        // Whether the loader is expected to be gone by the time deleteInstance returns.
        bool waitedFor;
    };
    const Case cases[] = {{"an import that ends soon", 100, true}, {"an import that does not end", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a gate of its own, which replaces the fixture's. It must outlive the
        // import, so the case ends by waiting until no loader is left.
        Gate held;
        AssImpMeshLoader::setImportGate([&] {
            ++imports;
            held.waitOpen();
        });
        imports = 0;
        AssImpMesh mesh(nullptr);
        mesh.setMeshFile(path);
        QSignalSpy loaded(mesh.signaler(), &AssImpMeshSignaler::meshLoaded);
        EXPECT_FALSE(mesh.isLoaded());
        // The quit has to meet an import that is already running, not one that has yet to start.
        ASSERT_TRUE(runEventLoopUntil([&] { return imports == 1; }, 5000)) << "the import has begun";
        // Should the quit wait for the import after all, it ends after 40 s.
        std::atomic<bool> quit{false};
        // deleteInstance blocks the test's thread, so another thread has to open the gate. In the
        // first case it does so after 100 ms, while the quit is waiting; in the second it holds on
        // until the quit is over.
        std::thread opener([&] {
            const auto start = std::chrono::steady_clock::now();
            const auto ends = start + std::chrono::milliseconds(c.endsAfterMs > 0 ? c.endsAfterMs : 40000);
            while (!(quit && c.endsAfterMs == 0) && std::chrono::steady_clock::now() < ends)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            held.open();
        });
        QElapsedTimer clock;
        clock.start();
        AssImpMeshCache::deleteInstance();
        const qint64 quitting = clock.elapsed();
        // Read before the flag is set, because from then on the opener lets the import end and the
        // count could fall to 0.
        const int loadersAtQuit = AssImpMeshLoader::liveLoaders();
        quit = true;
        opener.join();
        EXPECT_EQ(AssImpMeshCache::existingInstance(), nullptr);
        // Half of the 40 s after which the import would end anyway, so a quit that waited for it
        // is clearly told apart.
        EXPECT_LT(quitting, 20000) << "far less than the wait for the import";
        EXPECT_EQ(loadersAtQuit, c.waitedFor ? 0 : 1);
        if (!c.waitedFor) {
            // The quit must have given the import some time before leaving it behind; half the
            // nominal wait leaves room for inexact timers.
            EXPECT_GE(quitting, AssImpMeshCache::quitWaitMs / 2) << "its moment";
        }

        // A loader left behind goes once its import has ended; the mesh hears nothing.
        ASSERT_TRUE(runEventLoopUntil([] { return AssImpMeshLoader::liveLoaders() == 0; }, 5000));
        EXPECT_EQ(loaded.count(), 0);
        EXPECT_FALSE(mesh.isLoaded());
    }
}

} // namespace
} // namespace zok::testing
