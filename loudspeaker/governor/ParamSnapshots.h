#pragma once

#include <cstdint>

struct MandolinContext;
struct MandolinMsg;
struct PortDesc;

// Snapshots, factory defaults and the system label of the current state.

int PRM_SnapshotLoad(uint32_t target, uint32_t snapshot);
int PRM_SnapshotStore(uint32_t target, uint32_t snapshot);
int PRM_MakeFactoryDefaults(void);
