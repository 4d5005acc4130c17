#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/COAPTables.h"
#include "devices/quembra/vospa/VospaByteReader.h"
#include "devices/quembra/vospa/VospaRequests.h"

#include <coap3/coap.h>
#include <gtest/gtest.h>

#include "HexBytes.h"

namespace zok {
namespace {

using vospa_test::hex;

// What the option decoder says of the options that follow a 4-byte header.
QString optionError(const QByteArray& options)
{
    const QByteArray bytes = hex("40010000") + options;
    bool valid = true;
    VospaByteReader reader(bytes, VospaByteOrder::BigEndian, valid);
    reader.skip(COAPMessage::headerLength);
    std::vector<COAPOption> decoded;
    QString error;
    EXPECT_FALSE(COAPOption::parse(reader, decoded, error));
    EXPECT_FALSE(valid);
    return error;
}

TEST(COAPMessageTest, EncodesTheHeaderAndExtendedDeltasAndLengths)
{
    EXPECT_EQ(COAPMessage(COAPMessage::Confirmable, COAPMessage::codeGet).toByteArray(), hex("40010000"));
    // A default message is four zero bytes, as the "COAPMessage" bytes that carry none.
    EXPECT_EQ(COAPMessage().toByteArray(), hex("00000000"));

    COAPMessage message(COAPMessage::NonConfirmable, COAPMessage::codePut);
    message.messageId = 0x1234;
    message.setToken(0xA1B2, 2);
    // Uri-Query (15) holding 13 bytes: delta 15 as nibble 13 + 2, length nibble 13 + 0.
    ASSERT_TRUE(message.addOption(COAPOption::fromBytes(COAPOption::UriQuery, QByteArray(13, 'q'))));
    message.payload = "ok";
    EXPECT_EQ(message.toByteArray(), hex("52031234a1b2") + hex("dd0200") + QByteArray(13, 'q') + hex("ff") + "ok");

    // An option number 300 past the previous one: nibble 14 and 00 1F.
    COAPMessage far(COAPMessage::Confirmable, COAPMessage::codeGet);
    COAPOption option;
    option.number = 300;
    option.format = COAPOption::Opaque;
    option.value = "x";
    far.options.push_back(option);
    EXPECT_EQ(far.toByteArray(), hex("40010000e1001f") + "x");
}

TEST(COAPMessageTest, DecodesMalformedDatagramsAsInvalid)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte", hex("40")},
        {"three bytes", hex("400100")},
        {"token of four with two bytes", hex("44010000aabb")},
        {"delta nibble 15", hex("40010000f1") + "x"},
        {"length nibble 15", hex("400100001f")},
        {"option value past the end", hex("40010000b3") + "ab"},
        {"one-byte delta extension missing", hex("40010000d0")},
        {"two-byte length extension cut", hex("40010000be01")},
        {"unknown option 28", hex("40010000d10f") + "x"},
        {"Uri-Path of 256 bytes", hex("40010000bdf3") + QByteArray(256, 'p')},
        {"empty ETag", hex("4001000040")},
    };
    for (const Case& c : cases) {
        const COAPMessage message(c.bytes);
        EXPECT_FALSE(message.valid) << c.what;
        EXPECT_TRUE(message.payload.isEmpty()) << c.what;
    }
    EXPECT_EQ(COAPMessage(hex("40")).code, 0);
    EXPECT_TRUE(COAPMessage(hex("400100")).toString(true).startsWith("COAPMessage[INVALID]: "));
}

TEST(COAPMessageTest, OptionDecoderSaysWhyItRefuses)
{
    EXPECT_EQ(optionError(hex("d10f") + "x"), "Unknown option type 28");
    EXPECT_EQ(optionError(hex("bdf3") + QByteArray(256, 'p')), "Specified option length falls outside of option bounds");
    EXPECT_EQ(optionError(hex("40")), "Non empty option has zero length data");
    EXPECT_EQ(optionError(hex("f1")), QString());
}

TEST(COAPMessageTest, DecodesPayloadsAndKeepsWireOrder)
{
    // If-None-Match with no value, then the marker as the last byte.
    const COAPMessage endsInMarker(hex("4001000050ff"));
    ASSERT_TRUE(endsInMarker.valid);
    ASSERT_EQ(endsInMarker.options.size(), 1u);
    EXPECT_EQ(endsInMarker.options[0].number, COAPOption::IfNoneMatch);
    EXPECT_TRUE(endsInMarker.payload.isEmpty());

    const COAPMessage noMarker(hex("40010000b1") + "a");
    EXPECT_TRUE(noMarker.valid);
    EXPECT_TRUE(noMarker.payload.isEmpty());

    // Uri-Path "z" before Uri-Path "a": options of one number stay in wire order.
    const COAPMessage ordered(hex("67450007") + "ABCDEFG" + hex("b1") + "z" + hex("01") + "a" + hex("ff") +
                              "body");
    ASSERT_TRUE(ordered.valid);
    EXPECT_EQ(ordered.type(), COAPMessage::Acknowledgement);
    EXPECT_EQ(ordered.code, COAPMessage::codeContent);
    EXPECT_EQ(ordered.token, 0x41424344454647u);
    ASSERT_EQ(ordered.options.size(), 2u);
    EXPECT_EQ(ordered.options[0].value, "z");
    EXPECT_EQ(ordered.options[1].value, "a");
    EXPECT_EQ(ordered.payload, "body");
    EXPECT_EQ(ordered.toByteArray(), hex("67450007") + "ABCDEFG" + hex("b1") + "z" + hex("01") + "a" + hex("ff") + "body");

    // Of a token longer than 8 bytes only the last 8 remain.
    const COAPMessage longToken(hex("49010000") + hex("112233445566778899"));
    EXPECT_TRUE(longToken.valid);
    EXPECT_EQ(longToken.token, 0x2233445566778899u);
}

TEST(COAPMessageTest, OptionFactoriesKeepTheTableBounds)
{
    EXPECT_EQ(coapOptionTable().size(), 18u);
    EXPECT_EQ(coapCodeTable().size(), 33u);
    EXPECT_EQ(coapCodeTable().count(0), 0u);

    const COAPOption block = COAPOption::block1(16, true, 6);
    EXPECT_EQ(block.number, COAPOption::Block1);
    EXPECT_EQ(block.value, hex("010e"));
    EXPECT_EQ(COAPOption::block1(3, false, 2).value, hex("32"));
    EXPECT_EQ(COAPOption::block1(0x1000, false, 0).value, hex("010000"));
    EXPECT_FALSE(COAPOption::block1(16, true, 7).isValid());
    EXPECT_FALSE(COAPOption::block1(0x100000, false, 0).isValid());

    EXPECT_TRUE(COAPOption::size1(0).isValid());
    EXPECT_TRUE(COAPOption::size1(0).value.isEmpty());
    EXPECT_EQ(COAPOption::size1(256).value, hex("0100"));
    EXPECT_EQ(COAPOption::size1(0x01020304).value, hex("01020304"));

    EXPECT_EQ(COAPOption::observe(0x123456, 3).value, hex("123456"));
    EXPECT_FALSE(COAPOption::observe(1, 4).isValid());
    EXPECT_FALSE(COAPOption::fromBytes(28, "x").isValid());
    EXPECT_FALSE(COAPOption::fromBytes(COAPOption::ETag, QByteArray(9, 'e')).isValid());
    EXPECT_FALSE(COAPOption::fromText(COAPOption::ETag, "e").isValid());
    EXPECT_EQ(COAPOption::fromText(COAPOption::UriPath, QString::fromUtf8("\xc3\xa9")).value, "\xc3\xa9");
    EXPECT_TRUE(COAPOption::emptyOption(COAPOption::IfNoneMatch).isValid());
    EXPECT_FALSE(COAPOption::emptyOption(COAPOption::ETag).isValid());
    EXPECT_EQ(COAPOption::fromBytes(COAPOption::MaxAge, hex("0102")).uintValue(), 0x0102u);
}

TEST(COAPMessageTest, BuildsPathsTokensAndOrderedOptions)
{
    COAPMessage message(COAPMessage::Confirmable, COAPMessage::codeGet);
    message.setUriPath("/a");
    ASSERT_EQ(message.options.size(), 2u);
    EXPECT_TRUE(message.options[0].value.isEmpty());
    EXPECT_EQ(message.options[1].value, "a");

    // A piece too long for Uri-Path is left out, the others stay.
    message.setUriPath(QString(256, 'x') + "/b");
    EXPECT_EQ(message.options.size(), 3u);
    // Observe (6) goes before the Uri-Paths (11); a second Uri-Query after the first.
    message.addObserve(0x1FF);
    message.addOption(COAPOption::fromText(COAPOption::UriQuery, "q1"));
    message.addOption(COAPOption::fromText(COAPOption::UriQuery, "q2"));
    EXPECT_FALSE(message.addOption(COAPOption()));
    ASSERT_EQ(message.options.size(), 6u);
    EXPECT_EQ(message.options[0].number, COAPOption::Observe);
    EXPECT_EQ(message.options[0].value, hex("ff"));
    EXPECT_EQ(message.options[3].value, "b");
    EXPECT_EQ(message.options[4].value, "q1");
    EXPECT_EQ(message.options[5].value, "q2");

    const QByteArray before = message.toByteArray();
    message.setToken(0x1122, 9);
    EXPECT_EQ(message.toByteArray(), before);
    message.setToken(0x1122, 2);
    EXPECT_EQ(message.tokenLength(), 2);
    EXPECT_EQ(COAPMessage::rawToken(message.toByteArray()), 0x1122u);
}

TEST(COAPMessageTest, RawHelpersWorkOnEncodedBytes)
{
    QByteArray bytes = hex("4201abcd") + hex("0102") + hex("ff") + "p";
    EXPECT_EQ(COAPMessage::rawMessageId(bytes), 0xabcd);
    EXPECT_EQ(COAPMessage::rawToken(bytes), 0x0102u);

    COAPMessage::setRawToken(bytes, 0x1122334455667788ull, 12);
    EXPECT_EQ(bytes, hex("4801abcd1122334455667788ff") + "p");
    COAPMessage::setRawToken(bytes, 0x99, 1);
    EXPECT_EQ(bytes, hex("4101abcd99ff") + "p");

    QByteArray shortBytes = hex("48");
    COAPMessage::setRawToken(shortBytes, 0x0a0b, 2);
    EXPECT_EQ(shortBytes, hex("420000000a0b"));

    QByteArray tiny = hex("40");
    COAPMessage::setRawMessageId(tiny, 0x0102);
    EXPECT_EQ(tiny, hex("40000102"));

    EXPECT_EQ(COAPMessage::hexString(hex("00ab10"), ' '), "00 ab 10");
    EXPECT_EQ(COAPMessage::hexString(hex("00ab10"), ':'), "00:ab:10");
    EXPECT_EQ(COAPMessage::hexString(QByteArray(), ' '), QString());
}

TEST(COAPMessageTest, WritesBothDebugTexts)
{
    COAPMessage message(COAPMessage::Acknowledgement, COAPMessage::codeContent);
    message.messageId = 7;
    message.setToken(258, 2);
    message.addObserve(5);
    message.addOption(COAPOption::fromText(COAPOption::UriPath, "ab"));
    message.addOption(COAPOption::fromBytes(COAPOption::ETag, hex("0a0b")));
    message.addOption(COAPOption::emptyOption(COAPOption::IfNoneMatch));
    message.payload = hex("0102");

    EXPECT_EQ(message.toString(true),
        "COAPMessage: v1 ty=Ack[2] code=Content[2.5] msgId=7 | Token[len=2]=258\n"
        "  COAPOption: Number=[4]ETag Format=opaque Length=2 raw{ 0a 0b }\n"
        "  COAPOption: Number=[5]If-None-Match Format=empty Length=0\n"
        "  COAPOption: Number=[6]Observe Format=uint Length=1 val=5\n"
        "  COAPOption: Number=[11]Uri-Path Format=string Length=2 str\"ab\" raw{ 61 62 }\n"
        "  Payload[2]: 01 02\n"
        "  : Raw = { 62 45 00 07 01 02 42 0a 0b 10 11 05 52 61 62 ff 01 02 };");
    EXPECT_EQ(message.toString(false),
        "COAPMessage: v1 ty=Ack[2] code=Content[2.5] msgId=7 | Token[len=2]=258\n"
        "  COAPOption: Number=[4]ETag Format=opaque Length=2\n"
        "          : Raw = { 0a 0b }\n"
        "  COAPOption: Number=[5]If-None-Match Format=empty Length=0\n"
        "  COAPOption: Number=[6]Observe Format=uint Length=1 Value=5\n"
        "  COAPOption: Number=[11]Uri-Path Format=string Length=2\n"
        "          : String=\"ab\"\n"
        "          : Raw = { 61 62 }\n"
        "  Payload[2]: 01 02\n"
        "  : Raw = { 62 45 00 07 01 02 42 0a 0b 10 11 05 52 61 62 ff 01 02 };");

    COAPOption unknown;
    unknown.number = 28;
    unknown.value = "x";
    EXPECT_EQ(unknown.toString(true), "COAPOption: <ERR> Number=28 Format=empty Length=1");
    EXPECT_TRUE(COAPMessage(COAPMessage::Reset, 0xE6).toString(true).startsWith(
        "COAPMessage: v1 ty=Reset[3] code=???[7.6] msgId=0 | Token[len=0]\n"));
    // A device's text cannot reach the placeholders of the lines around it.
    COAPMessage tricky(COAPMessage::Confirmable, COAPMessage::codeGet);
    tricky.setUriPath("%1%2");
    EXPECT_TRUE(tricky.toString(true).contains("str\"%1%2\""));
}

// libcoap's own parser reads what the templates build.
struct ParsedByLibcoap
{
    int type = -1;
    int code = -1;
    int messageId = -1;
    QByteArray token;
    std::vector<std::pair<int, QByteArray>> options;
    QByteArray payload;
};

ParsedByLibcoap parseWithLibcoap(const QByteArray& bytes)
{
    ParsedByLibcoap parsed;
    coap_pdu_t* pdu = coap_pdu_init(COAP_MESSAGE_CON, COAP_EMPTY_CODE, 0, size_t(bytes.size()) + 16);
    EXPECT_NE(pdu, nullptr);
    if (!coap_pdu_parse(COAP_PROTO_UDP, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), pdu)) {
        coap_delete_pdu(pdu);
        return parsed;
    }
    parsed.type = coap_pdu_get_type(pdu);
    parsed.code = coap_pdu_get_code(pdu);
    parsed.messageId = coap_pdu_get_mid(pdu);
    const coap_bin_const_t token = coap_pdu_get_token(pdu);
    parsed.token = QByteArray(reinterpret_cast<const char*>(token.s), int(token.length));
    coap_opt_iterator_t iterator;
    coap_option_iterator_init(pdu, &iterator, COAP_OPT_ALL);
    while (coap_opt_t* option = coap_option_next(&iterator))
        parsed.options.emplace_back(iterator.number,
            QByteArray(reinterpret_cast<const char*>(coap_opt_value(option)), int(coap_opt_length(option))));
    size_t length = 0;
    const uint8_t* data = nullptr;
    if (coap_get_data(pdu, &length, &data))
        parsed.payload = QByteArray(reinterpret_cast<const char*>(data), int(length));
    coap_delete_pdu(pdu);
    return parsed;
}

TEST(VospaRequestsTest, TemplatesAreTheFixedBytes)
{
    coap_startup();
    const QByteArray discovery = vospa::buildDiscoveryRequest(1, 1, 4);
    EXPECT_EQ(discovery, hex("4401000100000001b62e766f7370610964697363" "6f766572794a7772697461626c653d31"));
    EXPECT_EQ(discovery.size(), 36);
    const ParsedByLibcoap parsedDiscovery = parseWithLibcoap(discovery);
    EXPECT_EQ(parsedDiscovery.type, COAP_MESSAGE_CON);
    EXPECT_EQ(parsedDiscovery.code, COAP_REQUEST_CODE_GET);
    EXPECT_EQ(parsedDiscovery.messageId, 1);
    EXPECT_EQ(parsedDiscovery.token, hex("00000001"));
    const std::vector<std::pair<int, QByteArray>> discoveryOptions = {
        {11, ".vospa"}, {11, "discovery"}, {15, "writable=1"}};
    EXPECT_EQ(parsedDiscovery.options, discoveryOptions);

    const QByteArray writers = vospa::buildWritersObserve(4097, 0x801, 4, vospa::observeRegister);
    EXPECT_EQ(writers, hex("44011001000008016100562e766f7370610777726974657273"));
    const ParsedByLibcoap parsedWriters = parseWithLibcoap(writers);
    EXPECT_EQ(parsedWriters.messageId, 4097);
    EXPECT_EQ(parsedWriters.token, hex("00000801"));
    const std::vector<std::pair<int, QByteArray>> writersOptions = {{6, hex("00")}, {11, ".vospa"}, {11, "writers"}};
    EXPECT_EQ(parsedWriters.options, writersOptions);
    EXPECT_EQ(vospa::buildWritersObserve(4097, 0x801, 4, vospa::observeDeregister)[9], '\x01');

    const QByteArray lock = vospa::buildFirmwareLockObserve(1);
    EXPECT_EQ(lock.size(), 27);
    const ParsedByLibcoap parsedLock = parseWithLibcoap(lock);
    const std::vector<std::pair<int, QByteArray>> lockOptions = {
        {6, hex("01")}, {11, ".vospa"}, {11, "firmware"}, {11, "lock"}};
    EXPECT_EQ(parsedLock.options, lockOptions);
    EXPECT_EQ(parsedLock.messageId, 0);
    EXPECT_TRUE(parsedLock.token.isEmpty());

    const QByteArray reboot = vospa::buildRebootRequest(3000);
    ASSERT_EQ(reboot.size(), 21);
    EXPECT_EQ(reboot.mid(19), hex("0bb8"));
    const ParsedByLibcoap parsedReboot = parseWithLibcoap(reboot);
    EXPECT_EQ(parsedReboot.code, COAP_REQUEST_CODE_POST);
    EXPECT_EQ(parsedReboot.payload, hex("0bb8"));

    // Our own decoder agrees with libcoap on each of them.
    for (const QByteArray& bytes : {discovery, writers, lock, reboot}) {
        const COAPMessage message(bytes);
        EXPECT_TRUE(message.valid);
        EXPECT_EQ(message.toByteArray(), bytes);
    }

    EXPECT_TRUE(vospa::buildDiscoveryRequest(1, 1, 9).isEmpty());
    EXPECT_TRUE(vospa::buildWritersObserve(1, 1, 9, 0).isEmpty());
    // Each call starts from a fresh copy of its template.
    EXPECT_EQ(vospa::buildDiscoveryRequest(2, 0, 0), hex("40010002b62e766f7370610964697363" "6f766572794a7772697461626c653d31"));
}

} // namespace
} // namespace zok
