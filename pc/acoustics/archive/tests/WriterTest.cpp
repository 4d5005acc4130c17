/*
 * Saves the fixture's design as a zip archive and checks the outcome: the order and raw bytes of
 * the entries, their compression fields, and what is left in the folder. The tests change the
 * design through its window, view or calculation thread, call zok::saveAcousticModelArchive, then
 * open the file with ArchiveContents and compare entries with sequences built by Bytes. Failures
 * are brought about by a file size limit, a missing folder and a missing design view, and the
 * earlier archive is compared byte for byte after each limited save.
 */
#include "acoustics/archive/AcousticModelArchiveWriter.h"
#include "acoustics/archive/tests/DesignFixture.h"
#include "zipkit/tests/CentralDirectory.h"
#include "zipkit/tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

using namespace zok::testing;

// The names of the files created and removed in a folder while it lives.
class FolderWatch
{
public:
    // Has to be constructed before the save, because inotify reports only what happens after the
    // watch is added. Renames are not in the mask, so a file moved into place is not listed as
    // created.
    explicit FolderWatch(const QString& folder)
    {
        // Non-blocking, so that collect() returns once the queue is empty instead of waiting for
        // another event.
        descriptor = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(descriptor, folder.toLocal8Bit().constData(), IN_CREATE | IN_DELETE);
    }
    ~FolderWatch() { close(descriptor); }

    // Drains the events queued so far into the two lists, in the order they were reported. Call it
    // after the save; a further call appends to the lists.
    void collect()
    {
        // The kernel hands over whole events only, so the buffer must hold at least the largest
        // one, a header plus a name of up to 256 bytes with its terminator. The alignment is
        // needed for the cast to inotify_event below.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = read(descriptor, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event that carries no name has len 0, and its name field must not be read.
                if (event->len)
                    (event->mask & IN_CREATE ? created : removed).push_back(event->name);
                // len includes the zero bytes that pad the name, so stepping by the string's own
                // length could stop short of the next event.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::vector<std::string> created;
    std::vector<std::string> removed;

private:
    int descriptor;
};

// GoogleTest builds a new fixture object for each test, so results, exclusions or removals made in
// one test do not reach another.
class AcousticModelArchiveWriting : public ::testing::Test
{
protected:
    DesignFixture design;
};

TEST_F(AcousticModelArchiveWriting, ADesignWithoutResultsWritesTheSixEntriesDeflatedAtLevelOne)
{
    const std::string path = design.path("plain.zokcab");
    FolderWatch watch(design.folder.path());
    ASSERT_TRUE(zok::saveAcousticModelArchive(&design.window, path));
    watch.collect();

    const ArchiveContents contents(path);
    EXPECT_EQ(contents.names, (std::vector<std::string>{"manifest.xml", "model.zoksonoplexis", "model.data", "dv.data",
                                  "glmi.data", "glm.glo"}));
    // Three i32 values and four empty map counts: 3 * 4 + 4 * 8 = 44 bytes. Nothing follows the
    // maps here; a microphone with a value adds a further part, as the results test shows.
    EXPECT_EQ(contents.entries.at("dv.data"), Bytes().i32(1).i32(1).i32(1).u64(0).u64(0).u64(0).u64(0).text);
    EXPECT_EQ(contents.entries.at("dv.data").size(), 44u);
    for (const auto& record : zipkit::testing::readCentralDirectory(path)) {
        // Method 8 is deflate, and 20 stands for ZIP version 2.0.
        EXPECT_EQ(record.method, 8u) << record.name;
        EXPECT_EQ(record.versionNeeded, 20u) << record.name;
        EXPECT_EQ(zipkit::testing::deflateSpeedBits(record.flags), 2u) << record.name;
    }

    // The engine entries passed through two files beside the archive, named by the
    // archive, a clock reading and their entry; both are gone.
    std::vector<std::string> temporary;
    // rfind with position 0 tests for a prefix. Filtering on the two endings keeps any other
    // short-lived file of the save out of the count of two.
    for (const std::string& name : watch.created)
        if (name.rfind("plain.zokcab.", 0) == 0 && (QString::fromStdString(name).endsWith(".glmi.data")
                                                     || QString::fromStdString(name).endsWith(".glm.glo")))
            temporary.push_back(name);
    ASSERT_EQ(temporary.size(), 2u) << "created: " << ::testing::PrintToString(watch.created);
    for (const std::string& name : temporary)
        EXPECT_NE(std::find(watch.removed.begin(), watch.removed.end(), name), watch.removed.end()) << name;
    EXPECT_EQ(QDir(design.folder.path()).entryList(QDir::Files), QStringList({"plain.zokcab"}));

    const std::string document = contents.entries.at("model.zoksonoplexis");
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(document.find("docversion=\"2\""), std::string::npos);
    const auto root = juce::parseXML(juce::String::fromUTF8(document.data(), int(document.size())));
    ASSERT_NE(root, nullptr);
    // The name mixes two-byte and three-byte UTF-8 characters, so finding it shows that the text
    // came through writing and parsing unchanged.
    const auto* loose = root->getChildByName("model")->getChildByAttribute("name", juce::CharPointer_UTF8("Bühne ☃ 東"));
    EXPECT_NE(loose, nullptr);
}

TEST_F(AcousticModelArchiveWriting, ResultsMicrophonesAndHealthAreWrittenAsRecorded)
{
    FakeDesignView& view = design.window.view;
    zok::SplCalcThread* thread = design.window.thread();
    // The thread's own result object is changed through this shared pointer, so the save sees the
    // values without a calculation having run.
    auto surface = std::dynamic_pointer_cast<zok::DVQuadSurfaceData>(thread->itemData(view.surfaces[0].get()));
    surface->sideProfileValid = true;
    surface->sideProfile = {{0.0f, 90.5f}, {1.0f, 88.0f}};
    view.microphones[1]->setSplValue(101.25f);

    const std::string path = design.path("results.zokcab");
    ASSERT_TRUE(zok::saveAcousticModelArchive(&design.window, path));
    const ArchiveContents contents(path);
    const std::int64_t surfaceId = design.surface->getId(false);
    const std::string surfaceEntry = "dvqsfc." + std::to_string(surfaceId) + ".data";
    EXPECT_EQ(contents.names, (std::vector<std::string>{"manifest.xml", "model.zoksonoplexis", "model.data",
                                  surfaceEntry, "dv.data", "glmi.data", "glm.glo"}))
        << "no SPL map entry without a valid map";
    // After the version and the id come two flags, the second true for the valid side profile,
    // then the number of points, 2, and each point as a pair of floats.
    EXPECT_EQ(contents.entries.at(surfaceEntry),
        Bytes().i32(1).i64(surfaceId).b(false).b(true).i32(2).f32(0.0f).f32(90.5f).f32(1.0f).f32(88.0f).text);
    // The same 44 bytes as for a design without results, then 24 more for the one microphone given
    // a value: three i32, its id and its level. The id comes from spots[1] because microphones[1]
    // of the view belongs to that spot.
    EXPECT_EQ(contents.entries.at("dv.data"), Bytes()
                                                  .i32(1)
                                                  .i32(1)
                                                  .i32(1)
                                                  .u64(0)
                                                  .u64(0)
                                                  .u64(0)
                                                  .u64(0)
                                                  .i32(2)
                                                  .i32(1)
                                                  .i32(1)
                                                  .i64(design.spots[1]->getId(false))
                                                  .f32(101.25f)
                                                  .text);

    // The SPL map: each versioned record type carries its version once.
    auto map = std::dynamic_pointer_cast<zok::DVSPLMapData>(thread->itemData(view.map.get()));
    // This flag brings the dvsmap.data entry into the archive; the first save above, made without
    // it, has no such entry.
    map->resultValid = true;
    map->spl.xs = {1.0f};
    map->spl.coarse = {2, 3, {4.0f}};
    map->spl.minSpl = 60.0f;
    map->spl.maxSpl = 99.0f;
    ASSERT_TRUE(zok::saveAcousticModelArchive(&design.window, path));
    const ArchiveContents again(path);
    // The coarse grid reads as version 0, then 2, 3, a value count of 1 and 4.0. The count comes
    // from the list itself, not from 2 * 3. The next grid is empty and has no version of its own:
    // just 0, 0 and a count of 0, followed by the two level limits.
    EXPECT_EQ(again.entries.at("dvsmap.data"), Bytes()
                                                   .i32(1)
                                                   .i64(design.window.model->venue()->getId(false))
                                                   .u32(0)
                                                   .u64(1)
                                                   .f32(1.0f)
                                                   .u64(0)
                                                   .u64(0)
                                                   .u32(0)
                                                   .u32(2)
                                                   .u32(3)
                                                   .u64(1)
                                                   .f32(4.0f)
                                                   .u32(0)
                                                   .u32(0)
                                                   .u64(0)
                                                   .f32(60.0f)
                                                   .f32(99.0f)
                                                   .text);
}

TEST_F(AcousticModelArchiveWriting, ModelDataListsEveryModuleWithItsExclusionsAndTheHealthTree)
{
    zok::testing::DesignFixture& d = design;
    // Only the group: one array of two modules, the second excluded with two cells.
    d.window.model->removeArray(d.loose);
    d.second->excluded = true;
    // Given as 7, 3 and expected below as 3, 7: the cells are written in ascending order.
    d.second->setExcludedCells({7, 3});
    zok::NetworkHealthStatus& health = d.window.health;
    health.indicatorValue = 5;
    zok::ModuleHealth report;
    report.arrayNode = d.group;
    report.columnNode = d.column;
    report.moduleNode = d.second;
    report.responsiveness = 0.25f;
    report.online = true;
    report.hfCells = {{4, true, false}};
    // Each level of the tree is keyed by a node and also holds that node in a field. Both ids are
    // written, which is why the group's id ends the 129 line below and starts the 130 line; the
    // column and the module repeat in the same way.
    health.health.arrays[d.group].arrayNode = d.group;
    health.health.arrays[d.group].columns[d.column].columnNode = d.column;
    health.health.arrays[d.group].columns[d.column].modules[d.second] = report;
    health.shownForDocument = true;

    const std::string path = d.path("model.zokcab");
    ASSERT_TRUE(zok::saveAcousticModelArchive(&d.window, path));
    const std::int64_t group = d.group->getId(false);
    const std::int64_t column = d.column->getId(false);
    const std::int64_t module = d.second->getId(false);
    Bytes expected;
    expected.i32(2).i32(1).i32(1);
    // A parent gives its id and its number of children, and the children follow at once: the group
    // has 1 column, the column 2 modules. Each module then has its exclusion flag and a u64 count
    // of cells, 0 for the first and 2 for the second.
    expected.i32(2).i64(group).i32(1);
    expected.i32(3).i64(column).i32(2);
    expected.i32(4).i64(d.first->getId(false)).b(false).u64(0);
    expected.i32(4).i64(module).b(true).u64(2).i32(3).i32(7);
    expected.i32(128).i32(5).i32(0);
    expected.i32(129).b(false).b(false).b(false).i32(1).i64(group);
    expected.i32(130).i64(group).i32(1).i64(column);
    expected.i32(131).i64(column).i32(1).i64(module);
    expected.i32(132).i64(group).i64(column).i64(module).f32(0.25f).b(false).b(true).b(false).b(false);
    // The i32(1) before 133 counts the single entry of hfCells, {4, true, false}, which follows
    // field by field.
    expected.i32(0).i32(0).i32(1).i32(133).i32(4).b(true).b(false);
    // healthValue is taken from the struct because the test leaves it at its initial value.
    expected.b(false).b(true).b(false).f32(health.healthValue).b(false);
    EXPECT_EQ(ArchiveContents(path).entries.at("model.data"), expected.text);
}

TEST_F(AcousticModelArchiveWriting, AFailedSaveKeepsTheOldArchiveAndSaysSo)
{
    const std::string path = design.path("kept.zokcab");
    ASSERT_TRUE(zok::saveAcousticModelArchive(&design.window, path));
    std::ifstream before(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    {
        // The limit applies only inside these braces, so the comparison and the later saves run
        // without it.
        const zipkit::testing::FileSizeLimit limit(64);
        EXPECT_FALSE(zok::saveAcousticModelArchive(&design.window, path));
    }
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), old);
    // A failed save must also clear away its own partial files, leaving just the earlier archive.
    EXPECT_EQ(QDir(design.folder.path()).entryList(QDir::Files), QStringList({"kept.zokcab"}));

    // A cache larger than the file's buffer meets the full disk while it is written,
    // not only when the file is closed.
    auto& cache = design.window.thread()->modelInterface()->privateImpl().pointCache;
    // Held by value, so it does not refer into the cache while the loop adds to it. The cache must
    // already contain at least one response from the fixture.
    const XferFxn response = cache.ordered().begin()->second;
    // The points differ in their first coordinate, 0 to 199, so they are distinct keys and do not
    // collapse into one entry.
    for (int i = 0; i < 200; ++i)
        cache.emplace(GLModelInterface::PrivateImpl::Point{double(i), 1.0, 2.0}, response);
    {
        const zipkit::testing::FileSizeLimit limit(64);
        EXPECT_FALSE(zok::saveAcousticModelArchive(&design.window, path));
    }
    std::ifstream untouched(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(untouched)), std::istreambuf_iterator<char>()), old);
    EXPECT_EQ(QDir(design.folder.path()).entryList(QDir::Files), QStringList({"kept.zokcab"}));

    // A disk with room for the small entries but not for the point cache's file (its
    // responses compress well in the archive, not on the way there): an archive
    // without its engine part must not take the place of a whole one.
    ASSERT_TRUE(zok::saveAcousticModelArchive(&design.window, path));
    // This save succeeded with the enlarged cache, so its bytes replace the earlier ones as the
    // reference from here on.
    std::ifstream whole(path, std::ios::binary);
    const std::string complete((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    {
        // One byte less than the whole archive. An archive lacking the engine entries would be
        // smaller and could fit under this limit, so the size alone would not stop it from
        // replacing the good file.
        const zipkit::testing::FileSizeLimit limit(complete.size() - 1);
        EXPECT_FALSE(zok::saveAcousticModelArchive(&design.window, path));
    }
    std::ifstream kept(path, std::ios::binary);
    // Compared inside EXPECT_TRUE so that a failure prints the entry names instead of two long
    // binary strings.
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()) == complete)
        << "the file now holds " << ::testing::PrintToString(ArchiveContents(path).names);
    EXPECT_EQ(QDir(design.folder.path()).entryList(QDir::Files), QStringList({"kept.zokcab"}));

    EXPECT_FALSE(zok::saveAcousticModelArchive(&design.window, design.path("missing/folder.zokcab")));
    // Stays off for the rest of the test, so checks that need a complete save belong above this
    // line.
    design.window.withView = false;
    EXPECT_FALSE(zok::saveAcousticModelArchive(&design.window, design.path("noview.zokcab")))
        << "without a design view the archive is incomplete";
    // A false result does not always mean that no file was written: without a view the archive is
    // still put in place, whereas the size-limited saves above leave the earlier file as it was.
    EXPECT_TRUE(QFile::exists(design.folder.filePath("noview.zokcab")));
}

} // namespace
