/*
 * Runs the array function of one cabinet through discovery, counting, synchronisation and checks,
 * with the test speaking for the cabinets above and below. Records are packed into messages,
 * arrive at a window and change the phase; what the cabinet sends in turn is unpacked and
 * compared, and the status screen is read as the visible result. Most outcomes hang on time, so a
 * phase has to be reached and the clock moved before a check. Tests that need a settled array
 * begin with readyAt, which leaves nothing unsent from discovery.
 */
#include "governor-builds/dornet/velmaric/tests/IrdaDisplayHarness.h"

#include "governor-builds/dornet/panel/PanelPage.h"

// The array function of one cabinet in the test process, the test standing
// in for the cabinets above and below: the records it sends, how discovery
// runs, the synchronisation of settings and what the status screen shows.

namespace {

class VelmaricArrayLink : public IrdaDisplayHarness {
protected:
    static VelmaricLinkRecord record(uint8_t kind, uint8_t phase)
    {
        // Fields a test does not set stay zero. Format 1 is the one this build accepts; another
        // shows as a firmware mismatch.
        VelmaricLinkRecord made{};
        made.format = 1;
        made.kind = kind;
        made.phase = phase;
        return made;
    }

    // Full settings at the cabinet, the answers to its synchronisation from
    // both sides, as its neighbours turn its own records round.
    void applyAndAnswer(int answerMask)
    {
        ASSERT_EQ(IRDAMGR_SetVelmaricSettings(0, 1, 1, 3.0f, 5.0f, 25.0f, VELMARIC_EAR_SEATED), 1);
        // 2010 ms outlasts the longest upward delay, 2000 ms, so the records of both directions
        // are out by now.
        advance(2010);
        std::vector<VelmaricLinkRecord> up = sentRecords(IRDADSP_TOP);
        std::vector<VelmaricLinkRecord> down = sentRecords(IRDADSP_BOTTOM);
        // Bit 0 of the mask answers from above and bit 1 from below. The newest record sent on a
        // port comes back unchanged, and a port that sent nothing gets no answer.
        for (int port = 0; port < IRDADSP_PORTS; ++port) {
            const std::vector<VelmaricLinkRecord>& own = port == IRDADSP_TOP ? up : down;
            if ((answerMask & (1 << port)) && !own.empty())
                arrive(port, irdaDisplayTest_Record(port, own.back()));
        }
    }

    const GuiColorScheme* line1Scheme() { return GuiObject_GetColorScheme(status().Line1()); }
};

TEST_F(VelmaricArrayLink, RecordsPackTheirCountersInNibblesAndTheirHeightsAsLittleEndianHalves)
{
    VelmaricLinkRecord made = record(VELMARIC_RECORD_SYNC, VELMARIC_PHASE_READY);
    made.applied = 1;
    // Too large for a nibble on purpose: 17 keeps its low four bits and comes back as 1.
    made.position = 17;
    made.cabinets = 2;
    made.below = 3;
    made.above = 4;
    made.agreement = 5;
    made.count = 6;
    made.input = 4;
    made.preset = 3;
    made.voicing = 2;
    made.earHeight = 1;
    made.baseHeight = Velmaric_FloatToHalf(3.0f);
    made.start = Velmaric_FloatToHalf(5.0f);
    made.end = Velmaric_FloatToHalf(25.0f);
    uint8_t bytes[IRDADSP_RECORD_BYTES];
    Velmaric_PackRecord(made, bytes);
    // Two counters share a byte, the second in the high nibble: position 1 and cabinets 2 give
    // 0x21, below 3 and above 4 give 0x43. The heights are half floats with the low byte first, so
    // 3.0 is 0x4200 and goes out as 00 42.
    EXPECT_EQ(Bytes(bytes, bytes + 16), (Bytes{1, 0x62, 0x21, 0x43, 0x65, 4, 0x53, 0, 0, 0, 0x00, 0x42, 0x00, 0x45,
                                               0x40, 0x4E}));
    const VelmaricLinkRecord back = Velmaric_UnpackRecord(bytes);
    EXPECT_EQ(back.position, 1);
    EXPECT_EQ(back.count, 6);
    EXPECT_EQ(back.end, Velmaric_FloatToHalf(25.0f));
    EXPECT_EQ(back.applied, 1);
}

TEST_F(VelmaricArrayLink, TheTopSendsTheFirstPositionRecordDown)
{
    // With a neighbour below and none above, this cabinet is the top and has to open the count.
    meetNeighbours(2);
    ASSERT_GE(advanceWith(2, 20000, VELMARIC_PHASE_ARRAY_DISCOVERY), 0);
    advance(2);
    std::vector<IrdaDisplayTestMsg> records;
    for (const IrdaDisplayTestMsg& message : sent(IRDADSP_BOTTOM)) {
        if (irdaDisplayTest_IsRecord(message))
            records.push_back(message);
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, MANDOLIN_MSG_CUSTOM);
    EXPECT_EQ(records[0].flags, MANDOLIN_FLAG_NO_REPLY);
    EXPECT_EQ(std::vector<uint32_t>(records[0].words.begin(), records[0].words.begin() + 5),
              (std::vector<uint32_t>{10, 11, 1, irdaDisplayTest_own0, irdaDisplayTest_own1}));
    uint8_t bytes[IRDADSP_RECORD_BYTES];
    std::memcpy(bytes, records[0].words.data() + 5, sizeof bytes);
    // The third byte, 0x10, is position 0 with one cabinet counted: the top counts itself before
    // it passes the record on.
    EXPECT_EQ(Bytes(bytes, bytes + 16), (Bytes{1, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(VelmaricArrayLink, ARecordPassedDownCountsOneCabinetMoreAndWraps)
{
    meetNeighbours(3);
    ASSERT_GE(advanceWith(3, 100, VELMARIC_PHASE_ARRAY_DISCOVERY), 0);
    VelmaricLinkRecord first = record(VELMARIC_RECORD_POSITION, VELMARIC_PHASE_ARRAY_DISCOVERY);
    first.cabinets = 1;
    VelmaricLinkRecord last = first;
    // Traced through the checks: position 0, cabinets 1, above 0 go down as 1, 2, 1, and three
    // times 15 goes down as three times 0. The number below is passed on unchanged, since this
    // cabinet cannot know it from a record coming from above.
    last.position = last.cabinets = last.above = 15;
    last.below = 4;
    for (const VelmaricLinkRecord& in : {first, last}) {
        arrive(IRDADSP_TOP, irdaDisplayTest_Record(IRDADSP_TOP, in));
        advance(3);
        const std::vector<VelmaricLinkRecord> down = sentRecords(IRDADSP_BOTTOM);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].position, (in.position + 1) % 16);
        EXPECT_EQ(down[0].cabinets, (in.cabinets + 1) % 16);
        EXPECT_EQ(down[0].above, (in.above + 1) % 16);
        EXPECT_EQ(down[0].below, in.below);
        EXPECT_EQ(down[0].phase, in.phase);
    }
}

TEST_F(VelmaricArrayLink, ALoneCabinetIsReadyAfterItsDiscoveryWindow)
{
    const uint32_t start = MAIN_TickGet();
    ASSERT_GE(advanceWith(0, 16000, VELMARIC_PHASE_ARRAY_DISCOVERY), 0);
    // The window has to be exceeded, not just reached, so the phase changes at the first tick
    // after 15000 ms. The helper looks at the phase before each pass, which makes the tick exact.
    EXPECT_EQ(MAIN_TickGet() - start, 15001u);
    EXPECT_STREQ(line1(), "Array Discovery...");
    advance(1);
    EXPECT_EQ(IRDAMGR_GetVelmaricState(), VELMARIC_PHASE_READY);
    EXPECT_STREQ(line1(), "Velmaric Ready");
    EXPECT_STREQ(name(2), "Position");
    EXPECT_STREQ(value(2), "1 of 1");
    EXPECT_EQ(line1Scheme(), &UI_SchemeGreen);
}

TEST_F(VelmaricArrayLink, ANeighbourSilentFor15SecondsIsForgottenAndDiscoveryRestarts)
{
    readyAt(1, 3);
    // The cabinet above keeps speaking; the one below never answers again.
    for (int round = 0; round < 5 && irdamgr_PortState[IRDADSP_BOTTOM].present; ++round) {
        arrive(IRDADSP_TOP,
               irdaDisplayTest_Request(IRDADSP_TOP, CUSTOM_IRDA_SENDHARDWAREINFO, {}, MANDOLIN_FLAG_NO_REPLY));
        for (int ms = 0; ms < 4000 && irdamgr_PortState[IRDADSP_BOTTOM].present; ++ms)
            advance(1);
    }
    EXPECT_EQ(irdamgr_PortState[IRDADSP_BOTTOM].present, 0);
    EXPECT_EQ(irdamgr_PortState[IRDADSP_BOTTOM].infoCount, 0u);
    EXPECT_GT(MAIN_TickGet() - irdamgr_PortState[IRDADSP_BOTTOM].lastReceive, 15000u);
    // One neighbour is still known, so the cabinet goes back to counting the array and not to
    // looking for neighbours.
    EXPECT_EQ(IRDAMGR_GetVelmaricState(), VELMARIC_PHASE_ARRAY_DISCOVERY);
    EXPECT_EQ(irdamgr_PortState[IRDADSP_TOP].present, 1);
}

TEST_F(VelmaricArrayLink, SettingsEnteredHereGoBothWaysAndAreAppliedWhenBothAnswersAreBack)
{
    readyAt(1, 3);
    ASSERT_EQ(IRDAMGR_SetVelmaricSettings(0, 1, 1, 3.0f, 5.0f, 25.0f, VELMARIC_EAR_SEATED), 1);
    EXPECT_EQ(IRDAMGR_GetVelmaricState(), VELMARIC_PHASE_SYNCHRONISING);
    EXPECT_STREQ(line1(), "Velmaric Sync...");
    // Down at once; up within the longest upward delay but one (this early
    // in the test the last send upward counts as recent).
    advance(3);
    const std::vector<VelmaricLinkRecord> down = sentRecords(IRDADSP_BOTTOM);
    // 3 and 510 ms together pass the 501 ms delay, while the 2000 ms one would still hold the
    // record back.
    advance(510);
    const std::vector<VelmaricLinkRecord> up = sentRecords(IRDADSP_TOP);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    for (const VelmaricLinkRecord& sync : {up[0], down[0]}) {
        EXPECT_EQ(sync.kind, VELMARIC_RECORD_SYNC);
        EXPECT_EQ(sync.applied, 1);
        // Positions count from 0: the middle of three has one cabinet above and one below. The
        // screen adds one and shows "2 of 3".
        EXPECT_EQ(sync.position, 1);
        EXPECT_EQ(sync.below, 1);
        EXPECT_EQ(sync.above, 1);
        EXPECT_EQ(sync.count, 3);
        EXPECT_EQ(sync.cabinets, 0);
        EXPECT_EQ(sync.voicing, 1);
        EXPECT_EQ(sync.input, 1);
        EXPECT_EQ(sync.earHeight, VELMARIC_EAR_SEATED);
        EXPECT_EQ(sync.baseHeight, Velmaric_FloatToHalf(3.0f));
        EXPECT_EQ(sync.end, Velmaric_FloatToHalf(25.0f));
    }
    // The cabinet's own record, turned round, counts as that side's answer. One side alone leaves
    // it synchronising.
    arrive(IRDADSP_TOP, irdaDisplayTest_Record(IRDADSP_TOP, up[0]));
    EXPECT_STREQ(line1(), "Velmaric Sync...");
    arrive(IRDADSP_BOTTOM, irdaDisplayTest_Record(IRDADSP_BOTTOM, down[0]));
    EXPECT_EQ(IRDAMGR_GetVelmaricState(), VELMARIC_PHASE_READY);
    EXPECT_STREQ(line1(), "Applied");
    EXPECT_STREQ(value(2), "2 of 3");
    EXPECT_STREQ(name(5), "Btm Height");
    EXPECT_STREQ(value(5), "3.0m");
    EXPECT_STREQ(value(8), "Seated");
}

TEST_F(VelmaricArrayLink, TheUpwardDelayFollowsWhatWasLastHeardAndSentAbove)
{
    IrdaPortState& top = irdamgr_PortState[IRDADSP_TOP];
    // The clock must be well past 5000 ms, or the subtractions below would wrap around zero.
    advance(10000);
    const uint32_t now = MAIN_TickGet();
    // A neighbour heard within 3500 ms allows a short delay: 1 ms when the last send is long past,
    // 501 ms when it was 999 ms ago. From 3501 ms on the delay is 2000 ms, whatever was sent. The
    // last row puts the last receive at tick 0.
    const struct {
        uint32_t heardAgo;
        uint32_t sentAgo;
        uint32_t delay;
    } table[] = {{0, 5000, 1}, {3500, 5000, 1}, {3500, 999, 501}, {3501, 0, 2000}, {now, 5000, 2000}};
    for (const auto& row : table) {
        top.lastReceive = now - row.heardAgo;
        top.lastTransmit = now - row.sentAgo;
        EXPECT_EQ(irdamgr_UpwardDelay(), row.delay) << row.heardAgo << " " << row.sentAgo;
    }
}

TEST_F(VelmaricArrayLink, AnAnswerWithheldTimesTheOriginOutTwoPeriodsLater)
{
    readyAt(1, 4);
    const uint32_t entered = MAIN_TickGet();
    // Only the cabinet below answers; the one above, which exists at position 1, stays silent.
    applyAndAnswer(2);
    EXPECT_STREQ(line1(), "Velmaric Sync...");
    // Time counts from before the settings were entered, so the 2010 ms spent in the helper are
    // included. The loop ends between 23990 and 23999 ms, and the 20 passes after the check cross
    // 24 s.
    while (MAIN_TickGet() - entered < 23990)
        advance(10);
    EXPECT_EQ(IRDAMGR_GetVelmaricState(), VELMARIC_PHASE_SYNCHRONISING);
    advance(20);
    EXPECT_EQ(IRDAMGR_GetVelmaricState(), VELMARIC_PHASE_READY);
    EXPECT_STREQ(line1(), "Applied: timeout");
    EXPECT_EQ(line1Scheme(), &UI_SchemeRed);
    EXPECT_EQ(UI_SchemeRed.colours[GUI_SCHEME_FORE_NORMAL], 0x8000u);
}

TEST_F(VelmaricArrayLink, ACheckThatComesBackShortSetsTheMismatch)
{
    readyAt(0, 3);
    // At the top there is no cabinet above, so the answer from below completes the
    // synchronisation.
    applyAndAnswer(2);
    ASSERT_STREQ(line1(), "Applied");
    // The check starts from the cabinet's own settings, so the agreement counter alone decides: 2
    // of 3 is a mismatch, 3 of 3 is none.
    VelmaricLinkRecord check = irdamgr_SettingsRecord(VELMARIC_RECORD_CHECK);
    check.format = 1;
    check.phase = VELMARIC_PHASE_READY;
    check.position = 1;
    check.cabinets = 3;
    check.count = 3;
    check.agreement = 2;
    arrive(IRDADSP_BOTTOM, irdaDisplayTest_Record(IRDADSP_BOTTOM, check));
    EXPECT_STREQ(line1(), "Applied, mismatch");
    EXPECT_EQ(line1Scheme(), &UI_SchemeOrange);
    // Every cabinet agreed at the next check: the mismatch is gone.
    check.agreement = 3;
    arrive(IRDADSP_BOTTOM, irdaDisplayTest_Record(IRDADSP_BOTTOM, check));
    EXPECT_STREQ(line1(), "Applied");
}

TEST_F(VelmaricArrayLink, ANeighbourOfAnotherRecordFormatShowsTheFirmwareView)
{
    readyAt(1, 3);
    VelmaricLinkRecord foreign = record(VELMARIC_RECORD_CHECK, VELMARIC_PHASE_READY);
    // Everything but the format is acceptable here, so the screen's change can come from the
    // format alone. The bottom side stays blank, as its neighbour sent no such record.
    foreign.format = 2;
    arrive(IRDADSP_TOP, irdaDisplayTest_Record(IRDADSP_TOP, foreign));
    EXPECT_STREQ(name(3), "Top");
    EXPECT_STREQ(value(4), "Firmware");
    EXPECT_STREQ(value(5), "mismatch");
    EXPECT_STREQ(name(6), "Bottom");
    EXPECT_STREQ(value(7), "");
}

TEST_F(VelmaricArrayLink, ACheckInNeighbourDiscoveryIsRefusedAndChangesNothing)
{
    VelmaricLinkRecord check = record(VELMARIC_RECORD_CHECK, VELMARIC_PHASE_READY);
    check.count = 3;
    // A copy, because the array state is live and a pointer would show the same values before and
    // after.
    const VelmaricArrayState before = *IRDAMGR_VelmaricArray();
    printed_.clear();
    arrive(IRDADSP_TOP, irdaDisplayTest_Record(IRDADSP_TOP, check));
    EXPECT_NE(printed_.find("############################################################ ERROR GOT MESSAGE AT WRONG "
                            "TIME\n"),
              std::string::npos)
        << printed_;
    const VelmaricArrayState* after = IRDAMGR_VelmaricArray();
    EXPECT_EQ(after->phase, VELMARIC_PHASE_NEIGHBOURS);
    EXPECT_EQ(after->foundCount, before.foundCount);
    // The format would fit, yet the compatibility stays 0: a record at the wrong time is not
    // judged at all, nor passed down.
    EXPECT_EQ(irdamgr_PortState[IRDADSP_TOP].compatibility, 0);
    EXPECT_TRUE(sentRecords(IRDADSP_BOTTOM).empty());
}

} // namespace
