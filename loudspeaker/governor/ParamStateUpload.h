#pragma once

#include "mandolin/MandolinMsg.h"

#include <cstdint>

struct PortDesc;

// The current-state upload: the whole parameter state pushed to the peer of
// one port in a paced series of messages, one port's upload at a time per
// main-loop step.

enum PrmUploadState {
    PRM_UPLOAD_IDLE = -1,
    PRM_UPLOAD_START = 0,
    PRM_UPLOAD_VALUES_OUT = 2,
    PRM_UPLOAD_NEXT_VALUES = 3,
    PRM_UPLOAD_END_OUT = 4,
    PRM_UPLOAD_FINISH = 5,
    PRM_UPLOAD_ABORT_OUT = 6,
    PRM_UPLOAD_AFTER_ABORT = 7
};

// The port's record as a fresh descriptor has it: idle.
void PRM_SendStateReset(PortDesc* port);
// Sets the record's state (0 begins a new upload from parameter 1) and
// clears its tries, delays, pending count and last kind, and the return
// address: an upload that a peer asked for sets it after the start.
void PRM_SendStateStart(PortDesc* port, int32_t state);
// Starts the whole state again towards every DSP port of the build.
void PRM_SendStateRestartDsps(void);
// One step of the port's upload; the main loop calls it for every port
// whose upload is not idle.
void PRM_SendStateProcessMSec(PortDesc* port, int elapsedMs);

// The one message that every port's upload builds its messages in, and its
// payload storage (100 values after the first number and the target, and the
// check word).
enum { PRM_UPLOAD_PAYLOAD_WORDS = 102 };
extern MandolinMsg PRM_UploadMsg;
extern uint32_t PRM_UploadPayload[PRM_UPLOAD_PAYLOAD_WORDS + 1];
// Prepares the upload message's header; the parameter store's start-up
// calls it.
void prm_UploadMessageInit(void);
