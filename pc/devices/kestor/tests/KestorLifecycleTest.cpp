#include "devices/dante/DanteDevice.h"
#include "devices/dante/tests/DanteNoticeRecorder.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/tests/KestorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace zok::kestortest {
namespace {

using recordtest::DanteNoticeRecorder;
using Notice = node::BaseNode::Notice;

std::atomic<int> deletions{0};

// Counts its deletions, so that a test sees the object go exactly once.
class CountedKestor : public DanteDeviceSpecificsKestor
{
public:
    CountedKestor()
        : DanteDeviceSpecificsKestor(maker(), firstModel(), 0)
    {
    }
    ~CountedKestor() override { ++deletions; }
};

class KestorDisposal : public ::testing::Test
{
protected:
    void SetUp() override { deletions = 0; }

    DanteDevice owner{QStringLiteral("Amp-1"), QStringLiteral("Amp-1"), QStringLiteral("id-1")};
};

TEST_F(KestorDisposal, WhileBusyTheObjectLivesUntilTheHandshakeEndsAndGoesOnce)
{
    auto* kestor = new CountedKestor;
    kestor->setParent(&owner);
    DanteNoticeRecorder heard(*kestor);
    kestor->setBusy();

    ::testing::internal::CaptureStderr();
    kestor->destroy();
    const std::string deferred = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(deferred.find("KesSpecs: DELETE WHEN READY"), std::string::npos) << deferred;
    EXPECT_EQ(deletions, 0);
    EXPECT_TRUE(kestor->isDeletePending());
    EXPECT_EQ(kestor->parent(), nullptr);
    EXPECT_EQ(heard.count(Notice::Removed, kestor), 1);
    heard.forget();

    // A second request while the handshake still runs changes nothing.
    ::testing::internal::CaptureStderr();
    kestor->destroy();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(deletions, 0);

    ::testing::internal::CaptureStderr();
    std::thread handshake([kestor] { kestor->finishBusy(); });
    handshake.join();
    const std::string ended = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(ended.find("KesSpecs: DELETE NOW"), std::string::npos) << ended;
    EXPECT_EQ(deletions, 1);
    // Nobody heard the deletion on the worker's thread.
    EXPECT_EQ(heard.count(Notice::Removed, kestor), 1);
}

TEST_F(KestorDisposal, WhenIdleTheObjectGoesAtOnce)
{
    auto* kestor = new CountedKestor;
    kestor->setParent(&owner);
    DanteNoticeRecorder heard(owner);
    ::testing::internal::CaptureStderr();
    kestor->destroy();
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("KesSpecs: DELETE NOW"), std::string::npos) << output;
    EXPECT_EQ(output.find("WHEN READY"), std::string::npos) << output;
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(heard.count(Notice::Removed, kestor), 1);
}

TEST(KestorCopies, ACloneKeepsTheMapsAndIdentityButNotTheLinkState)
{
    DanteDeviceSpecificsKestor kestor(maker(), kestorXModelIds[2], 12);
    kestor.definitionsLoaded = true;
    kestor.sectionGroups[DanteDeviceSpecificsKestor::UserSection] = 4;
    kestor.parameterCount = 3;
    kestor.sectionSizes[DanteDeviceSpecificsKestor::UserSection] = 3;
    kestor.parameterListIds = {1, 2, 3};
    kestor.targetValues[4][1] = Param(uint32_t(7), 5u, 0u, 10u);
    kestor.deviceValues[4][1] = Param(uint32_t(6), 5u, 0u, 10u);
    kestor.syncExcluded[4][2] = Param(true, false, false, true);
    kestor.handshakeDone = true;
    kestor.linkLocal = true;
    kestor.deviceMaxMessageWords = 300;
    kestor.setBusy();
    kestor.privateState()->expectedSourceDevice = QStringLiteral("Console");
    kestor.privateState()->expectedSourceChannel = 3;

    std::unique_ptr<DanteDeviceSpecifics, void (*)(DanteDeviceSpecifics*)> made(
        kestor.clone(), [](DanteDeviceSpecifics* s) { s->destroy(); });
    auto& copy = dynamic_cast<DanteDeviceSpecificsKestor&>(*made);
    EXPECT_EQ(copy.modelId(), kestorModelIds[2]);
    EXPECT_TRUE(copy.variantModel);
    EXPECT_TRUE(copy.definitionsLoaded);
    EXPECT_EQ(copy.sectionGroups, kestor.sectionGroups);
    EXPECT_EQ(copy.sectionSizes, kestor.sectionSizes);
    EXPECT_EQ(copy.parameterCount, 3);
    EXPECT_EQ(copy.parameterListIds, kestor.parameterListIds);
    EXPECT_EQ(copy.targetValues[4][1].toInt(), 7);
    EXPECT_EQ(copy.deviceValues[4][1].toInt(), 6);
    EXPECT_TRUE(copy.syncExcluded[4].contains(2));
    EXPECT_EQ(copy.privateState()->expectedSourceDevice, QStringLiteral("Console"));
    EXPECT_EQ(copy.privateState()->expectedSourceChannel, 3);
    EXPECT_EQ(copy.privateState()->arrayAngle, 12);
    EXPECT_FALSE(copy.handshakeDone);
    EXPECT_FALSE(copy.linkLocal);
    EXPECT_EQ(copy.deviceMaxMessageWords, 1);
    EXPECT_FALSE(copy.isBusy());
    EXPECT_FALSE(copy.isDeletePending());
    kestor.finishBusy();
}

TEST(KestorCopies, CopyingFromItselfChangesNothing)
{
    DanteDeviceSpecificsKestor kestor(maker(), firstModel(), 0);
    kestor.targetValues[4][1] = Param(uint32_t(7), 5u, 0u, 10u);
    kestor.parameterListIds = {1};
    kestor.copyFrom(kestor);
    EXPECT_EQ(kestor.targetValues[4][1].toInt(), 7);
    EXPECT_EQ(kestor.parameterListIds, std::vector<int>{1});
    EXPECT_EQ(kestor.modelId(), firstModel());
}

} // namespace
} // namespace zok::kestortest
