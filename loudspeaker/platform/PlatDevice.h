#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/types.h>

// The daemons reach their SPI and I2C devices with open and ioctl, as on the
// loudspeaker, and their sysfs attributes with stdio. A device node under
// the root that is a Unix socket stands for a simulated device: PLAT_Open
// connects to the model listening there, and each transfer or clock ioctl
// becomes one exchange with it (PlatSimWire.h). The settings of such a
// device (SPI mode, word size, speed) are kept here and read back as
// written. A sysfs attribute whose file is such a socket opens (PLAT_Fopen)
// as a stream whose every read and write is an exchange with the model, so
// the model has taken each write before the daemon's next access, as the
// kernel's attributes do. Every other descriptor goes to the kernel
// unchanged.

// Connects to the simulated device listening at a host path. Returns the
// descriptor, or -1.
int PLAT_SimDeviceConnect(const char* hostPath);
// Reads up to size bytes from offset on of the simulated attribute connected
// at the descriptor, as pread does on a file: the count, or -1 with errno set.
// An attribute read again and again stays connected this way.
ssize_t PLAT_SimFileReadAt(int descriptor, void* buffer, size_t size, uint32_t offset);
// Opens the simulated attribute at a host path as a stream in the stdio
// mode given. Returns null with errno set when no model listens there.
FILE* PLAT_SimFileOpen(const char* hostPath, const char* mode);

int PLAT_Ioctl(int descriptor, unsigned long request, void* argument);
int PLAT_Close(int descriptor);
// Takes what a watch on a file (an inotify descriptor) has seen, so that the
// next wait on it blocks again: 1, or 0 when the file watched has gone and
// the watch was closed.
int PLAT_WatchTake(int watch);
