/*
 * Takes a running governor through whole upgrades and checks what ends up in its file system, in
 * its printed text and at the simulated DSP. A transfer opens with the begin event, takes in files
 * by post, package or local path, is processed, and closes with the end event; a new begin is
 * accepted only after that. Failure cases matter as much as successes: they check that nothing was
 * installed, that leftovers are gone and that the next transfer works. Paths are written as the
 * governor sees them, and root_.at() turns them into real ones under the test's own root.
 */
#include "governor/tests/GovernorFixture.h"
#include "governor/tests/UpgradeProcessHarness.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Ends in a slash, because the tests append the program's name directly.
const char homeFolder[] = "/home/user/LoskGovernorApp/";

class GovernorUpgradeProcessTest : public UpgradeProcessHarness {
protected:
    // The governor with an unzip of the script's own in front of the real one.
    void startWithUnzip(const std::string& script)
    {
        root_.makeFolder("/stub");
        const std::string path = std::getenv("PATH");
        // The script puts the test's own PATH back first. Otherwise a script that calls unzip
        // would find this stub again and run itself without end. The temporary stream closes at
        // the end of the statement, so the file is complete before the governor can run it.
        std::ofstream(root_.at("/stub/unzip")) << "#!/bin/sh\nPATH='" << path << "'\n" << script;
        std::filesystem::permissions(root_.at("/stub/unzip"), std::filesystem::perms::owner_all);
        startGovernor({}, LOSK_GOVERNOR_APP, {"PATH=" + root_.at("/stub") + ":" + path});
    }
};

TEST_F(GovernorUpgradeProcessTest, OneOwnerAtATimeLocksTheOtherPorts)
{
    startGovernor();
    const Words lock = {MANDOLIN_SE_LOCK_CHANGES, 0};
    const Words unlock = {MANDOLIN_SE_UNLOCK_CHANGES, 0};
    // Counted before the request, so that a lock sent earlier cannot pass for the one this begin
    // must cause.
    size_t locks = eventsAtDsp(lock);
    Answer begun = ask(MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, {MANDOLIN_SE_BEGIN_UPDATE});
    EXPECT_EQ(begun.flags, MANDOLIN_FLAG_REPLY);
    EXPECT_EQ(begun.words, Words{MANDOLIN_SE_BEGIN_UPDATE});
    EXPECT_TRUE(waitForEventsAtDsp(lock, locks + 1));

    // The first begin still stands, so a second one is refused: the answer repeats the event and
    // adds the busy error.
    Answer again = ask(MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, {MANDOLIN_SE_BEGIN_UPDATE});
    EXPECT_EQ(again.flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    EXPECT_EQ(again.words, (Words{MANDOLIN_SE_BEGIN_UPDATE, MANDOLIN_ERROR_BUSY}));

    size_t unlocks = eventsAtDsp(unlock);
    EXPECT_EQ(ask(MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, {MANDOLIN_SE_END_UPDATE}).flags, MANDOLIN_FLAG_REPLY);
    EXPECT_TRUE(waitForEventsAtDsp(unlock, unlocks + 1));
}

TEST_F(GovernorUpgradeProcessTest, FilesAreInstalledWhereTheirNamesSay)
{
    startGovernor();
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    post("LoskGovernorApp", "new governor");
    post("YubManuGovernorApp2", "manufacturing two");
    post("S59exportgpio", "gpio script");
    post("MicSweep03.txt", "sweep result");
    EXPECT_EQ(processed(), done);

    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/LoskGovernorApp"), "new governor");
    struct stat info;
    ASSERT_EQ(stat(root_.at("/home/user/LoskGovernorApp/LoskGovernorApp").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(root_.read("/home/user/YubManuGovernorApp/YubManuGovernorApp2"), "manufacturing two");
    // The digit at the end belongs to the name: the file must not land under the name without it.
    EXPECT_FALSE(root_.exists("/home/user/YubManuGovernorApp/YubManuGovernorApp"));
    EXPECT_EQ(root_.read("/etc/init.d/S59exportgpio"), "gpio script");
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/MicSweep/MicSweep03.txt"), "sweep result");
    std::string printed = printedUpTo("Upgrade done success=true");
    for (const char* command : {"System Command: chmod 755 /var/tmp/LoskGovernorApp\n",
                                "System Command: cp /var/tmp/LoskGovernorApp /home/user/LoskGovernorApp/LoskGovernorApp\n",
                                "System Command: sync\n"})
        EXPECT_TRUE(contains(printed, command)) << command << printed;

    // Done: asking again reports it without running again, until a file is added.
    size_t runs = count(printed, "Upgrade Processing File");
    EXPECT_EQ(runs, 4u);
    // The first answer already says done, so no new run was started for it.
    EXPECT_EQ(event(MANDOLIN_SE_PROCESS_FILES), done);
    post("Notes.txt", "more");
    EXPECT_EQ(processed(), done);
    printed = printedUpTo("file = /var/tmp/Notes.txt");
    // Five in all: four from the first run and one for Notes.txt. This also shows that the
    // repeated request above processed nothing and that the files already installed were not taken
    // again.
    EXPECT_EQ(count(printed, "Upgrade Processing File"), runs + 1);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Notes.txt"), "more");
}

TEST_F(GovernorUpgradeProcessTest, PackagesAreUnpackedAndAPackageInsideOneFails)
{
    startGovernor();
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    // The mode that zipfile.writestr gives a bare name: permissions only.
    postPackage("Bundle.zip",
                {{"S59exportgpio", "from the package", false, 3, 0600}, {"MicSweep04.txt", "packed sweep"}});
    EXPECT_EQ(processed(), done);
    EXPECT_EQ(root_.read("/etc/init.d/S59exportgpio"), "from the package");
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/MicSweep/MicSweep04.txt"), "packed sweep");
    EXPECT_TRUE(contains(printedUpTo("success=true"),
                         "upm_UpgradeProcessFiles_ProcessZipFile: Unzipping /var/tmp/Bundle.zip to Dir /var/tmp/Temp0/\n"));

    root_.makeFolder("/scratch/inner");
    ASSERT_TRUE(makePackage(root_.at("/scratch/Inner.zip"), {{"Notes.txt", "deep"}}, root_.at("/scratch/inner")));
    // The finished bytes of Inner.zip become an ordinary entry of Outer.zip, which makes a package
    // inside a package.
    postPackage("Outer.zip", {{"Inner.zip", root_.read("/scratch/Inner.zip")}});
    post("Later.txt", "after the package");
    EXPECT_EQ(processed(), failed);
    std::string printed = printedUpTo("success=false");
    // A package that fails is tried three times before the upgrade gives up.
    EXPECT_EQ(count(printed, "Unzipping /var/tmp/Outer.zip"), 3u) << printed;
    EXPECT_FALSE(root_.exists("/home/user/LoskGovernorApp/Later.txt")) << "the table ends with the failure";

    post("Notes.txt", "alone");
    EXPECT_EQ(processed(), done);
    printed = printedUpTo("file = /var/tmp/Notes.txt");
    // Looks only at the text from the last failure on, which belongs to the new run. Later.txt
    // must not turn up there: it was dropped with the failed table and does not wait for the next
    // run.
    EXPECT_FALSE(contains(printed.substr(printed.rfind("success=false")), "file = /var/tmp/Later.txt")) << printed;
}

TEST_F(GovernorUpgradeProcessTest, DspImageIsFlashedThroughTheBootLoader)
{
    startGovernor();
    std::vector<uint16_t> data(1000);
    // The values run from 0x5000 to 0x5BB5 without repeating, so a lost, doubled or swapped block
    // shows in the comparison with the flash.
    for (uint32_t i = 0; i < data.size(); ++i)
        data[i] = uint16_t(0x5000 + 3 * i);
    std::string image;
    // The image opens with the flash address and the number of 16-bit words, both low byte first:
    // 00 00 02 00, then E8 03 00 00 for 1000. The data follows in the same byte order, 0x5003 as
    // 03 50, which makes 2008 bytes in all.
    for (uint32_t word : {0x00020000u, uint32_t(data.size())}) {
        for (int i = 0; i < 4; ++i)
            image += char(word >> (8 * i));
    }
    for (uint16_t word : data) {
        image += char(word);
        image += char(word >> 8);
    }
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    post("DSPImage.ldr", image);
    // Marks where the upgrade's messages begin, so that what the DSP received during start is left
    // out.
    size_t before = loudspeaker_.dsp().received().size();
    EXPECT_EQ(processed(), done);
    std::string printed = printedUpTo("success=true");
    EXPECT_TRUE(contains(printed, "Checking if filename=/home/user/LoskGovernorApp/DSPImage.ldr has the DSP chars in it"
                                  "Found a DSP in the name, starting the Sharc Ugrade"))
        << printed;
    EXPECT_TRUE(contains(printed, "Sharc Upgrade Started on Port")) << printed;

    std::vector<Message> received = loudspeaker_.dsp().received();
    std::vector<Message> upgrade;
    for (size_t i = before; i < received.size(); ++i) {
        uint8_t id = received[i].id;
        // Other traffic may reach the DSP in between. Keeping just these ids lets the checks below
        // use fixed positions.
        if (id == MANDOLIN_MSG_REBOOT || id == MANDOLIN_MSG_GET_SOFTWARE_INFO || id == MANDOLIN_MSG_CUSTOM)
            upgrade.push_back(received[i]);
    }
    ASSERT_EQ(upgrade.size(), 9u);
    EXPECT_EQ(upgrade[0].words, Words{1});
    EXPECT_EQ(upgrade[2].words, (Words{MANDOLIN_CUSTOM_FLASH_ERASE, 0x00020000, 1000}));
    // Two 16-bit words travel in each 32-bit word, so 1000 of them need 500. With three leading
    // words per message that gives 3 + 200, 3 + 200 and 3 + 100.
    EXPECT_EQ(upgrade[3].words.size(), 203u);
    EXPECT_EQ(upgrade[4].words.size(), 203u);
    EXPECT_EQ(upgrade[5].words.size(), 103u);
    // The verify request carries the first three data words: 0x5000 alone, then 0x5003 and 0x5006
    // packed low half first as 0x50065003.
    EXPECT_EQ(upgrade[6].words,
              (Words{MANDOLIN_CUSTOM_FLASH_VERIFY, 0x00020000, data[0], data[1] + data[2] * 65536u}));
    EXPECT_EQ(upgrade[7].words, Words{2});
    EXPECT_EQ(upgrade[8].id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
    EXPECT_EQ(loudspeaker_.dsp().bootLoader().flash(0x00020000, 1000), data);
}

// Every step is judged by what it did, not by whether a signal stopped it.
TEST_F(GovernorUpgradeProcessTest, FailingStepsFailTheUpgrade)
{
    startGovernor();
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});

    // Bytes that do not compress, so that the damage lands in the data.
    std::string noise(4000, '\0');
    uint32_t state = 1;
    for (char& byte : noise) {
        // A simple generator with a fixed start, so each run packs the same bytes. The top byte is
        // taken because the low bits of such a generator repeat after a few steps.
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    ASSERT_TRUE(makePackage(root_.at("/scratch/Broken.zip"), {{"Notes.txt", noise}}, root_.at("/scratch")));
    std::string broken = root_.read("/scratch/Broken.zip");
    // These offsets lie past the 30-byte local header and the nine letters of the name, and far
    // before the directory at the archive's end. The package therefore still lists correctly and
    // fails only while it is unpacked. XOR with a nonzero value is sure to change each byte.
    for (size_t at = 60; at < 80; ++at)
        broken[at] = char(broken[at] ^ 0x5A);
    post("Broken.zip", broken);
    EXPECT_EQ(processed(), failed);
    EXPECT_TRUE(contains(printedUpTo("success=false"), "Unzipping /var/tmp/Broken.zip"));
    EXPECT_FALSE(root_.exists("/home/user/LoskGovernorApp/Notes.txt"));

    // A folder now stands where the script has to go, so the install command itself fails although
    // the post went well.
    root_.makeFolder("/etc/init.d/S59exportgpio");
    post("S59exportgpio", "cannot land");
    EXPECT_EQ(processed(), failed);
    EXPECT_TRUE(contains(printedUpTo("Command Failed"), "Command Failed"));
}

// Names reach the file system and the tools: none may lead out of the
// package's folder or into a command.
TEST_F(GovernorUpgradeProcessTest, NamesThatCouldLeadAnywhereAreRefused)
{
    startGovernor();
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    // Asked directly to see the refusal in the answer to the open itself. The post below takes the
    // usual way and shows that processing then fails too.
    EXPECT_EQ(ask(MANDOLIN_MSG_FILE_OPEN, withText({0}, "LoskGovernorApp; touch /x")).flags,
              MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    post("LoskGovernorApp;touch x", "a command in a name");
    EXPECT_EQ(processed(), failed);

    struct Case {
        const char* package;
        PackageEntry entry;
    };
    // The entries try a parent folder, a shell command, an absolute path, a subfolder and a
    // symbolic link whose content is its target.
    const Case cases[] = {
        {"Climb.zip", {"../x", "climbed"}},
        {"Command.zip", {"LoskGovernorApp; touch x", "a command"}},
        {"Absolute.zip", {"/x", "absolute"}},
        {"Folder.zip", {"sub/x", "nested"}},
        {"Link.zip", {"x", "/etc/passwd", true}},
    };
    for (const Case& c : cases) {
        // The harmless file comes first. It must not be installed either: one bad name refuses the
        // whole package.
        postPackage(c.package, {{"Notes.txt", "harmless"}, c.entry});
        EXPECT_EQ(processed(), failed) << c.package;
    }
    std::string printed = printedUpTo("success=false");
    // The names are checked before unzip is started, so its message may not appear for any of the
    // five packages.
    EXPECT_FALSE(contains(printed, "Unzipping")) << "nothing was unpacked";
    // These are the places where x would land if a name were followed from the unpack folder, the
    // home folder or the root, and those of the two files with known names.
    for (const char* path : {"/x", "/var/x", "/var/tmp/x", "/home/user/LoskGovernorApp/x", "/home/user/x",
                             "/home/user/LoskGovernorApp/Notes.txt", "/home/user/LoskGovernorApp/LoskGovernorApp"})
        EXPECT_FALSE(root_.exists(path)) << path;
}

// An unpacked folder that cannot be listed installs nothing.
TEST_F(GovernorUpgradeProcessTest, FolderThatCannotBeListedFailsThePackage)
{
    // The script deletes the folder named by its second argument and still reports success, so the
    // failure can come only from listing the folder and not from unzip's exit code.
    startWithUnzip("rm -rf \"$2\"\nexit 0\n");
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    postPackage("Bundle.zip", {{"Notes.txt", "never listed"}});
    EXPECT_EQ(processed(), failed);
    EXPECT_TRUE(contains(printedUpTo("success=false"),
                         "upm_UpgradeProcessFiles_ProcessZipFile: Failed to open dir /var/tmp/Temp0/\n"));
}

// unzip with room for 16 MiB, as on a small disk: a package that unpacks to
// more fails part way. What it left goes with it, so that the next package
// finds the room it needs.
TEST_F(GovernorUpgradeProcessTest, ARefusedPackageLeavesNothingBehind)
{
    // The shell counts this limit in blocks of 512 bytes: 32768 of them make 16 MiB. It is
    // inherited through exec, so it binds the real unzip and leaves the governor alone.
    startWithUnzip("ulimit -f 32768\nexec unzip \"$@\"\n");
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    // 64 MiB of zeros pack into a small file, so the post is quick while the unpacked file goes
    // far over the limit.
    postPackage("Bomb.zip", {{"Notes.txt", std::string(64 << 20, '\0')}});
    std::filesystem::remove_all(root_.at("/scratch"));
    root_.makeFolder("/scratch");
    EXPECT_EQ(processed(), failed);
    EXPECT_TRUE(contains(printedUpTo("success=false"), "Unzipping /var/tmp/Bomb.zip"));
    // The unpack folder and the package itself must both be gone, and the part of Notes.txt that
    // was written must not have been installed.
    for (const char* path : {"/var/tmp/Temp0", "/var/tmp/Bomb.zip", "/home/user/LoskGovernorApp/Notes.txt"})
        EXPECT_FALSE(root_.exists(path)) << path;

    ASSERT_EQ(event(MANDOLIN_SE_END_UPDATE), Words{MANDOLIN_SE_END_UPDATE});
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    postPackage("Bundle.zip", {{"Notes.txt", "fits"}});
    EXPECT_EQ(processed(), done);
    EXPECT_EQ(root_.read("/home/user/LoskGovernorApp/Notes.txt"), "fits");
}

// A transfer without files is the PC's phase for an operating-system
// component that only reboots: it passes. One whose file was refused on the
// way installed nothing the peer sent, and fails.
TEST_F(GovernorUpgradeProcessTest, AnEmptyTransferPassesUnlessAPostWasRefused)
{
    startGovernor();
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    EXPECT_EQ(processed(), done);
    ASSERT_EQ(event(MANDOLIN_SE_END_UPDATE), Words{MANDOLIN_SE_END_UPDATE});

    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    // The second word of the answer is the handle that the chunk and the close below have to name.
    Answer opened = ask(MANDOLIN_MSG_FILE_OPEN, withText({0}, "Notes.txt"));
    ASSERT_EQ(opened.words.size(), 2u);
    Words chunk = {opened.words[1], 8, 4, 4};
    Words data = packed("late");
    chunk.insert(chunk.end(), data.begin(), data.end());
    // Nothing has been written yet, so accepting this chunk would leave a gap at the file's start.
    EXPECT_EQ(ask(MANDOLIN_MSG_POST_FILE, chunk).flags, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK)
        << "a chunk past the start is refused";
    ask(MANDOLIN_MSG_FILE_CLOSE, {opened.words[1]});
    // The table is as empty as in the first transfer, which passed. Only the remembered refusal
    // makes the difference, and it lasts until a new transfer begins.
    EXPECT_EQ(processed(), failed);
    ASSERT_EQ(event(MANDOLIN_SE_END_UPDATE), Words{MANDOLIN_SE_END_UPDATE});

    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    EXPECT_EQ(processed(), done) << "a new transfer starts clean";
}

// The running program's file cannot be opened for writing; the new one
// takes its place beside it, the running governor goes on with its old
// image, and the next start boots the new one.
TEST_F(GovernorUpgradeProcessTest, TheRunningGovernorInstallsItsOwnProgram)
{
    const std::string program = std::string(homeFolder) + "LoskGovernorApp";
    std::filesystem::copy_file(LOSK_GOVERNOR_APP, root_.at(program));
    // Started from the very path that the upgrade replaces, so the system keeps that file busy
    // while the governor runs.
    startGovernor({}, root_.at(program));
    // A program runs with bytes after its end.
    const std::string image = root_.read(program) + "the new image";
    root_.write("/var/tmp/LoskGovernorApp", image);
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    ASSERT_EQ(addLocal("/var/tmp/LoskGovernorApp"), added);
    EXPECT_EQ(processed(), done) << governor_->printed();
    EXPECT_EQ(root_.read(program), image);
    EXPECT_EQ(event(MANDOLIN_SE_END_UPDATE), Words{MANDOLIN_SE_END_UPDATE}) << "the old image goes on";

    // The old process has to end first: until then its memory still holds the old program, and the
    // new file would go untried.
    governor_.reset();
    startGovernor({}, root_.at(program));
    EXPECT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
}

// A power cut while a large program is installed: killed as soon as its
// folder shows the install under way, the governor leaves the old program
// or the new one, and the next install goes through.
TEST_F(GovernorUpgradeProcessTest, AKillMidInstallLeavesTheOldProgramOrTheNewOne)
{
    const std::string program = std::string(homeFolder) + "LoskGovernorApp";
    // 1 MiB against the new program's 64 MiB: the sizes differ, so the wait below can notice the
    // change without reading the file.
    const std::string old(1 << 20, 'o');
    root_.write(program, old);
    std::string image(64 << 20, '\0');
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + i / 4096);
    root_.write("/var/tmp/LoskGovernorApp", image);
    // Any file beside the program that carries its name, and what the
    // program's own file holds.
    auto besides = [&] {
        size_t found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root_.at(homeFolder))) {
            std::string name = entry.path().filename().string();
            // The comparison adds one or nothing: the program's own name does not count, a longer
            // name containing it does.
            found += name != "LoskGovernorApp" && name.find("LoskGovernorApp") != std::string::npos;
        }
        return found;
    };
    startGovernor();
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    ASSERT_EQ(addLocal("/var/tmp/LoskGovernorApp"), added);
    // A 2 in the second word means that processing is still under way. The event returns before
    // the install is finished, which is what lets the kill fall in the middle of it.
    ASSERT_EQ(event(MANDOLIN_SE_PROCESS_FILES).at(1), 2u);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ignored;
    // Polls without a pause, since the moment to catch may be short. The form with an error code
    // does not throw if the file is missing; it returns a size that differs from the old one and
    // so ends the wait. Should the 20 seconds run out, the kill still follows and the check after
    // it holds just the same.
    while (std::filesystem::file_size(root_.at(program), ignored) == old.size() && besides() == 0
           && std::chrono::steady_clock::now() < until) {
    }
    // This signal cannot be caught, so the governor gets no chance to tidy up, just as in a power
    // cut.
    governor_->kill(SIGKILL);
    const std::string after = root_.read(program);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not 64 MiB of content. A
    // program written only in part equals neither of the two.
    EXPECT_TRUE(after == old || after == image) << "a program of " << after.size() << " bytes";

    startGovernor();
    ASSERT_EQ(event(MANDOLIN_SE_BEGIN_UPDATE), Words{MANDOLIN_SE_BEGIN_UPDATE});
    // The source is not written again, so the cut install must have left it whole in /var/tmp.
    ASSERT_EQ(addLocal("/var/tmp/LoskGovernorApp"), added);
    EXPECT_EQ(processed(), done);
    EXPECT_TRUE(root_.read(program) == image);
    EXPECT_EQ(besides(), 0u) << "nothing of the cut install is left";
}

} // namespace
