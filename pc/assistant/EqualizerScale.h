#pragma once

namespace zok::eq_scale {

// The equalizer scene: 250 units per decade of frequency across, 25 units per
// decibel down (up is positive gain).
constexpr double unitsPerDecade = 250.0;
constexpr double unitsPerDecibel = 25.0;

// The frequency span every curve covers, beyond the grid on both sides.
constexpr double curveLowestFreq = 17.0;
constexpr double curveHighestFreq = 23000.0;

// The magnitude of the frequency counts; 0, and a value that is not a number or
// infinite, map to 0, so that no such value reaches the scene.
double sceneX(double freq);
// A value that is not a number or infinite maps to 0.
double sceneY(double gain);
// Negated for a negative x, so that such a position asks for a negative frequency,
// which a band's limits raise to their minimum.
double freqAtX(double x);
double gainAtY(double y);

} // namespace zok::eq_scale
