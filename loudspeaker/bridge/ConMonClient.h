#pragma once

#include "conmon/ConMonClient.h"

#include <cstdint>

// The daemon's side of the Dante network: the ConMon client module with the
// bridge's differences. No manager client, no browsing and no routing; its
// records also go out on the local channel; a refused subscription leaves it
// without ConMon; kit failures are logged as "AUD_FALSE" lines; its time is
// the daemons' clock.

// Runs the whole life of the instance on the calling thread; returns when
// the should-stop callback says so or a platform call fails (the code stays
// in lastError).
int cmc_thread_func(CmcContext* context);

// The six ways the daemon sends: each builds one record and queues it.
// Bodies longer than CMC_BODY_MAX are refused (0), as are records offered
// while the loop is not running.
int cmc_send_control_message(CmcContext* context, const char* deviceName, const uint8_t* body, uint32_t length);
int cmc_send_control_message_audinate(CmcContext* context, const char* deviceName, const uint8_t* body,
                                      uint32_t length);
int cmc_send_status_message(CmcContext* context, const uint8_t* body, uint32_t length);
// Replaces a metering record that still waits.
int cmc_send_metering_message(CmcContext* context, const uint8_t* body, uint32_t length);
int cmc_send_local_message(CmcContext* context, const uint8_t* body, uint32_t length);
int cmc_send_local_message_audinate(CmcContext* context, const uint8_t* body, uint32_t length);
