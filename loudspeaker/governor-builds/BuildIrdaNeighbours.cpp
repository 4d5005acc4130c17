/*
 * Keeps one entry per port for the neighbour last heard there, with a count of its changes;
 * updates and reads meet under the irdamgr lock, which irdamgr_NeighborUpdate expects its caller
 * to hold.
 */
#include "governor-builds/BuildIrdaManager.h"

#include "governor/Main.h"

IrdamgrNeighbor irdamgr_NeighborList[IRDAMGR_PORTS_MAX];
int irdamgr_NeighborListChanged;

void irdamgr_NeighborClear(void)
{
    for (IrdamgrNeighbor& entry : irdamgr_NeighborList)
        entry = IrdamgrNeighbor{};
    irdamgr_NeighborListChanged = 0;
}

void irdamgr_NeighborUpdate(int port, const uint32_t* words)
{
    uint32_t position = words[IRDAMGR_WORD_POSITION];
    // Position 1 is stored as 2, so 0xAB345678 becomes 0xA2345678.
    uint32_t word0 = (words[IRDAMGR_WORD_HARDWARE0] & ~uint32_t(IRDAMGR_POSITION_FIELD))
                     | (((position + 1) & 0xF) << IRDAMGR_POSITION_SHIFT);
    uint32_t word1 = words[IRDAMGR_WORD_HARDWARE1];
    IrdamgrNeighbor* entry = &irdamgr_NeighborList[port];
    // The same neighbour heard again is no change and raises neither the count nor the flag.
    if (entry->word0 == word0 && entry->word1 == word1)
        return;
    entry->word0 = word0;
    entry->word1 = word1;
    ++entry->changes;
    irdamgr_NeighborListChanged = 1;
}

void IRDAMGR_NeighborListReset(void)
{
    irdamgr_Lock();
    irdamgr_NeighborClear();
    irdamgr_Unlock();
}

int IRDAMGR_NeighborListGet(uint32_t* word0, uint32_t* word1, uint32_t* counts, int n)
{
    int entries = n < 0 ? 0 : n < irdamgr_profile->ports ? n : irdamgr_profile->ports;
    irdamgr_Lock();
    // Cleared under the lock that covers the copy, so a later update sets it again and isn't
    // missed.
    irdamgr_NeighborListChanged = 0;
    for (int i = 0; i < entries; ++i) {
        word0[i] = irdamgr_NeighborList[i].word0;
        word1[i] = irdamgr_NeighborList[i].word1;
        counts[i] = irdamgr_NeighborList[i].changes;
    }
    irdamgr_Unlock();
    return entries;
}
