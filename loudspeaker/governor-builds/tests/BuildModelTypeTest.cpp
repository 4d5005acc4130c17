#include "governor-builds/tests/BuildHarness.h"
#include "governor/I2cInterface.h"
#include "governor/IndicatorLed.h"
#include "governor/ParamSnapshots.h"
#include "sim/loudspeaker/SimI2cBus.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// SET MODEL TYPE and the factory snapshot of the product builds in the test
// process: the requests come from the Dante module, the program files lie
// in the build's root, and the LED driver chip sits on a simulated bus.

namespace {

const GovernorVariant* const drup = &GOVERNOR_VARIANT_DRUP;
const GovernorVariant* const yub = &GOVERNOR_VARIANT_YUB;
const GovernorVariant* const losk = &GOVERNOR_VARIANT_LOSK;

const char manuFolder[] = "/home/user/YubManuGovernorApp/";
const uint32_t mac[2] = {0x0002, 0x00AABBCC};

class BuildModelType : public BuildTrafficHarness {
protected:
    explicit BuildModelType(const GovernorVariant* variant = drup) : BuildTrafficHarness(variant) {}
    void SetUp() override
    {
        BuildTrafficHarness::SetUp();
        for (const char* folder : {"/dev", "/var/tmp", "/home/user/DrupGovernorApp", "/home/user/YubGovernorApp",
                                   "/home/user/LoskGovernorApp", manuFolder})
            root_.makeFolder(folder);
        server_ = std::make_unique<sim::SimDeviceServer>(root_.at("/dev/i2c-0"), sim::SimI2cHandler(bus_));
        ASSERT_TRUE(server_->listening());
        ASSERT_EQ(I2CI_Open(), 0);
        MAIN_MACWordsSet(mac);
    }
    void TearDown() override
    {
        for (const std::string& path : locked_)
            setImmutable(path, false);
        for (const std::string& path : readOnly_)
            chmod(root_.at(path).c_str(), 0755);
        I2CI_Close();
        server_.reset();
        BuildTrafficHarness::TearDown();
    }


    struct Answer {
        uint8_t flags = 0;
        Words words;
        std::string printed;
    };
    Answer setModel(Words request)
    {
        Traffic traffic = fromDante(mandolinBytes(9, MANDOLIN_MSG_CUSTOM, 0, std::move(request)));
        Answer answer;
        answer.printed = traffic.printed;
        for (const Bytes& frame : traffic.dante) {
            Bytes message = inner(frame);
            if (message[5] == MANDOLIN_MSG_CUSTOM && (message[4] & MANDOLIN_FLAG_REPLY)) {
                answer.flags = message[4];
                answer.words = payloadOf(message);
            }
        }
        return answer;
    }
    static Words refused(uint32_t code) { return {MANDOLIN_CUSTOM_SET_MODEL_TYPE, code}; }
    typedef sim::SimI2cBus::RegisterWrite Write;
    std::vector<Write> writesSince(size_t count) const
    {
        std::vector<Write> all = bus_.writes();
        return std::vector<Write>(all.begin() + long(count < all.size() ? count : all.size()), all.end());
    }
    bool exists(const std::string& path) { return access(root_.at(path).c_str(), F_OK) == 0; }
    void manu(const char* name) { root_.write(std::string(manuFolder) + name, name); }

    // A folder that the daemon cannot change, root or not: immutable where
    // the file system has the flag, else without write permission.
    bool lock(const std::string& path)
    {
        if (setImmutable(path, true)) {
            locked_.push_back(path);
            return true;
        }
        if (geteuid() == 0)
            return false;
        readOnly_.push_back(path);
        return chmod(root_.at(path).c_str(), 0555) == 0;
    }
    bool setImmutable(const std::string& path, bool on)
    {
        int fd = open(root_.at(path).c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    sim::SimI2cBus bus_{{ILM_DRIVER_ADDRESS}};
    std::unique_ptr<sim::SimDeviceServer> server_;
    std::vector<std::string> locked_;
    std::vector<std::string> readOnly_;
};

struct RefusalCase {
    const GovernorVariant* variant;
    uint32_t type;
    uint32_t code;
};

class BuildModelTypeRefusals : public BuildModelType, public testing::WithParamInterface<RefusalCase> {
protected:
    BuildModelTypeRefusals() : BuildModelType(GetParam().variant) {}
};

// Each build takes its own model types; a short request is invalid data.
TEST_P(BuildModelTypeRefusals, TypesTheBuildDoesNotTakeAreRefused)
{
    const RefusalCase& c = GetParam();
    for (const char* program : {"/home/user/DrupGovernorApp/DrupGovernorApp", "/home/user/YubGovernorApp/YubGovernorApp",
                                "/home/user/LoskGovernorApp/LoskGovernorApp"})
        root_.write(program, "program");
    Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, c.type});
    EXPECT_EQ(answer.flags, nack) << answer.printed;
    EXPECT_EQ(answer.words, refused(c.code));
    EXPECT_TRUE(exists("/home/user/YubGovernorApp/YubGovernorApp"));
    EXPECT_TRUE(exists("/home/user/DrupGovernorApp/DrupGovernorApp"));
}

INSTANTIATE_TEST_SUITE_P(
    Builds, BuildModelTypeRefusals,
    testing::Values(RefusalCase{drup, 0, 1}, RefusalCase{drup, 1, 1}, RefusalCase{drup, 2, 12}, RefusalCase{drup, 5, 12},
                    RefusalCase{drup, 6, 12}, RefusalCase{drup, 7, 12}, RefusalCase{yub, 0, 1}, RefusalCase{yub, 1, 1},
                    RefusalCase{yub, 3, 12}, RefusalCase{yub, 5, 12}, RefusalCase{yub, 7, 12},
                    RefusalCase{yub, 0xFFFFFFFF, 12}, RefusalCase{losk, 3, 12}, RefusalCase{losk, 6, 12}));

TEST_F(BuildModelType, AShortRequestIsInvalidData)
{
    Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE});
    EXPECT_EQ(answer.flags, nack);
    EXPECT_EQ(answer.words, refused(MANDOLIN_ERROR_INVALID_DATA));
}

// Type 3 readies the subwoofer line's own program for the next start: the
// platform's program goes and its manufacturing program steps aside.
TEST_F(BuildModelType, DrupTypeThreeNeedsItsProgramAndRemovesThePlatformsOne)
{
    root_.write("/home/user/YubGovernorApp/YubGovernorApp", "program");
    manu("YubManuGovernorApp");
    Answer missing = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 3});
    EXPECT_EQ(missing.flags, nack);
    EXPECT_EQ(missing.words, refused(MANDOLIN_ERROR));
    EXPECT_TRUE(exists("/home/user/YubGovernorApp/YubGovernorApp"));
    EXPECT_TRUE(exists(std::string(manuFolder) + "YubManuGovernorApp"));

    root_.write("/home/user/DrupGovernorApp/DrupGovernorApp", "program");
    Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 3});
    EXPECT_EQ(answer.flags, ack) << answer.printed;
    EXPECT_EQ(answer.words, (Words{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 3, 0}));
    EXPECT_FALSE(exists("/home/user/YubGovernorApp"));
    EXPECT_FALSE(exists(std::string(manuFolder) + "YubManuGovernorApp"));
    EXPECT_EQ(root_.read(std::string(manuFolder) + "YubManuGovernorApp2"), "YubManuGovernorApp");
}

class BuildModelTypeEach : public BuildModelType, public testing::WithParamInterface<const GovernorVariant*> {
protected:
    BuildModelTypeEach() : BuildModelType(GetParam()) {}
};

// Type 4 brings the manufacturing program back only when it stepped aside.
TEST_P(BuildModelTypeEach, TypeFourMovesTheManufacturingProgramBackOnlyWhenItIsAside)
{
    {
        manu("YubManuGovernorApp");
        manu("YubManuGovernorApp2");
        Answer both = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4});
        EXPECT_EQ(both.flags, ack);
        EXPECT_EQ(both.words, (Words{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4, 0}));
        EXPECT_EQ(root_.read(std::string(manuFolder) + "YubManuGovernorApp"), "YubManuGovernorApp");
        EXPECT_EQ(root_.read(std::string(manuFolder) + "YubManuGovernorApp2"), "YubManuGovernorApp2");

        std::remove(root_.at(std::string(manuFolder) + "YubManuGovernorApp").c_str());
        Answer aside = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4});
        EXPECT_EQ(aside.words, (Words{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 4, 0}));
        EXPECT_EQ(root_.read(std::string(manuFolder) + "YubManuGovernorApp"), "YubManuGovernorApp2");
        EXPECT_FALSE(exists(std::string(manuFolder) + "YubManuGovernorApp2"));
        std::remove(root_.at(std::string(manuFolder) + "YubManuGovernorApp").c_str());
    }
}

// A removal or move that did not happen refuses the request.
TEST_F(BuildModelType, AFolderTheDaemonCannotChangeRefusesTheRequest)
{
    root_.write("/home/user/DrupGovernorApp/DrupGovernorApp", "program");
    root_.write("/home/user/YubGovernorApp/YubGovernorApp", "program");
    manu("YubManuGovernorApp");
    if (!lock("/home/user/YubGovernorApp"))
        GTEST_SKIP() << "no folder here is out of this user's reach";
    Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 3});
    EXPECT_EQ(answer.flags, nack) << answer.printed;
    EXPECT_EQ(answer.words, refused(MANDOLIN_ERROR));
    EXPECT_TRUE(exists("/home/user/YubGovernorApp/YubGovernorApp"));
    // Nothing after the failed removal was done.
    EXPECT_TRUE(exists(std::string(manuFolder) + "YubManuGovernorApp"));
}

class YubModelChange : public BuildModelType {
protected:
    YubModelChange() : BuildModelType(yub) {}
    // A unit of the model, its program present, with the id of that model.
    void unit(const char* model)
    {
        root_.write("/modelFile", model);
        MAIN_ModelFileRead();
        root_.write("/home/user/YubGovernorApp/YubGovernorApp", "program");
        root_.write("/home/user/DrupGovernorApp/DrupGovernorApp", "program");
        manu("YubManuGovernorApp");
        MAIN_HardwareIdentityFromMAC(MAIN_MirtVersionMajor() == 2 ? 6 : 2);
    }
    static Words identity()
    {
        uint32_t id[2];
        MAIN_HardwareIdentityGet(id);
        return {id[0], id[1]};
    }
    void expectMovedAside()
    {
        EXPECT_FALSE(exists("/home/user/DrupGovernorApp"));
        EXPECT_EQ(root_.read(std::string(manuFolder) + "YubManuGovernorApp2"), "YubManuGovernorApp");
    }
};

// Type 2 puts the model file aside, so that a new one is written for model 1.
TEST_F(YubModelChange, TypeTwoOnAModelTwoUnitWritesANewModelFile)
{
    unit("2");
    size_t writes = bus_.writes().size();
    Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 2});
    EXPECT_EQ(answer.flags, ack) << answer.printed;
    EXPECT_EQ(answer.words, (Words{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 2, 0}));
    EXPECT_EQ(root_.read("/var/tmp/modelFile"), "2");
    EXPECT_EQ(root_.read("/modelFile"), "1");
    EXPECT_EQ(MAIN_MirtVersionMajor(), 1u);
    EXPECT_EQ(identity(), (Words{0x20020002, 0x00AABBCC}));
    EXPECT_TRUE(contains(answer.printed, "::::::::::::::::::::::::::::::::::Ready to change model::::::::::::::::::\r\n"
                                         ":::::::::::::::::::::uiModelType 2 :::::::::::::::::::\r\n"))
        << answer.printed;
    EXPECT_TRUE(contains(answer.printed, "::::::::::::::::::::Moving the file::::::::::\r\n")) << answer.printed;
    EXPECT_TRUE(contains(answer.printed, "The model is set to MIRT1.\n")) << answer.printed;
    EXPECT_TRUE(writesSince(writes).empty());
    expectMovedAside();
}

TEST_F(YubModelChange, TypeSixOnAModelTwoUnitChangesNothingButTheFiles)
{
    unit("2");
    Words before = identity();
    size_t writes = bus_.writes().size();
    Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 6});
    EXPECT_EQ(answer.words, (Words{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 6, 0}));
    EXPECT_TRUE(contains(answer.printed, "The model is set to MIRT2.\n")) << answer.printed;
    EXPECT_FALSE(contains(answer.printed, "Moving the file")) << answer.printed;
    EXPECT_EQ(identity(), before);
    EXPECT_TRUE(writesSince(writes).empty());
    EXPECT_EQ(root_.read("/modelFile"), "2");
    expectMovedAside();
}

// Model 2 has the LED driver chip: it is set up and takes the indicator flags.
TEST_F(YubModelChange, TypeSixOnAModelOneUnitSetsUpTheLedDriver)
{
    unit("1");
    PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 8, prm_FloatToWord(3.0f));
    size_t writes = bus_.writes().size();
    Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, 6});
    EXPECT_EQ(answer.words, (Words{MANDOLIN_CUSTOM_SET_MODEL_TYPE, 6, 0}));
    EXPECT_EQ(writesSince(writes), (std::vector<Write>{{ILM_DRIVER_ADDRESS, 0x70, 0}, {ILM_DRIVER_ADDRESS, 0x50, 1}}));
    EXPECT_TRUE(contains(answer.printed, "******************************************************************\r"))
        << answer.printed;
    EXPECT_TRUE(contains(answer.printed, "The model is set to MIRT2.\n")) << answer.printed;
    EXPECT_EQ(identity(), (Words{0x20060002, 0x00AABBCC}));
    EXPECT_EQ(MAIN_MirtVersionMajor(), 2u);
    EXPECT_EQ(root_.read("/modelFile"), "2");
}

TEST_F(YubModelChange, WithoutItsProgramNothingIsRemovedOrMoved)
{
    unit("2");
    std::remove(root_.at("/home/user/YubGovernorApp/YubGovernorApp").c_str());
    for (uint32_t type : {2u, 6u}) {
        Answer answer = setModel({MANDOLIN_CUSTOM_SET_MODEL_TYPE, type});
        EXPECT_EQ(answer.flags, nack) << type;
        EXPECT_EQ(answer.words, refused(MANDOLIN_ERROR)) << type;
        EXPECT_TRUE(exists("/home/user/DrupGovernorApp/DrupGovernorApp")) << type;
        EXPECT_EQ(root_.read("/modelFile"), "2") << type;
        EXPECT_FALSE(exists("/var/tmp/modelFile")) << type;
        EXPECT_TRUE(exists(std::string(manuFolder) + "YubManuGovernorApp")) << type;
        EXPECT_EQ(MAIN_MirtVersionMajor(), 2u) << type;
    }
}

// The factory snapshot carries the build's file version.
TEST_P(BuildModelTypeEach, TheFactorySnapshotHasTheBuildsVersion)
{
    const GovernorVariant* variant = GetParam();
    {
        const std::string path = std::string(variant->homeFolder) + "/Snapshot/Snapshot0.dat";
        root_.makeFolder(std::string(variant->homeFolder) + "/Snapshot");
        Answer answer = setModel({MANDOLIN_CUSTOM_MAKE_FACTORY, 0});
        EXPECT_EQ(answer.flags, ack) << answer.printed;
        std::string bytes = root_.read(path);
        ASSERT_GE(bytes.size(), 4u) << answer.printed;
        uint32_t version = uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8
                           | uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24;
        EXPECT_EQ(version, variant->params->fileVersion);
        EXPECT_EQ(version, variant == drup ? 2u : 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BuildModelTypeEach, testing::Values(drup, yub),
                         [](const testing::TestParamInfo<const GovernorVariant*>& info) {
                             return buildName(info.param);
                         });

} // namespace
