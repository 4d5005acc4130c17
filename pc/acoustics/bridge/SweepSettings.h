#pragma once

// On which frequencies an SPL model's engine model is sampled. Without
// sweepApplied the engine's default sweep is used and the other fields are
// ignored; applyBefore computes the model on this sweep, otherwise the results
// are brought onto it after the calculation. Not stored in project files.
struct SweepSettings {
    bool sweepApplied = false;
    // The engine sweep's type: 0 logarithmic, 1 linear.
    int sweepType = 0;
    double startFrequency = 10.0;
    // 10 * 10^3.375: a point of the 48-per-octave grid from 10 Hz.
    double stopFrequency = 23713.7370566166;
    int pointsPerOctave = 48;
    // The step of a linear sweep, Hz.
    double frequencySpacing = 1.0;
    bool applyBefore = false;
};

// How wide the fractional-octave smoothing of an SPL model's responses is.
struct SmoothingSettings {
    bool smoothingEnabled = true;
    double smoothingOctaves = 1.0 / 3.0;
};

// The SPL interpolation options of the application: each sets both records and
// the value stored as the setting "interpolation".
enum class SplInterpolation { normal = 2, better = 3, best = 4 };

struct SplInterpolationPreset {
    SweepSettings sweep;
    SmoothingSettings smoothing;
    int interpolationSetting = 0;
};

inline SplInterpolationPreset splInterpolationPreset(SplInterpolation option)
{
    SplInterpolationPreset preset;
    preset.sweep.sweepApplied = option != SplInterpolation::best;
    preset.sweep.frequencySpacing = 0.0;
    preset.sweep.pointsPerOctave = option == SplInterpolation::normal ? 12 : option == SplInterpolation::better ? 24 : 48;
    preset.smoothing.smoothingEnabled = true;
    preset.smoothing.smoothingOctaves = 0.75;
    preset.interpolationSetting = static_cast<int>(option);
    return preset;
}
