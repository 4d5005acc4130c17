#pragma once

#include "acoustics/calc/SplResult.h"

#include "core/Taper.h"

#include <QImage>

#include <vector>

namespace zok {

// The sample positions (0 to 1) along a section cut of the given length: one per
// spacing fine grid steps, at least three.
std::vector<float> splProfilePositions(float segmentLength, float gridStep, int spacing);

// Reads a profile between its samples.
PiecewiseLinearTaper splProfileTaper(const std::vector<SplProfilePoint>& profile);
// The nearest sample's level, or the straight line between the two about position.
float splProfileValue(const PiecewiseLinearTaper& taper, float position, bool nearest);

// A bar of the profile's colours on the venue's scale, one column per pixel of its
// length; null for an empty profile or a length below 1.
QImage splProfileBar(const std::vector<SplProfilePoint>& profile, int length, int height, bool nearest,
                     float displayMin, float displayMax);

} // namespace zok
