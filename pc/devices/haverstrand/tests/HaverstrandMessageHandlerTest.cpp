/*
 * Feeds blocks of device text to a message handler and checks the messages it files, then checks
 * the log helpers that hide security values. A test may put a tracked message in flight, passes a
 * block to handleRx and reads completed(), which holds the messages of the latest block alone. A
 * line starting with + carries a value, * echoes a command and # reports an error. An echo or
 * error that matches the message in flight completes it together with the values read before it;
 * what is left over is filed under serial 0. Meter notices go to the handler's meter frame instead
 * of a message.
 */
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HaverstrandMessageHandler.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

using testing::MessageCapture;

// The order of the definitions fixes the meter indexes the tests read: OUT-1 is 0 and VC-2 is 1.
HaverstrandMessageHandler handlerWithMeters()
{
    HaverstrandMessageHandler handler;
    handler.receivedMeters().setDefinitions({{QStringLiteral("OUT-1")}, {QStringLiteral("VC-2")}});
    return handler;
}

// Matches a part of a line, since log lines carry more text around the words looked for. An empty
// list gives false.
bool anyLineContains(const QStringList& lines, const QString& text)
{
    for (const QString& line : lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

TEST(HaverstrandMessageHandler, EchoOfTheSetInFlightCompletesItWithItsValue)
{
    HaverstrandMessageHandler handler;
    // The copy in sent keeps the serial that fromText gave, so the completed message can be
    // recognised as this one and not as an unsolicited message with serial 0.
    const auto sent = HaverstrandTrackedMessage::fromText(QStringLiteral("SET ZONE-1.GAIN -3.5"));
    handler.setInFlight(sent);
    // The value has to come before the echo: the echo closes the message with what was read so
    // far. Were the two lines swapped, the value would be filed as a second message with serial 0,
    // as in the batch test below.
    handler.handleRx(QStringLiteral("+ZONE-1.GAIN -3.5\n*SET ZONE-1.GAIN -3.5\n"));

    ASSERT_EQ(handler.completed().size(), 1);
    const HaverstrandTrackedMessage& done = handler.completed().first();
    EXPECT_EQ(done.serial, sent.serial);
    EXPECT_EQ(done.command, HaverstrandTrackedMessage::commandSet);
    EXPECT_EQ(done.status, HaverstrandTrackedMessage::completed);
    ASSERT_EQ(done.values.size(), 1);
    EXPECT_EQ(done.values[0].key, QStringLiteral("ZONE-1.GAIN"));
    // The exact comparison is sound because -3.5 has an exact binary form.
    EXPECT_EQ(done.values[0].value.toFloat(), -3.5f);
    // The kind is 'f' for a number and 's' for a text.
    EXPECT_EQ(done.values[0].kind, 'f');
    EXPECT_FALSE(handler.hasInFlight());
}

TEST(HaverstrandMessageHandler, ValuesWithNothingInFlightAreOneUnsolicitedMessagePerBlock)
{
    HaverstrandMessageHandler handler;
    // The first block checks that two values share one message. The second checks that handleRx
    // drops the messages of the block before, or completed() would hold two.
    for (const char* block : {"+A 1\n+B 2\n", "+C ON\n"}) {
        handler.handleRx(QString::fromLatin1(block));
        ASSERT_EQ(handler.completed().size(), 1) << block;
        const HaverstrandTrackedMessage& message = handler.completed().first();
        EXPECT_EQ(message.serial, 0);
        EXPECT_EQ(message.command, HaverstrandTrackedMessage::commandGet);
        EXPECT_EQ(message.status, HaverstrandTrackedMessage::completed);
        EXPECT_TRUE(message.text.isEmpty());
    }
    // Only +C ON is left here; a count of three would mean that the values of the first block were
    // carried over.
    EXPECT_EQ(handler.completed().first().values.size(), 1);
}

TEST(HaverstrandMessageHandler, FirstEchoOfABatchCompletesItAndLaterValuesAreUnsolicitedOnce)
{
    HaverstrandMessageHandler handler;
    handler.setInFlight(HaverstrandTrackedMessage::fromText(QStringLiteral("SET A 1\nSET B 2\n")));
    // The echo of the first line is enough to complete the two-line batch. +B 2 then has nothing
    // in flight to belong to and is filed with serial 0 at the end of the block.
    handler.handleRx(QStringLiteral("+A 1\n*SET A 1\n+B 2\n"));
    ASSERT_EQ(handler.completed().size(), 2);
    EXPECT_NE(handler.completed()[0].serial, 0);
    EXPECT_EQ(handler.completed()[0].values.size(), 1);
    EXPECT_EQ(handler.completed()[1].serial, 0);
    ASSERT_EQ(handler.completed()[1].values.size(), 1);
    EXPECT_EQ(handler.completed()[1].values[0].key, QStringLiteral("B"));

    // The batch's second echo files what came before it; no value is reported twice.
    handler.setInFlight(HaverstrandTrackedMessage::fromText(QStringLiteral("SET A 1\nSET B 2\n")));
    // Three messages come out: the first echo completes the batch with no values, the second echo
    // files B, and the end of the block files C.
    handler.handleRx(QStringLiteral("*SET A 1\n+B 2\n*SET B 2\n+C 3\n"));
    ASSERT_EQ(handler.completed().size(), 3);
    EXPECT_TRUE(handler.completed()[0].values.isEmpty());
    ASSERT_EQ(handler.completed()[1].values.size(), 1);
    EXPECT_EQ(handler.completed()[1].values[0].key, QStringLiteral("B"));
    ASSERT_EQ(handler.completed()[2].values.size(), 1);
    EXPECT_EQ(handler.completed()[2].values[0].key, QStringLiteral("C"));
}

TEST(HaverstrandMessageHandler, NoticeValues)
{
    // The kind decides how value is compared: as a float for 'f', as a text for 's'.
    struct Case
    {
        const char* line;
        QString key;
        QVariant value;
        char kind;
    };
    // A name without a value reads as the number 0. Digits followed by letters make a text, as 10K
    // and 1234567890AB do. Inside quotes the escapes for tab, newline, quote and backslash are
    // resolved, and a quote that is not closed takes the rest of the block, its newline included.
    // The last fraction digit of 1.000000001 is lost in a float, which leaves 1.
    const Case cases[] = {
        {"+SETUP.X\n", QStringLiteral("SETUP.X"), 0.0f, 'f'},
        {"+OUT-1.MUTE ON\n", QStringLiteral("OUT-1.MUTE"), QStringLiteral("ON"), 's'},
        {"+OUT-1.XOVER 10K\n", QStringLiteral("OUT-1.XOVER"), QStringLiteral("10K"), 's'},
        {"+NAME \"a\\tb \\\"c\\\" \\\\ \\n\"\n", QStringLiteral("NAME"), QStringLiteral("a\tb \"c\" \\ \n"), 's'},
        {"+NAME \"open to the end\n", QStringLiteral("NAME"), QStringLiteral("open to the end\n"), 's'},
        {"+OUT-1.GAIN -0.25\n", QStringLiteral("OUT-1.GAIN"), -0.25f, 'f'},
        {"+OUT-1.GAIN    12\n", QStringLiteral("OUT-1.GAIN"), 12.0f, 'f'},
        {"+OUT-1.GAIN 5.\n", QStringLiteral("OUT-1.GAIN"), 5.0f, 'f'},
        {"+OUT-1.GAIN 123456789\n", QStringLiteral("OUT-1.GAIN"), 123456789.0f, 'f'},
        {"+OUT-1.GAIN 1.000000001\n", QStringLiteral("OUT-1.GAIN"), 1.0f, 'f'},
        {"+ID 1234567890AB\n", QStringLiteral("ID"), QStringLiteral("1234567890AB"), 's'},
        {"+VC-2.GAIN -6\n", QStringLiteral("VC-2.GAIN"), -6.0f, 'f'},
        {"+OUT-1.DYN.LIMIT 3\n", QStringLiteral("OUT-1.DYN.LIMIT"), 3.0f, 'f'},
    };
    for (const Case& c : cases) {
        // The meters are defined so that OUT-1.GAIN, VC-2.GAIN and OUT-1.DYN.LIMIT prove a point:
        // a meter's name in front does not make a line a meter notice, the ending does.
        HaverstrandMessageHandler handler = handlerWithMeters();
        handler.handleRx(QString::fromUtf8(c.line));
        ASSERT_EQ(handler.completed().size(), 1) << c.line;
        const auto& values = handler.completed().first().values;
        ASSERT_EQ(values.size(), 1) << c.line;
        EXPECT_EQ(values[0].key, c.key) << c.line;
        EXPECT_EQ(values[0].kind, c.kind) << c.line;
        if (c.kind == 'f')
            EXPECT_EQ(values[0].value.toFloat(), c.value.toFloat()) << c.line;
        else
            EXPECT_EQ(values[0].value.toString(), c.value.toString()) << c.line;
        EXPECT_FALSE(handler.metersSeen()) << c.line;
    }
}

TEST(HaverstrandMessageHandler, MeterNoticesSetTheFrameAndAddNoValue)
{
    HaverstrandMessageHandler handler = handlerWithMeters();
    // DYN.SIGNAL and DYN.CLIP fill the level and clip of record 0, while VALUE fills the level of
    // record 1.
    handler.handleRx(QStringLiteral("+OUT-1.DYN.SIGNAL -23\n+OUT-1.DYN.CLIP 40\n+VC-2.VALUE -6.5\n"));
    EXPECT_TRUE(handler.completed().isEmpty());
    EXPECT_TRUE(handler.metersSeen());
    float level = 0, clip = 0;
    handler.receivedMeters().levels(0, level, clip);
    EXPECT_EQ(level, -23.0f);
    EXPECT_EQ(clip, 40.0f);
    EXPECT_EQ(handler.receivedMeters().level(1), -6.5f);

    // Each block starts from the floors; an unknown meter changes nothing.
    handler.handleRx(QStringLiteral("+OUT-9.DYN.SIGNAL -3\n"));
    EXPECT_TRUE(handler.metersSeen());
    EXPECT_EQ(handler.receivedMeters().level(0), -144.0f);
    // metersSeen() speaks of the latest block only, so a block with a plain value clears it.
    handler.handleRx(QStringLiteral("+OUT-1.GAIN -3\n"));
    EXPECT_FALSE(handler.metersSeen());
}

TEST(HaverstrandMessageHandler, ErrorLinesCarryTheirCodeAndWholeText)
{
    // text is the whole line without its leading # and its newline, so the command stays readable
    // beside the reason.
    struct Case
    {
        const char* block;
        int errors;
        int code;
        const char* text;
    };
    // The code is the number after E behind the bar, with spaces before the E skipped and a sign
    // allowed: "|  E-3" gives -3. Without an E, or with eleven digits, the code is 0 and the text
    // is still kept. A line without a bar adds no error at all.
    const Case cases[] = {
        {"#SET X 9|E12 value out of range\n", 1, 12, "SET X 9|E12 value out of range"},
        {"#SET X 9|  E-3\n", 1, -3, "SET X 9|  E-3"},
        {"#SET X 9|no code\n", 1, 0, "SET X 9|no code"},
        {"#SET X 9|E12345678901 huge\n", 1, 0, "SET X 9|E12345678901 huge"},
        {"#SET X 9 and no bar\n", 0, 0, ""},
    };
    for (const Case& c : cases) {
        HaverstrandMessageHandler handler;
        handler.setInFlight(HaverstrandTrackedMessage::fromText(QStringLiteral("SET X 9")));
        handler.handleRx(QString::fromLatin1(c.block));
        // The message completes in every case, the one without a bar included: the device has
        // answered even when no error could be read.
        ASSERT_EQ(handler.completed().size(), 1) << c.block;
        const HaverstrandTrackedMessage& done = handler.completed().first();
        EXPECT_NE(done.serial, 0) << c.block;
        EXPECT_EQ(done.command, HaverstrandTrackedMessage::commandSet) << c.block;
        ASSERT_EQ(done.errors.size(), c.errors) << c.block;
        // The list is empty in the case without a bar, so its first element may be read only when
        // an error is expected.
        if (c.errors) {
            EXPECT_EQ(done.errors[0].code, c.code) << c.block;
            EXPECT_EQ(done.errors[0].text, QString::fromLatin1(c.text)) << c.block;
        }
    }

    // An error line for something not in flight is filed as unsolicited.
    HaverstrandMessageHandler handler;
    handler.handleRx(QStringLiteral("#GET Y|E12 unknown\n"));
    ASSERT_EQ(handler.completed().size(), 1);
    EXPECT_EQ(handler.completed().first().serial, 0);
    EXPECT_EQ(handler.completed().first().errors.first().code, 12);
}

TEST(HaverstrandMessageHandler, CommandCodes)
{
    // The first word of the first line decides, so the batch counts as one SET with code 2. One
    // leading * is skipped but not two, and the case of the letters matters.
    const std::pair<const char*, int> cases[] = {
        {"*GET X", 1},        {"GET X", 1},         {"SET A 1\nSET B 2", 2}, {"INC A 1", 3},
        {"SUBSCRIBE", 4},     {"UNSUBSCRIBE", 5},   {"POWER_ON", 6},         {"POWER_OFF", 7},
        {"**GET X", 0},       {"get x", 0},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(HaverstrandTrackedMessage::commandCode(QString::fromLatin1(text)), code) << text;
    // The second argument is where reading starts: from position 2 "xxGET" reads as GET, code 1.
    EXPECT_EQ(HaverstrandTrackedMessage::commandCode(QStringLiteral("xxGET"), 2), 1);

    // The capture starts after the table, so that the exact comparison of the lines below covers
    // just the next two calls.
    MessageCapture capture;
    EXPECT_EQ(HaverstrandTrackedMessage::commandCode(QStringLiteral("HELLO THERE")), 0);
    EXPECT_EQ(HaverstrandTrackedMessage::commandCode(QString()), 0);
    EXPECT_EQ(capture.lines, (QStringList{QStringLiteral("TrackedMessage: COMMAND: NUL HELLO THERE"),
                                          QStringLiteral("TrackedMessage: COMMAND: NUL")}));

    // A text with no command word completes with status 3.
    HaverstrandMessageHandler handler;
    // An unknown command word does not keep the echo from matching; only the status tells it
    // apart.
    handler.setInFlight(HaverstrandTrackedMessage::fromText(QStringLiteral("HELLO")));
    handler.handleRx(QStringLiteral("*HELLO\n"));
    ASSERT_EQ(handler.completed().size(), 1);
    EXPECT_EQ(handler.completed().first().status, HaverstrandTrackedMessage::completedUnknownCommand);
}

TEST(HaverstrandMessageHandler, MalformedLinesAreLoggedAndSkippedToTheirNewline)
{
    // Each complaint listed must turn up in some log line; further lines are allowed.
    struct Case
    {
        const char* block;
        QStringList complaints;
    };
    // Ten digits before or after the point are refused, while NoticeValues takes nine: 123456789
    // passes and 1234567890 does not. A number with a point followed by a letter is not turned
    // into a text as 10K is; the K is reported where a newline was due.
    const Case cases[] = {
        {"\n", {QStringLiteral("UNEXPECTED TX CHAR")}},
        {"garbage\n", {QStringLiteral("UNEXPECTED TX CHAR"), QStringLiteral("EXPECTED NEWLINE")}},
        {"+A 1.5K\n", {QStringLiteral("EXPECTED NEWLINE")}},
        {"*GET X|rest\n", {QStringLiteral("EXPECTED NEWLINE")}},
        {"+A 1234567890\n", {QStringLiteral("NUMBER OUT OF RANGE")}},
        {"+A 1.1234567890\n", {QStringLiteral("NUMBER OUT OF RANGE")}},
        {"+OUT-1.DYN.SIGNAL -1234567890\n", {QStringLiteral("NUMBER OUT OF RANGE")}},
    };
    for (const Case& c : cases) {
        HaverstrandMessageHandler handler = handlerWithMeters();
        MessageCapture capture;
        // The good line is in the same block as the bad one, so it is read only if the handler
        // finds its way to the next newline.
        handler.handleRx(QString::fromLatin1(c.block) + QStringLiteral("+NEXT 2\n"));
        for (const QString& complaint : c.complaints)
            EXPECT_TRUE(anyLineContains(capture.lines, complaint)) << c.block << capture.lines.join('|').toStdString();
        // The line after the bad one is read as usual; a refused number adds no value.
        ASSERT_FALSE(handler.completed().isEmpty()) << c.block;
        // Taking the last value of the last message keeps the check valid whether or not the bad
        // line filed something of its own.
        const auto& values = handler.completed().last().values;
        ASSERT_FALSE(values.isEmpty()) << c.block;
        EXPECT_EQ(values.last().key, QStringLiteral("NEXT")) << c.block;
        // For the meter case this shows that a refused number does not reach the record.
        EXPECT_EQ(handler.receivedMeters().level(0), -144.0f) << c.block;
    }

    // Parsing ends however the block ends.
    HaverstrandMessageHandler handler;
    handler.setInFlight(HaverstrandTrackedMessage::fromText(QStringLiteral("SET A \"x\\")));
    // The blocks stop after a line marker, inside an error code, behind a backslash, after a minus
    // and after a point. Nothing is checked but that every call returns. The text in flight itself
    // ends on a backslash inside quotes, so matching has to stop at the end of both texts.
    for (const char* block : {"+", "*", "#", "#SET A|E", "*SET A \"x\\", "+A \"\\", "+A -", "+A 1."})
        handler.handleRx(QString::fromLatin1(block));
}

TEST(HaverstrandMessageHandler, EchoMatchingFollowsQuotesAndEscapes)
{
    struct Case
    {
        const char* sent;
        const char* block;
        bool completes;
    };
    // A bar inside quotes does not end the echo, and an escaped quote does not close them. The
    // character behind a backslash is not compared, so \x agrees with \y. The sent text must be
    // used up: "SET N 1" matches an echo that goes on with " extra", but "SET N 10" is not met by
    // "SET N 1".
    const Case cases[] = {
        {"SET N \"a|b\"", "*SET N \"a|b\"\n", true},
        {"SET N \"a\\\"b\"", "*SET N \"a\\\"b\"\n", true},
        {"SET N \"a\\xb\"", "*SET N \"a\\yb\"\n", true},
        {"SET N 1", "*SET N 2\n", false},
        {"SET N 1", "*SET N 1 extra\n", true},
        {"SET N 10", "*SET N 1\n", false},
    };
    for (const Case& c : cases) {
        HaverstrandMessageHandler handler;
        handler.setInFlight(HaverstrandTrackedMessage::fromText(QString::fromLatin1(c.sent)));
        MessageCapture quiet;
        handler.handleRx(QString::fromLatin1(c.block));
        EXPECT_EQ(handler.completed().size(), c.completes ? 1 : 0) << c.sent;
        // A message whose echo does not match stays in flight and waits on.
        EXPECT_EQ(handler.hasInFlight(), !c.completes) << c.sent;
    }
}

TEST(HaverstrandMessageHandler, DiagnosticsNeverShowSecurityValues)
{
    const QString hash = QStringLiteral("$2a$10$abcdefghijklmnopqrstuvwxyz012345");
    MessageCapture capture;
    HaverstrandMessageHandler handler;
    // Each of the three calls provokes a log line from a different place: text after an echo, text
    // after a value, and an unknown command word.
    handler.handleRx(QStringLiteral("*SET SYSTEM.SECURITY.PASSWORD_HASH %1|junk\n").arg(hash));
    handler.handleRx(QStringLiteral("+SYSTEM.SECURITY.PASSWORD_HASH %1 tail\n").arg(hash));
    HaverstrandTrackedMessage::commandCode(QStringLiteral("XSET SYSTEM.SECURITY.PASSWORD_HASH %1").arg(hash));
    // Without this count the loop below would pass on an empty log.
    ASSERT_GE(capture.lines.size(), 3);
    EXPECT_TRUE(anyLineContains(capture.lines, QLatin1String(haverstrandRedacted)));
    // The two pieces come from near the start and near the end of the hash, so an excerpt cut on
    // either side is noticed too.
    for (const QString& line : capture.lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("abcdef"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("uvwxyz"))) << line.toStdString();
    }
}

TEST(HaverstrandLogText, RedactsTheValuesOfSecurityNamesOnly)
{
    // The value is replaced up to the end of its line or up to a bar outside quotes, so the error
    // reason stays readable while "a|b" goes as a whole. Names without a value, as in the GET, are
    // left as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"SET SYSTEM.SECURITY.PASSWORD_HASH $2a$x\nSET OUT-1.GAIN 3\n",
         "SET SYSTEM.SECURITY.PASSWORD_HASH <redacted>\nSET OUT-1.GAIN 3\n"},
        {"#SET SYSTEM.SECURITY.PASSWORD_ENABLE 1|E12 refused", "#SET SYSTEM.SECURITY.PASSWORD_ENABLE <redacted>|E12 refused"},
        {"+SYSTEM.SECURITY.PASSWORD_HASH \"a|b\"\n", "+SYSTEM.SECURITY.PASSWORD_HASH <redacted>\n"},
        {"GET SYSTEM.SECURITY.*", "GET SYSTEM.SECURITY.*"},
        {"SET SYSTEM.DEVICE.NAME x", "SET SYSTEM.DEVICE.NAME x"},
        // The WIFI passphrases too, but not the network names beside them.
        {"SET SETUP.WIFI.AP_PASS \"se cret\"\nSET SETUP.WIFI.AP_SSID \"Hall\"\n",
         "SET SETUP.WIFI.AP_PASS <redacted>\nSET SETUP.WIFI.AP_SSID \"Hall\"\n"},
        {"+SETUP.WIFI.STA_PASS \"x\"|E13 refused", "+SETUP.WIFI.STA_PASS <redacted>|E13 refused"},
    };
    for (const auto& [text, logged] : cases)
        EXPECT_EQ(haverstrandLogText(QString::fromLatin1(text)), QString::fromLatin1(logged)) << text;

    const QString text = QStringLiteral("+SYSTEM.SECURITY.PASSWORD_HASH secretvalue\n+A 1\n");
    // Positions count in the text before redaction. The value starts at 31, so an excerpt from 35
    // begins inside it, and its ten characters run to the A of the next line. The value still
    // shows as redacted and not as its tail.
    EXPECT_EQ(haverstrandLogExcerpt(text, 35, 10), QStringLiteral("<redacted>\n+A"));
    EXPECT_EQ(haverstrandLogExcerpt(text, 0, 4), QStringLiteral("+SYS"));
    // A start before the text and a length beyond it are cut to the text; a start past the end
    // gives an empty excerpt.
    EXPECT_EQ(haverstrandLogExcerpt(text, -5, 1000), haverstrandLogText(text));
    EXPECT_EQ(haverstrandLogExcerpt(text, 1000, 5), QString());
}

} // namespace
} // namespace zok
