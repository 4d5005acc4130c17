/*
 * Saves a design with known results, imports the archive into another fake main window and
 * compares the two. Most tests share one saved archive and derive variants from it by replacing
 * single entries, so a failure points at the entry that was changed. They follow the import
 * through project, engine model, results and view state, including the wait for an interpolation
 * setting that arrives through the event loop. Damaged, oversized and foreign archives show which
 * parts are given up and which are still restored. The last test runs a real calculation and
 * compares the imported engine's responses with the built one's.
 */
#include "acoustics/archive/AcousticModelArchiveReader.h"
#include "acoustics/archive/AcousticModelArchiveWriter.h"
#include "acoustics/archive/ArchiveEntryWriter.h"
#include "acoustics/archive/tests/DesignFixture.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "engine/AcouSource.h"
#include "engine/Model.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using namespace zok::testing;

// The longest wait, 20 seconds, for a condition that the event loop has to bring about.
constexpr int patienceMs = 20000;

// A file that cannot be opened reads as empty, and two such files would compare equal, so callers
// first assert that both were written.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the entries again, in their order, with the changes given (an empty text
// removes an entry) and those added at the end.
void rewrite(const std::string& path, const ArchiveContents& contents,
    const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::map<std::string, std::string> entries = contents.entries;
    std::vector<std::string> names = contents.names;
    for (const auto& change : changes) {
        // Asked before the assignment below, which would create the key. A known name keeps its
        // place in the order and a new one goes to the end.
        if (!entries.count(change.first))
            names.push_back(change.first);
        entries[change.first] = change.second;
    }
    zok::ArchiveEntryWriter writer;
    writer.open(path);
    for (const std::string& name : names)
        if (!entries[name].empty())
            writer.addEntry(entries[name], name);
    // A fatal assertion in a helper returns from the helper alone; the test is marked as failed
    // but its body goes on.
    ASSERT_TRUE(writer.close());
}

// A project file lists its loose arrays before its groups.
zok::LineArrayItem* groupModule(zok::Model& model, int item)
{
    // Searches by type because the group's index depends on how many loose arrays come before it.
    // The result is null if the model has no group.
    for (zok::AbstractLineArray* top : model.arrays())
        if (auto* group = dynamic_cast<zok::LineArrayGroup*>(top))
            return group->columns().at(0)->items().at(std::size_t(item));
    return nullptr;
}

// The source window is saved once before each test and stays alive, so tests can compare the
// target with it directly. Tests that import more than once make further windows of their own.
class AcousticModelArchiveReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process, so a value left by an earlier test would
        // decide whether an import has to wait.
        WorkspaceSettings::instance()->settings->remove("interpolation");
        // Edits invalidate the results, so they come first.
        source.second->excluded = true;
        source.second->setExcludedCells({3, 7});
        zok::SplCalcThread* thread = source.window.thread();
        FakeDesignView& view = source.window.view;
        // The results are planted straight in the thread's data for each item, with no calculation
        // run, so that the values expected later are exact.
        auto surface = std::dynamic_pointer_cast<zok::DVQuadSurfaceData>(thread->itemData(view.surfaces[0].get()));
        surface->gridValid = true;
        surface->calculated.xs = {70.0f, 71.5f};
        // The second number is the column count, which the import test reads back as 2.
        surface->calculated.fine = {1, 2, {3.0f, 4.0f}};
        surface->calculated.minSpl = 70.0f;
        surface->calculated.maxSpl = 71.5f;
        surface->sideProfileValid = true;
        surface->sideProfile = {{0.5f, 72.0f}};
        auto map = std::dynamic_pointer_cast<zok::DVSPLMapData>(thread->itemData(view.map.get()));
        map->resultValid = true;
        map->spl.zs = {55.0f};
        // The first microphone alone gets a value. The second stays without one, so the import can
        // be seen to keep that difference.
        view.microphones[0]->setSplValue(93.5f);
        view.state.moduleAims[1] = {0.25, -0.5};
        CellInfo cell;
        cell.tagName = 7;
        cell.aimAngle = 0.125;
        cell.bands = {PEQBand{1, 2, 3.0f, 4.0f, 5.0f}};
        view.state.cellInfo[2] = {cell};
        view.state.speakerParams[0][1]["GAIN"] = {3u, -1.5f};
        source.window.health.shownForDocument = true;
        source.window.health.networkRunning = true;
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // without the saved archive.
        ASSERT_TRUE(zok::saveAcousticModelArchive(&source.window, saved()));
    }
    // Runs before the members are destroyed, so events that are due are handled while both windows
    // still exist.
    void TearDown() override { runEventLoopFor(0); }

    std::string saved() const { return source.path("saved.zokcab"); }
    // Starts from the saved archive on each call, so changes do not add up. An empty list gives a
    // plain copy under another name, and calls with the same name replace each other's file.
    std::string variant(const std::vector<std::pair<std::string, std::string>>& changes, const char* name = "v.zokcab")
    {
        const std::string path = source.path(name);
        rewrite(path, ArchiveContents(saved()), changes);
        return path;
    }
    // Null if the target holds data of another type for its first surface; an empty surface list
    // throws.
    std::shared_ptr<zok::DVQuadSurfaceData> targetSurface() const
    {
        return std::dynamic_pointer_cast<zok::DVQuadSurfaceData>(
            target.thread()->itemData(target.view.surfaces.at(0).get()));
    }
    // Both conditions count: the thread has left its restoring state, and the first microphone's
    // value has reached the view.
    bool restored() const { return !target.thread()->restoringArchive && target.view.microphones.at(0)->present; }

    DesignFixture source;
    FakeMainWindow target;
};

TEST_F(AcousticModelArchiveReading, ASavedDesignImportsWithItsEngineModelResultsAndExclusions)
{
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, saved()));
    ASSERT_EQ(target.documentsLoaded, 1);
    zok::Model& model = *target.model;
    // The fixture adds the group first, yet the loose array stands at index 0 after the import,
    // because the project file lists loose arrays first.
    EXPECT_EQ(model.arrays().at(0)->name(), QString::fromUtf8("Bühne ☃ 東").toStdString());
    EXPECT_EQ(model.venue()->surfaces().at(0)->name(), QString::fromUtf8("Parkett Ü"));

    // The exclusions arrive as undoable changes of the modules.
    zok::LineArrayItem* second = groupModule(model, 1);
    EXPECT_TRUE(second->excluded);
    EXPECT_EQ(second->excludedCells(), (std::set<int>{3, 7}));
    EXPECT_FALSE(groupModule(model, 0)->excluded);
    // The same notice must come from this module and carry the undoable flag; one such notice is
    // enough.
    const bool undoable = std::any_of(target.notices.begin(), target.notices.end(), [&](const auto& notice) {
        return notice.source == second && (notice.flags & zok::node::BaseNode::Notice::Undoable);
    });
    EXPECT_TRUE(undoable);

    // The engine model, the responses at points, bit for bit, and the results.
    GLModelInterface& bridge = *target.thread()->modelInterface();
    ASSERT_NE(bridge.acousticModel().m_pRoot, nullptr);
    EXPECT_EQ(bridge.acousticModel().m_pRoot->description, "archived model");
    // Both caches are written out and compared as bytes, which covers the keys, the time offset
    // and the complex values without a tolerance. The size check keeps two empty caches from
    // passing.
    ASSERT_TRUE(bridge.savePointCache(source.path("target.cache")));
    ASSERT_TRUE(source.window.thread()->modelInterface()->savePointCache(source.path("source.cache")));
    EXPECT_EQ(bridge.privateImpl().pointCache.size(), 2u);
    EXPECT_EQ(fileBytes(source.path("target.cache")), fileBytes(source.path("source.cache")));

    const auto surface = targetSurface();
    EXPECT_TRUE(surface->gridValid);
    EXPECT_EQ(surface->calculated.xs, (std::vector<float>{70.0f, 71.5f}));
    EXPECT_EQ(surface->calculated.fine.values, (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(surface->calculated.fine.columns, 2);
    EXPECT_EQ(surface->calculated.maxSpl, 71.5f);
    EXPECT_TRUE(surface->sideProfileValid);
    EXPECT_EQ(surface->sideProfile, (std::vector<zok::SplProfilePoint>{{0.5f, 72.0f}}));
    const auto map = std::dynamic_pointer_cast<zok::DVSPLMapData>(target.thread()->itemData(target.view.map.get()));
    EXPECT_TRUE(map->resultValid);
    EXPECT_EQ(map->spl.zs, (std::vector<float>{55.0f}));
    EXPECT_GT(target.view.surfaces[0]->repaints, 0);

    EXPECT_TRUE(target.view.microphones[0]->present);
    // The value has to reach both the view's microphone and the venue's own spot measure, which
    // the next line reads.
    EXPECT_EQ(target.view.microphones[0]->value, 93.5f);
    EXPECT_EQ(model.venue()->spotMeasures()[0]->splValue(), 93.5f);
    EXPECT_FALSE(target.view.microphones[1]->present);
    // Applied exactly once, so the state is neither left out nor set again after the restore.
    ASSERT_EQ(target.view.stateApplied, 1);
    EXPECT_EQ(target.view.state.moduleAims.at(1), (std::vector<double>{0.25, -0.5}));
    EXPECT_EQ(target.view.state.cellInfo.at(2), source.window.view.state.cellInfo.at(2));
    EXPECT_EQ(target.view.state.speakerParams, source.window.view.state.speakerParams);
    EXPECT_TRUE(target.health.isShown());

    // The thread takes the archived model as built and its results as its last
    // calculation's: nothing is queued to build.
    zok::SplCalcThread* thread = target.thread();
    EXPECT_FALSE(thread->restoringArchive);
    EXPECT_TRUE(thread->modelBuilt);
    EXPECT_TRUE(thread->warningsReported);
    EXPECT_TRUE(thread->lastCalculationOk);
    EXPECT_TRUE(thread->running);
    EXPECT_EQ(thread->queuedSnapshots(), 0);
    EXPECT_TRUE(target.interpolations.empty()) << "no options, no setting changed";
    EXPECT_TRUE(target.airAbsorption.empty());
    EXPECT_FALSE(target.maxAction->isChecked() || target.flatAction->isChecked());
    EXPECT_TRUE(target.messages.empty());
}

TEST_F(AcousticModelArchiveReading, OptionsSetTheControlsAndTheArchivedInterpolationIsAwaited)
{
    // Tag 7 has no body; 255 ends the options though a record follows.
    const std::string options = Bytes()
                                    .i32(1)
                                    .i32(7)
                                    .i32(3).i32(1).b(true)
                                    .i32(4).i32(1).b(false)
                                    .i32(2).i32(1).i32(2).f32(2500.0f)
                                    .i32(255)
                                    .i32(3).i32(1).b(false)
                                    .text;
    // The record with tag 2 carries 2 and 2500, which arrive below as the position's update method
    // and its y coordinate. Tags 3 and 4 carry true and false, seen in the two checkable actions.
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, variant({{"su.data", options}})));
    EXPECT_TRUE(restored()) << "without an interpolation record the import restores at once";
    // A second record with tag 3 says false after the end mark. A list with a single true shows
    // that it was not applied.
    EXPECT_EQ(target.airAbsorption, std::vector<bool>{true});
    EXPECT_TRUE(target.flatAction->isChecked());
    EXPECT_FALSE(target.maxAction->isChecked());
    EXPECT_TRUE(target.thread()->modeWithoutAirAbsorption);
    EXPECT_FALSE(target.thread()->modeMaxSpl);
    EXPECT_EQ(target.thread()->queuedSnapshots(), 0) << "options during an import start no calculation";
    EXPECT_EQ(target.view.position->updateMethod, 2);
    EXPECT_EQ(target.model->venue()->splPosition()->position().y, 2500.0f);

    // The current interpolation: at once.
    WorkspaceSettings::instance()->settings->setValue("interpolation", 3);
    // Asks for 3, the value just stored, so there is no change to wait for. The window is still
    // told to set it, but the restore is over when the import returns.
    const std::string same = Bytes().i32(1).i32(1).i32(1).i32(3).text;
    FakeMainWindow current;
    ASSERT_TRUE(zok::importAcousticModelArchive(&current, variant({{"su.data", same}}, "same.zokcab")));
    EXPECT_EQ(current.interpolations, std::vector<int>{3});
    EXPECT_FALSE(current.thread()->restoringArchive);
    EXPECT_TRUE(current.view.microphones.at(0)->present);
}

TEST_F(AcousticModelArchiveReading, AnotherInterpolationWaitsForTheSettingOrTheTimer)
{
    // The stored value 1 differs from the archive's 4, which is what makes the import wait.
    WorkspaceSettings::instance()->settings->setValue("interpolation", 1);
    const std::string options = Bytes().i32(1).i32(1).i32(1).i32(4).text;
    const std::string path = variant({{"su.data", options}});

    // The setting arrives through the settings' change message.
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, path));
    EXPECT_EQ(target.interpolations, std::vector<int>{4});
    // The request has gone out, but the results must stay back until the setting has changed, so
    // the microphone is still without its value.
    EXPECT_TRUE(target.thread()->restoringArchive);
    EXPECT_FALSE(target.view.microphones.at(0)->present);
    // The change message is delivered by the event loop, so the restore cannot finish unless the
    // loop runs.
    EXPECT_TRUE(runEventLoopUntil([&] { return restored(); }, patienceMs));
    EXPECT_TRUE(targetSurface()->gridValid);

    // A setting that never arrives: the wait timer ends the wait.
    WorkspaceSettings::instance()->settings->setValue("interpolation", 1);
    // This window does not store the requested interpolation, so no change message comes and the
    // timer alone can end the wait.
    FakeMainWindow deaf;
    deaf.storesInterpolation = false;
    ASSERT_TRUE(zok::importAcousticModelArchive(&deaf, path));
    EXPECT_TRUE(deaf.thread()->restoringArchive);
    EXPECT_TRUE(runEventLoopUntil([&] { return !deaf.thread()->restoringArchive; }, patienceMs));
    EXPECT_TRUE(deaf.view.microphones.at(0)->present);
    // Still 1: the results were restored although the requested 4 never took effect.
    EXPECT_EQ(WorkspaceSettings::instance()->value("interpolation").toInt(), 1);
}

TEST_F(AcousticModelArchiveReading, MicrophoneValuesFollowTheirReferencesUntilAnUnknownSection)
{
    ArchiveContents contents(saved());
    // The view entry refers to microphones by the ids that the project document gives their nodes,
    // so the test needs the ids as saved.
    const std::string first = std::to_string(source.spots[0]->getId(false));
    const std::string second = std::to_string(source.spots[1]->getId(false));
    // The first microphone's node gets a negative id, as a node above 2 GiB has.
    std::string& document = contents.entries["model.zoksonoplexis"];
    // The closing quote belongs to the search text; without it an id such as 12 would also match
    // the start of 123.
    const std::string attribute = "id=\"" + first + "\"";
    // Must hold before the replacement, since replace throws when it is given a position that was
    // not found.
    ASSERT_NE(document.find(attribute), std::string::npos);
    document.replace(document.find(attribute), attribute.size(), "id=\"-2147483000\"");
    // One section 2 with three pairs of id and value: the renamed microphone, the unknown id
    // 424242 and the second microphone. Section 5 is unknown and ends the entry, so the section 2
    // after it, with 11.0, must not be read.
    const std::string view = Bytes()
                                 .i32(1)
                                 .i32(2).i32(1).i32(3)
                                 .i64(-2147483000).f32(77.5f)
                                 .i64(424242).f32(1.0f)
                                 .i64(std::stoll(second)).f32(66.0f)
                                 .i32(5)
                                 .i32(2).i32(1).i32(1).i64(-2147483000).f32(11.0f)
                                 .text;
    const std::string path = source.path("mics.zokcab");
    contents.entries["dv.data"] = view;
    // The changes were made in the contents themselves, so the list of further changes is empty.
    rewrite(path, contents, {});
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, path));
    ASSERT_EQ(target.documentsLoaded, 1);
    // 77.5 and not 11.0 shows that reading stopped at the unknown section. 66.0 on the next line
    // shows that the unknown id before it was merely skipped.
    EXPECT_EQ(target.view.microphones[0]->value, 77.5f);
    EXPECT_EQ(target.view.microphones[1]->value, 66.0f);
    EXPECT_EQ(target.view.stateApplied, 0);

    // A count beyond the entry's end: the values that are there are read.
    FakeMainWindow cut;
    // Announces five pairs and holds one; the first value must still arrive.
    contents.entries["dv.data"] = Bytes().i32(1).i32(2).i32(1).i32(5).i64(-2147483000).f32(44.0f).text;
    rewrite(path, contents, {});
    ASSERT_TRUE(zok::importAcousticModelArchive(&cut, path));
    EXPECT_EQ(cut.view.microphones[0]->value, 44.0f);
}

TEST_F(AcousticModelArchiveReading, ADamagedEngineModelStillImportsTheProject)
{
    // The text is readable as an entry but does not load as an engine model, so the failure comes
    // after the archive itself was accepted.
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, variant({{"glm.glo", "not an engine model"}})));
    ASSERT_EQ(target.documentsLoaded, 1);
    GLModelInterface& bridge = *target.thread()->modelInterface();
    EXPECT_EQ(bridge.acousticModel().m_pRoot, nullptr);
    EXPECT_TRUE(bridge.privateImpl().pointCache.empty());
    EXPECT_FALSE(targetSurface()->gridValid) << "no archived SPL without the engine model";
    EXPECT_TRUE(target.view.microphones[0]->present) << "the other entries are restored";
    EXPECT_TRUE(groupModule(*target.model, 1)->excluded);
    EXPECT_FALSE(target.thread()->modelBuilt) << "the next pass builds anew";
    EXPECT_FALSE(target.thread()->lastCalculationOk);
    // Looks for temporary engine model files beside the archive, which must be gone even when
    // loading has failed.
    EXPECT_EQ(QDir(QString::fromStdString(source.folder.path().toStdString())).entryList({"*.glm.glo"}, QDir::Files),
        QStringList());
}

TEST_F(AcousticModelArchiveReading, ANewerDocumentIsRefusedWithAMessageAndTheThreadBuildsAnew)
{
    ArchiveContents contents(saved());
    std::string& document = contents.entries["model.zoksonoplexis"];
    // The text docversion="2" has 14 characters: 10 for the word, 1 for the equals sign and 3 for
    // the quoted digit.
    document.replace(document.find("docversion=\"2\""), 14, "docversion=\"3\"");
    const std::string path = source.path("newer.zokcab");
    rewrite(path, contents, {});
    // Kept to show that the refused import does not replace the model that was already open.
    zok::Model* before = target.model.get();
    // These three flags are set by hand so that the import can be seen to clear them; on a new
    // window they might be false anyway.
    target.thread()->modelBuilt = true;
    target.thread()->lastCalculationOk = true;
    target.thread()->rebuildRequested = true;
    // True does not mean that a project was loaded. The archive could be opened and its document
    // was refused, which the message reports.
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, path));
    EXPECT_EQ(target.model.get(), before);
    ASSERT_EQ(target.messages.size(), 1u);
    EXPECT_EQ(target.messages[0], "CAB file version error|The CAB file newer.zokcab cannot be read by this version "
                                  "of Sonoplexis.\nPlease upgrade to the latest version of Sonoplexis in order "
                                  "to\nread this file.");
    zok::SplCalcThread* thread = target.thread();
    EXPECT_FALSE(thread->restoringArchive || thread->modelBuilt || thread->lastCalculationOk || thread->rebuildRequested
                 || thread->warningsReported);
}

TEST_F(AcousticModelArchiveReading, OnlyArchivesWithTheRightSuffixAndManifestAreOpened)
{
    // The suffix is compared without regard to case, and the archive is otherwise an unchanged
    // copy.
    const std::string capital = variant({}, "CAPS.ZOKCAB");
    EXPECT_TRUE(zok::openAcousticModelArchive(&target, QString::fromStdString(capital)));
    EXPECT_EQ(target.documentsLoaded, 1);

    FakeMainWindow other;
    const std::string foreign = variant({{"manifest.xml", "<manifest><type>Other</type></manifest>"}}, "f.zokcab");
    EXPECT_FALSE(zok::readManifestOfFile(foreign));
    EXPECT_FALSE(zok::openAcousticModelArchive(&other, QString::fromStdString(foreign)));
    // A sound archive under another suffix is refused, so content alone does not decide.
    EXPECT_FALSE(zok::openAcousticModelArchive(&other, QString::fromStdString(variant({}, "wrong.zip"))));
    EXPECT_FALSE(zok::openAcousticModelArchive(&other, QString::fromStdString(source.path("none.zokcab"))));
    EXPECT_EQ(other.documentsLoaded, 0);
    // These refusals are silent, unlike that of a newer document, and leave the thread out of its
    // restoring state.
    EXPECT_TRUE(other.messages.empty());
    EXPECT_FALSE(other.thread()->restoringArchive);

    // The unnamed stream is destroyed at the end of the statement, so the bytes are on disk before
    // the import reads them.
    std::ofstream(source.path("junk.zokcab")) << "no zip";
    EXPECT_FALSE(zok::importAcousticModelArchive(&other, source.path("junk.zokcab")));
    EXPECT_TRUE(other.messages.empty());
}

TEST_F(AcousticModelArchiveReading, CutAndForgedEntriesEndThatEntryAndTheImportGoesOn)
{
    ArchiveContents contents(saved());
    const std::string modelData = contents.entries.at("model.data");
    const std::string huge = Bytes().i32(2).i32(1).i32(0x7fffffff).text;
    // Runs once with the entry cut in half and once with a count of 2147483647 arrays and nothing
    // behind it.
    for (const std::string& data : {modelData.substr(0, modelData.size() / 2), huge}) {
        FakeMainWindow window;
        // Three entries are damaged together. The 40 bytes kept of the point cache reach just 24
        // bytes past the start of the first point's x at byte 16, so no response in it can be
        // complete.
        const std::string path = variant({{"model.data", data},
                                             {"dv.data", Bytes().i32(1).i32(2).i32(1).i32(0x7fffffff).text},
                                             {"glmi.data", contents.entries.at("glmi.data").substr(0, 40)}},
            "cut.zokcab");
        ASSERT_TRUE(zok::importAcousticModelArchive(&window, path));
        EXPECT_EQ(window.documentsLoaded, 1);
        // The engine model entry is untouched, so the thread still takes it as built although the
        // point cache is lost.
        EXPECT_TRUE(window.thread()->modelBuilt);
        EXPECT_TRUE(window.thread()->modelInterface()->privateImpl().pointCache.empty());
        const auto surface = std::dynamic_pointer_cast<zok::DVQuadSurfaceData>(
            window.thread()->itemData(window.view.surfaces.at(0).get()));
        EXPECT_TRUE(surface->gridValid) << "the other entries are still read";
    }
}

TEST_F(AcousticModelArchiveReading, EntriesBeyondTheirBoundsAreRefusedAndTheImportEndsCleanly)
{
    // A file of less than a kilobyte whose document inflates to 260 MiB of blanks
    // around a sound project.
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, ARCHIVE_FUZZ_CORPUS "/files/document-bomb.zokcab"));
    // The import returned true, but no project was shown; the message is the sign of the refusal.
    EXPECT_EQ(target.documentsLoaded, 0);
    ASSERT_EQ(target.messages.size(), 1u);
    // The first 23 characters are the title and the separator, so the wording after them is left
    // open here.
    EXPECT_EQ(target.messages[0].left(23), "CAB file version error|");

    // A sound engine model followed by zeros up to 1 GiB: the project is shown and
    // the thread builds its engine model anew.
    FakeMainWindow engine;
    ASSERT_TRUE(zok::importAcousticModelArchive(&engine, ARCHIVE_FUZZ_CORPUS "/files/engine-model-bomb.zokcab"));
    EXPECT_EQ(engine.documentsLoaded, 1);
    // The sound beginning of the entry is not used either: an engine model beyond its bound is
    // dropped as a whole.
    EXPECT_FALSE(engine.thread()->modelInterface()->acousticModel().m_pRoot);
    EXPECT_FALSE(engine.thread()->modelBuilt);

    // A point cache holding more than its two points can take: the cache stays
    // empty, the rest of the archive is restored.
    const std::string cache = ArchiveContents(saved()).entries.at("glmi.data");
    FakeMainWindow padded;
    // Adds 4 << 20, or 4194304, zero bytes after two sound points. The size alone leads to the
    // refusal, since the same cache with 64 extra bytes is accepted below.
    ASSERT_TRUE(zok::importAcousticModelArchive(&padded, variant({{"glmi.data", cache + std::string(4 << 20, '\0')}})));
    EXPECT_EQ(padded.documentsLoaded, 1);
    EXPECT_TRUE(padded.thread()->modelInterface()->privateImpl().pointCache.empty());
    EXPECT_TRUE(padded.thread()->modelBuilt);
    FakeMainWindow whole;
    ASSERT_TRUE(zok::importAcousticModelArchive(&whole, variant({{"glmi.data", cache + std::string(64, '\0')}})));
    // Both points are read and the 64 bytes left over do no harm.
    EXPECT_EQ(whole.thread()->modelInterface()->privateImpl().pointCache.size(), 2u) << "within the bound";
}

TEST_F(AcousticModelArchiveReading, ACachedPointWithANaNCoordinateIsLeftOut)
{
    // Its key would be taken for any other point of the cache.
    std::string cache = ArchiveContents(saved()).entries.at("glmi.data");
    const double first = 1.5;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first point's x starts at byte 4 + 8 + 4 = 16 of the entry.
    constexpr std::size_t firstX = 4 + 8 + 4;
    // Confirms the offset before patching: if the layout or the order of the points changed, the
    // test would stop here and not overwrite some other field.
    ASSERT_EQ(std::memcmp(cache.data() + firstX, &first, sizeof first), 0);
    std::memcpy(&cache[firstX], &nan, sizeof nan);
    ASSERT_TRUE(zok::importAcousticModelArchive(&target, variant({{"glmi.data", cache}})));
    const auto restored = target.thread()->modelInterface()->privateImpl().pointCache.ordered();
    // One of two points remains, and the next line shows it is the one at x = 4.0. The bad point
    // is passed over and reading goes on behind it.
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored.begin()->first.x, 4.0);
}

// A design built by the calculation, saved and imported: the imported engine model
// computes every point as the built one does, in the venue's air and whatever sweep
// and smoothing the SPL models have, before any edit.
TEST(AcousticModelArchiveImport, TheImportedEngineComputesThePointsOfTheBuiltOne)
{
    // Called for its effect before an array is added, because the design below is made of a
    // synthetic product.
    SyntheticProducts::instance();
    SplInterpolationPreset defaults;
    const struct {
        const char* name;
        SplInterpolationPreset settings;
    } cases[] = {
        {"default settings", defaults},
        {"normal interpolation", splInterpolationPreset(SplInterpolation::normal)},
        {"better interpolation", splInterpolationPreset(SplInterpolation::better)},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        FakeMainWindow built;
        FakeMainWindow imported;
        // Both windows get the same sweep and smoothing, so a difference in the responses cannot
        // come from differing settings.
        for (FakeMainWindow* window : {&built, &imported}) {
            window->manager.setCalculationSettings(c.settings.sweep);
            window->manager.setSmoothingSettings(c.settings.smoothing);
        }
        addArray(*built.model, "Main", "SYNTH", 2);
        // Set in the built window alone, so the imported engine has to get its air from the
        // archive. 18 and 35 are exact as floats, which allows the equality checks below.
        built.model->venue()->setTemperature(18.0f);
        built.model->venue()->setHumidity(35.0f);
        RecordingListener listener;
        // Added before the pass is started, so its closing line cannot be missed.
        built.thread()->addProgressListener(&listener);
        // Called by hand so that the test need not wait for the timer to fire.
        built.thread()->timerEvent(nullptr);
        // Waits for either outcome; a failed calculation then ends the wait and is reported by the
        // count check below.
        listener.waitFor([](const std::vector<std::string>& lines) {
            return std::find(lines.begin(), lines.end(), "finished ok") != lines.end()
                || std::find(lines.begin(), lines.end(), "finished failed") != lines.end();
        });
        // The listener is destroyed before the window that was declared ahead of it, so the thread
        // must let go of it first.
        built.thread()->removeProgressListener(&listener);
        ASSERT_EQ(listener.count("finished ok"), 1) << c.name;

        const std::string path = folder.filePath("built.zokcab").toStdString();
        ASSERT_TRUE(zok::saveAcousticModelArchive(&built, path)) << c.name;
        ASSERT_TRUE(zok::importAcousticModelArchive(&imported, path)) << c.name;
        // Asserted before the root is dereferenced on the next line, since an import can succeed
        // without an engine model.
        ASSERT_TRUE(imported.thread()->modelBuilt) << c.name;
        const XF_Model& root = *imported.thread()->modelInterface()->acousticModel().m_pRoot->m_pThisModel;
        EXPECT_EQ(root.m_temperature, 18.0) << "the venue's air, " << c.name;
        EXPECT_EQ(root.m_humidity, 35.0) << "the venue's air, " << c.name;

        // Far points at high frequencies are where smoothing and sweep tell most; none
        // of them is in the archived cache.
        for (const auto& point : {std::array<double, 3>{40.0, 0.0, 1.2}, std::array<double, 3>{12.5, -30.0, 4.0}}) {
            XferFxn fresh;
            XferFxn restored;
            built.thread()->modelInterface()->calcTransferFunctionAt(
                fresh, GLModelInterface::bandRaw, false, point[0], point[1], point[2], 1.0 / 3.0);
            imported.thread()->modelInterface()->calcTransferFunctionAt(
                restored, GLModelInterface::bandRaw, false, point[0], point[1], point[2], 1.0 / 3.0);
            // Two empty responses would compare equal and prove nothing.
            ASSERT_FALSE(fresh.m_xValue.empty());
            // A different sweep would put the values at other frequencies, so it is checked on its
            // own, and its message gives both densities.
            EXPECT_TRUE(restored.Sweep() == fresh.Sweep())
                << c.name << ": " << restored.GetNumPts() << " points at " << restored.Sweep().m_PointsPerOctave
                << " per octave, built on " << fresh.GetNumPts() << " at " << fresh.Sweep().m_PointsPerOctave;
            // The sizes are compared first because std::equal reads as many values from the second
            // response as the first one has. Real and imaginary parts must match exactly, with no
            // tolerance.
            EXPECT_TRUE(fresh.m_xValue.size() == restored.m_xValue.size()
                && std::equal(fresh.m_xValue.begin(), fresh.m_xValue.end(), restored.m_xValue.begin(),
                    [](const ecomplex& a, const ecomplex& b) { return a.R == b.R && a.X == b.X; }))
                << c.name << " at " << point[0] << ": 8 kHz " << 20 * std::log10(fresh.ValueAt(8000.0, false).Magnitude())
                << " dB built, " << 20 * std::log10(restored.ValueAt(8000.0, false).Magnitude()) << " dB imported";
        }
    }
    // Handles events still due after the windows of the loop are gone, before the next test
    // starts.
    runEventLoopFor(0);
}

} // namespace
