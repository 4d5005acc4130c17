#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaChecksum.h"
#include "devices/quembra/vospa/VospaDeviceInitInfo.h"
#include "devices/quembra/vospa/VospaDiscoveryInfo.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"
#include "devices/quembra/vospa/VospaNames.h"
#include "devices/quembra/vospa/VospaScramble.h"
#include "devices/quembra/vospa/VospaScrambleTable.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "devices/quembra/vospa/VospaUriPath.h"

#include <QMetaType>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

#include "HexBytes.h"

namespace zok {
namespace {

using vospa_test::hex;

QByteArray checksumOption(quint32 crc)
{
    QByteArray bytes = hex("44");
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(crc >> shift));
    return bytes;
}

TEST(VospaIdentifiersTest, ReadsAndWritesDeviceIds)
{
    const vospa::UID uid = vospa::uidFromHex("00:11:22:33:44:55:66:77:88:99:aa:BB");
    EXPECT_EQ(QByteArray(uid), hex("00112233445566778899aabb"));
    EXPECT_EQ(COAPMessage::hexString(uid, ':'), "00:11:22:33:44:55:66:77:88:99:aa:bb");
    EXPECT_FALSE(vospa::isNullUid(uid));
    // Text after the twelfth pair that does not start another pair is ignored.
    EXPECT_EQ(QByteArray(vospa::uidFromHex("00:11:22:33:44:55:66:77:88:99:aa:bb tail")), QByteArray(uid));

    const char* refused[] = {
        "00112233445566778899aabb",
        "00:11:22:33:44:55:66:77:88:99:aa",
        "00:11:22:33:44:55:66:77:88:99:aa:bb:cc",
        "00:11:22:33:44:55:66:77:88:99:aa:b",
        "00:11:22:33:44:55:66:77:88:99:aa:bg",
        "",
    };
    for (const char* text : refused) {
        const vospa::UID refusedUid = vospa::uidFromHex(QString::fromLatin1(text));
        EXPECT_TRUE(vospa::isNullUid(refusedUid)) << text;
        EXPECT_EQ(refusedUid.size(), vospa::uidLength) << text;
    }
    EXPECT_TRUE(vospa::isNullUid(QByteArray()));
    EXPECT_EQ(vospa::uidDecimalText(hex("010000000200000003000000")), "3-2-1");
    EXPECT_EQ(vospa::uidDecimalText(hex("ffffffff0000000000000001")), "16777216-0-4294967295");

    vospa::registerMetaTypes();
    EXPECT_NE(QMetaType::type("vospa::UID"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("vospa::UriPath"), QMetaType::UnknownType);
    EXPECT_EQ(QMetaType::type("COAPMessage"), QMetaType::type("QByteArray"));
}

TEST(VospaIdentifiersTest, PathsSkipEmptySegments)
{
    COAPMessage message(COAPMessage::Confirmable, COAPMessage::codeGet);
    vospa::UriPath("/status//ampli/").appendTo(message);
    ASSERT_EQ(message.options.size(), 2u);
    EXPECT_EQ(message.options[0].value, "status");
    EXPECT_EQ(message.options[1].value, "ampli");
    EXPECT_EQ(message.options[1].number, COAPOption::UriPath);

    QString text;
    QDebug(&text).nospace() << vospa::UriPath("status/ampli/base");
    EXPECT_EQ(text, "UriPath(status/ampli/base)");
}

TEST(VospaIdentifiersTest, NamesMakersModelsAndTypes)
{
    EXPECT_EQ(vospa::modelName(0x80, 61), "KVQ7126");
    EXPECT_EQ(vospa::modelName(0x40, 61), "VT 9000");
    EXPECT_EQ(vospa::modelName(0x80, 62), "?[62]");
    EXPECT_EQ(vospa::modelName(0x20, 61), "?[61]");
    EXPECT_EQ(vospa::deviceTypeName(1), "Amplifier");
    EXPECT_EQ(vospa::deviceTypeName(2), "?[2]");
    EXPECT_EQ(vospa::makerIdFromByte(0x80), 0x80);
    EXPECT_EQ(vospa::makerIdFromByte(0x40), 0x40);
    EXPECT_EQ(vospa::makerIdFromByte(0x41), 0);
    EXPECT_EQ(vospa::modelIdFromByte(61), 61);
    EXPECT_EQ(vospa::modelIdFromByte(60), 0);
    EXPECT_TRUE(vospa::isAmplifierType(1));
    EXPECT_FALSE(vospa::isAmplifierType(0));
}

TEST(VospaIdentifiersTest, ChecksumIsTheRawRegister)
{
    EXPECT_EQ(vospa::crc32Raw(vospa::crcStart, QByteArray("123456789")), 0x340BC6D9u);
    EXPECT_EQ(vospa::crc32Raw(vospa::crcStart, QByteArray()), 0xFFFFFFFFu);
    // Split anywhere, the register carries over.
    const QByteArray whole("123456789");
    EXPECT_EQ(vospa::crc32Raw(vospa::crc32Raw(vospa::crcStart, whole.left(4)), whole.mid(4)), 0x340BC6D9u);
}

TEST(VospaIdentifiersTest, ExtractsOnlyTrustedPayloads)
{
    const QByteArray body("payload");
    const quint32 crc = vospa::crc32Raw(vospa::crcStart, body);
    const QByteArray header = hex("60450001");
    struct Case
    {
        const char* what;
        QByteArray message;
        vospa::PayloadCheck checked;
        vospa::PayloadCheck unchecked;
        QByteArray payload;
    };
    const Case cases[] = {
        {"matching checksum", header + checksumOption(crc) + hex("ff") + body, vospa::payloadChecked,
            vospa::payloadUnchecked, body},
        {"wrong checksum", header + checksumOption(crc ^ 1) + hex("ff") + body, vospa::payloadRejected,
            vospa::payloadUnchecked, body},
        {"option 4 of length 2", header + hex("420102ff") + body, vospa::payloadRejected, vospa::payloadUnchecked,
            body},
        {"second option 4", header + checksumOption(crc) + checksumOption(crc).replace(0, 1, "\x04") + hex("ff") + body,
            vospa::payloadRejected, vospa::payloadUnchecked, body},
        {"no option 4", header + hex("b161ff") + body, vospa::payloadUnchecked, vospa::payloadUnchecked, body},
        {"token skipped", hex("62450001aabb") + checksumOption(crc) + hex("ff") + body, vospa::payloadChecked,
            vospa::payloadUnchecked, body},
        {"checksum cut short", header + hex("440102"), vospa::payloadRejected, vospa::payloadUnchecked, {}},
        {"delta nibble 15", header + hex("f1ff") + body, vospa::payloadRejected, vospa::payloadRejected, {}},
        {"extension past the end", header + hex("d0"), vospa::payloadRejected, vospa::payloadRejected, {}},
        {"value past the end", header + hex("b8") + "abc", vospa::payloadUnchecked, vospa::payloadUnchecked, {}},
        {"no marker", header + checksumOption(crc), vospa::payloadRejected, vospa::payloadUnchecked, {}},
    };
    for (const Case& c : cases) {
        QByteArray payload = "stale";
        EXPECT_EQ(vospa::extractCheckedPayload(c.message, payload, true), c.checked) << c.what;
        EXPECT_EQ(payload, c.payload) << c.what;
        EXPECT_EQ(vospa::extractCheckedPayload(c.message, payload, false), c.unchecked) << c.what;
    }
}

TEST(VospaIdentifiersTest, ScramblingTwiceRestoresTheDatagram)
{
    EXPECT_TRUE(std::any_of(vospa::scrambleTable.begin(), vospa::scrambleTable.end(), [](uint8_t b) { return b != 0; }));
    QRandomGenerator random(149);
    for (int size : {0, 1, 63, 64, 65, 200}) {
        QByteArray datagram(size, '\0');
        for (char& byte : datagram)
            byte = char(random.bounded(256));
        const QByteArray scrambled = vospa::scrambledCopy(datagram);
        if (size > 0) {
            EXPECT_NE(scrambled, datagram);
        }
        QByteArray back = scrambled;
        vospa::scrambleBytes(back);
        EXPECT_EQ(back, datagram);
    }
    // The index starts at 0 in every datagram and wraps after 64 bytes.
    const QByteArray zeros = vospa::scrambledCopy(QByteArray(65, '\0'));
    EXPECT_EQ(quint8(zeros[0]), vospa::scrambleTable[0]);
    EXPECT_EQ(quint8(zeros[64]), vospa::scrambleTable[0]);
}

TEST(VospaIdentifiersTest, DecodesDiscoveryRecords)
{
    const VospaDiscoveryInfo fresh;
    EXPECT_EQ(fresh.makerId, 0x40);
    EXPECT_EQ(fresh.modelId, 61);
    EXPECT_TRUE(vospa::isNullUid(fresh.uid));

    const VospaDiscoveryInfo shortRecord = VospaDiscoveryInfo::parse(hex("80013d00"));
    EXPECT_EQ(shortRecord.makerId, 0x80);
    EXPECT_EQ(shortRecord.deviceType, 1);
    EXPECT_EQ(shortRecord.modelId, 61);
    EXPECT_TRUE(vospa::isNullUid(shortRecord.uid));
    EXPECT_EQ(shortRecord.uid.size(), vospa::uidLength);
    EXPECT_EQ(shortRecord.apiLevel, 0);
    EXPECT_EQ(shortRecord.auxByte1, 0);
    EXPECT_EQ(shortRecord.auxByte2, 0);
    EXPECT_TRUE(shortRecord.nameText().isEmpty());
    EXPECT_EQ(shortRecord.trailerByte, 0);

    QByteArray full = hex("4001") + hex("3d01") + hex("0102030405060708090a0b0c") + hex("050607");
    QByteArray name("Amp \xe9", 5);
    full += name + QByteArray(40 - name.size(), '\0') + hex("2a") + "beyond";
    const VospaDiscoveryInfo record = VospaDiscoveryInfo::parse(full);
    EXPECT_EQ(record.modelId, 0x013d);
    EXPECT_EQ(QByteArray(record.uid), hex("0102030405060708090a0b0c"));
    EXPECT_EQ(record.apiLevel, 5);
    EXPECT_EQ(record.auxByte1, 6);
    EXPECT_EQ(record.auxByte2, 7);
    EXPECT_EQ(record.nameText(), QString::fromLatin1(name));
    EXPECT_EQ(record.trailerByte, 0x2a);
}

TEST(VospaIdentifiersTest, WritesTheSetupFile)
{
    DeviceInitInfo info;
    info.makerId = 0x80;
    info.deviceType = 1;
    info.name = "Left";
    info.id = "A1";
    info.macHigh = 0x001d;
    info.macLow = 0xc10a0b0c;
    info.ipAddress = 0xc0a80164;
    info.netmask = 0xffffff00;
    info.gateway = 0xc0a80101;
    info.danteMacHigh = 0x0001;
    info.danteMacLow = 0x02030405;
    EXPECT_TRUE(info.isComplete());
    const QByteArray body = "[header]\n"
                            "company = ZOK\n"
                            "device = Amplifier\n"
                            "series = \n"
                            "name = Left\n"
                            "ID = A1\n"
                            "[network]\n"
                            "MAC = 00:1d:c1:0a:0b:0c\n"
                            "ip_addr = 192.168.1.100\n"
                            "netmask = 255.255.255.0\n"
                            "gateway = 192.168.1.1\n"
                            "dante_MAC = 00:01:02:03:04:05\n";
    EXPECT_EQ(info.toSetupFile(), hex("0202") + "setup.ini" + hex("0203") + hex("0202") + body + hex("0203"));

    info.makerId = 0x40;
    EXPECT_TRUE(info.toSetupFile().contains("company = KPX\n"));
    info.makerId = 7;
    EXPECT_TRUE(info.toSetupFile().contains("company = ?[7]\n"));

    const auto incomplete = [&](auto change) {
        DeviceInitInfo copy = info;
        change(copy);
        return !copy.isComplete();
    };
    EXPECT_TRUE(incomplete([](DeviceInitInfo& i) { i.name.clear(); }));
    EXPECT_TRUE(incomplete([](DeviceInitInfo& i) { i.id.clear(); }));
    EXPECT_TRUE(incomplete([](DeviceInitInfo& i) { i.macLow = i.macHigh = 0; }));
    EXPECT_TRUE(incomplete([](DeviceInitInfo& i) { i.ipAddress = 0; }));
    EXPECT_TRUE(incomplete([](DeviceInitInfo& i) { i.netmask = 0; }));
    EXPECT_TRUE(incomplete([](DeviceInitInfo& i) { i.gateway = 0; }));
    EXPECT_FALSE(incomplete([](DeviceInitInfo& i) { i.danteMacLow = i.danteMacHigh = 0; }));
}

} // namespace
} // namespace zok
