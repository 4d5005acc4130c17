/*
 * Remembers, for each port, the two identity words last heard there and how often they changed.
 * irdamgr_NeighborUpdate and irdamgr_NeighborClear write the table without locking, so the
 * functions here that call them hold the manager's lock, as the copies to a caller's three
 * parallel arrays do.
 */
#include "governor/IrdaManagerState.h"
#include "governor/Main.h"

IrdaNeighbor irdamgr_Neighbors[IRDAMGR_PORTS];
int irdamgr_NeighborChanged;

namespace {

int irdamgr_Entries(int n)
{
    if (n <= 0)
        return 0;
    return n < IRDAMGR_PORTS ? n : int(IRDAMGR_PORTS);
}

void irdamgr_CopyEntries(uint32_t* word0, uint32_t* word1, uint32_t* counts, int entries)
{
    for (int i = 0; i < entries; ++i) {
        word0[i] = irdamgr_Neighbors[i].word0;
        word1[i] = irdamgr_Neighbors[i].word1;
        counts[i] = irdamgr_Neighbors[i].changes;
    }
}

} // namespace

void irdamgr_NeighborClear(void)
{
    for (IrdaNeighbor& entry : irdamgr_Neighbors)
        entry = IrdaNeighbor{};
    irdamgr_NeighborChanged = 0;
}

void irdamgr_NeighborUpdate(int port, uint32_t word0, uint32_t word1, uint32_t position)
{
    // The position goes into its field of the first word as position + 1, replacing the sender's
    // bits there. Position 2 is stored as 3, and position 0 as 1, which keeps it apart from the
    // zero of a cleared entry.
    uint32_t stored = (word0 & ~uint32_t(IRDAMGR_POSITION_FIELD))
                      | (((position + 1) << IRDAMGR_POSITION_SHIFT) & IRDAMGR_POSITION_FIELD);
    IrdaNeighbor* entry = &irdamgr_Neighbors[port];
    // A sender heard again unchanged neither counts nor raises the changed flag.
    if (entry->word0 == stored && entry->word1 == word1)
        return;
    entry->word0 = stored;
    entry->word1 = word1;
    ++entry->changes;
    irdamgr_NeighborChanged = 1;
}

void IRDAMGR_NeighborListReset(void)
{
    irdamgr_Lock();
    irdamgr_NeighborClear();
    irdamgr_Unlock();
}

int IRDAMGR_NeighborListGet(uint32_t* word0, uint32_t* word1, uint32_t* counts, int n)
{
    int entries = irdamgr_Entries(n);
    irdamgr_Lock();
    // Cleared under the same lock as the copy, so a change after the copy raises the flag again.
    // IRDAMGR_NeighborListCopy leaves the flag alone.
    irdamgr_NeighborChanged = 0;
    irdamgr_CopyEntries(word0, word1, counts, entries);
    irdamgr_Unlock();
    return entries;
}

// A caller's count beyond the four entries would read past the table: the
// copy stops at the table's end.
void IRDAMGR_NeighborListCopy(uint32_t* word0, uint32_t* word1, uint32_t* counts, int n)
{
    irdamgr_Lock();
    irdamgr_CopyEntries(word0, word1, counts, irdamgr_Entries(n));
    irdamgr_Unlock();
}

void IRDAMGR_NeighborSet(int index, uint32_t word0, uint32_t word1, uint32_t position)
{
    if (index < 0 || index >= IRDAMGR_PORTS)
        return;
    irdamgr_Lock();
    irdamgr_NeighborUpdate(index, word0, word1, position);
    irdamgr_Unlock();
}
