/*
 * Follows a document with arrays through the whole window: the preview, SPL models kept in the
 * project file, calculation state written to an archive and imported again, and operating modes
 * that must be reset on load. Models are built in the background and archives are imported
 * asynchronously, so the tests run the event loop until a condition holds or a timeout passes.
 * File names and box answers are queued beforehand, and later checks count the prompts and boxes
 * that really appeared. Opening or creating a document replaces the current model, so pointers
 * into the old one serve just for comparison afterwards.
 */
#include "designview/DesignView.h"
#include "results/ArchiveReadiness.h"
#include "shell/tests/DocumentWindowFixture.h"

#include "acoustics/archive/AcousticModelArchiveReader.h"
#include "acoustics/archive/ArchiveEntryWriter.h"
#include "acoustics/archive/ArchiveFormat.h"
#include "acoustics/archive/tests/DesignFixture.h"
#include "acoustics/calc/tests/CalcFixtures.h"
#include "core/SelectionManager.h"
#include "designview/ArrayOpenGLView.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/Surface.h"
#include "testing/TestSupport.h"

#include <QSignalSpy>

#include <algorithm>

namespace {

using namespace zok::testing;

QStringList splModelNames(zok::SplCalcThreadManager& manager)
{
    // Keeps the manager's order, so two lists compare equal only if the models also come back in
    // the same sequence.
    QStringList names;
    for (const zok::SplCalcThread* thread : manager.calcThreads())
        names << thread->name();
    return names;
}

TEST_F(DocumentWindow, TheArrayDockPreviewsTheSelectedArrayOfTheCurrentDocument)
{
    auto* preview = window->findChild<zok::ArrayOpenGLView*>();
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->isPassive());
    window->fileNew();
    zok::Model* document = window->currentModel();
    EXPECT_EQ(preview->model(), document);
    zok::LineArray* left = addArrayOf(*document, "Left", "SYNTH");
    zok::SelectionManager::instance()->select(left, false);
    EXPECT_EQ(preview->lineArray(), left);
    EXPECT_FALSE(preview->items().empty());
    // The array is still selected when it is removed, so the preview has to let go of it by itself
    // and drop its items.
    document->removeArray(left);
    EXPECT_EQ(preview->lineArray(), nullptr);
    EXPECT_TRUE(preview->items().empty());
}

TEST_F(DocumentWindow, SplModelsAreSavedWithTheDocumentAndReadBackByTheNextOpen)
{
    window->fileNew();
    zok::Model* document = window->currentModel();
    zok::LineArray* left = addArrayOf(*document, "Left", "SYNTH");
    zok::LineArray* right = addArrayOf(*document, "Right", "SYNTH");
    zok::SplCalcThreadManager& manager = *window->splCalcManager();
    // Without a name of its own the model goes by its array's name; the file is checked for "Left"
    // below.
    manager.addCalcThread({left}, QString());
    manager.addCalcThread({left, right}, QStringLiteral("Both"));
    QApplication::processEvents();
    const QStringList models = splModelNames(manager);
    // Three because the main model comes first and the two added here follow it.
    ASSERT_EQ(models.size(), 3);
    EXPECT_TRUE(window->isModified());

    // The name is typed without a suffix, and the file is then expected under
    // "show.zoksonoplexis".
    prompts.answers << path("show");
    ASSERT_TRUE(window->fileSave());
    const QString saved = path("show.zoksonoplexis");
    const QByteArray first = bytesOf(saved);
    auto root = juce::parseXML(juce::String::fromUTF8(first.constData(), int(first.size())));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("docversion"), "2");
    EXPECT_EQ(root->getStringAttribute("appversion"), "2.12.0.78");
    const juce::XmlElement* stored = root->getChildByName("model")->getChildByName("spl_models");
    ASSERT_NE(stored, nullptr);
    // Two entries for three models: the main model is not stored.
    ASSERT_EQ(stored->getNumChildElements(), 2);
    EXPECT_EQ(stored->getChildElement(0)->getStringAttribute("name"), "Left");
    // The model for one array refers to it by node id. The model for both arrays is checked below
    // for two child elements instead.
    EXPECT_EQ(stored->getChildElement(0)->getStringAttribute("id"), juce::String(left->getId(false)));
    EXPECT_EQ(stored->getChildElement(1)->getStringAttribute("name"), "Both");
    EXPECT_EQ(stored->getChildElement(1)->getNumChildElements(), 2);

    ASSERT_TRUE(open(saved));
    // The old pointer is used for its address alone, to show that opening created a new model.
    EXPECT_NE(window->currentModel(), document);
    // The main model and the two stored ones must be back in the order they had before saving.
    ASSERT_EQ(splModelNames(manager), models);
    const std::vector<zok::SplCalcThread*> threads = manager.calcThreads();
    EXPECT_EQ(threads[2]->arrays().size(), 2u);
    EXPECT_EQ(manager.currentCalcThread(), threads.front());
    EXPECT_FALSE(window->isModified());
    ASSERT_TRUE(window->fileSave());
    // Saving right after loading must not change the content. Both texts go through the same
    // treatment of node ids first, so the comparison does not hang on the raw ids.
    EXPECT_EQ(withNodeIdsInOrder(bytesOf(saved)), withNodeIdsInOrder(first));

    // Closing keeps the main model alone, current, and says so.
    manager.setCurrentCalcThread(threads[1]);
    QSignalSpy listChanged(&manager, &zok::SplCalcThreadManager::calcThreadsChanged);
    window->fileNew();
    ASSERT_EQ(manager.calcThreads().size(), 1u);
    // The main model is the same object as before, not a new one with the same role.
    EXPECT_EQ(manager.calcThreads().front(), threads.front());
    EXPECT_EQ(manager.currentCalcThread(), threads.front());
    EXPECT_GE(listChanged.count(), 1);
    // One prompt in the whole test: the second save reused the known file name, and nothing
    // modified was closed, so no box appeared either.
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(DocumentWindow, TheCalculationStateOfADesignWithArraysIsWrittenUnderTheArchiveSuffix)
{
    addArrayOf(*window->currentModel(), "Main", "SYNTH");
    const zok::SplCalcThread* thread = window->splCalcManager()->currentCalcThread();
    // The flag is read with load() because the model is built on another thread; the wait gives up
    // after 30 seconds.
    ASSERT_TRUE(runEventLoopUntil([thread] { return thread->modelBuilt.load(); }, 30000));

    const QString archive = path("state.zokcab");
    // Arranged ahead of the saves below, since the archive dialog appears while the save command
    // is still running.
    answerArchiveDialog("btnSaveAs");
    // The archive waits for the engine's first computed responses as well.
    ASSERT_TRUE(runEventLoopUntil(
        [this] { return zok::archiveReadiness(window->designView(), window->splCalcManager()).modelBuilt; }, 30000));
    // Three spellings of one name: no suffix, upper-case suffix and exact suffix. Each must end up
    // as the single entry "state.zokcab" in the folder.
    for (const char* chosen : {"state", "state.ZOKCAB", "state.zokcab"}) {
        // The previous file and status message are cleared on every pass, so that neither can make
        // the next pass look successful.
        QFile::remove(archive);
        window->sonoplexisStatusBar()->clearMessage();
        prompts.answers << path(chosen);
        EXPECT_TRUE(window->fileSaveState()) << chosen;
        EXPECT_EQ(entriesOf(folder.path()), QStringList{"state.zokcab"}) << chosen;
        EXPECT_EQ(window->sonoplexisStatusBar()->currentMessage(), "File saved") << chosen;
        EXPECT_TRUE(boxes.shown.isEmpty()) << chosen;
    }
    EXPECT_EQ(prompts.asked.last().folder, QDir(home.path()).filePath("Documents"));
    EXPECT_TRUE(zok::readManifestOfFile(archive.toStdString()));
    const ArchiveContents contents(archive.toStdString());
    for (const char* entry : {"model.zoksonoplexis", "model.data", "glmi.data", "glm.glo"})
        EXPECT_NE(std::find(contents.names.begin(), contents.names.end(), entry), contents.names.end()) << entry;
    // The design inside the archive is the readable project text, so the array's name can be
    // searched for directly.
    EXPECT_NE(contents.entries.at("model.zoksonoplexis").find("name=\"Main\""), std::string::npos);

    // Opened again, the archive brings the design back.
    boxes.answers << QMessageBox::Discard;
    window->fileNew();
    ASSERT_TRUE(window->currentModel()->arrays().empty());
    prompts.answers << archive;
    window->fileOpen();
    // The import finishes after the command returns, so the test waits until the array shows up.
    // The current model is fetched anew at each look, because the import replaces it.
    ASSERT_TRUE(runEventLoopUntil([this] { return window->currentModel()->arrays().size() == 1; }, 10000));
    EXPECT_EQ(window->currentModel()->arrays().front()->name(), "Main");
    // One box in all, from fileNew. Importing over the unmodified new document asked nothing.
    EXPECT_EQ(boxes.titles(), QStringList{"Zok Sonoplexis"});
}

TEST_F(DocumentWindow, AnImportedArchiveIsUntitledSoSaveAsksForANameAndLeavesTheProjectAlone)
{
    zok::Model* document = window->currentModel();
    zok::LineArray* main = addArrayOf(*document, "Main", "SYNTH");
    // Gives the project file an SPL model to lose. If the import wrote to the project, the byte
    // comparison at the end would show it.
    window->splCalcManager()->addCalcThread({main}, QString());
    const QString project = path("show.zoksonoplexis");
    saveAs(project);
    const QByteArray saved = bytesOf(project);
    ASSERT_TRUE(saved.contains("<spl_model "));

    const QString archive = path("hall.zokcab");
    // Packs an archive by hand with a manifest and a document but no computed data. It must be
    // closed before the window opens it.
    zok::ArchiveEntryWriter writer;
    ASSERT_TRUE(writer.open(archive.toStdString()));
    writer.addEntry(zok::archive::writeManifest(), zok::archive::manifestEntry);
    writer.addEntry(projectBytes("docversion=\"2\"").toStdString(), zok::archive::documentEntry);
    writer.close();
    // Asks the window for its model on each call, since the import replaces the model while the
    // test is waiting.
    const auto surfaces = [this] {
        QStringList names;
        for (const zok::Surface* surface : window->currentModel()->venue()->surfaces())
            names << surface->name();
        return names;
    };

    // Unsaved work is asked about first, as any other open does.
    edit();
    // Cancel at the question keeps the current document, even though an archive has already been
    // chosen.
    boxes.answers << QMessageBox::Cancel;
    prompts.answers << archive;
    window->fileOpen();
    EXPECT_EQ(window->currentModel(), document);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, "Save changes to show?");

    // "Open Acoustic Model..." asks before its own file prompt.
    boxes.answers << QMessageBox::Discard;
    prompts.answers << archive;
    window->fileOpenState();
    ASSERT_TRUE(runEventLoopUntil([&] { return surfaces() == QStringList{"Floor"}; }, 10000));
    // Both the window and the stored setting must forget the old path; otherwise a plain save
    // would write the imported design over the project.
    EXPECT_EQ(window->currentDocumentFile(), juce::File());
    EXPECT_EQ(setting("currentFile"), QString());
    EXPECT_EQ(window->windowTitle(), "Untitled - Zok Sonoplexis");

    // Save is Save As for it: cancelling the name writes nothing.
    const int asked = prompts.asked.size();
    // No file name is queued, so the prompt counts as cancelled: the save reports false after
    // asking exactly once.
    EXPECT_FALSE(window->fileSave());
    EXPECT_EQ(prompts.asked.size(), asked + 1);
    EXPECT_TRUE(bytesOf(project) == saved);
    // Just two questions in total, the cancelled one and the discarded one; the import and the
    // cancelled save add none.
    EXPECT_EQ(boxes.titles(), (QStringList{"Zok Sonoplexis", "Zok Sonoplexis"}));
}

TEST_F(DocumentWindow, AnOperatingModeTheProductNoLongerOffersIsResetAndTheDocumentMarkedModified)
{
    addArrayOf(*window->currentModel(), "Main", "SYNTH");
    saveAs(path("current"));
    QByteArray text = bytesOf(path("current.zoksonoplexis"));
    // A replacement that finds nothing changes nothing without notice, so the text is first
    // checked for the mode that is about to be exchanged.
    ASSERT_TRUE(text.contains("opmode=\"Main\""));
    text.replace("opmode=\"Main\"", "opmode=\"Retired\"");
    const QString older = write("older.zoksonoplexis", text);

    ASSERT_TRUE(open(older));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Operating modes have changed");
    EXPECT_EQ(boxes.shown[0].text, "New operating modes have been added and therefore the current mode has been "
                                   "reset to the default. Edit each array to select a different Op Mode.");
    // The array is reached through the current model after opening, since the one added at the
    // start belonged to the document that was replaced.
    const auto* array = dynamic_cast<zok::LineArray*>(window->currentModel()->arrays().at(0));
    ASSERT_NE(array, nullptr);
    // The unknown mode "Retired" has fallen back to the product's default, "Main".
    EXPECT_EQ(array->items().front()->speaker()->operatingMode(), "Main");
    // The reset changes the design in memory, so the document counts as modified straight after
    // loading, and the backup timer is running with an interval of one second.
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "* older.zoksonoplexis - Zok Sonoplexis");
    EXPECT_TRUE(window->documentBackupTimer().isActive());
    EXPECT_EQ(window->documentBackupTimer().interval(), 1000);
    // The file on disk keeps the old mode until the user saves.
    EXPECT_EQ(bytesOf(older), text);
}

} // namespace
