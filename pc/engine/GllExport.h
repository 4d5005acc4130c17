#pragma once

#include <string>
#include <vector>

class CGLObject;
class XF_Group;
class XferFxn;

// The GLL configuration file (".xglc") of an array of one of the three supported
// product lines: one element per cabinet, each of its drivers an override of its
// internal filter by the FIR response of that driver with the array's processing.

// One band of a product line's element table: the elements j = first to last,
// numbered j - offset, whose formula is prefix + cabinet + ":" + j + suffix.
struct GllElementRow {
    const char* line;
    const char* tag;
    const char* band;
    int first;
    int last;
    int offset;
    const char* prefix;
    const char* suffix;
};

// The bands of a line ("QK5", "Losk" or "Mirt") in table order; empty for others.
std::vector<GllElementRow> GllElementTable(const std::string& line);
// The element names of cabinets 0 to cabinets - 1, E a cabinet: "Spk0 DTHP_HF1".
std::vector<std::string> GllElementNames(const std::string& line, int cabinets);

// Recognises the line from the first curve of the root's model that names one and
// writes the configuration to the path, which must end in ".xglc". False without a
// root or a recognised line (nothing written, no curve added), for another path,
// or when the file cannot be written whole (an existing one is then kept).
bool ExportXglc(CGLObject& object, const std::string& path);
// Adds the element curves and writes the file; false when it cannot be written.
bool WriteGllConfiguration(XF_Group& root, const std::string& path, const std::string& line);
// Adds one formula curve per element of the cabinets to the root's model.
void BuildGllElementCurves(XF_Group& root, const std::string& line, int cabinets);

// The blocks of the file, each with "\n" line ends.
std::string GllConfigurationHeader(int cabinets, const std::string& line);
std::string GllElementBlock(const std::string& tag, int elements, const std::string& path);
std::string GllOverrideFilterBlock(const std::string& shortName, double gain, double delay);
std::string GllExternalFilterBlock();
// The response sampled from 20 Hz to 24 kHz, scaled to a largest magnitude of 1;
// gain is that magnitude in dB and delay the response's in milliseconds. A
// response without any magnitude gives zero samples and gain 0.
std::string GllFirSamples(const XferFxn& response, double& gain, double& delay);
