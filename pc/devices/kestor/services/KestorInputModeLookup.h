#pragma once

#include <QString>

namespace zok {

// How the document asks a Kestor-line loudspeaker for its input mode without
// knowing the Dante layer: the Kestor line's code installs the one lookup
// while its connection manager lives.
class KestorInputModeLookup
{
public:
    enum InputMode { AnalogInput = 2, DanteInput = 3 };

    virtual ~KestorInputModeLookup() = default;
    // The input mode and routing of the Kestor-line device filed under the Dante
    // name; false when there is none or it did not answer (the outputs are then
    // left as they are).
    virtual bool inputModeAndRouting(const QString& deviceName, int& mode, int& routing) = 0;

    // Null while nothing is installed.
    static KestorInputModeLookup* installed();
    // Null removes the lookup; a second installation replaces the first.
    static void install(KestorInputModeLookup* lookup);
};

} // namespace zok
