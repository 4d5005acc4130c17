/*
 * Checks the parameter messages of the Dante module and the DSP: SET, GET, parameter lists,
 * strings and resets, and the SETs that the governor sends itself. Most tests pass a message
 * through fromDante or fromDsp, then compare the frames that leave on both links with the expected
 * bytes and look into the parameter store. A SET of the Dante module has to pass its checks, and
 * find room in the DSP's queue, before anything is stored, forwarded or acknowledged. Values of
 * the DSP take another path: they are unpacked into the port's meters and read back from there.
 */
#include "governor/MandolinParams.h"
#include "governor/tests/ParameterHarness.h"

namespace {

using ParamsTest = ParameterHarness;

TEST_F(ParamsTest, SetFromTheDanteModuleIsStoredPassedToTheDspAndAcknowledged)
{
    // The two ports get different sequence numbers to show which one is used: the forwarded SET
    // carries the DSP port's 0x42, while the answer repeats the 7 of the request.
    g_PortSharc1.sequence = 0x42;
    g_PortBrooklyn.sequence = 0x10;
    // Written out byte by byte to pin the wire format. Bytes 2 and 3 count the payload words, here
    // 3, and byte 5 is the message number. Each checksum is the complement of a byte sum: the
    // first six bytes add up to 0xC8, which gives 0xFF37, and the payload bytes add up to 0x26,
    // which gives 0xFFFFFFD9. The answer has no payload and therefore ends after its header.
    const Bytes set = {0xAB, 0x07, 0x00, 0x03, 0x00, 0x13, 0xFF, 0x37, 0x00, 0x00, 0x00, 0x01,
                       0x20, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xD9};
    Traffic sent = fromDante(set);

    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 1), 2u);
    ASSERT_EQ(sent.dsp.size(), 1u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(0x42, SET, 0, {1, pairsOfTarget3, 2}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], frame(CMWRAP_FLAG_REPLY, client, {0xAB, 0x07, 0x00, 0x00, 0x01, 0x13, 0xFF, 0x39}));
}

TEST_F(ParamsTest, RefusedSetStoresNothingAndReachesNoOtherPort)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> payload;
        uint32_t code;
        const char* printed;
    };
    // The last row holds a valid 1.0 for number 3 before the invalid 50.0 for number 4. Number 3
    // must keep its old value all the same, so the whole message has to be checked before its
    // first value is stored.
    const Case cases[] = {
        {"no payload", {}, 12, nullptr},
        {"no control word", {3}, 7, nullptr},
        {"flag bits in pair form", {3, pairsOfTarget3 | 1, word(1.0f)}, 10, nullptr},
        {"DSP values from the Dante module", {3, 0x00000100, 0x02}, 10, nullptr},
        {"unknown target", {3, 0x00000500, 5}, 12, nullptr},
        {"number 0", {0, 0x300, word(1.0f)}, 12, nullptr},
        {"number past the table", {3050, 0x300, word(1.0f)}, 12, nullptr},
        {"paired number past the table", {3, pairsOfTarget3, word(1.0f), 3050, word(2.0f)}, 12, nullptr},
        {"list that the port does not have", {7, 0x10000300, word(1.0f)}, 11, nullptr},
        {"last value out of its range",
         {3, 0x300, word(1.0f), word(50.0f)},
         12,
         "MANDOLIN_handle_SET_APPLICATION_PARAMETER: INVALID VALUES, does not pass range checks"},
    };
    const uint32_t before = PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 3);
    // A new sequence number for each case ties every refusal to the request that caused it.
    uint8_t sequence = 0x20;
    for (const Case& c : cases) {
        Traffic sent = fromDante(mandolinBytes(sequence, SET, 0, c.payload));
        ASSERT_EQ(sent.dante.size(), 1u) << c.what;
        EXPECT_EQ(sent.dante[0], answer(sequence, SET, nack, {c.code})) << c.what;
        EXPECT_TRUE(sent.dsp.empty()) << c.what;
        EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 3), before) << c.what;
        if (c.printed) {
            EXPECT_TRUE(contains(sent.printed, c.printed)) << sent.printed;
        }
        ++sequence;
    }
}

TEST_F(ParamsTest, SetIsRefusedAsBusyWhileTheDspQueueCannotTakeIt)
{
    // The DSP waits for an answer, so its queue stays as full as it is.
    g_PortSharc1.awaitingReply = 1;
    RingBuffer* queue = &g_PortSharc1.requestFifo;
    // Leaves 20 bytes free. The SET below needs 24: 8 of header, 12 of payload and 4 of checksum.
    Bytes filler(RingBuffer_Space(queue) - 20);
    RingBuffer_Put(queue, filler.data(), uint32_t(filler.size()));
    ASSERT_EQ(RingBuffer_Space(queue), 20u);
    const Bytes set = mandolinBytes(5, SET, 0, {3, pairsOfTarget3, word(1.5f)});

    Traffic sent = fromDante(set);
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(5, SET, nack, {MANDOLIN_ERROR_BUSY}));
    // The room is checked before the store is written; otherwise the governor and the DSP would
    // hold different values after the refusal.
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 3), 0u);
    EXPECT_TRUE(
        contains(sent.printed, "Sharc Tx Fifo does not have enough in it to pass on Set, msglen=24, space=20\n"))
        << sent.printed;
    EXPECT_TRUE(contains(sent.printed, "RX: ***SHARC HAS NO ROOM TO PASS ON, port(3:0) msgid=19, seq=05, msec=0, "
                                       "nNeed=24, Space=20, SET_APPLICATION_PARAMETER \r\n"))
        << sent.printed;
    EXPECT_TRUE(contains(sent.printed, "TxMsgWrite = 0x")) << sent.printed;

    // Until the DSP has spoken, its queue counts as empty.
    MAIN_LinkForget(MANDOLIN_PORT_SHARC);
    // The same bytes, with the same sequence number, are now accepted: a SET refused as busy can
    // simply be repeated.
    sent = fromDante(set);
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(5, SET, ack));
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 3), word(1.5f));
}

TEST_F(ParamsTest, PackedDspValuesAreHalfUnitsAndGetAnswersThemFromThePort)
{
    // Number 7 is skipped by the message and number 10 lies behind its end, so both must still
    // read as this starting value.
    const uint32_t start = g_PortBrooklyn.meters.current[7];
    // Number 5 gets 1.0, 6 gets 0.5, 7 stays, and the word ends at its
    // fourth byte; the next word starts at 8: 2.0 and -1.0 for 9.
    Traffic sent = fromDsp(mandolinBytes(3, SET, MANDOLIN_FLAG_NO_REPLY, {5, 0x100, 0x7E7F0102, 0x7E7EFE04}));
    EXPECT_TRUE(sent.dsp.empty());
    EXPECT_TRUE(sent.dante.empty());

    // The count stands in the upper half of the control word, so this asks for the six numbers 5
    // to 10. The answer has one full float word for each, not the packed bytes.
    sent = fromDante(mandolinBytes(8, GET, 0, {5, 6u << 16 | 0x100}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(8, GET, ack,
                                    {5, 6u << 16 | 0x100, word(1.0f), word(0.5f), start, word(2.0f), word(-1.0f),
                                     start}));
}

TEST_F(ParamsTest, GetAnswersConsecutiveNumbersAndPairsUpToItsLimit)
{
    // A mark in the store that shows below which position of an answer belongs to number 50.
    PRM_SetTargetParameter(PRM_TARGET_CURRENT_STATE, 50, 0x1234);
    // The pair form puts the control word after the first number, and the remaining numbers follow
    // it: 1, control word, 2, 3 and so on to 127.
    std::vector<uint32_t> pairs = {1, 0x20000300};
    for (uint32_t number = 2; number <= 127; ++number)
        pairs.push_back(number);
    struct Case {
        const char* what;
        std::vector<uint32_t> payload;
        size_t words;
        uint32_t refusal;
    };
    // A run of consecutive numbers is answered with two words and one per value, so 100 values
    // make 102. Pairs take two words per number and one for the control word: 197 words are 98 of
    // the 127 numbers asked for, and the rest is cut off without a refusal. The run from 3048 is
    // refused as a whole because it crosses the end of the table.
    const Case cases[] = {
        {"100 upwards of target 0", {1, 100u << 16}, 102, 0},
        {"127 pairs", pairs, 197, 0},
        {"count 0 asks for one", {50, 0}, 3, 0},
        {"no payload", {}, 0, 12},
        {"no control word", {1}, 0, 7},
        {"target 4", {1, 0x400}, 0, 10},
        {"a number past the table on the way", {3048, 5u << 16 | 0x300}, 0, 11},
        {"DSP value 70", {70, 0x100}, 0, 11},
        {"list form of three words", {1, 0x10000300, 2}, 0, 7},
    };
    for (const Case& c : cases) {
        // The no-reply flag silences refusals only; a GET that succeeds is answered with its
        // values even so.
        Traffic sent = fromDante(mandolinBytes(9, GET, MANDOLIN_FLAG_NO_REPLY, c.payload));
        ASSERT_EQ(sent.dante.size(), c.refusal ? 0u : 1u) << c.what;
        if (c.refusal == 0) {
            EXPECT_EQ(payloadOf(inner(sent.dante[0])).size(), c.words) << c.what;
        }
        sent = fromDante(mandolinBytes(9, GET, 0, c.payload));
        if (c.refusal != 0) {
            EXPECT_EQ(sent.dante.at(0), answer(9, GET, nack, {c.refusal})) << c.what;
        }
    }

    // Bit 0x00800000 makes the numbers run downwards: three from 51 are 51, 50 and 49, which puts
    // the mark of number 50 in the middle.
    Traffic sent = fromDante(mandolinBytes(9, GET, 0, {51, 0x00800000 | 3u << 16}));
    EXPECT_EQ(payloadOf(inner(sent.dante.at(0))), (std::vector<uint32_t>{51, 0x00800000 | 3u << 16, 0, 0x1234, 0}));
    sent = fromDante(mandolinBytes(9, GET, 0, {4, 0x20000000, 50}));
    EXPECT_EQ(payloadOf(inner(sent.dante.at(0))), (std::vector<uint32_t>{4, 0x20000000, word(-100.0f), 50, 0x1234}));
}

TEST_F(ParamsTest, ParameterListKeepsThreeHundredNumbersAndServesGetAndSet)
{
    // The first word is the list's id and 400 numbers follow, of which the list keeps the first
    // 300. The id is logged in hexadecimal and then in decimal, 0x55 and 85.
    std::vector<uint32_t> create = {0x55};
    for (uint32_t number = 1; number <= 400; ++number)
        create.push_back(number);
    Traffic sent = fromDante(mandolinBytes(4, CREATE, 0, create));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(sent.dante[0], answer(4, CREATE, ack, {1}));
    EXPECT_EQ(g_PortBrooklyn.parameterList.count, 300u);
    EXPECT_EQ(g_PortBrooklyn.parameterList.numbers[299], 300u);
    EXPECT_TRUE(contains(sent.printed, "MANDOLIN_handle_CREATE_PARAMETER_LIST Listid=0x00000055, MsgLength=401\n"));
    EXPECT_TRUE(contains(sent.printed, "New nParameterListId =85\n"));
    sent = fromDante(mandolinBytes(5, GET, 0, {0x55, 0x10000300}));
    // A GET through the list is cut as well: 197 values behind the two header words, although the
    // list holds 300 numbers.
    EXPECT_EQ(payloadOf(inner(sent.dante.at(0))).size(), 2u + 197u);

    // A list of target 2 answers zeros, whatever the store holds there.
    fromDante(mandolinBytes(6, CREATE, 0, {0x66, 14, 3, 2}));
    sent = fromDante(mandolinBytes(7, GET, 0, {0x66, 0x10000200}));
    EXPECT_EQ(sent.dante.at(0), answer(7, GET, ack, {0x66, 0x10000200, 0, 0, 0}));
    // The port has list 0x66, not 0x67. A GET through an unknown list is acknowledged without
    // values, whereas a SET through one is refused.
    sent = fromDante(mandolinBytes(7, GET, 0, {0x67, 0x10000300}));
    EXPECT_EQ(sent.dante.at(0), answer(7, GET, ack, {0x67, 0x10000300}));

    // A SET through the list writes the list's numbers and stays here.
    sent = fromDante(mandolinBytes(8, SET, 0, {0x66, 0x10000300, word(1.0f), word(2.0f), word(3.0f)}));
    EXPECT_EQ(sent.dante.at(0), answer(8, SET, ack));
    EXPECT_TRUE(sent.dsp.empty());
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 14), word(1.0f));
    EXPECT_EQ(PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, 2), word(3.0f));

    // A list made of the single number 0 removes the present one: the id goes back to -1 and the
    // answer carries 0 where the creation above carried 1.
    sent = fromDante(mandolinBytes(9, CREATE, 0, {0x66, 0}));
    EXPECT_EQ(sent.dante.at(0), answer(9, CREATE, ack, {0}));
    EXPECT_EQ(g_PortBrooklyn.parameterList.id, -1);
    EXPECT_EQ(g_PortBrooklyn.parameterList.count, 0u);
    EXPECT_TRUE(contains(sent.printed, "Reseting nParameterListId to -1")) << sent.printed;
}

TEST_F(ParamsTest, StringsAndResetsAnswerAsAnEmptyStringStoreDoes)
{
    struct Case {
        uint8_t id;
        std::vector<uint32_t> payload;
        uint8_t flags;
        std::vector<uint32_t> answer;
    };
    // The one GET of a string that succeeds asks for a count of 0 and gets its own two words back.
    // A reset needs at least one payload word and is acknowledged without any.
    const Case cases[] = {
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {1, 0x300}, ack, {1, 0x300}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {1, 1u << 16 | 0x300}, nack, {10}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {1, 0x100}, nack, {10}},
        {MANDOLIN_MSG_GET_APPLICATION_STRING, {}, nack, {12}},
        {MANDOLIN_MSG_SET_APPLICATION_STRING, {1, 0x300, 0x41424300}, nack, {12}},
        {MANDOLIN_MSG_RESET_APPLICATION_PARAMETER, {1}, ack, {}},
        {MANDOLIN_MSG_RESET_APPLICATION_PARAMETER, {}, nack, {12}},
        {MANDOLIN_MSG_RESET_APPLICATION_STRING, {1}, ack, {}},
        {MANDOLIN_MSG_RESET_APPLICATION_STRING, {}, nack, {12}},
    };
    for (const Case& c : cases) {
        Traffic sent = fromDante(mandolinBytes(2, c.id, 0, c.payload));
        ASSERT_EQ(sent.dante.size(), 1u) << int(c.id);
        EXPECT_EQ(sent.dante[0], answer(2, c.id, c.flags, c.answer)) << int(c.id);
    }
}

TEST_F(ParamsTest, ParameterSetOfTheGovernorGoesToTheGivenPortOrToBoth)
{
    uint32_t numbers[46];
    uint32_t values[46];
    for (uint32_t i = 0; i < 46; ++i) {
        numbers[i] = i + 1;
        values[i] = 100 + i;
    }
    g_PortSharc1.sequence = 0x30;
    // With no port given, the message is meant for both. 46 pairs are too many and the call
    // returns 0; it also uses up no sequence number, as the next message still leaves with 0x30.
    EXPECT_EQ(MANDOLIN_SendSetApplicationParameter(nullptr, 2, numbers, values, 46, true), 0);
    EXPECT_EQ(MANDOLIN_SendSetApplicationParameter(nullptr, 2, numbers, values, 2, true), 1);
    // The last argument selects the no-reply flag: true above sets it, false here leaves the flags
    // at 0.
    EXPECT_EQ(MANDOLIN_SendSetApplicationParameter(&g_PortSharc1, 3, numbers, values, 1, false), 1);
    Traffic sent = run();
    ASSERT_EQ(sent.dsp.size(), 2u);
    EXPECT_EQ(sent.dsp[0], mandolinBytes(0x30, SET, MANDOLIN_FLAG_NO_REPLY, {1, 0x20000200, 100, 2, 101}));
    EXPECT_EQ(sent.dsp[1], mandolinBytes(0x31, SET, 0, {1, pairsOfTarget3, 100}));
    ASSERT_EQ(sent.dante.size(), 1u);
    EXPECT_EQ(payloadOf(inner(sent.dante[0])), (std::vector<uint32_t>{1, 0x20000200, 100, 2, 101}));
}

} // namespace
