#pragma once

#include <QString>

namespace zok {

// The device parameters of a Kestor-line module that the design sets by kind.
enum KestorSpeakerParameterKind {
    ProfileParameter = 0,
    ThrowParameter = 1,
    VoicingParameter = 2,
    CrossoverParameter = 3,
    LogoModeParameter = 4,
    CardioidIndexParameter = 5
};

// The segment that holds every parameter of the kinds.
extern const char* const kestorSpeakerParameterGroup;

// The "ePID_" name of a kind; false, with the name untouched, for another kind.
bool kestorSpeakerParameterName(int kind, QString& name);

} // namespace zok
