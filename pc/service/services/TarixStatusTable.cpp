/*
 * Builds the constant table of status and log values that a reader walks from the first row until
 * it meets a negative handle. row() fills in what identifies a value and whom it applies to, and
 * endRow() supplies the stop mark. The fields neither sets keep the defaults of TarixDebugEntry.
 * Since the rows hold QString objects, the table is filled during start-up, so static objects in
 * other source files must not read it from their constructors.
 */
#include "service/services/TarixStatusTable.h"

namespace zok {

namespace {

using A = TarixDebugEntry::Applies;

// Leaves handle at 0 and mark at 1, so a row made here does not end the walk. The texts must be
// Latin-1, as they are converted with fromLatin1.
TarixDebugEntry row(const char* section, const char* category, const char* label, int object, int parameter,
                    qint32 applies)
{
    TarixDebugEntry entry;
    // Packs both numbers so that object() and parameter() can take them apart again: object 9 with
    // parameter 47 gives 0x0009002F. The parameter must fit in 16 bits, or it would run into the
    // object number. The key alone does not identify a row: 4 and 4 occur twice, told apart by
    // applies.
    entry.key = quint32(object) << 16 | quint32(parameter);
    entry.applies = applies;
    entry.section = QString::fromLatin1(section);
    entry.category = QString::fromLatin1(category);
    entry.label = QString::fromLatin1(label);
    return entry;
}

// Must stay the last element, because the array carries no length for its readers.
TarixDebugEntry endRow()
{
    TarixDebugEntry entry;
    // Any row placed after this one would be missed by a loop that stops at a negative handle.
    entry.handle = -1;
    entry.mark = 0;
    return entry;
}

} // namespace

// Rows 7 and 8 read the same value: a device that is not an amplifier calls it
// its temperature.
const TarixDebugEntry tarixStatusTable[] = {
    row("Device", "Device Manager", "Device Handle", 1, 0, A::AllDevices),
    row("Device", "Device Manager", "Firmware Version", 1, 2, A::AllDevices),
    row("Device", "Device Manager", "Device Name", 1, 4, A::AllDevices),
    row("Device", "Device Manager", "Model Name", 1, 20, A::AllDevices),
    row("Device", "Device Status", "Protecting", 4, 0, A::AmplifiersOnly),
    row("Device", "Device Status", "DSP Temperature", 4, 1, A::AmplifiersOnly),
    row("Device", "Device Status", "Temperature", 4, 4, A::OthersOnly),
    row("Device", "Device Status", "DSP Temperature Mute Count", 4, 4, A::AmplifiersOnly),
    row("Device", "Device Status", "Temperature Percent", 4, 5, A::AmplifiersOnly),
    row("Device", "Device Status", "Power Cycles", 4, 6, A::AmplifiersOnly),
    row("Device", "Device Status", "Thermal Capacity Log", 4, 9, A::AmplifiersOnly),
    row("Device", "Device Status", "DC Link Voltage Log", 4, 16, A::AmplifiersOnly),
    row("Device", "Device Status", "Amp Fan Speed", 4, 22, A::AmplifiersOnly),
    row("Device", "Device Status", "Amp Temp Mute Count", 4, 28, A::AmplifiersOnly),
    row("Device", "Power Supply", "Temperature", 9, 1, A::AmplifiersOnly),
    row("Device", "Power Supply", "Temperature Percent", 9, 5, A::AmplifiersOnly),
    row("Device", "Power Supply", "Supply Power", 9, 8, A::AmplifiersOnly),
    row("Device", "Power Supply", "Brown Count", 9, 16, A::AmplifiersOnly),
    row("Device", "Power Supply", "Breaker Current", 9, 18, A::AmplifiersOnly),
    row("Device", "Power Supply", "FanSpeed", 9, 22, A::AmplifiersOnly),
    row("Device", "Power Supply", "Output Supply Current Log", 9, 24, A::AmplifiersOnly),
    row("Device", "Power Supply", "Supply Current", 9, 25, A::AmplifiersOnly),
    row("Device", "Power Supply", "Output Power Log", 9, 47, A::AmplifiersOnly),
    row("Output*", "Amp", "VHF Mute Count", 20, 14, A::AmplifiersOnly),
    row("Output*", "Amp", "VHF Shutdown Count", 20, 15, A::AmplifiersOnly),
    row("Output*", "Amp", "Over Current Count", 20, 16, A::AmplifiersOnly),
    row("Output*", "Amp", "Protect Reason", 20, 18, A::AmplifiersOnly),
    row("Output*", "Amp", "Protect Gain Reduction", 20, 22, A::AmplifiersOnly),
    row("Output*", "Amp", "Protect Log", 20, 23, A::AmplifiersOnly),
    row("Output*", "Amp", "Current Log", 20, 24, A::AmplifiersOnly),
    row("Output*", "Amp", "DC Fault Count", 20, 27, A::AmplifiersOnly),
    row("Output*", "Amp", "Protect Reason Log", 20, 36, A::AmplifiersOnly),
    row("Output*", "Amp", "Over Current Shutdown Count", 20, 45, A::AmplifiersOnly),
    row("Output*", "Driver", "Impedance", 21, 1, A::AmplifiersOnly),
    row("Output*", "Driver", "Impedance Log", 21, 5, A::AmplifiersOnly),
    endRow(),
};

} // namespace zok
