#pragma once

namespace zok {

class ZokDefinitionFile;

// The shape of a DMV module's own user equalizer: its band count, its filter and
// the ranges of its values, from the module's device parameters or built in.
struct SpeakerEqLimits
{
    // A (minimum, maximum, default) of one device value.
    struct Range
    {
        float minimum;
        float maximum;
        float defaultValue;
    };

    enum Kind { ForSpeaker = 0, ForArray = 1 };

    int peqBands = 7;
    bool withHighPass = true;
    bool withLowPass = false;
    int subwooferPreset = 0;
    Range q{0.5f, 16.0f, 2.0f};
    Range peqGain{-15.0f, 15.0f, 0.0f};
    Range peqFreq{20.0f, 20000.0f, 1000.0f};
    Range delay{0.0f, 150.0f, 0.0f};
    Range gain{-120.0f, 10.0f, 0.0f};

    // The built-in shape; a subwoofer gets a low-pass in place of the high-pass.
    static SpeakerEqLimits defaults(const ZokDefinitionFile& product);
    // The built-in shape with the ranges the product's parameter file gives.
    static SpeakerEqLimits fromParameterFile(const ZokDefinitionFile& product, int kind);
    // The shape of a product whose ident begins with "DMV", read once per ident and
    // kept for the rest of the run; false, leaving limits alone, for any other.
    // Safe to call from several threads.
    static bool lookup(const ZokDefinitionFile& product, int kind, SpeakerEqLimits& limits);
};

} // namespace zok
