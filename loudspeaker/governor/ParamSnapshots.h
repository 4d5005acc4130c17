#pragma once

#include <cstddef>
#include <cstdint>

struct PortDesc;

// Snapshots, factory defaults and the system label of the current state.

enum {
    // Room for the largest build's snapshot file: numbers 1 to 4350.
    PRM_SNAPSHOT_WORDS_MAX = 4350,
    PRM_LABEL_WORDS = 16,
    PRM_LABEL_TEXT_WORDS = 15
};

// Loads snapshot n (0: the factory defaults) of target 3 into the current
// state and has the state pushed to the peers (every DSP, the Dante module
// and the sockets in use). Returns 1 when loaded.
int PRM_SnapshotLoad(uint32_t target, uint32_t snapshot);
// Writes the current parameters as snapshot n (not 0) of target 3.
int PRM_SnapshotStore(uint32_t target, uint32_t snapshot);
// Writes the current parameters as the factory defaults (snapshot 0).
int PRM_MakeFactorySnapshot(void);
// The factory-default step: snapshot 0, else the presence of the text form.
// Returns 1 when either served.
int PRM_FactoryDefaultsRead(void);
int PRM_FactoryDefaultsReadAsText(void);
// Copies snapshot n into the parameters when its file is whole and its check
// matches. Returns 1 when it did.
int prm_SnapshotLoadRead(uint32_t snapshot);
// Writes the values as snapshot n. Returns 1 when the file was replaced.
int prm_SnapshotStoreWrite(uint32_t snapshot, const uint32_t* values, uint32_t count);
// The device path of snapshot n's file.
void prm_SnapshotPath(uint32_t snapshot, char* path, size_t size);
// The check word that a snapshot of the current parameters carries.
uint32_t PRM_SnapshotCrc(void);

// Copies the 15 words of label text and the terminating zero word.
void PRM_SystemLabel(uint32_t* words);
// Takes at most 15 words as the label, clears the rest and marks the state
// changed.
void PRM_SystemLabelSet(const uint32_t* words, uint32_t count);
