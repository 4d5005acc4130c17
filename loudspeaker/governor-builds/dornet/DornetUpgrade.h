#pragma once

#include <cstdint>

struct UpmBuildInstalls;

// The display build's side of the upgrade: where its files are installed,
// the flash partitions that the recovery partition's mode writes the main
// operating system into, and how long each file is expected to take.

extern const UpmBuildInstalls DORNET_UPGRADE_INSTALLS;

// The wait after a verified copy, before the next file.
enum { DORNET_UPGRADE_SETTLE_US = 10000000 };

// Writes an image to its MTD partition: a UBI image is erased and formatted
// onto it, any other is copied and verified. 1 written, 0 failed.
int upm_WriteImageToMtd(const char* file, const char* device, uint32_t size);
// Writes the file to the partition unless its first size bytes already
// hold it, and checks them after writing. 1 when the partition holds the
// file, 0 when a step failed or the check did not match.
int upm_CopyAndVerifyToMount(const char* file, const char* device, uint32_t size);
// The estimate of one entry, in ms.
uint32_t upm_FileProcessTime(const char* name, uint32_t size);
