/*
 * Runs update checks against a local server and checks what was requested, reported and left on
 * disk. A typical test installs older files, calls startServer and then publish to serve a signed
 * manifest, and lets runCheck carry the check through to its end. It then compares requests(), the
 * listener's numbered reports and the updater's state with exact lists, so an extra transfer or a
 * changed order fails. Tests with tables of rows repeat that cycle, and several clear the folders
 * first, because a file left in downloads changes what the next check fetches.
 */
#include "shell/tests/UpdateCheckFixture.h"

#include "win/ShellExecute.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QTcpServer>

namespace {

using namespace updatetest;

// The same name serves as manifest entry, served file and installed file, so the installed guide
// and the offered one are matched with each other.
const QString guideName = QStringLiteral("ZokSonoplexisHelp.pdf");

// Builds a line in the form that requests() returns, such as "GET /files/setup.exe bytes=1000-".
// The default "-" stands for a request without a range, as the manifest and its signature are
// fetched. Both values go into one arg call, so a percent sign in the first is not taken for a
// placeholder.
QString request(const QString& served, const QString& range = QStringLiteral("-"))
{
    return QStringLiteral("GET %1 %2").arg(served, range);
}

// Both are fetched in this order even when the signature turns out to be missing. A check that
// ends without a transfer must show exactly these two lines.
const QStringList manifestRequests{request("/updates.xml"), request("/updates.xml.sig")};

// Four entries cover the choice: 1.3 is offered over an installed 1.2 and fetched, 1.1 is older
// than the installed 1.2 and skipped, 9.0 belongs to an ident that is not installed and is
// skipped, and the 2024 guide replaces the one dated 2023.
TEST_F(UpdateCheck, AProductAsNewAsTheProgramFetchesOnlyTheDataFilesNewerThanInstalled)
{
    startServer();
    installDefinition("DEMO-TOP", "1.2");
    installDefinition("DEMO-OLD", "1.2");
    writeFile(path("program/") + guideName, guidePdf("2023-01-01T00:00:00Z"));
    const std::vector<Item> files{
        {"DEMO-TOP", "1.3", "/files/demo-top.zokdf", randomBytes(3000), {}, {}},
        {"DEMO-OLD", "1.1", "/files/demo-old.zokdf", randomBytes(300), {}, {}},
        {"DEMO-ABSENT", "9.0", "/files/demo-absent.zokdf", randomBytes(300), {}, {}},
        {guideName, "2024.1.1.0.0.0", "/files/" + guideName, guidePdf("2024-01-01T00:00:00Z"), {}, {}}};
    // Offering the program's own version matters here: a newer installer would end the check
    // before the data files are looked at.
    publish(installer(programVersion), files);

    runCheck(false);

    const QStringList fetched{request("/files/demo-top.zokdf", "bytes=0-"), request("/files/" + guideName, "bytes=0-")};
    EXPECT_EQ(requests(), manifestRequests + fetched);
    // The pair 7, 8 occurs once for each fetched file, so twice here and once when a single
    // installer is fetched.
    EXPECT_EQ(listener.types(false), (std::vector<int>{2, 7, 8, 7, 8, 1, 3}));
    EXPECT_FALSE(updater.programReady());
    EXPECT_TRUE(updater.dataFilesReady());
    QStringList names;
    for (const UpdateEntry& entry : updater.dataFileEntries())
        names << entry.name();
    EXPECT_EQ(names, (QStringList{"DEMO-TOP", guideName}));
    EXPECT_EQ(readFile(downloaded(files[0])), files[0].bytes);
    // Data files are listed in manifest order with a line end after each one, while a program
    // update is described in a single line without one.
    EXPECT_EQ(updater.describeUpdates(), "DEMO-TOP, version 1.3\nZokSonoplexisHelp.pdf, version 2024.1.1.0.0.0\n");
}

// DEMO-TOP 1.3 would be fetched over the installed 1.2 if it were offered alone. With a verified
// installer at hand it is neither requested nor listed among the data file entries.
TEST_F(UpdateCheck, ANewerVerifiedInstallerSkipsTheDataFiles)
{
    startServer();
    installDefinition("DEMO-TOP", "1.2");
    const Item program = installer("2.2.0.0");
    publish(program, {{"DEMO-TOP", "1.3", "/files/demo-top.zokdf", randomBytes(300), {}, {}}});

    runCheck(false);

    EXPECT_EQ(requests(), manifestRequests + QStringList{request("/files/setup.exe", "bytes=0-")});
    EXPECT_EQ(listener.types(false), (std::vector<int>{2, 7, 8, 1, 3}));
    EXPECT_TRUE(updater.programReady());
    EXPECT_TRUE(updater.dataFileEntries().empty());
    EXPECT_EQ(readFile(downloaded(program)), program.bytes);
    EXPECT_EQ(updater.describeUpdates(), "Zok Sonoplexis, version 2.2.0.0");
}

// The installed version sets the limit for the notes: with 1.2 installed, the note for 1.1 is
// dropped and the one for 1.3 stays.
TEST_F(UpdateCheck, ADownloadedDefinitionKeepsTheReleaseNotesNewerThanTheInstalledOne)
{
    startServer();
    installDefinition("DEMO-TOP", "1.2");
    const std::string definition =
        "<?xml version=\"1.0\"?><zokdf status=\"release\" file_version=\"1.3\"><item><ident>DEMO-TOP</ident>"
        "<geometric_data><weight>1</weight></geometric_data><release_notes>"
        "<release_note version=\"1.1\" date=\"2023-01-01\">older</release_note>"
        "<release_note version=\"1.3\" date=\"2024-02-02\">newer</release_note>"
        "</release_notes></item></zokdf>";
    // The notes are read out of the downloaded package, so this one has to be a real zip with a
    // definition.xml in it, where other tests get by with random bytes.
    const std::string package = zipkit::testing::buildZip({{"definition.xml", definition}});
    publish(installer(programVersion), {{"DEMO-TOP", "1.3", "/files/demo-top.zokdf",
                                         QByteArray::fromStdString(package), {}, {}}});

    runCheck(false);

    const std::vector<UpdateEntry> files = updater.dataFileEntries();
    // The size is asserted because front() on an empty vector is undefined; the same holds for the
    // notes below.
    ASSERT_EQ(files.size(), 1u);
    const QVector<zok::ReleaseNote> notes = files.front().releaseNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.front().text, "newer");
    EXPECT_EQ(notes.front().version, "1.3");
    EXPECT_EQ(notes.front().date, "2024-02-02");
}

// The callback is called by hand, so the test need not wait out the intervals. Switching on sets
// 5000 ms, and the first callback starts a check and sets 4 * 60 * 60 * 1000 = 14400000 ms.
TEST_F(UpdateCheck, AutomaticChecksComeFiveSecondsAfterSwitchingOnThenEveryFourHours)
{
    startServer();
    publish(installer(programVersion));
    AutoUpdater timed(&updater);
    EXPECT_FALSE(timed.isTimerRunning());
    timed.setAutoCheck(true);
    EXPECT_EQ(timed.getTimerInterval(), 5000);
    timed.timerCallback();
    EXPECT_EQ(timed.getTimerInterval(), 14400000);
    // The check started by the callback has to end first, otherwise the last expectation could not
    // tell its thread from one started while the timer is off.
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&timed] { return !timed.isThreadRunning(); }, 30000));
    timed.setAutoCheck(false);
    EXPECT_FALSE(timed.isTimerRunning());
    // Off, a due timer stops itself and starts nothing.
    timed.startTimer(10);
    timed.timerCallback();
    EXPECT_FALSE(timed.isTimerRunning());
    EXPECT_FALSE(timed.isThreadRunning());
}

// The destructor has to break off the transfer itself, since the server will not end it. The
// three-second limit fails a destructor that sits out a longer network timeout.
TEST_F(UpdateCheck, DestroyingTheCheckerCutsATransferThatWaitsOnTheServer)
{
    // Takes the connection and never answers.
    QTcpServer silent;
    // Without a given port the system picks a free one, which is then written into the update
    // address before the check starts.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    store("autoUpdateURL", QStringLiteral("http://127.0.0.1:%1/updates.xml").arg(silent.serverPort()));
    auto waiting = std::make_unique<AutoUpdater>(&updater);
    waiting->checkNow();
    // Waiting for the connection makes sure that the transfer is under way; destroying the checker
    // earlier would only show that an idle one ends quickly.
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&silent] { return silent.hasPendingConnections(); }, 5000));
    QElapsedTimer clock;
    clock.start();
    waiting.reset();
    EXPECT_LT(clock.elapsed(), 3000);
}

// The manifest offers 2023-06-01. With copies of 2023-01-01 beside the program and 2024-01-01 in
// the machine-wide folder, the later date wins and nothing is fetched. Without a guide beside the
// program the machine-wide date does not count, so even a copy of 2030 does not prevent the
// transfer.
TEST_F(UpdateCheck, TheUserGuideIsComparedWithTheLaterOfItsInstalledDates)
{
    enum Shipped { None, Dated, Unreadable };
    const struct
    {
        const char* name;
        Shipped shipped;
        const char* machineWide;
        bool fetched;
    } rows[] = {
        {"none beside the program, whatever the machine-wide folder holds", None, "2030-01-01T00:00:00Z", true},
        {"an older guide beside the program", Dated, nullptr, true},
        {"a machine-wide copy a year younger than the manifest's", Dated, "2024-01-01T00:00:00Z", false},
        // Read on the worker: no message box, and it counts as having no date.
        {"an unreadable guide beside the program", Unreadable, nullptr, true},
    };
    const Item guide{guideName, "2023.6.1.0.0.0", "/files/" + guideName, guidePdf("2023-06-01T00:00:00Z"), {}, {}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A guide downloaded for one row would count as already present in the next, and installed
        // copies would shift the comparison, so all three folders start empty.
        for (const char* sub : {"user/downloads", "program", "system"}) {
            QDir(path(sub)).removeRecursively();
            QDir().mkpath(path(sub));
        }
        // Declared inside the loop so that the socket is closed at the end of its row, before the
        // folders are cleared for another one.
        QLocalServer socket;
        if (row.shipped == Dated)
            writeFile(path("program/") + guideName, guidePdf("2023-01-01T00:00:00Z"));
        if (row.shipped == Unreadable) {
            // A socket is there as a file, yet cannot be opened and read.
            ASSERT_TRUE(socket.listen(path("program/") + guideName));
            ASSERT_TRUE(QFileInfo::exists(path("program/") + guideName));
        }
        // A null date means that the row has no machine-wide copy.
        if (row.machineWide)
            writeFile(path("system/") + guideName, guidePdf(row.machineWide));
        startServer();
        publish(installer(programVersion), {guide});

        runCheck(false);

        EXPECT_EQ(requests().contains(request("/files/" + guideName, "bytes=0-")), row.fetched);
        EXPECT_EQ(updater.dataFilesReady(), row.fetched);
    }
}

// The installer has 5000 bytes. With 1000 of them present the transfer asks for "bytes=1000-";
// with 5000 wrong bytes or with more than 5000 it starts at 0, because there is nothing left to
// append. A complete file with the right checksum leads to no request.
TEST_F(UpdateCheck, TransfersResumeRestartOrStopAsTheFileAndTheServerSay)
{
    const Item program = installer("2.2.0.0");
    const QString file = downloaded(program);
    const QString verifyFailed = "File verification failed. Unable to install update.<br/>File: " + file;
    const struct
    {
        const char* name;
        QByteArray present;
        QStringList faults;
        // The range asked for the installer; none when it is not fetched.
        QString range;
        QStringList problems;
    } rows[] = {
        {"a partial file resumes", program.bytes.left(1000), {}, "bytes=1000-", {}},
        {"a complete file with a wrong MD5 starts again", randomBytes(5000), {}, "bytes=0-", {}},
        {"a larger file starts again", program.bytes + "more", {}, "bytes=0-", {}},
        {"a complete verified file is not fetched again", program.bytes, {}, QString(), {}},
        {"a server that ignores the range", program.bytes.left(1000), {"--ignore-range"}, "bytes=1000-", {}},
        {"an HTML page", QByteArray(), {"--html", "/files/setup.exe"}, "bytes=0-", {verifyFailed}},
        {"a missing file", QByteArray(), {"--missing", "/files/setup.exe"}, "bytes=0-",
         {"Unable to retrieve update file.<br/>File: " + file}},
        {"a cut transfer", QByteArray(), {"--cut", "/files/setup.exe=3000"}, "bytes=0-", {verifyFailed}},
        {"a broken status line", QByteArray(), {"--bad-status", "/files/setup.exe"}, "bytes=0-",
         {"Unable to retrieve update file. Could not connect to server.<br/>File: " + file}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(path("user/downloads")).removeRecursively();
        // A null array means that no file is present, which is different from writing an empty
        // one.
        if (!row.present.isNull())
            writeFile(file, row.present);
        // The faults belong to the server process of one row, so each row starts its own.
        startServer(row.faults);
        publish(program);

        runCheck(true);

        // Filtering leaves out the manifest requests. The remaining list must hold at most one
        // entry, so a second attempt at the installer would fail the row.
        const QStringList fetched = requests().filter("/files/setup.exe");
        EXPECT_EQ(fetched, row.range.isNull() ? QStringList() : QStringList{request("/files/setup.exe", row.range)});
        EXPECT_EQ(listener.problems(), row.problems);
        // A file that was already complete counts as verified too: the program is ready although
        // nothing was fetched.
        const bool verified = row.problems.isEmpty();
        EXPECT_EQ(updater.programReady(), verified);
        if (verified) {
            // For the server that ignores the range this shows that the full answer replaced the
            // first 1000 bytes and was not appended to them.
            EXPECT_EQ(readFile(file), program.bytes);
        }
        // After a problem the last report is 9 in place of the 3 that ends a check without one.
        EXPECT_EQ(listener.types(false).back(), verified ? 3 : 9);
    }
}

// Of 5000 bytes 1000 are present, so progress counts against the remaining 4000. Reports come
// after 1024, 2048 and 3072 bytes, and the last 928 bytes bring the value to 1. Counting the
// present bytes or dividing by 5000 would give other fractions.
TEST_F(UpdateCheck, AResumedTransferReportsProgressOverTheRemainingBytes)
{
    const Item program = installer("2.2.0.0");
    writeFile(downloaded(program), program.bytes.left(1000));
    startServer();
    publish(program);

    runCheck(true);

    const std::vector<float> progress = listener.downloadProgress();
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress[0], 1024.0f / 4000.0f);
    EXPECT_FLOAT_EQ(progress[1], 2048.0f / 4000.0f);
    EXPECT_FLOAT_EQ(progress[2], 3072.0f / 4000.0f);
    EXPECT_FLOAT_EQ(progress[3], 1.0f);
}

// An automatic check gives the same reports whether there is no update or no server. A
// user-requested one adds one report before the closing 3: 6 when there is no update, 5 when the
// check failed.
TEST_F(UpdateCheck, OnlyAUserRequestedCheckSaysThatThereIsNoUpdateOrThatTheCheckFailed)
{
    const struct
    {
        const char* name;
        bool userRequested;
        bool portOpen;
        std::vector<int> types;
    } rows[] = {
        {"automatic, no update", false, true, {2, 4, 4, 3}},
        {"user-requested, no update", true, true, {2, 4, 4, 6, 3}},
        {"user-requested, closed port", true, false, {2, 4, 4, 5, 3}},
        {"automatic, closed port", false, false, {2, 4, 4, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startServer();
        publish(installer(programVersion));
        // The server goes away after publish, so the settings still hold its address and the check
        // meets a port where nobody listens.
        if (!row.portOpen)
            server.reset();

        runCheck(row.userRequested);

        EXPECT_EQ(listener.types(), row.types);
        if (row.userRequested && !row.portOpen) {
            // Index 3 is the 5 in {2, 4, 4, 5, 3}. The size is asserted before front() is used.
            ASSERT_EQ(listener.reports[3].texts.size(), 1);
            EXPECT_TRUE(listener.reports[3].texts.front().isEmpty());
        }
    }
}

// The manifest offers a newer installer in every row, so acting on it would show as a third
// request or as a downloads folder. Each row breaks the signature check in another way, and all
// must end with the same reports.
TEST_F(UpdateCheck, AManifestTheKeyDidNotSignIsNotActedOn)
{
    const Item program = installer("2.2.0.0");
    const struct
    {
        const char* name;
        bool signature;
        bool otherKey;
        bool changedAfterSigning;
        bool keySet;
    } rows[] = {
        {"no signature", false, false, false, true},
        {"signed by another key", true, true, false, true},
        {"changed after signing", true, false, true, true},
        {"no key in the settings", true, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(path("user/downloads")).removeRecursively();
        startServer();
        // publish returns the bytes of the manifest it wrote, which the rows below sign again or
        // alter.
        const QByteArray manifest = publish(program, {}, row.signature);
        // The signature is well formed and covers the right bytes; only the key differs from the
        // one in the settings.
        if (row.otherKey) {
            juce::RSAKey otherPublic, otherPrivate;
            juce::RSAKey::createKeyPair(otherPublic, otherPrivate, 512);
            writeFile(path("served/updates.xml.sig"), updates::signManifest(manifest, otherPrivate));
        }
        // The manifest changes while its signature stays. The copy is needed because replace works
        // in place and manifest is const.
        if (row.changedAfterSigning)
            writeFile(path("served/updates.xml"), QByteArray(manifest).replace("2.2.0.0", "2.3.0.0"));
        if (!row.keySet)
            store("updatePublicKey", QString());

        runCheck(true);

        EXPECT_EQ(requests(), manifestRequests);
        EXPECT_EQ(listener.types(), (std::vector<int>{2, 4, 4, 5, 3}));
        EXPECT_FALSE(QFileInfo::exists(path("user/downloads")));
        // Puts the key back, as the row without one would otherwise leave the settings without it.
        store("updatePublicKey", fromJuceString(SigningKeys::get().publicKey.toString()));
    }
}

TEST_F(UpdateCheck, PruningKeepsTheCurrentFilesAndNeverLeavesDownloads)
{
    const Item program = installer("2.2.0.0");
    writeFile(downloaded(program), program.bytes);
    const QString old = path("user/downloads/Zok Sonoplexis/2.1.0.0/setup.exe");
    const QString oldData = path("user/downloads/DEMO-TOP/1.0/demo-top.zokdf");
    const QString stray = path("user/downloads/stray.txt");
    for (const QString& file : {old, oldData, stray})
        writeFile(file, "superseded");
    const QString outside = path("outside/keep.txt");
    writeFile(outside, "not ours");
    const QString link = path("user/downloads/DEMO-TOP/link");
    // The link leads out of downloads. Pruning has to remove the link itself without following it
    // and deleting keep.txt.
    ASSERT_TRUE(QFile::link(path("outside"), link));
    startServer();
    publish(program);

    runCheck(false);

    EXPECT_EQ(requests(), manifestRequests);
    EXPECT_EQ(readFile(downloaded(program)), program.bytes);
    // exists() follows a link and is false for one whose target is gone, so isSymLink() is asked
    // as well.
    for (const QString& file : {old, oldData, stray, link})
        EXPECT_FALSE(QFileInfo(file).exists() || QFileInfo(file).isSymLink()) << file.toStdString();
    // Folders that pruning has emptied go too.
    EXPECT_FALSE(QFileInfo::exists(path("user/downloads/DEMO-TOP")));
    EXPECT_EQ(readFile(outside), "not ours");
}

// From user/downloads, "../../x" would end up at x beside the user folder. The version
// "9.0/../../x" under DEMO-TOP would end up at user/downloads/x, which the check for an empty
// downloads folder catches. Each row must give one problem and no transfer.
TEST_F(UpdateCheck, ManifestNamesThatAreNotPlainComponentsAreRefused)
{
    // Data files are fetched under their names when these are installed idents.
    const struct
    {
        const char* name;
        QString dataName;
        QString dataVersion;
        QString productServed;
    } rows[] = {
        {"a name that climbs out", "../../x", "9.0", QString()},
        {"an absolute name", path("abs"), "9.0", QString()},
        {"a version that climbs out", "DEMO-TOP", "9.0/../../x", QString()},
        {"an address ending in ..", QString(), QString(), "/files/.."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(path("user/downloads")).removeRecursively();
        startServer();
        // The data rows offer the program's own version so that the check gets as far as the data
        // files; the address row needs a newer installer so that its address is used.
        Item program = installer(row.productServed.isNull() ? QString(programVersion) : QStringLiteral("2.2.0.0"));
        if (!row.productServed.isNull())
            program.path = row.productServed;
        std::vector<Item> files;
        if (!row.dataName.isNull()) {
            // Installing version 1.0 under the same ident makes the entry wanted. Otherwise it
            // would be skipped as not installed, and the name would not be put to the test.
            installDefinition(row.dataName, "1.0");
            files.push_back({row.dataName, row.dataVersion, "/files/data.zokdf", randomBytes(100), {}, {}});
        }
        publish(program, files);

        runCheck(true);

        ASSERT_EQ(listener.problems().size(), 1);
        EXPECT_TRUE(listener.problems().front().startsWith("Unable to retrieve update file.<br/>File: "));
        EXPECT_EQ(requests(), manifestRequests);
        EXPECT_FALSE(QFileInfo::exists(path("x")));
        EXPECT_FALSE(QFileInfo::exists(path("abs")));
        EXPECT_TRUE(QDir(path("user/downloads")).isEmpty());
    }
}

// The size must be a whole non-negative number: "12x" is refused and not read as 12. The result of
// parseEntry and the entry's own parsed() have to agree.
TEST_F(UpdateCheck, AnEntryNeedsEveryItemAndAByteCountAsItsSize)
{
    const struct
    {
        const char* size;
        bool parsed;
    } rows[] = {{"5000", true}, {"-5", false}, {"abc", false}, {"", false}, {"12x", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const auto element = juce::parseXML(
            juce::String("<product name=\"p\" version=\"1\"><md5>00</md5><file_size>") + row.size
            + "</file_size><url>http://127.0.0.1/a/file.bin</url></product>");
        ASSERT_NE(element, nullptr);
        UpdateEntry entry;
        EXPECT_EQ(updater.parseEntry(entry, *element, nullptr), row.parsed);
        EXPECT_EQ(entry.parsed(), row.parsed);
        if (row.parsed) {
            EXPECT_EQ(entry.size(), 5000);
            // The local name is the last part of the address, so /a/file.bin gives file.bin.
            EXPECT_EQ(entry.localFileName(), "file.bin");
        }
    }
    // Everything is there except the version attribute, and that alone makes the entry fail.
    const auto incomplete =
        juce::parseXML("<datafile name=\"p\"><md5>00</md5><file_size>1</file_size><url>u</url></datafile>");
    UpdateEntry entry;
    EXPECT_FALSE(updater.parseEntry(entry, *incomplete, nullptr));
}

// Installing verifies the file again and does not rely on the result of the earlier check, since
// the file can change in between.
TEST_F(UpdateCheck, InstallStartsOnlyAVerifiedInstallerThroughTheLauncher)
{
    std::vector<std::pair<QString, QStringList>> started;
    // Records the call instead of running the program. Returning true reports a successful start,
    // which install() passes on.
    win::setProgramStarter([&started](const QString& program, const QStringList& arguments) {
        started.emplace_back(program, arguments);
        return true;
    });
    installDefinition("DEMO-TOP", "1.2");
    const Item program = installer("2.2.0.0");
    startServer();
    publish(program);
    runCheck(false);
    ASSERT_TRUE(updater.programReady());

    EXPECT_TRUE(updater.install());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().first, downloaded(program));
    EXPECT_TRUE(started.front().second.isEmpty());

    // Changed after the check: it is not started.
    writeFile(downloaded(program), randomBytes(5000));
    // The new content also has 5000 bytes, so the size cannot give it away; the checksum has to.
    EXPECT_FALSE(updater.install());
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(updater.problemTexts(),
              QStringList{"File verification failed. Unable to install update.<br/>File: " + downloaded(program)});
    // The starter refers to the local vector, so it must be taken out before the test ends.
    win::setProgramStarter({});
}

// One install writes the file to both the user folder and the machine-wide one.
TEST_F(UpdateCheck, InstallCopiesTheVerifiedDataFilesIntoTheUserFolder)
{
    installDefinition("DEMO-TOP", "1.2");
    const Item data{"DEMO-TOP", "1.3", "/files/demo-top.zokdf", randomBytes(2000), {}, {}};
    startServer();
    publish(installer(programVersion), {data});
    runCheck(false);
    ASSERT_TRUE(updater.dataFilesReady());

    EXPECT_TRUE(updater.install());
    EXPECT_EQ(readFile(path("user/demo-top.zokdf")), data.bytes);
    EXPECT_EQ(readFile(path("system/demo-top.zokdf")), data.bytes);

    // A target nobody may write, not even the superuser.
    updater.setFolders({juceFile("/proc"), juceFile(path("system")), juceFile(path("program"))});
    EXPECT_FALSE(updater.install());
    // The second install lists its own problem alone. Its path shows that the first of the three
    // folders is the user folder.
    EXPECT_EQ(updater.problemTexts(),
              QStringList{"Unable to copy update file to install location.<br/>File: /proc/demo-top.zokdf"});
}

// Too short, not XML, too large, badly built and 30000 levels deep: each has to end in a failed
// check, without a crash or a hang.
TEST_F(UpdateCheck, AMalformedOrHugeManifestEndsTheCheckAsFailed)
{
    // JUCE's parser looped for ever on the processing instruction before text.
    const QByteArray bad[] = {"<products><product name=\"Zok Sonoplexis\"", "not xml at all",
                              QByteArray(updates::maxManifestBytes + 10, ' '), "<a><?x?>b",
                              "<products>" + QByteArray("<a>").repeated(30000) + "</products>"};
    for (const QByteArray& manifest : bad) {
        startServer();
        writeFile(path("served/updates.xml"), manifest);
        // The signature is valid, so the manifest is refused for its size or its content and not
        // for its signature.
        writeFile(path("served/updates.xml.sig"), updates::signManifest(manifest, SigningKeys::get().privateKey));

        runCheck(true);

        EXPECT_EQ(listener.types(), (std::vector<int>{2, 4, 4, 5, 3}));
    }
}

// The helpers are called directly here, without a server. Tabs and spaces may separate version and
// status, and text before HTTP is tolerated. Only three digits are read, so 99999999999 gives 999,
// and -1 stands for a line without a status.
TEST(UpdateManifest, StatusLinesAndSignatures)
{
    const struct
    {
        const char* line;
        int status;
    } lines[] = {{"HTTP/1.1 206 Partial Content", 206}, {"HTTP/1.0\t \t404 Not Found", 404},
                 {"xHTTP/2 200", 200}, {"HTTP/1.1 OK", -1}, {"HTTP", -1}, {"FTP/1.1 200", -1},
                 {"HTTP/1.1 99999999999", 999}};
    for (const auto& row : lines)
        EXPECT_EQ(updates::parseHttpStatus(QLatin1String(row.line)).value_or(-1), row.status) << row.line;

    // Three dots are an ordinary name; only one dot and two dots have a special meaning as path
    // components.
    for (const char* plain : {"setup.exe", "Zok Sonoplexis", "2.2.0.0", "..."})
        EXPECT_TRUE(updates::isPlainComponent(QLatin1String(plain))) << plain;
    // Backslash and colon are refused as well as the slash, because they separate folders and
    // drives on Windows.
    for (const char* refused : {"", ".", "..", "../../x", "/etc/x", "a\\b", "c:x"})
        EXPECT_FALSE(updates::isPlainComponent(QLatin1String(refused))) << refused;

    // The check takes the public key as text, as it is kept in the settings. One added character,
    // a malformed signature or an unusable key each give false.
    const QString key = fromJuceString(SigningKeys::get().publicKey.toString());
    const QByteArray signature = updates::signManifest("manifest", SigningKeys::get().privateKey);
    EXPECT_TRUE(updates::isManifestSignatureValid("manifest", signature, key));
    EXPECT_FALSE(updates::isManifestSignatureValid("manifest!", signature, key));
    EXPECT_FALSE(updates::isManifestSignatureValid("manifest", "zz", key));
    EXPECT_FALSE(updates::isManifestSignatureValid("manifest", signature, "not a key"));
    // The offset is dropped and not applied: 05:06:07+01:00 stays 05, where a conversion to UTC
    // would give 04.
    EXPECT_EQ(updates::guideDateVersion("2024-03-04T05:06:07+01:00"), "2024.03.04.05.06.07");
}

} // namespace
