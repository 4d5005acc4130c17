/*
 * Checks how three status records, for interfaces, versions and manufacturer versions, are turned
 * into message bodies and back. Helpers fill a record with telling values, a writer puts it into a
 * byte buffer and returns the size used, and a reader rebuilds a record from it. Some checks look
 * at fixed offsets in the bytes, since a round trip alone would miss a mistake made alike by
 * writer and reader. The others cover the refusals: a writer returns 0, and a reader returns false
 * and leaves the record zeroed.
 */
#include "platform/dante/DanteDeviceStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The two ports differ in flags, link speed, MAC and IPv4 address, so a port written or read at
// the wrong place shows up. Netmask, DNS server and gateway are the same for both.
dante_status_interfaces twoPorts()
{
    dante_status_interfaces status{};
    // The two bytes differ, so a swapped byte order would change the value.
    status.flags = 0x0102;
    status.mode = 3;
    status.count = 2;
    for (int i = 0; i < 2; ++i) {
        dante_status_port& port = status.ports[i];
        port.flags = static_cast<uint16_t>(0x8001 + i);
        // Gives 1000 for the first port and 100 for the second.
        port.linkSpeed = 1000 - 900 * i;
        const uint8_t mac[6] = {0x00, 0x1d, 0xc1, 0x0a, 0x0b, static_cast<uint8_t>(0x0c + i)};
        std::memcpy(port.mac, mac, 6);
        const uint8_t ip[4] = {10, 1, 2, static_cast<uint8_t>(3 + i)};
        std::memcpy(port.ipv4, ip, 4);
        const uint8_t mask[4] = {255, 255, 0, 0};
        std::memcpy(port.netmask, mask, 4);
        const uint8_t dns[4] = {10, 1, 0, 53};
        std::memcpy(port.dnsServer, dns, 4);
        const uint8_t gateway[4] = {10, 1, 0, 1};
        std::memcpy(port.gateway, gateway, 4);
    }
    return status;
}

// The numeric fields have different values, so two of them being mixed up doesn't go unnoticed.
dante_status_versions someVersions()
{
    dante_status_versions status{};
    std::memcpy(status.modelId, "LOSK\0\0\0\0", 8);
    std::strcpy(status.model, "Brooklyn 3");
    status.softwareVersion = 0x04020100;
    status.softwareBuild = 7;
    status.firmwareVersion = 0x01020300;
    // The top bit is set to show that all 32 bits survive the trip.
    status.firmwareBuild = 0x80000001;
    status.capabilities = 0x9043;
    status.apiVersion = 5;
    status.bootLoaderVersion = 6;
    status.upgradeVersion = 8;
    status.preferredLinkSpeed = 1000;
    return status;
}

// As in someVersions, the builds and the upgrade version are different numbers, here 11, 12 and
// 13, so a mix-up shows.
dante_status_manf_versions someManfVersions()
{
    dante_status_manf_versions status{};
    std::memcpy(status.manufacturerId, "ZOK\0\0\0\0\0", 8);
    std::strcpy(status.manufacturer, "ZOK");
    std::memcpy(status.modelId, "LOSK\0\0\0\0", 8);
    std::strcpy(status.model, "LOSK");
    std::strcpy(status.serialId, "SN-0042");
    status.softwareVersion = 0x01000200;
    status.softwareBuild = 11;
    status.firmwareVersion = 0x01001000;
    status.firmwareBuild = 12;
    status.capabilities = 0x1000;
    status.upgradeVersion = 13;
    return status;
}

// Reads four bytes as a big-endian number: 07 26 00 11 becomes 0x07260011. The first byte is
// widened before the shift, because as an int a value of 0x80 or more would overflow when moved up
// by 24. at + 3 must lie inside the body, as nothing checks it.
uint32_t word(const std::vector<uint8_t>& body, size_t at)
{
    return static_cast<uint32_t>(body[at]) << 24 | body[at + 1] << 16 | body[at + 2] << 8 | body[at + 3];
}

} // namespace

TEST(DanteDeviceStatusTest, InterfacesRoundTripAndSitAtTheirOffsets)
{
    const dante_status_interfaces written = twoPorts();
    // Filled with 0xAA so that the zero word expected at offset 4 must have been written and isn't
    // just an untouched buffer.
    std::vector<uint8_t> body(256, 0xAA);
    const uint16_t size = dante_status_interfaces_write(body.data(), body.size(), &written);
    // 16 bytes come before the ports and each port takes 28, so two ports make 72.
    ASSERT_EQ(size, 16 + 2 * 28);
    EXPECT_EQ(word(body, 0), 0x07260011u);
    EXPECT_EQ(word(body, 4), 0u);
    EXPECT_EQ(dante_status_type(body.data(), size), DANTE_STATUS_INTERFACE);
    // The port count sits in bytes 12 and 13, high byte first.
    EXPECT_EQ(body[12] << 8 | body[13], 2);
    // The first port starts at 16. Its MAC address follows two bytes of flags, its link speed is
    // at 8 and its IPv4 address at 12 within the port.
    EXPECT_EQ(0, std::memcmp(&body[16 + 2], written.ports[0].mac, 6));
    EXPECT_EQ(word(body, 16 + 8), 1000u);
    EXPECT_EQ(body[16 + 12], 10);

    dante_status_interfaces read{};
    // Is given the size the writer returned, not the size of the buffer, so the read has to manage
    // with exactly the bytes written.
    ASSERT_TRUE(dante_status_interfaces_read(body.data(), size, &read));
    EXPECT_EQ(read.flags, written.flags);
    EXPECT_EQ(read.mode, written.mode);
    ASSERT_EQ(read.count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read.ports[i].flags, written.ports[i].flags);
        EXPECT_EQ(read.ports[i].linkSpeed, written.ports[i].linkSpeed);
        EXPECT_EQ(0, std::memcmp(read.ports[i].mac, written.ports[i].mac, 6));
        EXPECT_EQ(0, std::memcmp(read.ports[i].ipv4, written.ports[i].ipv4, 4));
        EXPECT_EQ(0, std::memcmp(read.ports[i].netmask, written.ports[i].netmask, 4));
        EXPECT_EQ(0, std::memcmp(read.ports[i].dnsServer, written.ports[i].dnsServer, 4));
        EXPECT_EQ(0, std::memcmp(read.ports[i].gateway, written.ports[i].gateway, 4));
    }
}

TEST(DanteDeviceStatusTest, VersionsRoundTripWithBigEndianWords)
{
    const dante_status_versions written = someVersions();
    std::vector<uint8_t> body(256);
    const uint16_t size = dante_status_versions_write(body.data(), body.size(), &written);
    ASSERT_EQ(size, 84);
    EXPECT_EQ(word(body, 0), 0x07260060u);
    EXPECT_EQ(0, std::memcmp(&body[8], "LOSK", 4));
    // Offsets 56 and 64 hold the firmware version and the capabilities. They lie behind the text
    // fields, so a wrong text length would move them.
    EXPECT_EQ(word(body, 56), 0x01020300u);
    EXPECT_EQ(word(body, 64), 0x9043u);

    dante_status_versions read{};
    ASSERT_TRUE(dante_status_versions_read(body.data(), size, &read));
    EXPECT_EQ(0, std::memcmp(read.modelId, written.modelId, 8));
    EXPECT_STREQ(read.model, "Brooklyn 3");
    EXPECT_EQ(read.softwareVersion, written.softwareVersion);
    EXPECT_EQ(read.softwareBuild, written.softwareBuild);
    EXPECT_EQ(read.firmwareVersion, written.firmwareVersion);
    EXPECT_EQ(read.firmwareBuild, written.firmwareBuild);
    EXPECT_EQ(read.capabilities, written.capabilities);
    EXPECT_EQ(read.apiVersion, written.apiVersion);
    EXPECT_EQ(read.bootLoaderVersion, written.bootLoaderVersion);
    EXPECT_EQ(read.upgradeVersion, written.upgradeVersion);
    EXPECT_EQ(read.preferredLinkSpeed, written.preferredLinkSpeed);
}

TEST(DanteDeviceStatusTest, ManufacturerVersionsRoundTrip)
{
    const dante_status_manf_versions written = someManfVersions();
    std::vector<uint8_t> body(256);
    const uint16_t size = dante_status_manf_versions_write(body.data(), body.size(), &written);
    ASSERT_EQ(size, 144);
    EXPECT_EQ(word(body, 0), 0x072600C0u);
    // The capabilities are near the end of the 144 bytes, behind all the texts, so this one word
    // also confirms the lengths of the fields before it.
    EXPECT_EQ(word(body, 136), 0x1000u);

    dante_status_manf_versions read{};
    ASSERT_TRUE(dante_status_manf_versions_read(body.data(), size, &read));
    // Four bytes, to include the zero after the three letters; the model id below is compared over
    // five for the same reason.
    EXPECT_EQ(0, std::memcmp(read.manufacturerId, "ZOK", 4));
    EXPECT_STREQ(read.manufacturer, "ZOK");
    EXPECT_EQ(0, std::memcmp(read.modelId, "LOSK", 5));
    EXPECT_STREQ(read.model, "LOSK");
    EXPECT_STREQ(read.serialId, "SN-0042");
    EXPECT_EQ(read.softwareVersion, written.softwareVersion);
    EXPECT_EQ(read.softwareBuild, written.softwareBuild);
    EXPECT_EQ(read.firmwareVersion, written.firmwareVersion);
    EXPECT_EQ(read.firmwareBuild, written.firmwareBuild);
    EXPECT_EQ(read.capabilities, written.capabilities);
    EXPECT_EQ(read.upgradeVersion, written.upgradeVersion);
}

TEST(DanteDeviceStatusTest, TextsFillingTheirFieldStillEndInside)
{
    dante_status_manf_versions written = someManfVersions();
    // Leaves no terminating zero in the record, so the writer can't rely on finding one.
    std::memset(written.manufacturer, 'M', sizeof written.manufacturer);
    std::vector<uint8_t> body(256);
    const uint16_t size = dante_status_manf_versions_write(body.data(), body.size(), &written);
    ASSERT_GT(size, 0);
    // The manufacturer text takes 32 bytes from offset 16; its last byte must be zero although the
    // record had a letter there.
    EXPECT_EQ(body[16 + 31], 0);
    // Now the body itself has no zero in the field, so the reader has to end the text on its own
    // and keeps 31 of the 32 letters.
    std::memset(&body[16], 'N', 32);
    dante_status_manf_versions read{};
    ASSERT_TRUE(dante_status_manf_versions_read(body.data(), size, &read));
    EXPECT_EQ(std::strlen(read.manufacturer), 31u);
}

TEST(DanteDeviceStatusTest, WritesRefuseTooLittleRoomAndTooManyPorts)
{
    std::vector<uint8_t> body(256);
    dante_status_interfaces interfaces = twoPorts();
    const dante_status_versions versions = someVersions();
    const dante_status_manf_versions manf = someManfVersions();
    // Each size is one byte less than the record needs: 71 of 72, 83 of 84 and 143 of 144. Nothing
    // is cut to fit; the writer returns 0.
    EXPECT_EQ(dante_status_interfaces_write(body.data(), 16 + 2 * 28 - 1, &interfaces), 0);
    EXPECT_EQ(dante_status_versions_write(body.data(), 83, &versions), 0);
    EXPECT_EQ(dante_status_manf_versions_write(body.data(), 143, &manf), 0);
    interfaces.count = DANTE_STATUS_PORTS_MAX + 1;
    EXPECT_EQ(dante_status_interfaces_write(body.data(), body.size(), &interfaces), 0);
    // No ports is a valid record and gives just the 16 bytes that come before them.
    interfaces.count = 0;
    EXPECT_EQ(dante_status_interfaces_write(body.data(), body.size(), &interfaces), 16);
}

TEST(DanteDeviceStatusTest, ReadsRefuseShortBodiesAndOtherTypesLeavingTheRecordZeroed)
{
    std::vector<uint8_t> interfacesBody(256), versionsBody(256), manfBody(256);
    const dante_status_interfaces interfaces = twoPorts();
    const dante_status_versions versions = someVersions();
    const dante_status_manf_versions manf = someManfVersions();
    const uint16_t interfacesSize = dante_status_interfaces_write(interfacesBody.data(), 256, &interfaces);
    const uint16_t versionsSize = dante_status_versions_write(versionsBody.data(), 256, &versions);
    const uint16_t manfSize = dante_status_manf_versions_write(manfBody.data(), 256, &manf);

    const dante_status_interfaces zeroInterfaces{};
    const dante_status_versions zeroVersions{};
    const dante_status_manf_versions zeroManf{};
    // Up to 15 the part before the ports is incomplete. At 16 it is whole but promises two ports
    // that aren't there, 43 is one byte short of the first port's end at 44, and the last size is
    // one short of everything.
    for (const uint16_t size : {0, 4, 8, 15, 16, 43, static_cast<int>(interfacesSize) - 1}) {
        // Starts as a filled copy, so the comparison with zeros proves that the refusing reader
        // cleared it.
        dante_status_interfaces read = interfaces;
        EXPECT_FALSE(dante_status_interfaces_read(interfacesBody.data(), size, &read)) << size;
        EXPECT_EQ(0, std::memcmp(&read, &zeroInterfaces, sizeof read)) << size;
    }
    for (const uint16_t size : {0, 8, 83}) {
        dante_status_versions read = versions;
        EXPECT_FALSE(dante_status_versions_read(versionsBody.data(), size, &read)) << size;
        EXPECT_EQ(0, std::memcmp(&read, &zeroVersions, sizeof read)) << size;
        dante_status_manf_versions readManf = manf;
        // The added 60 turns the last size, 83, into 143, one byte short of this longer body.
        EXPECT_FALSE(dante_status_manf_versions_read(manfBody.data(), size + 60, &readManf)) << size;
        EXPECT_EQ(0, std::memcmp(&readManf, &zeroManf, sizeof readManf)) << size;
    }

    dante_status_versions wrongType{};
    // With 144 bytes the body is longer than the 84 a versions record needs, so it is the type
    // that gets it refused.
    EXPECT_FALSE(dante_status_versions_read(manfBody.data(), manfSize, &wrongType));
    dante_status_manf_versions wrongManf{};
    EXPECT_FALSE(dante_status_manf_versions_read(versionsBody.data(), versionsSize, &wrongManf));
    dante_status_interfaces wrongInterfaces{};
    EXPECT_FALSE(dante_status_interfaces_read(versionsBody.data(), versionsSize, &wrongInterfaces));

    // A port count beyond what the record holds is a broken body, not a
    // reason to read past the ports.
    interfacesBody[13] = DANTE_STATUS_PORTS_MAX + 1;
    dante_status_interfaces tooMany{};
    EXPECT_FALSE(dante_status_interfaces_read(interfacesBody.data(), 256, &tooMany));
    EXPECT_FALSE(dante_status_interfaces_read(nullptr, 256, &tooMany));
}

TEST(DanteDeviceStatusTest, OpcodeAndTypeNeedTheirHeader)
{
    // Bytes 2 and 3 hold the number, here 97. The opcode can be read from the first four bytes,
    // while the status type wants all eight; with less, or with no body, the result is 0.
    const uint8_t request[8] = {0x07, 0x26, 0x00, 97, 0x00, 0x0F, 0x42, 0x40};
    EXPECT_EQ(dante_control_opcode(request, 8), DANTE_QUERY_VERSIONS);
    EXPECT_EQ(dante_control_opcode(request, 4), DANTE_QUERY_VERSIONS);
    EXPECT_EQ(dante_control_opcode(request, 3), 0);
    EXPECT_EQ(dante_control_opcode(nullptr, 8), 0);
    EXPECT_EQ(dante_status_type(request, 8), 97);
    EXPECT_EQ(dante_status_type(request, 7), 0);
}
