#pragma once

namespace zok {

class LineArray;

// How the document has the Kestor line recompute the air-loss EQ and optimisation
// values of an array and write them to its devices, without knowing the device
// layer: the Kestor line's code installs the one optimiser while it lives.
class KestorAirLossOptimiser
{
public:
    // The mode values an array passes: after a recomputation or a venue change, or
    // the majority vote of its modules.
    enum ModeValue { ThrowAfterRecompute = 0, AirlossAfterRecompute = 1, MajorityOff = 2, MajorityOn = 3 };

    virtual ~KestorAirLossOptimiser() = default;
    virtual void computeAirLossOptimisation(int first, int airlossValue, LineArray& array, int throwValue) = 0;

    // Null while nothing is installed.
    static KestorAirLossOptimiser* installed();
    // Null removes the optimiser; a second installation replaces the first.
    static void install(KestorAirLossOptimiser* optimiser);
};

// Hands the request to the installed optimiser; nothing happens while there is none.
void computeAirLossOptimisation(int first, int airlossValue, LineArray& array, int throwValue);

} // namespace zok
