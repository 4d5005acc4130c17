#include "devices/kestor/tests/KestorLinkSupport.h"
#include "definitions/tests/PackageFixture.h"
#include "network/services/NetworkLogWindow.h"

#include <QBuffer>
#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;
namespace wire = sim::kestorwire;

const QByteArray fileData = QByteArrayLiteral("0123456789");

// A component file's head: the file id in the first word and the size of
// what follows in the fourth, both stored least significant byte first.
Kestor::FileDescriptor descriptor(quint32 size)
{
    Kestor::FileDescriptor head{};
    for (int i = 0; i < 4; ++i) {
        head[std::size_t(i)] = quint8(0x11223344u >> (8 * i));
        head[std::size_t(12 + i)] = quint8(size >> (8 * i));
    }
    head[63] = 0xEE;
    return head;
}

class KestorMaintenance : public KestorLink
{
protected:
    bool post(SimKestorDevice& peer)
    {
        QByteArray data = fileData;
        QBuffer buffer(&data);
        return converse(peer, [&](DanteThreadItem* worker) {
                   return int(kestor->postFile(&buffer, descriptor(quint32(fileData.size())), worker));
               }) == 1;
    }

    QStringList logLines()
    {
        QStringList lines;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            lines << line.text;
        return lines;
    }

    std::vector<uint8_t> idsSent() const
    {
        std::vector<uint8_t> ids;
        for (const Timed& timed : wire)
            ids.push_back(timed.message.id);
        return ids;
    }

    void SetUp() override
    {
        KestorLink::SetUp();
        internal.emplace(true);
    }

    void TearDown() override
    {
        internal.reset();
        KestorLink::TearDown();
    }

    std::optional<zok::testing::InternalMode> internal;
    NetworkLogWindow window;
};

// Words are made of the bytes as stored, the first the least significant,
// and travel big-endian: each four bytes arrive reversed.
TEST_F(KestorMaintenance, AFileTravelsInBlocksOfTheSizeTheDeviceOpenedItWith)
{
    SimKestorDevice::Script script;
    script.fileOpenWord = 4;
    SimKestorDevice peer(script);
    EXPECT_TRUE(post(peer));
    EXPECT_EQ(idsSent(), (std::vector<uint8_t>{wire::FileOpen, wire::PostFile, wire::PostFile, wire::PostFile,
                                               wire::FileClose}));
    const std::vector<uint32_t>& open = wire[0].message.payload;
    ASSERT_EQ(open.size(), 16u);
    EXPECT_EQ(open[0], 0x11223344u);
    EXPECT_EQ(open[3], 10u);
    EXPECT_EQ(open[15], 0xEE000000u);
    EXPECT_EQ(wire[1].message.payload, (std::vector<uint32_t>{0x11223344u, 10, 0, 4, 0x33323130u}));
    EXPECT_EQ(wire[3].message.payload, (std::vector<uint32_t>{0x11223344u, 10, 8, 2, 0x00003938u}));
    EXPECT_EQ(wire[4].message.payload, std::vector<uint32_t>{0x11223344u});
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(peer.postedFile().data()), int(peer.postedFile().size())),
              fileData);
    EXPECT_EQ(logLines(), QStringList({"Kestor-1 : Kestor-1: FILE_POST: Got reply with result=0",
                                       "Kestor-1 : Kestor-1: FILE_POST: Got reply with result=0",
                                       "Kestor-1 : Kestor-1: FILE_POST: Got reply with result=0"}));
}

TEST_F(KestorMaintenance, ABlockTooLargeStillClosesTheFile)
{
    SimKestorDevice::Script script;
    script.fileOpenWord = 8097;
    SimKestorDevice peer(script);
    EXPECT_FALSE(post(peer));
    EXPECT_EQ(idsSent(), (std::vector<uint8_t>{wire::FileOpen, wire::FileClose}));
    EXPECT_EQ(logLines(), QStringList{"Kestor-1 : Kestor-1: FILE_POST: Internal error. Block size > 8096."});
}

TEST_F(KestorMaintenance, ARefusedOpenIsExplainedAndNothingIsPosted)
{
    const struct
    {
        bool negative;
        uint32_t word;
        const char* text;
    } cases[] = {
        {false, 0, "Open file failed: invalid block size"},
        {true, 1, "Open file failed: Region error. Cannot upgrade same firmware type that is currently running."},
        {true, 2, "Open file failed: Extended type error. Corrupt firmware file, or wrong file (CPU) for device."},
        {true, 3, "Open file failed: CPU mismatch error. Cannot upgrade to firmware designed for another CPU type."},
        {true, 9, "Open file failed: Wrong or unsupported firmware file for device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SimKestorDevice::Script script;
        script.fileOpenNegative = c.negative;
        script.fileOpenError = c.word;
        script.fileOpenWord = c.word;
        SimKestorDevice peer(script);
        wire.clear();
        EXPECT_FALSE(post(peer));
        EXPECT_EQ(idsSent(), std::vector<uint8_t>{wire::FileOpen});
        EXPECT_EQ(logLines(), QStringList({QStringLiteral("Kestor-1 : ") + c.text,
                                           "Kestor-1 : Kestor-1: FILE_POST: Open file failed: invalid block size"}));
    }
    SimKestorDevice::Script silent;
    silent.answersFileOpen = false;
    SimKestorDevice peer(silent);
    EXPECT_FALSE(post(peer));
    EXPECT_EQ(logLines(), QStringList{"Kestor-1 : Kestor-1: FILE_POST: Open file failed: No Response"});
}

// The waits of a reboot are counted, not slept: a device on a link-local
// address takes longer to come back.
TEST_F(KestorMaintenance, ARebootWaitsLongerForADeviceOnALinkLocalAddress)
{
    for (bool linkLocal : {true, false}) {
        int waited = 0;
        kestor->privateState()->sleep = [&waited](int milliseconds) { waited += milliseconds; };
        kestor->linkLocal = linkLocal;
        kestor->handshakeDone = false;
        EXPECT_FALSE(kestor->rebootInto(nullptr, 2));
        // Once before the reboot, once after it.
        EXPECT_EQ(waited, 2 * (linkLocal ? 120000 : 20000));
        const std::vector<WireMessage> reboot = sent();
        ASSERT_EQ(reboot.size(), 1u);
        EXPECT_EQ(reboot[0].id, wire::Reboot);
        EXPECT_EQ(reboot[0].payload, std::vector<uint32_t>{2});
    }
}

TEST_F(KestorMaintenance, AConnectedDeviceRunningTheImageNeedsNoReboot)
{
    kestor->privateState()->sleep = [](int) {};
    kestor->handshakeDone = true;
    SimKestorDevice::Script script;
    script.software = {{2, 0x0300}};
    SimKestorDevice peer(script);
    EXPECT_EQ(converse(peer, [this](DanteThreadItem* worker) { return int(kestor->rebootInto(worker, 2)); }), 1);
    EXPECT_EQ(idsSent(), std::vector<uint8_t>{wire::GetSoftwareInfo});
    wire.clear();
    EXPECT_EQ(converse(peer, [this](DanteThreadItem* worker) {
                  return int(kestor->beginUpdate(worker) && kestor->endUpdate(worker) && kestor->reboot(worker, 1));
              }),
              1);
    ASSERT_EQ(wire.size(), 3u);
    EXPECT_EQ(wire[0].message.payload, std::vector<uint32_t>{8});
    EXPECT_EQ(wire[1].message.payload, std::vector<uint32_t>{9});
    EXPECT_EQ(wire[2].message.payload, std::vector<uint32_t>{1});
}

} // namespace
} // namespace zok::kestortest
