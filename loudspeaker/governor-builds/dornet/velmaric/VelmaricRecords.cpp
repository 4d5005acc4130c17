/*
 * Handles records arriving from the cabinets above and below. irdamgr_ProcessVelmaricMsg unpacks a
 * record, drops what the current phase cannot use and hands the rest to a path for its direction,
 * which adjusts the place counters, sends the record on and updates the array record. Going down,
 * a record gathers the position and the number of cabinets; going up, it tells the cabinets the
 * total and whether they agree. The phase in the array record steers all this and may change
 * midway, so the order of phase changes and tests matters.
 */
#include "governor-builds/dornet/velmaric/IrdaDisplay.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"

#include <cstdio>
#include <cstring>

// A Velmaric record from a neighbour: checked against this cabinet's view
// of the array, applied when it carries settings, and passed on one
// cabinet further, or turned round at an end of the column.

namespace {

const uint8_t velmaricRecords_nibble = 0x0F;

// Keeps a counter in the four bits a record has for it: 15 + 1 gives 0 and 0 - 1 gives 15.
// velmaricRecords_Adopt refuses both results, a count of 0 outright and position 15 because a
// count is at most 15.
uint8_t velmaricRecords_Wrap(int counter)
{
    return uint8_t(counter & velmaricRecords_nibble);
}

// Lengths are compared as numbers, so plus and minus zero match. The position is left out because
// it differs from cabinet to cabinet.
bool velmaricRecords_SameSettings(const VelmaricLinkRecord& record, const VelmaricSettings& own)
{
    return record.count == own.count && Velmaric_HalfToFloat(record.start) == Velmaric_HalfToFloat(own.start)
           && Velmaric_HalfToFloat(record.end) == Velmaric_HalfToFloat(own.end)
           && Velmaric_HalfToFloat(record.baseHeight) == Velmaric_HalfToFloat(own.baseHeight)
           && record.input == own.input && record.preset == own.preset && record.voicing == own.voicing
           && record.earHeight == own.earHeight;
}

// The cabinet's place as a record gives it. A place outside the count adds
// up to nothing and is refused.
bool velmaricRecords_Adopt(VelmaricArrayState* array, uint8_t position, uint8_t count)
{
    if (count == 0 || position >= count)
        return false;
    // Compared before the new place is stored. The mismatch is raised on a change of place, not
    // again each time the same place is confirmed.
    const bool changed = position != array->foundPosition || count != array->foundCount;
    if (changed && array->applied && (array->settings.position != position || array->settings.count != count)) {
        array->mismatch = 1;
        IRDAMGR_UpdateStatusScreen();
    }
    array->foundPosition = position;
    array->foundAbove = position;
    array->foundCount = count;
    // Above, below and the cabinet itself add up to the count, 1 + 1 + 1 for position 1 of 3; the
    // check records test this sum.
    array->foundBelow = uint8_t(count - 1 - position);
    IRDAMGR_UpdateStatusScreen();
    return true;
}

void velmaricRecords_SetMismatch(VelmaricArrayState* array, bool mismatch)
{
    if (array->mismatch == (mismatch ? 1 : 0))
        return;
    array->mismatch = mismatch ? 1 : 0;
    IRDAMGR_UpdateStatusScreen();
}

// The record as it leaves, with this cabinet's applied ear height.
void velmaricRecords_Send(int port, VelmaricLinkRecord record, uint32_t delayMs)
{
    record.earHeight = IRDAMGR_VelmaricArray()->settings.earHeight;
    uint8_t bytes[IRDADSP_RECORD_BYTES];
    Velmaric_PackRecord(record, bytes);
    irdamgr_SendVelmaricMsg(port, bytes, delayMs);
}

// A settings record that answers this cabinet's own synchronisation ends
// the wait for that side; any other is applied at this cabinet's place.
// False when the record goes no further.
bool velmaricRecords_Sync(VelmaricArrayState* array, bool fromAbove, const VelmaricLinkRecord& in)
{
    // A side is awaited after irdamgr_StartSync until its first settings record comes back. That
    // record ends the wait whatever it carries; its settings are neither compared nor applied.
    uint8_t* awaited = fromAbove ? &array->awaitUpper : &array->awaitLower;
    const uint8_t other = fromAbove ? array->awaitLower : array->awaitUpper;
    if (*awaited) {
        *awaited = 0;
        // With the other side settled too, or without a neighbour there, the round is complete.
        if (!other && array->phase != VELMARIC_PHASE_READY)
            irdamgr_SetPhase(VELMARIC_PHASE_READY);
        return false;
    }
    // A record carries its sender's position, so a sender at 1 makes this cabinet 2 when it is
    // above and 0 when it is below.
    const uint8_t position = velmaricRecords_Wrap(fromAbove ? in.position + 1 : in.position - 1);
    // The result is not used: the record travels on even when this cabinet did not take the
    // settings.
    IRDAMGR_SetVelmaricSettingsInternal(in.preset, in.voicing, in.input, in.count, position,
                                        Velmaric_HalfToFloat(in.baseHeight), Velmaric_HalfToFloat(in.start),
                                        Velmaric_HalfToFloat(in.end), in.earHeight);
    return true;
}

// The check or position record at the bottom of the array, after it went
// back up.
void velmaricRecords_AtBottom(VelmaricArrayState* array, const VelmaricLinkRecord& in,
                              const VelmaricLinkRecord& out, bool countsAgree, bool settingsAgree)
{
    // The phase is read after velmaricRecords_FromAbove may have changed it. A check with a wrong
    // count, on a cabinet with nothing applied, therefore arrives here in discovery and goes on to
    // adopt the new count.
    switch (array->phase) {
    case VELMARIC_PHASE_ARRAY_DISCOVERY:
        if (velmaricRecords_Adopt(array, out.position, out.cabinets))
            irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_COUNTING);
        break;
    case VELMARIC_PHASE_ARRAY_COUNTING:
    case VELMARIC_PHASE_READY:
        if (in.kind != VELMARIC_RECORD_CHECK)
            break;
        if (countsAgree) {
            velmaricRecords_Adopt(array, out.position, out.cabinets);
            // A difference in settings is shown as a mismatch but does not hold up the ready
            // phase, which depends on the count alone.
            irdamgr_SetPhase(VELMARIC_PHASE_READY);
            velmaricRecords_SetMismatch(array, !settingsAgree);
            break;
        }
        if (array->applied || in.applied)
            velmaricRecords_SetMismatch(array, true);
        velmaricRecords_Adopt(array, out.position, out.cabinets);
        if (!array->applied)
            irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_DISCOVERY);
        break;
    case VELMARIC_PHASE_SYNCHRONISING:
        irdamgr_SetPhase(VELMARIC_PHASE_READY);
        break;
    default:
        break;
    }
}

void velmaricRecords_FromAbove(VelmaricArrayState* array, const VelmaricLinkRecord& in)
{
    // The tests below need the counters as they arrived, so this cabinet is added in a copy.
    VelmaricLinkRecord out = in;
    out.position = velmaricRecords_Wrap(in.position + 1);
    out.cabinets = velmaricRecords_Wrap(in.cabinets + 1);
    out.above = velmaricRecords_Wrap(in.above + 1);
    bool countsAgree = false;
    bool settingsAgree = false;
    if (in.kind == VELMARIC_RECORD_CHECK) {
        countsAgree = in.count == array->foundCount && array->foundAbove + array->foundBelow + 1 == in.count;
        // With nothing applied here, agreement means that the sender has nothing applied either.
        settingsAgree = array->applied ? in.applied && velmaricRecords_SameSettings(in, array->settings) : !in.applied;
        if (countsAgree && settingsAgree)
            out.agreement = velmaricRecords_Wrap(in.agreement + 1);
        if (countsAgree)
            irdamgr_SetPhase(VELMARIC_PHASE_READY);
        else if (!array->applied)
            irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_DISCOVERY);
    }
    if (irdamgr_PortState[IRDADSP_BOTTOM].present) {
        velmaricRecords_Send(IRDADSP_BOTTOM, out, 1);
        return;
    }
    // With no cabinet below, the record turns round here, carrying the bottom's position and the
    // final count.
    velmaricRecords_Send(IRDADSP_TOP, out, irdamgr_UpwardDelay());
    velmaricRecords_AtBottom(array, in, out, countsAgree, settingsAgree);
}

// Takes the place back out step by step: from a bottom at position 2 of 3 the middle cabinet gets
// 1 and the top 0, while the number of cabinets keeps the total.
void velmaricRecords_FromBelow(VelmaricArrayState* array, const VelmaricLinkRecord& in)
{
    VelmaricLinkRecord out = in;
    out.position = velmaricRecords_Wrap(in.position - 1);
    out.below = velmaricRecords_Wrap(in.below + 1);
    out.above = velmaricRecords_Wrap(in.above - 1);
    out.phase = array->phase;
    // Position 0 is the top, where a position or check record ends. A settings record is sent down
    // again, since a cabinet further down that started the round waits for it from above.
    if (out.position > 0) {
        velmaricRecords_Send(IRDADSP_TOP, out, irdamgr_UpwardDelay());
    } else if (in.kind == VELMARIC_RECORD_SYNC) {
        velmaricRecords_Send(IRDADSP_BOTTOM, out, 1);
        if (array->phase == VELMARIC_PHASE_SYNCHRONISING)
            irdamgr_SetPhase(VELMARIC_PHASE_READY);
    }
    if (in.kind == VELMARIC_RECORD_POSITION) {
        if (velmaricRecords_Adopt(array, out.position, in.cabinets) && array->phase == VELMARIC_PHASE_ARRAY_DISCOVERY)
            irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_COUNTING);
        return;
    }
    if (in.kind != VELMARIC_RECORD_CHECK
        || (array->phase != VELMARIC_PHASE_ARRAY_COUNTING && array->phase != VELMARIC_PHASE_READY))
        return;
    // The number of agreeing cabinets must equal both the count found here and the count in the
    // record; 2 agreeing out of 3 raises the mismatch.
    if (array->applied)
        velmaricRecords_SetMismatch(array, !(in.applied && in.agreement == array->foundCount && in.agreement == in.count
                                             && velmaricRecords_SameSettings(in, array->settings)));
    else
        velmaricRecords_SetMismatch(array, in.applied || in.agreement != in.cabinets);
    // A check that passed 4 cabinets against a found count of 3 sends this cabinet back to
    // discovery.
    const bool countsAgree =
        in.cabinets == array->foundCount && array->foundAbove + array->foundBelow + 1 == array->foundCount;
    // The check back at the cabinet that sent it confirms the count there
    // too.
    if (countsAgree && velmaricRecords_Adopt(array, out.position, array->foundCount))
        irdamgr_SetPhase(VELMARIC_PHASE_READY);
    else
        irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_DISCOVERY);
}

} // namespace

void irdamgr_ProcessVelmaricMsg(int port, const MandolinMsg* message)
{
    VelmaricArrayState* array = IRDAMGR_VelmaricArray();
    if (array->phase == VELMARIC_PHASE_NEIGHBOURS) {
        std::printf("############################################################ ERROR GOT MESSAGE AT WRONG TIME\n");
        return;
    }
    // The answer goes out before the record is judged, so the sender of an unknown kind gets one
    // too.
    if (!(message->flags & MANDOLIN_FLAG_NO_REPLY))
        irdamgr_AnswerWithRequest(port, message);
    uint8_t bytes[IRDADSP_RECORD_BYTES];
    std::memcpy(bytes, message->payload + IRDADSP_WORD_DATA, sizeof bytes);
    const VelmaricLinkRecord in = Velmaric_UnpackRecord(bytes);
    // Another format is noted and shown, yet the record is still processed.
    irdamgr_PortState[port].compatibility = in.format;
    if (in.format != VELMARIC_RECORD_FORMAT)
        IRDAMGR_UpdateStatusScreen();
    // Kinds this cabinet does not know go no further.
    if (in.kind > VELMARIC_RECORD_SYNC)
        return;
    const bool fromAbove = port == IRDADSP_TOP;
    // Settings are dropped during discovery and counting, while places are still being worked out.
    // A record that answered this cabinet's own round also stops here.
    if (in.kind == VELMARIC_RECORD_SYNC) {
        if (array->phase != VELMARIC_PHASE_READY && array->phase != VELMARIC_PHASE_SYNCHRONISING)
            return;
        if (!velmaricRecords_Sync(array, fromAbove, in))
            return;
    }
    // This comes before the record is handled: a ready cabinet whose neighbour has started over
    // must be in discovery when a position record arrives, or it would not move on to counting.
    if (array->phase == VELMARIC_PHASE_READY
        && (in.phase == VELMARIC_PHASE_NEIGHBOURS || in.phase == VELMARIC_PHASE_ARRAY_DISCOVERY))
        irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_DISCOVERY);
    if (fromAbove)
        velmaricRecords_FromAbove(array, in);
    else
        velmaricRecords_FromBelow(array, in);
}
