/*
 * Tests the display build's upgrade inside the test process, from the table of posted files
 * through installing, partition writing and DSP flashing to the progress the PC is told. Many
 * tests hand one file straight to the processing step and look at its result, its log and the
 * files under the root. The DSP tests then turn the loop by hand on the manual clock, with a boot
 * loader model answering on each link. Where the upgrade's worker thread takes part, the test also
 * waits in real time, because that thread does not follow the manual clock alone.
 */
#include "governor-builds/dornet/DornetUpgrade.h"
#include "governor-builds/dornet/tests/DornetUpgradeHarness.h"
#include "governor/MainWake.h"
#include "governor/tests/PayloadWords.h"
#include "governor/tests/UpgradePackages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char dspFile[] = "/var/tmp/DSP_1234.ldr";
const char dspInstalled[] = "/home/user/DornetGovernorApp/DSP_1234.ldr";
const uint32_t flashStart = 0x00020000;

// The main loop's wake event traded for a full pipe: the next thread that
// signals the loop waits in its signal until released, so that a test can
// act between two steps of a thread that wakes the loop on its way.
class WakeHeld {
public:
    WakeHeld()
    {
        // A negative descriptor means that the wake is not open yet. This is kept so that the
        // destructor closes only what was opened here.
        opened_ = MAIN_WakeDescriptor() < 0;
        MAIN_WakeOpen();
        wake_ = MAIN_WakeDescriptor();
        // The dup2 below closes what wake_ refers to, so this copy is what keeps the real wake
        // event alive until it is put back.
        saved_ = dup(wake_);
        EXPECT_EQ(pipe(ends_), 0);
        // Filled without blocking, then left blocking for the signal.
        fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        const char filler[4096] = {};
        // Whole blocks first, then single bytes: a write of this size that does not fit is refused
        // as a whole, which can leave some room at the end. Only once a single byte is refused too
        // is the pipe sure to hold the next signal.
        while (write(ends_[1], filler, sizeof filler) > 0) {
        }
        while (write(ends_[1], filler, 1) > 0) {
        }
        fcntl(ends_[1], F_SETFL, 0);
        // The reading end stays non-blocking, so release() returns at once even when the pipe is
        // empty.
        fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        // The descriptor keeps its number and only its target changes, so code that signals
        // through the number writes into the full pipe without any change of its own.
        dup2(ends_[1], wake_);
    }
    // The release comes first, so that no thread is left waiting on the pipe. The real event then
    // goes back under the old number before MAIN_WakeClose, which would otherwise close the pipe's
    // end and leave the event open.
    ~WakeHeld()
    {
        release();
        dup2(saved_, wake_);
        close(saved_);
        close(ends_[0]);
        close(ends_[1]);
        if (opened_)
            MAIN_WakeClose();
    }
    // Room for the held signal and many more.
    void release()
    {
        // The negation uses the result, since a plain cast to void does not quiet the compiler's
        // warning about an ignored read.
        char taken[4096];
        (void)!read(ends_[0], taken, sizeof taken);
    }

private:
    bool opened_ = false;
    int wake_ = -1;
    int saved_ = -1;
    int ends_[2] = {-1, -1};
};

class DornetUpgrade : public DornetUpgradeHarness {
protected:
    // Processes one file on the calling thread, past the file table, its owner and the worker. The
    // result is 1 when the file was taken care of and 0 when it failed, and printed is replaced on
    // every call, not added to.
    int processFile(const std::string& path, std::string* printed)
    {
        int result = 0;
        *printed = printedBy([&] { result = upm_UpgradeProcessFiles_ProcessFile(path.c_str()); });
        return result;
    }
    std::string partition(int n) { return root_.read("/dev/mtd" + std::to_string(n)); }
    // The sum as the machine's own md5sum gives it.
    std::string md5sum(const std::string& devicePath)
    {
        std::string command = "md5sum '" + root_.at(devicePath) + "'";
        FILE* pipe = popen(command.c_str(), "r");
        // One char more than the 32 digits, all zero, so the sum is terminated. A failed start or
        // a short read leaves an empty string, which the caller catches by checking the length.
        char sum[33] = {};
        if (pipe) {
            if (std::fread(sum, 1, 32, pipe) != 32)
                sum[0] = '\0';
            pclose(pipe);
        }
        return sum;
    }
};

TEST_F(DornetUpgrade, TheFileTableKeepsOneEntryPerNameHoldsFifteenAndServesOnlyItsOwner)
{
    ASSERT_EQ(printedBy([] { EXPECT_EQ(UPM_BeginUpdate(&g_PortBrooklyn), MANDOLIN_NO_ERROR); }).empty(), true);
    std::string printed = printedBy([] {
        EXPECT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, "/var/tmp/Notes.txt", 10), 1);
        EXPECT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, "/var/tmp/Notes.txt", 20), 1);
    });
    EXPECT_EQ(UPM_UpgradeFileCount(), 1);
    uint32_t size = 0;
    ASSERT_NE(UPM_UpgradeFile(0, &size), nullptr);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(UPM_UpgradeFile(1, &size), nullptr);
    EXPECT_TRUE(contains(printed, "UPM_UpgradeAddFile: filename=/var/tmp/Notes.txt, filesize=20\n"
                                  "UPM_UpgradeAddFile: nTableEntry=0\n"))
        << printed;

    printed = printedBy([] {
        // Notes.txt already holds the first place, so counting from 1 fills the table exactly and
        // the name after that finds entry -1.
        for (int i = 1; i < UPM_FILE_ENTRIES; ++i)
            EXPECT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, ("/var/tmp/File" + std::to_string(i)).c_str(), 1), 1);
        EXPECT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, "/var/tmp/Sixteenth", 1), 0);
    });
    EXPECT_TRUE(contains(printed, "UPM_UpgradeAddFile: nTableEntry=-1\n")) << printed;
    EXPECT_EQ(UPM_UpgradeFileCount(), UPM_FILE_ENTRIES);

    printedBy([] {
        // A place is freed first, so that the refusal of the other port can only come from its not
        // being the owner and not from a full table.
        UPM_UpgradeRemoveFile(&g_PortBrooklyn, "/var/tmp/File3");
        EXPECT_EQ(UPM_UpgradeAddFile(&g_PortSharc1, "/var/tmp/Other", 1), 0) << "not the owner";
    });
    EXPECT_EQ(UPM_UpgradeFileCount(), UPM_FILE_ENTRIES - 1);
    uint32_t state = 0, valid = 0, percent = 0;
    EXPECT_EQ(UPM_GetProgress(&g_PortSharc2, &state, &valid, &percent), 0) << "not the owner";
}

TEST_F(DornetUpgrade, EachFileTakesTheTimeItsNameAndSizeSay)
{
    // The whole name decides, not its ending: UserData.ubi takes 120000 ms, while WhiteData.ubi
    // gets the 100 ms of an unknown name. Size does not count for such a name either, as the
    // 90000000 bytes of Notes.txt show, and an empty name takes no time at all.
    const struct {
        const char* name;
        uint32_t size;
        uint32_t ms;
    } table[] = {
        {"/var/tmp/DSP_1234.ldr", 2000000, 110000}, {"/var/tmp/Bundle.zip", 0, 50000},
        {"/var/tmp/YubGovernorDedarEvu", 9000000, 30000}, {"/var/tmp/imx28-Yub.dtb", 1, 30000},
        {"/var/tmp/imx28-White.dtb", 1, 30000},    {"/var/tmp/uImage", 1, 120000},
        {"/var/tmp/uWhiteImage", 1, 120000},       {"/var/tmp/rootfs.ubi", 1, 120000},
        {"/var/tmp/UserData.ubi", 1, 120000},      {"/var/tmp/WhiteData.ubi", 1, 100},
        {"/var/tmp/Notes.txt", 90000000, 100},     {"", 5, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(upm_FileProcessTime(row.name, row.size), row.ms) << row.name;
}

TEST_F(DornetUpgrade, FilesAreInstalledByTheBuildsTableOutsideTheRecoveryMode)
{
    // The first two names differ only in their last character and go to the same folder, so a
    // match on the beginning of a name would put one over the other. A name without a row of its
    // own lands in the app folder.
    const struct {
        const char* name;
        const char* destination;
    } table[] = {
        {"YubManuGovernorApp2", "/home/user/YubManuGovernorApp/YubManuGovernorApp2"},
        {"YubManuGovernorApp", "/home/user/YubManuGovernorApp/YubManuGovernorApp"},
        {"S99startYubGovernorApp", "/etc/init.d/S99startYubGovernorApp"},
        {"DornetGovernorApp", "/home/user/DornetGovernorApp/DornetGovernorApp"},
        {"S59exportgpio", "/etc/init.d/S59exportgpio"},
        {"MicSweep07.txt", "/home/user/DornetGovernorApp/MicSweep/MicSweep07.txt"},
        // Only the recovery mode knows its own program.
        {"YubGovernorDedarEvu", "/home/user/DornetGovernorApp/YubGovernorDedarEvu"},
    };
    for (const auto& row : table) {
        const std::string path = std::string("/var/tmp/") + row.name;
        // The content carries the name, so a file that landed in another one's place would not
        // compare equal.
        root_.write(path, std::string("content of ") + row.name);
        std::string printed;
        EXPECT_EQ(processFile(path, &printed), 1) << printed;
        EXPECT_EQ(root_.read(row.destination), std::string("content of ") + row.name) << row.name;
        struct stat info;
        ASSERT_EQ(stat(root_.at(row.destination).c_str(), &info), 0);
        // The mode is set on the posted file before the copy, and the copy takes it over. With the
        // two commands in the other order the installed program could end up not executable.
        EXPECT_EQ(info.st_mode & 0777, 0755u) << row.name;
        // Each command its own line of the log.
        for (const std::string& command :
             {"chmod 755 " + path, "cp " + path + " " + row.destination, std::string("sync")})
            EXPECT_TRUE(contains(printed, "System Command: " + command + "\n")) << printed;
    }
}

TEST_F(DornetUpgrade, AUbiImageIsErasedAndFormattedOntoItsPartition)
{
    DORNET_SetDedarEvu(true);
    const std::string content = "UBI#" + std::string(3000, 'r');
    root_.write("/var/tmp/rootfs.ubi", content);
    std::string printed;
    ASSERT_EQ(processFile("/var/tmp/rootfs.ubi", &printed), 1) << printed;
    const size_t erase = printed.find("msec, Running command: (flash_erase /dev/mtd7 0 0)...\n");
    const size_t format = printed.find("msec, Running command: (ubiformat -y /dev/mtd7 -f /var/tmp/rootfs.ubi)...\n");
    EXPECT_TRUE(contains(printed, "rootfs update file\nAt ")) << printed;
    ASSERT_NE(erase, std::string::npos) << printed;
    ASSERT_NE(format, std::string::npos) << printed;
    EXPECT_LT(erase, format);
    const std::string mtd7 = partition(7);
    EXPECT_EQ(mtd7.substr(0, content.size()), content);
    // Erased flash reads as all ones, so 0xFF up to the end shows that the whole partition was
    // erased and nothing was written behind the image.
    EXPECT_EQ(mtd7.substr(content.size()), std::string(mtd7.size() - content.size(), char(0xFF)));
    // The tool receives paths below the test's root, while the log line above shows them as they
    // are on the device.
    EXPECT_EQ(sim::SimMtdFlash::ubiformatArguments(root_.path(), 7),
              "-y " + root_.at("/dev/mtd7") + " -f " + root_.at("/var/tmp/rootfs.ubi") + "\n");
}

TEST_F(DornetUpgrade, AKernelIsCopiedAndCheckedAndNotWrittenAgainWhenThePartitionHoldsIt)
{
    DORNET_SetDedarEvu(true);
    std::string kernel;
    // The odd length of 70001 matters: nandwrite -p pads the last page, so a sum over whole pages
    // would not match the file's. The check reads back exactly 70001 bytes with dd for that
    // reason.
    for (int i = 0; i < 70001; ++i)
        kernel += char(i * 31 + 7);
    root_.write("/var/tmp/uImage", kernel);
    std::string printed;
    ASSERT_EQ(processFile("/var/tmp/uImage", &printed), 1) << printed;
    const std::string sum = md5sum("/var/tmp/uImage");
    ASSERT_EQ(sum.size(), 32u);
    for (const std::string& line :
         {std::string("Linux kernel update file\n"),
          std::string("Running command: (md5sum /var/tmp/uImage > /var/tmp/temp1)...\n"),
          "upm_CopyAndVerifyToMount: md5Sum of Source = " + sum + "\n",
          std::string("Running command: (dd if=/dev/mtd5 bs=70001 count=1 | md5sum > /var/tmp/temp1)...\n"),
          std::string("Running command: (flash_erase /dev/mtd5 0 0)...\n"),
          std::string("Running command: (nandwrite -p /dev/mtd5 /var/tmp/uImage)...\n"),
          "upm_CopyAndVerifyToMount: md5Sum of Dest = " + sum + "\n",
          std::string("upm_CopyAndVerifyToMount: MD5Sum source and dest do match\n"),
          std::string("upm_CopyAndVerifyToMount: Process file of /var/tmp/uImage PASSED, at ")})
        EXPECT_TRUE(contains(printed, line)) << line << printed;
    EXPECT_EQ(partition(5).substr(0, kernel.size()), kernel);
    EXPECT_GE(PLAT_ClockPausedUs(), static_cast<unsigned long long>(DORNET_UPGRADE_SETTLE_US)) << "the wait after the check";

    // The same kernel again: the partition already holds it.
    ASSERT_EQ(processFile("/var/tmp/uImage", &printed), 1) << printed;
    // The partition's sum is taken before anything is erased, so a kernel that is already there
    // costs no erase and no write. In the first run that early sum differed, and the erase, the
    // write and a second sum followed.
    EXPECT_TRUE(contains(printed, "upm_CopyAndVerifyToMount: MD5Sum source and dest do match already\n")) << printed;
    EXPECT_FALSE(contains(printed, "flash_erase")) << printed;
    EXPECT_FALSE(contains(printed, "nandwrite")) << printed;
}

TEST_F(DornetUpgrade, TheRecoveryModeInstallsItsOwnProgramAndFailsAnyOtherName)
{
    DORNET_SetDedarEvu(true);
    root_.write("/var/tmp/YubGovernorDedarEvu", "recovery program");
    std::string printed;
    ASSERT_EQ(processFile("/var/tmp/YubGovernorDedarEvu", &printed), 1) << printed;
    EXPECT_EQ(root_.read("/home/user/YubGovernorDedarEvu/YubGovernorDedarEvu"), "recovery program");
    EXPECT_TRUE(contains(printed, "YubGovernorDedarEvu update file: YubGovernorDedarEvu\n")) << printed;

    // Outside the recovery mode an unknown name falls through to the app folder. Here it has to
    // fail, and nothing may appear there.
    root_.write("/var/tmp/Notes.txt", "no partition");
    EXPECT_EQ(processFile("/var/tmp/Notes.txt", &printed), 0) << printed;
    EXPECT_FALSE(root_.exists("/home/user/DornetGovernorApp/Notes.txt"));
    EXPECT_EQ(processFile("/var/tmp/uWhiteImage", &printed), 0) << "a file that is not there";
}

// The tools' exit status is what tells; a locked partition fails the file.
TEST_F(DornetUpgrade, AStepThatFailsFailsTheFile)
{
    DORNET_SetDedarEvu(true);
    root_.write("/var/tmp/imx28-White.dtb", "device tree");
    root_.write("/var/tmp/UserData.ubi", "user data");
    chmod(root_.at("/dev/mtd4").c_str(), 0444);
    chmod(root_.at("/dev/mtd9").c_str(), 0444);
    std::string printed;
    EXPECT_EQ(processFile("/var/tmp/imx28-White.dtb", &printed), 0) << printed;
    EXPECT_TRUE(contains(printed, "upm: flash_erase failed with status")) << printed;
    // The steps form a chain: once the erase has failed, nothing may be written, neither by
    // nandwrite here nor by ubiformat below.
    EXPECT_FALSE(contains(printed, "nandwrite")) << printed;
    EXPECT_EQ(processFile("/var/tmp/UserData.ubi", &printed), 0) << printed;
    EXPECT_FALSE(contains(printed, "ubiformat")) << printed;

    // An image larger than its partition does not fit.
    chmod(root_.at("/dev/mtd4").c_str(), 0644);
    // Four bytes of room for the eleven of "device tree". The erase succeeds this time, so the
    // failure comes from the write.
    std::filesystem::resize_file(root_.at("/dev/mtd4"), 4);
    EXPECT_EQ(processFile("/var/tmp/imx28-White.dtb", &printed), 0) << printed;
    EXPECT_TRUE(contains(printed, "nandwrite failed")) << printed;

    DORNET_SetDedarEvu(false);
    // A folder standing where the file should go makes the install command fail, which has to fail
    // the file as well.
    root_.makeFolder("/etc/init.d/S59exportgpio");
    root_.write("/var/tmp/S59exportgpio", "cannot land");
    EXPECT_EQ(processFile("/var/tmp/S59exportgpio", &printed), 0) << printed;
    EXPECT_TRUE(contains(printed, "Command Failed")) << printed;
}

// A name reaches the tools only as one argument: one that a shell would read
// as a command is installed under that name and runs nothing.
TEST_F(DornetUpgrade, ANameWithACommandInItInstallsUnderThatNameAndRunsNothing)
{
    const std::string path = "/var/tmp/a;touch x.bin";
    root_.write(path, "payload");
    std::string printed;
    EXPECT_EQ(processFile(path, &printed), 1) << printed;
    EXPECT_EQ(root_.read("/home/user/DornetGovernorApp/a;touch x.bin"), "payload");
    EXPECT_TRUE(contains(printed, "System Command: chmod 755 /var/tmp/a;touch x.bin")) << printed;
    // In the recovery mode the name is in neither table.
    DORNET_SetDedarEvu(true);
    EXPECT_EQ(processFile(path, &printed), 0) << printed;
    // The places where a command run from the name could have left its file: the root, the
    // received folder and the app folder.
    for (const char* made : {"/x.bin", "/var/tmp/x.bin", "/home/user/DornetGovernorApp/x.bin"})
        EXPECT_FALSE(root_.exists(made)) << made;

    // What would not stay one line of the log or one file is not installed.
    DORNET_SetDedarEvu(false);
    for (const std::string& name : {std::string("two\nlines"), std::string("..")}) {
        EXPECT_EQ(processFile("/var/tmp/" + name, &printed), 0) << name;
        EXPECT_TRUE(contains(printed, "refusing to install")) << printed;
    }
}

TEST_F(DornetUpgrade, ADspImageIsCopiedAndStartedOnAllThreeLinks)
{
    root_.write(dspFile, image(flashStart, 1000));
    std::string printed;
    ASSERT_EQ(processFile(dspFile, &printed), 1) << printed;
    EXPECT_EQ(root_.read(dspInstalled), image(flashStart, 1000));
    // The two messages follow each other without a line break, so they are matched as one piece of
    // text.
    EXPECT_TRUE(contains(printed, std::string("Checking if filename=") + dspInstalled
                                      + " has the DSP chars in itFound a DSP in the name, starting the Sharc Ugrade"))
        << printed;
    for (uint32_t dsp = 0; dsp < 3; ++dsp) {
        // A result of 1 means that all three links were started, not that anything is flashed yet.
        // The flashing needs loop passes, which this test does not make.
        EXPECT_TRUE(UPSM_Running(PORTDESC_DspPort(dsp))) << dsp;
        EXPECT_TRUE(contains(printed, "Sharc Upgrade Started on Port 1:" + std::to_string(dsp) + " with filename="
                                          + dspInstalled + "\n"))
            << printed;
    }
}

// A link whose start fails leaves the links after it unstarted: one busy
// with an image of its own, or one that finds the image gone.
TEST_F(DornetUpgrade, WhenTheSecondLinkCannotStartTheThirdIsNotStarted)
{
    root_.write("/var/tmp/Other.ldr", image(flashStart, 10));
    // The second link is made busy beforehand, so its start is refused after the first link's has
    // already gone through. The first keeps running, and the file as a whole counts as failed.
    printedBy([] {
        ASSERT_EQ(UPSM_SetFileName(&g_PortSharc2, "/var/tmp/Other.ldr"), 1);
        ASSERT_EQ(UPSM_Start(&g_PortSharc2), 1);
    });
    root_.write(dspFile, image(flashStart, 1000));
    std::string printed;
    EXPECT_EQ(processFile(dspFile, &printed), 0) << printed;
    EXPECT_TRUE(UPSM_Running(&g_PortSharc1));
    EXPECT_FALSE(UPSM_Running(&g_PortSharc3));
    EXPECT_FALSE(contains(printed, "Sharc Upgrade Started on Port 1:2")) << printed;

    // The installed image removed between the first start and the second:
    // the first link's start wakes the loop and is held there meanwhile.
    for (uint32_t dsp = 0; dsp < 3; ++dsp)
        UPSM_Init(PORTDESC_DspPort(dsp));
    {
        WakeHeld held;
        // The main thread starts the first link and then waits in its wake signal. This thread
        // sees the link running, removes the image and only then lets the signal through, so the
        // second start surely finds no file. The time limit releases the signal even if the link
        // never starts, and the test then fails and does not hang.
        std::thread remover([&] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!UPSM_Running(&g_PortSharc1) && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::filesystem::remove(root_.at(dspInstalled));
            held.release();
        });
        EXPECT_EQ(processFile(dspFile, &printed), 0) << printed;
        // Joined inside the block because the thread uses held, which is destroyed at its end.
        remover.join();
    }
    EXPECT_TRUE(contains(printed, "Sharc Upgrade Started on Port 1:0 with filename=")) << printed;
    // The second start is the last one tried: the third is not even asked.
    const std::string cannotOpen = std::string("Upgrade Start: Cannot open the file ") + dspInstalled + "\n";
    const size_t first = printed.find(cannotOpen);
    ASSERT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find(cannotOpen, first + 1), std::string::npos) << printed;
    EXPECT_TRUE(UPSM_Running(&g_PortSharc1));
    EXPECT_FALSE(UPSM_Running(&g_PortSharc2));
    EXPECT_FALSE(UPSM_Running(&g_PortSharc3));
    EXPECT_FALSE(contains(printed, "Sharc Upgrade Started on Port 1:2")) << printed;
}

TEST_F(DornetUpgrade, EachDspIsFlashedThroughItsBootLoaderOnItsOwnRecord)
{
    loaders_[0].setKnobs({1});
    root_.write(dspFile, image(flashStart, 1000));
    std::string printed;
    ASSERT_EQ(processFile(dspFile, &printed), 1) << printed;
    printed = runUpgrades(30000);
    ASSERT_FALSE(anyRunning()) << printed;
    const std::vector<uint16_t> words = data(1000);
    for (uint32_t dsp = 0; dsp < 3; ++dsp) {
        SCOPED_TRACE(dsp);
        EXPECT_EQ(UPSM_Outcome(PORTDESC_DspPort(dsp)), uint32_t(UPSM_OUTCOME_SUCCEEDED));
        EXPECT_TRUE(contains(printed, "Sharc 1:" + std::to_string(dsp) + " Upgrade: End\n")) << printed;
        EXPECT_EQ(loaders_[dsp].flash(flashStart, 1000), words);
        std::vector<DspRequest> sent = upgradeRequests(dsp);
        // DSP 1 answers its erase busy once and is asked again.
        const size_t polls = dsp == 0 ? 1 : 0;
        // A run takes nine requests: reboot, software information, erase, three writes, verify,
        // reboot, software information. A busy erase adds a poll right after the erase and shifts
        // every later index by one.
        ASSERT_EQ(sent.size(), 9u + polls);
        EXPECT_EQ(sent[0].message.id, MANDOLIN_MSG_REBOOT);
        EXPECT_EQ(sent[0].message.words, Words{1});
        EXPECT_EQ(sent[1].message.id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
        // Each time is the link's: its sends may trail the pass that made them.
        EXPECT_NEAR(sent[1].atMs - sent[0].atMs, 3000, 3);
        EXPECT_EQ(sent[2].message.words, (Words{MANDOLIN_CUSTOM_FLASH_ERASE, flashStart, 1000}));
        if (polls) {
            // The poll repeats the erase without the length. That is what tells the two apart, so
            // a poll does not begin a second erase.
            EXPECT_EQ(sent[3].message.words, (Words{MANDOLIN_CUSTOM_FLASH_ERASE, flashStart}));
            EXPECT_NEAR(sent[3].atMs - sent[2].atMs, 500, 3);
        }
        // 1000 words go out in pieces of at most 400. Two of them share one message word behind
        // three leading ones, so a full chunk makes 400 / 2 + 3 = 203 message words and the last
        // one 103.
        const uint32_t chunks[] = {400, 400, 200};
        uint32_t at = 0;
        for (int chunk = 0; chunk < 3; ++chunk) {
            const Words& write = sent[3 + polls + chunk].message.words;
            ASSERT_EQ(write.size(), chunks[chunk] / 2 + 3);
            EXPECT_EQ(write[0], uint32_t(MANDOLIN_CUSTOM_FLASH_WRITE));
            EXPECT_EQ(write[1], flashStart + at);
            EXPECT_EQ(write[2], chunks[chunk]);
            EXPECT_EQ(write[3], uint32_t(words[at]) << 16 | words[at + 1]) << "the earlier word in the upper half";
            at += chunks[chunk];
        }
        const DspRequest& verify = sent[6 + polls];
        // The image's first three words, packed the other way round from the writes: here the
        // earlier word is in the lower half, so 0x0222 and 0x0333 become 0x03330222.
        EXPECT_EQ(verify.message.words, (Words{MANDOLIN_CUSTOM_FLASH_VERIFY, flashStart, words[0],
                                               words[1] + words[2] * 65536u}));
        EXPECT_EQ(sent[7 + polls].message.words, Words{2});
        EXPECT_NEAR(sent[7 + polls].atMs - verify.atMs, 100, 3);
        EXPECT_EQ(sent[8 + polls].message.id, MANDOLIN_MSG_GET_SOFTWARE_INFO);
        // Progress is noted once a pass and only when it changes. Each 400 of the 1000 words add
        // 16 points, hence 40, 56 and 72, and the stage after the writing stands at 85.
        std::vector<uint32_t> writing;
        for (uint32_t progress : progress_[dsp])
            if (progress >= 40 && progress <= 85)
                writing.push_back(progress);
        EXPECT_EQ(writing, (std::vector<uint32_t>{40, 56, 72, 85}));
    }
    // The links ran side by side, not one after the other.
    EXPECT_LT(upgradeRequests(2)[0].atMs, upgradeRequests(0).back().atMs);
}

TEST_F(DornetUpgrade, AnOddLastChunkIsPaddedAndNothingIsWrittenPastTheImage)
{
    root_.write(dspFile, image(flashStart, 1007));
    std::string printed;
    ASSERT_EQ(processFile(dspFile, &printed), 1) << printed;
    printed = runUpgrades(30000);
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_SUCCEEDED)) << printed;
    std::vector<Words> writes;
    for (const DspRequest& request : upgradeRequests(0))
        if (request.message.id == MANDOLIN_MSG_CUSTOM && request.message.words[0] == MANDOLIN_CUSTOM_FLASH_WRITE)
            writes.push_back(request.message.words);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2][1], flashStart + 800);
    // 1007 words leave 207 for the last chunk, padded to 208. That makes 104 message words behind
    // the three leading ones, 107 in all, and the last of them holds word 1006 in its upper half.
    EXPECT_EQ(writes[2][2], 208u);
    ASSERT_EQ(writes[2].size(), 107u);
    const std::vector<uint16_t> words = data(1007);
    EXPECT_EQ(writes[2][106], uint32_t(words[1006]) << 16) << "a trailing zero";
    EXPECT_EQ(loaders_[0].flash(flashStart, 1007), words);
    // The padding itself lands at offset 1007, so 1008 is the first address that must still be
    // erased.
    EXPECT_EQ(loaders_[0].flash(flashStart + 1008, 1), std::vector<uint16_t>{sim::SimSharcBootLoader::ERASED});
}

// The worker runs on its own thread: the test waits for it in real time.
TEST_F(DornetUpgrade, APackageWhoseFileFailsThreeTimesEndsTheUpgradeAndEmptiesTheTable)
{
    root_.makeFolder("/etc/init.d/S59exportgpio");
    // The file that cannot be installed comes last, so each try installs the first two again
    // before it fails.
    ASSERT_TRUE(makePackage(root_.at("/var/tmp/Bundle.zip"),
                            {{"MicSweep01.txt", "one"}, {"MicSweep02.txt", "two"}, {"S59exportgpio", "cannot land"}},
                            root_.at("/var/tmp")));
    root_.write("/var/tmp/Later.txt", "after the package");
    std::string printed = printedBy([] {
        ASSERT_EQ(UPM_BeginUpdate(&g_PortBrooklyn), MANDOLIN_NO_ERROR);
        ASSERT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, "/var/tmp/Bundle.zip", 400), 1);
        ASSERT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, "/var/tmp/Later.txt", 17), 1);
        uint32_t state = 0, valid = 0, percent = 0;
        // Nothing was asked to start beforehand, and the first question about progress already
        // finds the upgrade processing. The loop below goes on asking for up to ten seconds.
        ASSERT_EQ(UPM_GetProgress(&g_PortBrooklyn, &state, &valid, &percent), 1);
        EXPECT_EQ(state, uint32_t(UPM_STATE_PROCESSING));
        for (int i = 0; i < 1000 && state == UPM_STATE_PROCESSING; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            UPM_GetProgress(&g_PortBrooklyn, &state, &valid, &percent);
        }
        EXPECT_EQ(state, uint32_t(UPM_STATE_FAILED));
    });
    size_t unzipped = 0;
    // Each try unpacks the package anew, so the number of these lines is the number of tries.
    for (size_t at = printed.find("Unzipping /var/tmp/Bundle.zip"); at != std::string::npos;
         at = printed.find("Unzipping /var/tmp/Bundle.zip", at + 1))
        ++unzipped;
    EXPECT_EQ(unzipped, 3u) << printed;
    EXPECT_TRUE(contains(printed, "upm_UpgradeProcessFiles_Run: Upgrade done success=false\n")) << printed;
    EXPECT_EQ(UPM_UpgradeFileCount(), 0);
    // This file was posted after the package. Its absence shows that the upgrade ended at the
    // failure and did not go on with the rest of the table.
    EXPECT_FALSE(root_.exists("/home/user/DornetGovernorApp/Later.txt"));
}

// A DSP that falls silent while it is written ends its upgrade without a
// line, and the upgrade does not pass for one that flashed every DSP.
TEST_F(DornetUpgrade, ProgressIsReportedWhileTheLinksRunAndASilentDspFailsTheUpgrade)
{
    root_.write(dspFile, image(flashStart, 1000));
    // The second DSP answers its first write and ignores the second, so it falls silent in the
    // middle of the image.
    silentAfterWrites_[1] = 1;
    printedBy([] {
        ASSERT_EQ(UPM_BeginUpdate(&g_PortBrooklyn), MANDOLIN_NO_ERROR);
        // The 1000 words take 2000 bytes behind the 8 of start and length.
        ASSERT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, dspFile, 2008), 1);
    });
    std::vector<Words> answers;
    std::string printed = printedBy([&] {
        answers.push_back(askProgress());
        // The links run on the daemon's clock, the worker that notices their end on a
        // thread of its own: on a loaded machine it may need many passes of real time,
        // so the clock goes on until the upgrade ends or a minute of real time passed.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // An answer has three words while the upgrade runs, with the percentage last, and two once
        // it has ended. A missing answer is empty and ends the loop as well, to be caught by the
        // checks below.
        while (answers.back().size() == 3 && std::chrono::steady_clock::now() < giveUp) {
            for (int ms = 0; ms < 1000; ++ms)
                step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            answers.push_back(askProgress());
        }
    });
    ASSERT_GE(answers.size(), 3u) << printed;
    for (size_t i = 0; i + 1 < answers.size(); ++i) {
        ASSERT_EQ(answers[i].size(), 3u) << i;
        EXPECT_EQ(answers[i][0], uint32_t(MANDOLIN_SE_PROCESS_FILES));
        EXPECT_EQ(answers[i][1], uint32_t(UPM_STATE_PROCESSING));
        // The percentage stays between 1 and 99 while the work goes on, so the PC cannot read it
        // as not begun or as finished.
        EXPECT_GE(answers[i][2], 1u);
        EXPECT_LE(answers[i][2], 99u);
    }
    EXPECT_EQ(answers.back(), (Words{MANDOLIN_SE_PROCESS_FILES, UPM_STATE_FAILED})) << printed;
    const size_t end1 = printed.find("Sharc 1:0 Upgrade: End\n");
    const size_t end3 = printed.find("Sharc 1:2 Upgrade: End\n");
    const size_t done = printed.find("upm_UpgradeProcessFiles_Run: Upgrade done success=false\n");
    ASSERT_NE(end1, std::string::npos) << printed;
    ASSERT_NE(end3, std::string::npos) << printed;
    ASSERT_NE(done, std::string::npos) << printed;
    EXPECT_GT(done, end1) << "the worker waits for the links";
    EXPECT_GT(done, end3);
    EXPECT_FALSE(contains(printed, "Sharc 1:1 Upgrade: FAIL")) << "the silent DSP ends quietly";
    EXPECT_EQ(UPSM_Outcome(&g_PortSharc2), uint32_t(UPSM_OUTCOME_FAILED));
}

// A header from the network that promises more than its file holds, or
// addresses past 32 bits, is not flashed at all.
TEST_F(DornetUpgrade, AnImageThatRunsPastItsFileOrItsAddressesFails)
{
    const struct {
        const char* name;
        std::string bytes;
    } table[] = {
        {"length past the file", image(flashStart, 500).substr(0, 8 + 200)},
        {"addresses that wrap", image(0xFFFFFF00u, 401) + std::string(2000, '\x11')},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        UPSM_Init(&g_PortSharc1);
        requests_[0].clear();
        root_.write(dspFile, row.bytes);
        std::string printed = printedBy([] {
            ASSERT_EQ(UPSM_SetFileName(&g_PortSharc1, dspFile), 1);
            ASSERT_EQ(UPSM_Start(&g_PortSharc1), 1);
        });
        // The failure may be printed by the start or by a later pass, so both outputs are joined
        // before the search.
        printed += runUpgrades(1000);
        EXPECT_TRUE(contains(printed, "Sharc 1:0 Upgrade: FAIL\n")) << printed;
        EXPECT_EQ(UPSM_Outcome(&g_PortSharc1), uint32_t(UPSM_OUTCOME_FAILED));
        // Not even the reboot was sent, so the image is judged before the DSP is taken out of its
        // running program.
        EXPECT_TRUE(upgradeRequests(0).empty());
    }
}

// A posted name names the file in the received folder and nothing else.
TEST_F(DornetUpgrade, APostedNameThatLeavesItsFolderIsRefusedAsInvalidData)
{
    uint8_t sequence = 0x30;
    // The last name has no separator and would stay in the folder, yet it is refused too: two dots
    // in a row are enough, wherever they stand in the name.
    for (const char* name : {"../etc/passwd", "sub/DSP_1.ldr", "..", "a..b"}) {
        SCOPED_TRACE(name);
        Traffic out = fromDante(++sequence, MANDOLIN_MSG_FILE_OPEN, 0, withText({0}, name));
        ASSERT_EQ(out.dante.size(), 1u) << out.printed;
        EXPECT_EQ(out.dante[0].flags, nack);
        ASSERT_FALSE(out.dante[0].words.empty());
        EXPECT_EQ(out.dante[0].words.back(), uint32_t(MANDOLIN_ERROR_INVALID_DATA));
    }
}

} // namespace
