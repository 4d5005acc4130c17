/*
 * Drives the infra-red link between stacked cabinets: a phase machine, served from
 * IRDAMGR_ProcessMSec, that finds neighbours, counts the column, checks that counts and settings
 * agree, and spreads new settings. The array record and irdamgr_PortState are the shared state; a
 * phase step tests its timing, then fills a record that is packed and queued for the top or bottom
 * port. A change of neighbour in the ready phase throws the cabinet back into discovery.
 * irdamgr_VelmaricNextDueMs mirrors the timing tests of the phase steps, so a change to one needs
 * the same change in the other.
 */
#include "governor-builds/dornet/velmaric/IrdaDisplay.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor/Main.h"
#include "governor/MainLoop.h"

#include <algorithm>
#include <cstring>

namespace {

// A neighbour silent for longer than this no longer counts as heard, and in the neighbours and
// ready phases it is dropped.
const uint32_t velmaricLink_heardMs = 15000;
const uint32_t velmaricLink_beaconMs = 3000;
const uint32_t velmaricLink_discoveryPeriodMs = 25000;
const uint32_t velmaricLink_discoveryRounds = 2;
const uint32_t velmaricLink_checkEvery = 12;
const uint8_t velmaricLink_timeoutMessage = 2;
// Bits 0 to 2 of byte 1, 3 to 5, 6; then each byte's low and high nibble.
const uint8_t velmaricLink_kindMask = 0x07, velmaricLink_phaseShift = 3, velmaricLink_appliedBit = 0x40;
const uint8_t velmaricLink_nibble = 0x0F;

// A lastReceive of 0 stands for a port that has heard nothing, so it is tested first. The unsigned
// difference stays right when the tick counter wraps: received at 0xFFFFFFF0 and now at 0x10 gives
// 32 ms.
bool velmaricLink_Heard(const IrdaPortState& state, uint32_t now)
{
    return state.lastReceive != 0 && now - state.lastReceive <= velmaricLink_heardMs;
}

// A period of 0 has passed at once, which is how a restarted discovery gets its first service
// without waiting.
bool velmaricLink_Passed(const VelmaricArrayState* array, uint32_t now)
{
    return now - array->periodStart >= array->period;
}

// The period of phases 2 and 3: the first at the phase's first service, then
// every 25 s; the second ends the phase on the spot.
void velmaricLink_CountDiscoveryPeriod(VelmaricArrayState* array, uint32_t now)
{
    array->periodStart = now;
    ++array->periodCount;
    array->period = velmaricLink_discoveryPeriodMs;
    if (array->periodCount < velmaricLink_discoveryRounds)
        return;
    // The phase is written directly here and the callers carry on after it, so a record they send
    // in this second round is stamped with the neighbours phase.
    array->phase = VELMARIC_PHASE_NEIGHBOURS;
    array->phaseStart = now;
    array->periodCount = 0;
    array->period = 0;
    IRDAMGR_UpdateStatusScreen();
}

// A cabinet with no neighbour at all is not the top, so a lone cabinet starts no record in phases
// 2 and 3.
bool velmaricLink_IsTop(void)
{
    return irdamgr_PortState[IRDADSP_BOTTOM].present && !irdamgr_PortState[IRDADSP_TOP].present;
}

// Leaves the phase early when both sides have been heard, otherwise after the discovery window, so
// a cabinet at an end of the column waits the window out. An outstanding reply on either port
// holds the phase open. Until then the cabinet keeps asking the one below who it is, 3 s apart
// after the first request.
void velmaricLink_Phase1(VelmaricArrayState* array, uint32_t now)
{
    const IrdaPortState& top = irdamgr_PortState[IRDADSP_TOP];
    IrdaPortState& bottom = irdamgr_PortState[IRDADSP_BOTTOM];
    const bool bothHeard = velmaricLink_Heard(top, now) && velmaricLink_Heard(bottom, now);
    if ((now - array->phaseStart > array->discoveryWindow || bothHeard) && !top.waitReply && !bottom.waitReply) {
        irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_DISCOVERY);
        return;
    }
    if (bottom.waitReply || now - bottom.beaconStart < bottom.beaconInterval)
        return;
    bottom.beaconStart = now;
    bottom.beaconInterval = velmaricLink_beaconMs;
    irdamgr_SendHardwareInfoRequest(IRDADSP_BOTTOM);
}

void velmaricLink_Phase2(VelmaricArrayState* array, uint32_t now)
{
    if (!velmaricLink_Passed(array, now))
        return;
    velmaricLink_CountDiscoveryPeriod(array, now);
    // Without neighbours the cabinet is an array of one, count 1 at position 0, and goes to the
    // ready phase without a counting round.
    if (irdamgr_NeighbourMask() == 0) {
        if (array->foundCount != 1 || array->foundPosition != 0) {
            array->foundCount = 1;
            array->foundBelow = array->foundAbove = array->foundPosition = 0;
            // Settings applied for position 2 of 3, say, no longer fit a cabinet that now stands
            // alone; they are kept but flagged as a mismatch.
            if (array->applied && (array->settings.position != 0 || array->settings.count != 1)) {
                array->mismatch = 1;
                IRDAMGR_UpdateStatusScreen();
            }
        }
        IRDAMGR_UpdateStatusScreen();
        irdamgr_SetPhase(VELMARIC_PHASE_READY);
        return;
    }
    if (!velmaricLink_IsTop())
        return;
    // The top counts itself: position 0, left by the zero initialisation, and 1 cabinet. The next
    // one below makes it position 1 of 2, the third position 2 of 3, and the bottom sends the
    // total back up.
    VelmaricLinkRecord record{};
    record.kind = VELMARIC_RECORD_POSITION;
    record.cabinets = 1;
    irdamgr_SendOwnRecord(IRDADSP_BOTTOM, record, 0);
}

void velmaricLink_Phase3(VelmaricArrayState* array, uint32_t now)
{
    if (!velmaricLink_Passed(array, now))
        return;
    velmaricLink_CountDiscoveryPeriod(array, now);
    if (!velmaricLink_IsTop())
        return;
    // Agreement starts at 1 for the top itself, and a cabinet below adds one when its count and
    // settings match, so three agreeing cabinets bring back 3.
    VelmaricLinkRecord record{};
    record.kind = VELMARIC_RECORD_CHECK;
    record.cabinets = 1;
    record.agreement = 1;
    record.count = array->foundCount;
    irdamgr_SendOwnRecord(IRDADSP_BOTTOM, record, 0);
}

void velmaricLink_Phase4(VelmaricArrayState* array, uint32_t now)
{
    if (!velmaricLink_Passed(array, now))
        return;
    array->periodStart = now;
    ++array->periodCount;
    // The period is already counted at this point, so a check that falls due while a reply is
    // outstanding is left out until the next multiple of 12.
    if (irdamgr_PortState[IRDADSP_BOTTOM].waitReply)
        return;
    // Once a minute the top checks the whole array's settings; in every
    // other period each cabinet asks the one below who it is.
    if (array->periodCount % velmaricLink_checkEvery == 0 && !irdamgr_PortState[IRDADSP_TOP].present) {
        VelmaricLinkRecord record = irdamgr_SettingsRecord(VELMARIC_RECORD_CHECK);
        record.cabinets = 1;
        record.agreement = 1;
        // Applied settings name the count they were made for, which lets the check reveal a column
        // that has since grown or shrunk.
        record.count = array->applied ? array->settings.count : array->foundCount;
        irdamgr_SendOwnRecord(IRDADSP_BOTTOM, record, 0);
        return;
    }
    irdamgr_SendHardwareInfoRequest(IRDADSP_BOTTOM);
}

// Sends the settings to both sides in each period until the returned records end the phase. When
// periodCount reaches 3 the round is marked as timed out and the ready phase is entered.
void velmaricLink_Phase5(VelmaricArrayState* array, uint32_t now)
{
    if (!velmaricLink_Passed(array, now))
        return;
    array->periodStart = now;
    ++array->periodCount;
    if (array->periodCount > velmaricLink_timeoutMessage) {
        array->timedOut = 1;
        irdamgr_SetPhase(VELMARIC_PHASE_READY);
    }
    VelmaricLinkRecord record = irdamgr_SettingsRecord(VELMARIC_RECORD_SYNC);
    // The place comes from what discovery found, since a receiver works out its own position from
    // the sender's by adding or taking away one.
    record.position = array->foundPosition;
    record.below = array->foundBelow;
    record.above = array->foundAbove;
    record.count = array->settings.count;
    const int mask = irdamgr_NeighbourMask();
    if (mask & 1)
        irdamgr_SendOwnRecord(IRDADSP_TOP, record, irdamgr_UpwardDelay());
    if (mask & 2)
        irdamgr_SendOwnRecord(IRDADSP_BOTTOM, record, 1);
    // With no neighbour nobody can send the settings back, so the phase ends at once.
    if (mask == 0)
        irdamgr_SetPhase(VELMARIC_PHASE_READY);
}

} // namespace

// Fields are cut to their width without complaint: a nibble holds at most 15, and a count of 16
// would travel as 0. In byte 1, kind 2 in phase 5 with settings applied gives 2 + 40 + 64 = 0x6A.
// Bytes 7 to 9 stay zero from the memset. A change of layout must be made in Velmaric_UnpackRecord
// as well.
void Velmaric_PackRecord(const VelmaricLinkRecord& record, uint8_t bytes[IRDADSP_RECORD_BYTES])
{
    std::memset(bytes, 0, IRDADSP_RECORD_BYTES);
    bytes[0] = record.format;
    bytes[1] = uint8_t((record.kind & velmaricLink_kindMask)
                       | ((record.phase & velmaricLink_kindMask) << velmaricLink_phaseShift)
                       | (record.applied ? velmaricLink_appliedBit : 0));
    bytes[2] = uint8_t((record.position & velmaricLink_nibble) | (record.cabinets & velmaricLink_nibble) << 4);
    bytes[3] = uint8_t((record.below & velmaricLink_nibble) | (record.above & velmaricLink_nibble) << 4);
    bytes[4] = uint8_t((record.agreement & velmaricLink_nibble) | (record.count & velmaricLink_nibble) << 4);
    bytes[5] = uint8_t(record.input & velmaricLink_nibble);
    bytes[6] = uint8_t((record.preset & 0x07) | (record.voicing & 0x07) << 3 | (record.earHeight & 0x03) << 6);
    // The lengths are half-precision codes and travel low byte first: 0x3C00, which is 1.0, goes
    // out as 00 then 3C.
    const uint16_t lengths[3] = {record.baseHeight, record.start, record.end};
    for (int i = 0; i < 3; ++i) {
        bytes[10 + 2 * i] = uint8_t(lengths[i] & 0xFF);
        bytes[11 + 2 * i] = uint8_t(lengths[i] >> 8);
    }
}

// The format is returned but not judged here; the receiver compares it, and the other fields are
// read by this one layout whatever it says.
VelmaricLinkRecord Velmaric_UnpackRecord(const uint8_t bytes[IRDADSP_RECORD_BYTES])
{
    VelmaricLinkRecord record{};
    record.format = bytes[0];
    record.kind = bytes[1] & velmaricLink_kindMask;
    record.phase = (bytes[1] >> velmaricLink_phaseShift) & velmaricLink_kindMask;
    record.applied = (bytes[1] & velmaricLink_appliedBit) ? 1 : 0;
    record.position = bytes[2] & velmaricLink_nibble;
    record.cabinets = bytes[2] >> 4;
    record.below = bytes[3] & velmaricLink_nibble;
    record.above = bytes[3] >> 4;
    record.agreement = bytes[4] & velmaricLink_nibble;
    record.count = bytes[4] >> 4;
    record.input = bytes[5] & velmaricLink_nibble;
    record.preset = bytes[6] & 0x07;
    record.voicing = (bytes[6] >> 3) & 0x07;
    record.earHeight = bytes[6] >> 6;
    record.baseHeight = uint16_t(bytes[10] | bytes[11] << 8);
    record.start = uint16_t(bytes[12] | bytes[13] << 8);
    record.end = uint16_t(bytes[14] | bytes[15] << 8);
    return record;
}

// Position, count and the other place fields stay 0 for the caller to fill in, because they depend
// on the kind of record being sent.
VelmaricLinkRecord irdamgr_SettingsRecord(uint8_t kind)
{
    const VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    const VelmaricSettings& settings = array->settings;
    VelmaricLinkRecord record{};
    record.kind = kind;
    record.applied = array->applied;
    record.input = settings.input;
    record.preset = settings.preset;
    record.voicing = settings.voicing;
    record.earHeight = settings.earHeight;
    record.baseHeight = settings.baseHeight;
    record.start = settings.start;
    record.end = settings.end;
    return record;
}

// The record is a copy, so stamping it leaves the caller's alone. The phase sent is the one at
// this call, not the one when the delay runs out.
int irdamgr_SendOwnRecord(int port, VelmaricLinkRecord record, uint32_t delayMs)
{
    record.format = VELMARIC_RECORD_FORMAT;
    record.phase = IRDAMGR_VelmaricArray()->phase;
    uint8_t bytes[IRDADSP_RECORD_BYTES];
    Velmaric_PackRecord(record, bytes);
    return irdamgr_SendVelmaricMsg(port, bytes, delayMs);
}

// The delay depends on when the top was last heard. Up to 3500 ms ago leaves at least 1500 of the
// 5000, and the record goes after 1 ms, or 501 ms if something was sent up within the last second.
// An age of 3501 ms leaves 1499 and gives 2000 ms, as does a top never heard. The signed 64-bit
// difference lets an age above 5000 go negative instead of wrapping.
uint32_t irdamgr_UpwardDelay(void)
{
    const uint32_t now = MAIN_TickGet();
    const IrdaPortState& top = irdamgr_PortState[IRDADSP_TOP];
    if (top.lastReceive != 0 && int64_t(5000) - int64_t(now - top.lastReceive) > 1499)
        return now - top.lastTransmit < 1000 ? 501 : 1;
    return 2000;
}

// Stores who sits at a port, and stops early when the same words arrive again. A change is shown
// and, in the ready phase, restarts discovery. Two zero words mean the neighbour has gone.
void irdamgr_SetNeighborInfo(int port, uint32_t word3, uint32_t word4, uint32_t senderPort)
{
    // The sender's port is stored plus one inside the first word, so the same cabinet answering
    // from its other port counts as a change.
    const uint32_t first = (word3 & ~uint32_t(IRDADSP_NEIGHBOUR_PORT_FIELD))
                           | (((senderPort + 1) & 0x0F) << IRDADSP_NEIGHBOUR_PORT_SHIFT);
    IrdaPortState* state = &irdamgr_PortState[port];
    irdamgr_Lock();
    const bool same = state->neighbour[0] == first && state->neighbour[1] == word4;
    if (!same) {
        // Presence is judged from the words as received; the stored first word is non-zero even
        // for a departed neighbour, since port 0 is stored as 1.
        state->present = (word3 != 0 || word4 != 0) ? 1 : 0;
        if (!state->present)
            state->compatibility = 0;
        state->infoCount = state->present ? state->infoCount + 1 : 0;
        state->neighbour[0] = first;
        state->neighbour[1] = word4;
    }
    irdamgr_Unlock();
    if (same)
        return;
    // Screen and phase work waits until after the unlock, so the lock covers just the comparison
    // and the port state.
    UI_ShowNeighbourLinks(irdamgr_NeighbourMask(), 1);
    VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    if (array->phase == VELMARIC_PHASE_READY) {
        const uint32_t now = MAIN_TickGet();
        array->phase = VELMARIC_PHASE_ARRAY_DISCOVERY;
        array->phaseStart = array->periodStart = now;
        array->periodCount = 0;
        array->period = 0;
        IRDAMGR_UpdateStatusScreen();
    }
    IRDAMGR_UpdateStatusScreen();
}

// Bit 0 stands for the top and bit 1 for the bottom; the synchronising step tests these bits by
// number.
int irdamgr_NeighbourMask(void)
{
    return (irdamgr_PortState[IRDADSP_TOP].present ? 1 : 0) | (irdamgr_PortState[IRDADSP_BOTTOM].present ? 2 : 0);
}

// Silent neighbours are dropped before the phase is served. The switch therefore reads the phase
// afresh, and discovery can start in the same pass in which a loss ended the ready phase.
void IRDAMGR_ProcessMSec(int elapsedMs)
{
    VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    const uint32_t now = MAIN_TickGet();
    irdamgr_ProcessMSecReplyWaits();
    if (array->phase == VELMARIC_PHASE_NEIGHBOURS || array->phase == VELMARIC_PHASE_READY) {
        for (int port = 0; port < IRDADSP_PORTS; ++port) {
            const IrdaPortState& state = irdamgr_PortState[port];
            // Both the silence and the phase must be older than 15 s, which gives a neighbour a
            // full 15 s after a phase change to be heard.
            if (state.present && now - state.lastReceive > velmaricLink_heardMs
                && now - array->phaseStart > velmaricLink_heardMs && state.infoCount != 0)
                irdamgr_SetNeighborInfo(port, 0, 0, 0);
        }
    }
    irdamgr_ProcessMSecSendMsgDelay(elapsedMs);
    switch (array->phase) {
    case VELMARIC_PHASE_NEIGHBOURS:
        velmaricLink_Phase1(array, now);
        break;
    case VELMARIC_PHASE_ARRAY_DISCOVERY:
        velmaricLink_Phase2(array, now);
        break;
    case VELMARIC_PHASE_ARRAY_COUNTING:
        velmaricLink_Phase3(array, now);
        break;
    case VELMARIC_PHASE_READY:
        velmaricLink_Phase4(array, now);
        break;
    case VELMARIC_PHASE_SYNCHRONISING:
        velmaricLink_Phase5(array, now);
        break;
    default:
        break;
    }
}

// Opens a round that expects one returned record from each side that has a neighbour.
void irdamgr_StartSync(void)
{
    VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    irdamgr_SetPhase(VELMARIC_PHASE_SYNCHRONISING);
    array->awaitUpper = irdamgr_PortState[IRDADSP_TOP].present;
    array->awaitLower = irdamgr_PortState[IRDADSP_BOTTOM].present;
    // Back-dating by a whole period makes the first records due at once. It has to follow
    // irdamgr_SetPhase, which starts the phase from now.
    array->periodStart = MAIN_TickGet() - array->period;
}

// Gives the milliseconds until the next timed step. The arithmetic is signed and 64 bits wide, so
// something overdue comes out low and is raised to MAIN_DUE_NOW rather than wrapping to a long
// wait.
int64_t irdamgr_VelmaricNextDueMs(void)
{
    const VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    const uint32_t now = MAIN_TickGet();
    int64_t due = int64_t(array->period) - int64_t(now - array->periodStart);
    if (array->phase == VELMARIC_PHASE_NEIGHBOURS) {
        const IrdaPortState& bottom = irdamgr_PortState[IRDADSP_BOTTOM];
        // The extra millisecond matches the strict comparison in phase 1: a window of 1000 ms is
        // over at 1001.
        due = std::min<int64_t>(int64_t(array->discoveryWindow) + 1 - int64_t(now - array->phaseStart),
                                int64_t(bottom.beaconInterval) - int64_t(now - bottom.beaconStart));
    }
    if (array->phase == VELMARIC_PHASE_NEIGHBOURS || array->phase == VELMARIC_PHASE_READY) {
        const int64_t phaseLong = int64_t(velmaricLink_heardMs) + 1 - int64_t(now - array->phaseStart);
        for (const IrdaPortState& state : irdamgr_PortState) {
            const int64_t silent = int64_t(velmaricLink_heardMs) + 1 - int64_t(now - state.lastReceive);
            // A drop needs both ages, so the later of the two counts: last heard 10 s ago in a
            // phase 4 s old gives 5001 and 11001, hence 11001 ms.
            if (state.present && state.infoCount != 0)
                due = std::min<int64_t>(due, std::max(silent, phaseLong));
        }
    }
    return std::max<int64_t>(due, MAIN_DUE_NOW);
}
