#pragma once

namespace zok {

class AbstractLineArray;

// What the network view works out between the document's arrays and the live
// devices bound to them. This form of it answers whether an array mixes the module
// hardware versions of the Mirt line.
class ParameterManager
{
public:
    // Mix codes: whether the array's bound live modules are Mirt (V1) or Mirt2 (V2)
    // modules and whether its operating modes are V2 modes ("V2" in the mode's name).
    enum MixCode {
        NoMirt = 0,
        MirtNonV2Modes = 1,
        MirtV2Modes = 2,
        MixedNonV2Modes = 3,
        MixedV2Modes = 4,
        Mirt2NonV2Modes = 5,
        Mirt2V2Modes = 6,
        MixedModes = 7
    };

    // True when the array (a group: all its columns) has at least one Mirt2 module
    // and fewer V2 operating modes than Mirt2 modules. The mix code is written when
    // asked for. False, code 0, for no array.
    static bool checkArrayHardwareVersions(const AbstractLineArray* array, int* mixCode);
};

} // namespace zok
