#pragma once

// The daemons reach their SPI and I2C devices with open and ioctl, as on the
// loudspeaker. A device node under the root that is a Unix socket stands for
// a simulated device: PLAT_Open connects to the model listening there, and
// each transfer or clock ioctl becomes one exchange with it (PlatSimWire.h). The
// settings of such a device (SPI mode, word size, speed) are kept here and
// read back as written. Every other descriptor goes to the kernel unchanged.

// Connects to the simulated device listening at a host path. Returns the
// descriptor, or -1.
int PLAT_SimDeviceConnect(const char* hostPath);

int PLAT_Ioctl(int descriptor, unsigned long request, void* argument);
int PLAT_Close(int descriptor);
