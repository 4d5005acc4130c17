/*
 * Drives a Sonoplexis main window through creating, opening, saving, backing up and closing
 * documents, and checks what reaches the disk, the settings, the menus and the message boxes.
 * Answers for file dialogs and message boxes are queued in `prompts.answers` and `boxes.answers`
 * before the call that needs them; what came up is then read from `prompts.asked` and
 * `boxes.shown`. A file dialog without a queued answer counts as cancelled. edit() changes the
 * venue temperature, to 20 unless another value is given, so a temperature read later tells which
 * state of a document was stored or kept.
 */
#include "shell/tests/DocumentWindowFixture.h"

#include "gui/SonoplexisStatusBar.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/SplDisplayNode.h"
#include "model/Surface.h"
#include "service/dialogs/LogWidget.h"
#include "service/tests/LogRecordBytes.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/FileSizeLimit.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

namespace {

using namespace zok::testing;

// Root writes into read-only folders regardless; while this lives the calling
// thread has the permission checks of any other user.
class PermissionChecks
{
public:
    PermissionChecks()
    {
        // Version 3 of the interface passes 64 capability bits as two 32-bit halves, which is why
        // the data arrays here have two elements.
        header.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        // CAP_DAC_OVERRIDE is a low bit, so it lies in the first half. Only the effective set
        // loses it; it stays in the permitted set, without which the destructor could not raise it
        // again.
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        changed = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~PermissionChecks()
    {
        // If reading or reducing the capabilities failed, nothing was changed and `saved` may not
        // hold a usable state, so it is not written back.
        if (changed)
            syscall(SYS_capset, &header, saved);
    }

private:
    // Value-initialised, so its pid is 0, which stands for the calling thread. Other threads keep
    // their capabilities.
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool changed = false;
};

// Walks one document through template, edit, first save, reopen and second save. The template has
// 25 degrees and the edit makes it 20, so the 20 read after reopening comes from the file and not
// from a fresh template.
TEST_F(DocumentWindow, ANewDocumentSavedOpenedAndSavedAgainGivesTheSameBytes)
{
    const zok::Venue* venue = window->currentModel()->venue();
    ASSERT_NE(venue, nullptr);
    EXPECT_EQ(venue->minSpl(), 50.0f);
    EXPECT_EQ(venue->maxSpl(), 150.0f);
    EXPECT_EQ(venue->temperature(), 25.0f);
    EXPECT_EQ(venue->humidity(), 50.0f);
    ASSERT_EQ(venue->surfaces().size(), 1u);
    const zok::Plane3D surface = venue->surfaces().front()->polygon();
    EXPECT_FLOAT_EQ((surface.corner(2) - surface.corner(1)).length(), 10000.0f);
    EXPECT_EQ(venue->displayNode()->bandType(), 3);
    // The template's 1000 Hz snaps to the one band of that mode.
    EXPECT_EQ(venue->displayNode()->frequency(), 1600.0f);
    EXPECT_EQ(window->windowTitle(), "Untitled - Zok Sonoplexis");

    edit();
    EXPECT_EQ(window->windowTitle(), "* Untitled - Zok Sonoplexis");
    // The answer has no suffix; the save adds it, giving show.zoksonoplexis.
    prompts.answers << path("show");
    ASSERT_TRUE(window->fileSave());
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, zok::FileDialogRequest::Save);
    EXPECT_EQ(prompts.asked[0].caption, "Save");
    EXPECT_EQ(prompts.asked[0].filter, "Zok Files (*.zoksonoplexis)");
    EXPECT_EQ(prompts.asked[0].folder, QDir(home.path()).filePath("Documents"));
    const QString saved = path("show.zoksonoplexis");
    EXPECT_EQ(window->windowTitle(), "show.zoksonoplexis - Zok Sonoplexis");
    EXPECT_EQ(window->sonoplexisStatusBar()->currentMessage(), "File saved");
    EXPECT_FALSE(window->documentBackupTimer().isActive());
    EXPECT_EQ(setting("currentFile"), saved);

    const QByteArray first = bytesOf(saved);
    // The saved bytes are parsed independently of the window, so that a mistake shared by its
    // writer and reader would still show here.
    auto root = juce::parseXML(juce::String::fromUTF8(first.constData(), int(first.size())));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->hasTagName("document"));
    EXPECT_EQ(root->getStringAttribute("docversion"), "2");
    EXPECT_EQ(root->getStringAttribute("appversion"), "2.12.0.78");
    ASSERT_NE(root->getChildByName("model"), nullptr);
    // Without arrays there is no SPL model to store.
    EXPECT_EQ(root->getChildByName("model")->getChildByName("spl_models"), nullptr);

    ASSERT_TRUE(open(saved));
    // The model is fetched anew because opening replaces it; `venue` from the top of the test
    // belongs to the former one.
    EXPECT_EQ(window->currentModel()->venue()->temperature(), 20.0f);
    EXPECT_FALSE(window->isModified());
    ASSERT_TRUE(window->fileSave());
    // Both sides go through the same helper, so the files are compared by its result and not by
    // their raw node ids.
    EXPECT_EQ(withNodeIdsInOrder(bytesOf(saved)), withNodeIdsInOrder(first));
    // Still the one dialog of the first save: a document that has a file is saved without asking
    // for a name.
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The display choice passes from one document to the next through the workspace settings: closing
// the old document leaves it under "SplDisplay" and "SplFrequency", and the new one starts from
// there instead of from the template's band 3 and 1600 Hz.
TEST_F(DocumentWindow, TheNextNewDocumentShowsTheBandAndFrequencyOfTheClosedOne)
{
    zok::SplDisplayNode* display = window->currentModel()->venue()->displayNode();
    display->setBandType(1);
    display->setFrequency(2000.0f);
    // Read back instead of assuming 2000, since a frequency can snap to a band of the chosen mode.
    // It is also copied before fileNew() replaces the model that `display` belongs to.
    const float shown = display->frequency();

    boxes.answers << QMessageBox::Discard;
    window->fileNew();

    EXPECT_EQ(WorkspaceSettings::instance()->value("SplDisplay").toInt(), 1);
    EXPECT_EQ(WorkspaceSettings::instance()->value("SplFrequency").toFloat(), shown);
    const zok::SplDisplayNode* next = window->currentModel()->venue()->displayNode();
    EXPECT_EQ(next->bandType(), 1);
    EXPECT_EQ(next->frequency(), shown);
}

TEST_F(DocumentWindow, OnlyProjectsAndTheirBackupsAreOpenedAndEveryOtherFileIsExplained)
{
    const struct
    {
        const char* path;
        bool accepted;
        // Null when no message box is expected, which holds for the accepted names and also for
        // a.zokbak, refused without a box.
        const char* title;
        const char* text;
    } cases[] = {
        {"a.zoksonoplexis.ZOKBACKUP", true, nullptr, nullptr},
        {"show.zoksonoplexis.zokbak", true, nullptr, nullptr},
        {"old.qmr", true, nullptr, nullptr},
        {"a.zokbak", false, nullptr, nullptr},
        {"x.zokvenue", false, "Sonoplexis File Open Warning",
         "Use the Project Explorer \"Venue\" category\nto open files of type \"zokvenue\"."},
        {"x.zokarray", false, "Sonoplexis File Open Warning",
         "Use the Project Explorer \"Arrays\" category\nto open files of type \"zokarray\"."},
        {"x.ZOKPROCESSOR", false, "Sonoplexis File Open Warning",
         "Use the Project Explorer \"Processors\" category\nto open files of type \"zokprocessor\"."},
        {"x.txt", false, "Sonoplexis File Open Error", "Sonoplexis cannot open files of this type.\n\nx.txt"},
    };
    for (const auto& entry : cases) {
        boxes.shown.clear();
        EXPECT_EQ(window->checkFileOpenExtension(window.get(), entry.path), entry.accepted) << entry.path;
        if (!entry.title) {
            EXPECT_TRUE(boxes.shown.isEmpty()) << entry.path;
            continue;
        }
        // An ASSERT leaves the test at once, so the element access below cannot run on an empty
        // list.
        ASSERT_EQ(boxes.shown.size(), 1) << entry.path;
        EXPECT_EQ(boxes.shown[0].title, entry.title);
        EXPECT_EQ(boxes.shown[0].text, entry.text);
    }
}

// Calls fileOpen() three times: a venue file that is refused, a project that opens, and a dialog
// that is cancelled but still records the folder it started in.
TEST_F(DocumentWindow, FileOpenDispatchesByTheChosenSuffix)
{
    const QString project = write("show.zoksonoplexis", projectBytes("docversion=\"2\""));
    // The answers are used in order, one for each dialog. The venue file is not created, as its
    // suffix is enough for the refusal.
    prompts.answers << path("x.zokvenue") << project;
    window->fileOpen();
    EXPECT_EQ(boxes.titles(), QStringList{"Sonoplexis File Open Warning"});
    EXPECT_EQ(window->currentDocumentFile(), juce::File());
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].caption, "Open");
    EXPECT_EQ(prompts.asked[0].filter,
              "Zok Files (*.zoksonoplexis *.qmr *.zokcab);;Zok Files & Backups (*.zoksonoplexis *.qmr *.zokcab "
              "*.zokbak *.ZOKbackup);;Zok Model (*.zoksonoplexis *.qmr);;Zok Archive (*.zokcab);;Zok Log "
              "(*.zoklog);;");

    window->fileOpen();
    EXPECT_EQ(window->currentDocumentFile().getFullPathName().toStdString(), project.toStdString());
    EXPECT_EQ(prompts.asked.size(), 2);
    // The start folder follows the open document.
    window->fileOpen();
    EXPECT_EQ(prompts.asked[2].folder, folder.path());
}

// Opening must be all or nothing: a file that fails at any stage, from parsing to its products,
// leaves the model, title, stored file name and backup timer as the good document had them, and
// gives one box with the reason.
TEST_F(DocumentWindow, AFailedOpenKeepsTheCurrentDocumentAndTheFileItNames)
{
    const QString good = write("good.zoksonoplexis", projectBytes("docversion=\"2\""));
    ASSERT_TRUE(open(good));
    // Two arrays with one unknown product each, to show that the message gathers the missing
    // products of the whole document, "ZZ-1, ZZ-2", instead of stopping at the first.
    const QByteArray unknownItems = "<linearray name=\"A\"><linearrayitem productid=\"ZZ-1\"/></linearray>"
                                    "<linearray name=\"B\"><linearrayitem productid=\"ZZ-2\"/></linearray>";
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* title;
        const char* text;
    } cases[] = {
        {"damaged", "<document docversion=\"2\"><model>", "File cannot be opened.",
         "Unable to read \"show\".\nThe contents of the file is not in the expected format or has been damaged."},
        {"newer", projectBytes("docversion=\"3\""), "Unable to open file",
         "The ZokSonoplexis file \"show.zoksonoplexis\" cannot be read by this version of Sonoplexis. Please "
         "upgrade to the latest version of Sonoplexis in order to read this file."},
        {"no document", "<venue/>", "Unable to open file",
         "The file \"show.zoksonoplexis\" is not a valid ZokSonoplexis file."},
        {"missing products", projectBytes("docversion=\"2\"", unknownItems), "File cannot be opened.",
         "The file \"show\" could not be opened.\n\nThe following product definition files (ZOKDF) could not be "
         "found in your inventory: ZZ-1, ZZ-2."},
        {"unsupported", projectBytes("docversion=\"2\"", "<processor productid=\"XX-9\"/>"),
         "File cannot be opened.",
         "The file \"show\" could not be opened.\n\nThe following products are not supported by this version of "
         "Sonoplexis: XX-9.\nPlease update Sonoplexis to open this file."},
        {"no reason", projectBytes("docversion=\"2\"", "<processor productid=\"TP-1\" gain=\"bad\"/>"),
         "File cannot be opened.", "The file \"show\" could not be opened."},
    };
    for (const auto& entry : cases) {
        // Each case overwrites the same file name, so the texts differ only by the reason for the
        // failure.
        const QString bad = write("show.zoksonoplexis", entry.bytes);
        boxes.shown.clear();
        // The pointer is compared afterwards: the very same model object must stay, not an equal
        // one loaded again.
        zok::Model* before = window->currentModel();
        // Created anew in each round, so its count covers this one attempt. Listeners must not be
        // told of a model that never became current.
        QSignalSpy modelSet(window.get(), &Sonoplexis::modelSet);

        EXPECT_FALSE(open(bad)) << entry.name;

        ASSERT_EQ(boxes.shown.size(), 1) << entry.name;
        EXPECT_EQ(boxes.shown[0].title, entry.title) << entry.name;
        EXPECT_EQ(boxes.shown[0].text, entry.text) << entry.name;
        EXPECT_EQ(window->currentModel(), before) << entry.name;
        EXPECT_EQ(modelSet.count(), 0) << entry.name;
        EXPECT_EQ(setting("currentFile"), good) << entry.name;
        EXPECT_EQ(window->windowTitle(), "good.zoksonoplexis - Zok Sonoplexis") << entry.name;
        EXPECT_FALSE(window->documentBackupTimer().isActive()) << entry.name;
    }
}

TEST_F(DocumentWindow, AFileOfAnotherVersionLeavesACopyNamedByItsNumbersOnly)
{
    const struct
    {
        const char* version;
        const char* copy;
    } cases[] = {
        {"1.2.0.11", "show.zoksonoplexis.Version1.2.0.11.zokbak"},
        {"1.2", "show.zoksonoplexis.Version1.2.0.0.zokbak"},
        {"3.0.0.0.7", "show.zoksonoplexis.Version3.0.0.0.zokbak"},
        {"../../x", "show.zoksonoplexis.Version0.0.0.0.zokbak"},
        {"1/2", "show.zoksonoplexis.Version0.0.0.0.zokbak"},
        {"2.12.0.78", nullptr},
        {"", nullptr},
    };
    // The project lies two folders down, so that a copy placed outside its folder would show.
    const QString inner = path("a/b");
    QDir().mkpath(inner);
    for (const auto& entry : cases) {
        // Clears what the former case left, since the whole folder listing is compared below.
        for (const QString& name : entriesOf(inner))
            QFile::remove(QDir(inner).filePath(name));
        const QByteArray attributes = "docversion=\"2\" appversion=\"" + QByteArray(entry.version) + "\"";
        const QString file = write("a/b/show.zoksonoplexis", projectBytes(attributes));
        QStringList expected{"show.zoksonoplexis"};
        if (entry.copy)
            expected.prepend(entry.copy);
        // The order of the expected names must not depend on how they were put together, as the
        // lists are compared element by element.
        expected.sort();
        // Opens the file twice. The first copy is deleted in between, so the second opening must
        // make it again, which shows that opening did not rewrite the project with the current
        // version.
        for (int time = 0; time < 2; ++time) {
            ASSERT_TRUE(open(file)) << entry.version;
            EXPECT_EQ(entriesOf(inner), expected) << entry.version;
            // The folders above must hold nothing but the path down to the project.
            EXPECT_EQ(entriesOf(path("a")), QStringList{"b"});
            EXPECT_EQ(entriesOf(folder.path()), QStringList{"a"});
            if (entry.copy) {
                EXPECT_EQ(bytesOf(QDir(inner).filePath(entry.copy)), bytesOf(file));
                QFile::remove(QDir(inner).filePath(entry.copy));
            }
        }
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Opening old.qmr moves it to old.zoksonoplexis. When that name is taken, the existing file is
// left alone and the document is opened under its old name.
TEST_F(DocumentWindow, AnOlderProjectFileIsRenamedOnlyWhenTheNewNameIsFree)
{
    const QString old = write("old.qmr", projectBytes("docversion=\"2\""));
    ASSERT_TRUE(open(old));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"old.zoksonoplexis"});
    EXPECT_EQ(setting("currentFile"), path("old.zoksonoplexis"));

    // Puts the old name back next to the renamed file, so that the new name is now taken.
    write("old.qmr", projectBytes("docversion=\"2\""));
    ASSERT_TRUE(open(old));
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{"old.qmr", "old.zoksonoplexis"}));
    EXPECT_EQ(setting("currentFile"), old);
}

// New, open and close each ask first about unsaved changes. The steps build on each other: the
// same edited model must survive four attempts before the fifth, with Save and a file name, lets
// it go.
TEST_F(DocumentWindow, UnsavedChangesAreAskedAboutAndCancelKeepsTheDocument)
{
    const QString other = write("other.zoksonoplexis", projectBytes("docversion=\"2\""));
    edit();
    zok::Model* edited = window->currentModel();

    boxes.answers << QMessageBox::Cancel;
    window->fileNew();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Zok Sonoplexis");
    EXPECT_EQ(boxes.shown[0].text, "Save changes to Untitled?");
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(window->currentModel(), edited);

    boxes.answers << QMessageBox::Cancel;
    EXPECT_FALSE(open(other));
    EXPECT_EQ(window->currentModel(), edited);

    boxes.answers << QMessageBox::Cancel;
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentModel(), edited);

    // Save asks for a name; cancelling that keeps the document too.
    boxes.answers << QMessageBox::Save;
    // No file name is queued here, so the Save As dialog is cancelled, and with it the whole
    // request for a new document.
    window->fileNew();
    EXPECT_EQ(window->currentModel(), edited);

    boxes.answers << QMessageBox::Save;
    prompts.answers << path("kept");
    // Both dialogs are answered now: the old document is written to kept.zoksonoplexis first and
    // only then is the other one opened.
    ASSERT_TRUE(open(other));
    EXPECT_TRUE(QFileInfo::exists(path("kept.zoksonoplexis")));
    EXPECT_NE(window->currentModel(), edited);
    EXPECT_EQ(boxes.shown.last().text, "Save changes to Untitled?");

    edit();
    boxes.answers << QMessageBox::Discard;
    window->fileNew();
    // The question names the document without its suffix: "other" for other.zoksonoplexis.
    EXPECT_EQ(boxes.shown.last().text, "Save changes to other?");
    EXPECT_EQ(window->currentDocumentFile(), juce::File());
    // 25 is the template's value; the discarded edit had set 20.
    EXPECT_EQ(window->currentModel()->venue()->temperature(), 25.0f);
}

// A foreign suffix is replaced and not extended: show.txt becomes show.zoksonoplexis. Once the
// file has vanished, a plain save asks for a name again, starting in the folder the file was in,
// instead of silently creating it anew.
TEST_F(DocumentWindow, SaveAsGivesTheProjectSuffixAndAFileThatIsGoneIsAskedForAgain)
{
    saveAs(path("show.txt"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"show.zoksonoplexis"});
    EXPECT_EQ(window->currentDocumentFile().getFileName().toStdString(), "show.zoksonoplexis");

    QFile::remove(path("show.zoksonoplexis"));
    edit();
    prompts.answers << path("again.zoksonoplexis");
    ASSERT_TRUE(window->fileSave());
    // One dialog came from saveAs() and one from the save after the file was deleted.
    EXPECT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].folder, folder.path());
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"again.zoksonoplexis"});
    EXPECT_FALSE(window->isModified());

    edit();
    // Nothing is queued, so the dialog is cancelled; the document must then still count as
    // modified.
    EXPECT_FALSE(window->fileSaveAs());
    EXPECT_TRUE(window->isModified());
}

// A failed save must lose neither side: the file keeps its old bytes, and the window keeps the
// edited model, marked as modified, even when the save was part of starting a new document.
TEST_F(DocumentWindow, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFileAndTheWork)
{
    const QString locked = path("locked");
    QDir().mkpath(locked);
    const QString file = QDir(locked).filePath("show.zoksonoplexis");
    saveAs(file);
    const QByteArray before = bytesOf(file);
    // 12 differs from both the template's 25 and the usual 20, so finding it at the end proves
    // that this edit was kept.
    edit(12.0f);
    zok::Model* edited = window->currentModel();

    // Only the folder loses its write permission, not the file in it. The failure expected below
    // thus rests on the save needing to create or replace an entry in the folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        PermissionChecks checks;
        QFile probe(QDir(locked).filePath("probe"));
        // Tries the folder itself, because dropping the capability may have failed or the file
        // system may not enforce permissions. Without a real refusal the checks below would mean
        // nothing.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "this user writes into read-only folders";
        }
        // The save falls back to Save As, whose write fails as well.
        prompts.answers << file;
        EXPECT_FALSE(window->fileSave());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, "File cannot be saved.");
        EXPECT_EQ(boxes.shown[0].text, "Unable to write \"" + file + "\".");
        EXPECT_TRUE(window->isModified());
        EXPECT_EQ(window->windowTitle(), "* show.zoksonoplexis - Zok Sonoplexis");

        boxes.answers << QMessageBox::Save;
        prompts.answers << file;
        window->fileNew();
        EXPECT_EQ(window->currentModel(), edited);
        // Only one box for each failed save, although both the write and its Save As fallback
        // fail. The middle one is the question about unsaved changes.
        EXPECT_EQ(boxes.titles(), (QStringList{"File cannot be saved.", "Zok Sonoplexis", "File cannot be saved."}));
    }
    // Gives the write permission back, so that the folder's content can be removed again.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(entriesOf(locked), QStringList{"show.zoksonoplexis"});
    EXPECT_EQ(window->currentModel()->venue()->temperature(), 12.0f);
}

// Unlike in a read-only folder, the write here starts and breaks off midway, so the old file
// survives only if the new bytes do not go straight into it.
TEST_F(DocumentWindow, ASaveOntoAFullDiskSaysSoAndKeepsTheOldFile)
{
    const QString file = path("show.zoksonoplexis");
    saveAs(file);
    const QByteArray before = bytesOf(file);
    // The limit below is 64 bytes; a smaller document would fit and the save would not fail.
    ASSERT_GT(before.size(), 64);
    edit();
    {
        // As on a full disk, the write stops after a few bytes.
        const zipkit::testing::FileSizeLimit full(64);
        // Needed because the failed save goes on to Save As, which fails under the same limit.
        prompts.answers << file;
        EXPECT_FALSE(window->fileSave());
    }
    EXPECT_EQ(boxes.titles(), QStringList{"File cannot be saved."});
    EXPECT_EQ(bytesOf(file), before);
    // The half-written data must not stay behind as a second file.
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"show.zoksonoplexis"});
    EXPECT_TRUE(window->isModified());
}

TEST_F(DocumentWindow, ADesignWithoutAnAcousticModelWaitsInTheReadinessDialogAndCancelSavesNothing)
{
    // Without arrays there is no engine model to store: "Save As..." stays off, and
    // only Cancel leaves the dialog.
    answerArchiveDialog("btnCancel");
    // Queued only to show that it is not used: the file dialog must not come up before the design
    // is ready, so `prompts.asked` stays empty.
    prompts.answers << path("state.zokcab");
    EXPECT_FALSE(window->fileSaveState());
    EXPECT_EQ(archiveDialogsShown, 1);
    EXPECT_FALSE(archiveSaveAsEnabled);
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(entriesOf(folder.path()).isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_NE(window->sonoplexisStatusBar()->currentMessage(), "File saved");
}

// The backup timer has two intervals. The first change after a save starts it with 1000 ms; once
// it has fired it goes on with 300000 ms until the next save stops it.
TEST_F(DocumentWindow, TheFirstChangeIsBackedUpASecondLaterAndTheNextOnesEveryFiveMinutes)
{
    const QString file = path("show.zoksonoplexis");
    saveAs(file);
    const QString backup = file + ".zokbak";
    EXPECT_FALSE(window->documentBackupTimer().isActive());

    edit();
    EXPECT_TRUE(window->documentBackupTimer().isActive());
    EXPECT_EQ(window->documentBackupTimer().interval(), 1000);
    // Waits up to three seconds for the one-second timer, which leaves room on a slow machine.
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return QFileInfo::exists(backup); }, 3000));
    EXPECT_TRUE(window->documentBackupTimer().isActive());
    EXPECT_EQ(window->documentBackupTimer().interval(), 300000);
    auto root = juce::parseXML(juce::File(juce::String(backup.toStdString())));
    ASSERT_NE(root, nullptr);
    // The edited temperature shows that the backup holds the unsaved state and not a copy of the
    // project file.
    EXPECT_EQ(root->getChildByName("model")->getChildByName("venue")->getDoubleAttribute("temperature"), 20.0);

    // A save stops the backups until the next change.
    ASSERT_TRUE(window->fileSave());
    QFile::remove(backup);
    EXPECT_FALSE(window->documentBackupTimer().isActive());
    // Longer than the one-second delay, so a backup still pending after the save would have shown
    // up.
    zok::testing::runEventLoopFor(1300);
    EXPECT_FALSE(QFileInfo::exists(backup));

    // Opening reads the file with notices of its own; they start nothing.
    ASSERT_TRUE(open(file));
    EXPECT_FALSE(window->documentBackupTimer().isActive());
    EXPECT_FALSE(window->isModified());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// A document without a file is backed up as Untitled.zoksonoplexis.zokbak in Documents. A backup
// that fails shows no box, as it was not asked for by the user; it leaves a log line and a status
// bar message.
TEST_F(DocumentWindow, AnUntitledDocumentIsBackedUpInTheDocumentsFolderAndAFailedBackupIsReported)
{
    // A home without a Documents folder gets one for the backup.
    ASSERT_TRUE(QDir(home.path()).rmdir("Documents"));
    edit();
    ASSERT_TRUE(zok::testing::runEventLoopUntil(
        [&] { return QFileInfo::exists(QDir(home.path()).filePath("Documents/Untitled.zoksonoplexis.zokbak")); },
        3000));

    const QString gone = path("gone");
    QDir().mkpath(gone);
    saveAs(QDir(gone).filePath("show"));
    // The document keeps a path whose folder no longer exists, so the backup has nowhere to go.
    QDir(gone).removeRecursively();
    edit(21.0f);
    // Starts after the edit, so that the one line counted below comes from the backup.
    zok::testing::MessageCapture log;
    // Called directly, which spares waiting for the timer.
    window->saveBackup();
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(QDir(gone).filePath("show.zoksonoplexis.zokbak")));
    EXPECT_EQ(window->sonoplexisStatusBar()->currentMessage(),
              "The backup " + QDir(gone).filePath("show.zoksonoplexis.zokbak") + " could not be written.");
    // A failure moves on to the long interval too, so a lasting problem is not reported every
    // second.
    EXPECT_EQ(window->documentBackupTimer().interval(), 300000);
}

// Opens six files so that the oldest, f1, drops off the list of five. The stored list and the menu
// then part ways: a deleted file vanishes from the menu and the rest are renumbered, but its path
// stays in the settings.
TEST_F(DocumentWindow, TheRecentFilesMenuOpensTheLastFiveFilesThatStillExist)
{
    QStringList files;
    for (int i = 1; i <= 6; ++i) {
        files << write(QStringLiteral("f%1.zoksonoplexis").arg(i), projectBytes("docversion=\"2\""));
        ASSERT_TRUE(open(files.last()));
    }
    auto* menu = window->findChild<QMenu*>(QStringLiteral("menuRecent_Files"));
    ASSERT_NE(menu, nullptr);
    // Reads the menu anew at each call, so the same check serves after every update. Hidden
    // entries and separators are left out.
    const auto shownEntries = [menu] {
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                texts << action->text();
        return texts;
    };
    EXPECT_EQ(shownEntries(), (QStringList{"&1 f6.zoksonoplexis", "&2 f5.zoksonoplexis", "&3 f4.zoksonoplexis",
                                           "&4 f3.zoksonoplexis", "&5 f2.zoksonoplexis"}));
    const QStringList stored = WorkspaceSettings::instance()->value("recentFilesList").toStringList();
    // The settings hold full paths, newest first; the menu shows file names only.
    EXPECT_EQ(stored, (QStringList{files[5], files[4], files[3], files[2], files[1]}));
    QAction* first = nullptr;
    for (QAction* action : menu->actions())
        if (action->isVisible() && !first)
            first = action;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toolTip(), "Open f6.zoksonoplexis Sonoplexis project.");
    EXPECT_EQ(first->statusTip(), "Open f6.zoksonoplexis Sonoplexis project.");
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->menuAction()->isEnabled());

    // files[4] is f5, the second entry, so f4, f3 and f2 each move up by one.
    QFile::remove(files[4]);
    window->updateRecentFileActions();
    EXPECT_EQ(shownEntries(),
              (QStringList{"&1 f6.zoksonoplexis", "&2 f4.zoksonoplexis", "&3 f3.zoksonoplexis", "&4 f2.zoksonoplexis"}));
    EXPECT_EQ(WorkspaceSettings::instance()->value("recentFilesList").toStringList(), stored);

    // A click on an entry opens its file.
    edit();
    EXPECT_EQ(window->windowTitle(), "* f6.zoksonoplexis - Zok Sonoplexis");
    // The click opens another file while the document is modified, so the question about changes
    // comes up during it.
    boxes.answers << QMessageBox::Discard;
    // The menu is really shown, because the click needs the position of its entry on screen.
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* third = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "&3 f3.zoksonoplexis")
            third = action;
    ASSERT_NE(third, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(third).center());
    // Waits for the title, as the click need not have finished opening the file when it returns.
    ASSERT_TRUE(zok::testing::runEventLoopUntil(
        [&] { return window->windowTitle() == "f3.zoksonoplexis - Zok Sonoplexis"; }, 2000));
    EXPECT_EQ(shownEntries().value(0), "&1 f3.zoksonoplexis");

    // This also deletes the file of the open document. With no entry left, both the menu and its
    // entry in the parent menu are switched off.
    for (const QString& file : files)
        QFile::remove(file);
    window->updateRecentFileActions();
    EXPECT_TRUE(shownEntries().isEmpty());
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(menu->menuAction()->isEnabled());

    window->fileNew();
    EXPECT_EQ(window->windowTitle(), "Untitled - Zok Sonoplexis");
}

// A processor in the document turns undo off. The test first proves that undo works without one,
// then opens a document with one, and lastly checks the order of the takedown: the model stops
// being current and the window stops listening before its processors are told.
TEST_F(DocumentWindow, ADocumentWithAProcessorIsToldWhenItIsCurrentAndKeepsNoUndo)
{
    auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
    auto* redo = window->findChild<QAction*>(QStringLiteral("actionRedo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    zok::Model* plain = window->currentModel();
    EXPECT_TRUE(plain->isCurrent());
    // The same edit in a document without processors can be undone.
    edit();
    // Undo becomes available only some time after the edit, so the event loop has to run first.
    ASSERT_TRUE(zok::testing::runEventLoopUntil([undo] { return undo->isEnabled(); }, 3000));
    EXPECT_NE(undo->text().trimmed(), "Undo");

    const QString file =
        write("amp.zoksonoplexis", projectBytes("docversion=\"2\"", "<processor productid=\"TP-1\" gain=\"3\"/>"));
    boxes.answers << QMessageBox::Discard;
    ASSERT_TRUE(open(file));
    zok::Model* document = window->currentModel();
    EXPECT_TRUE(document->isCurrent());
    auto* processor = dynamic_cast<TestProcessor*>(document->processors().processors().at(0));
    ASSERT_NE(processor, nullptr);
    // Exactly once: being told twice would repeat whatever a processor does on becoming current.
    EXPECT_EQ(processor->timesMadeCurrent, 1);
    const auto undoIsOff = [&] {
        EXPECT_FALSE(undo->isEnabled());
        EXPECT_FALSE(redo->isEnabled());
        // The space stays because the text is "Undo " followed by a description, which is empty
        // here.
        EXPECT_EQ(undo->text(), "Undo ");
        EXPECT_EQ(redo->text(), "Redo ");
    };
    undoIsOff();
    edit(18.0f);
    // Gives an undo step time to appear, since in a plain document it also comes with a delay.
    zok::testing::runEventLoopFor(300);
    undoIsOff();
    // Leaves nothing unsaved, so fileNew() below asks no question and the box count at the end
    // stays at 1.
    ASSERT_TRUE(window->fileSave());

    // Once the document is being taken down, what it says no longer reaches the window.
    bool heard = true;
    bool stillCurrent = true;
    processor->whenNoLongerCurrent = [&] {
        stillCurrent = document->isCurrent();
        // A change reported in the middle of the takedown. If the window still listened, it would
        // mark itself modified or start the backup timer.
        processor->notifyChanged(false, true);
        heard = window->isModified() || window->documentBackupTimer().isActive();
    };
    window->fileNew();
    EXPECT_FALSE(stillCurrent);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(window->currentModel()->isCurrent());
    EXPECT_EQ(boxes.shown.size(), 1);
}

// The name of the engine file, without its suffix, enters the inventory before the question about
// unsaved changes, so it stays there even when the question is cancelled and no document is made.
TEST_F(DocumentWindow, ABareEngineModelOpensAsAOneArrayDocumentUnlessTheQuestionIsCancelled)
{
    const QString engine = write("BX-12.glo", QByteArray("engine model"));
    // One entry is there beforehand, to show that opening appends to the list instead of replacing
    // it.
    WorkspaceSettings::instance()->settings->setValue("inventory", QStringList{"OWNED"});

    edit();
    zok::Model* edited = window->currentModel();
    boxes.answers << QMessageBox::Cancel;
    prompts.answers << engine;
    window->fileOpenGLO();
    EXPECT_EQ(prompts.asked.last().filter, "Zok Files (*.pglo *.glo)");
    EXPECT_EQ(window->currentModel(), edited);
    EXPECT_TRUE(edited->arrays().empty());
    EXPECT_EQ(WorkspaceSettings::instance()->value("inventory").toStringList(), (QStringList{"OWNED", "BX-12"}));

    boxes.answers << QMessageBox::Discard;
    prompts.answers << engine;
    window->fileOpenGLO();
    ASSERT_NE(window->currentModel(), edited);
    ASSERT_EQ(window->currentModel()->arrays().size(), 1u);
    // The new document is untitled; the engine file does not become its file.
    EXPECT_EQ(window->currentDocumentFile(), juce::File());
    // Each opening adds its entry, so the second one leaves BX-12 in the list twice.
    EXPECT_EQ(WorkspaceSettings::instance()->value("inventory").toStringList(),
              (QStringList{"OWNED", "BX-12", "BX-12"}));

    prompts.asked.clear();
    // No answer is queued, so the dialog is cancelled and the one-array document must stay as it
    // is.
    window->fileOpenGLO();
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(window->currentModel()->arrays().size(), 1u);
}

// A log goes through the same fileOpen() as a project but leaves the current document alone; it
// gets a dialog that does not block the window.
TEST_F(DocumentWindow, ADeviceLogOpensInAViewerOfItsOwn)
{
    namespace logtest = zok::logtest;
    const zok::LogIdentity identity{logtest::makerId, logtest::loskId, QStringLiteral("Loudspeaker-1")};
    // The log starts with an identity record followed by two events. The identity supplies the
    // name in the title and takes no row, hence two rows for three records.
    const QString log = write("amp.zoklog", identity.record(QDateTime::currentDateTimeUtc())
                                                + logtest::record(zok::GovernorStartRecord, {}, 1)
                                                + logtest::record(zok::FaultRecord, logtest::bytes({0x01, 0, 0, 0}), 2));
    prompts.answers << log;
    window->fileOpen();
    QDialog* viewer = window->findChild<QDialog*>(QStringLiteral("logFileDialog"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->windowTitle(), "Zok Log: amp.zoklog - Loudspeaker-1");
    EXPECT_EQ(viewer->size(), QSize(800, 600));
    auto* table = viewer->findChild<zok::LogWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "LF1");
    // The newest record comes first: the fault was written last and stands in row 0.
    EXPECT_EQ(table->item(0, 1)->text(), "Amp Fault");
    EXPECT_EQ(table->item(1, 1)->text(), "Start up Gov");
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Saves a picture of the viewer only when the variable names a folder; the checks do not
    // depend on it.
    if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
        viewer->grab().save(QDir(shots).filePath("log-viewer.png"));

    QPushButton* close = nullptr;
    for (QPushButton* button : viewer->findChildren<QPushButton*>())
        if (button->text() == "Close")
            close = button;
    ASSERT_NE(close, nullptr);
    // Must exist before the click to catch the signal. Close has to accept the dialog, not reject
    // it.
    QSignalSpy accepted(viewer, &QDialog::accepted);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(window->currentDocumentFile(), juce::File());
}

} // namespace
