#include "governor-builds/dornet/velmaric/Velmaric.h"

namespace {

// Bands 4 and 5 by the array's size, bands 6 to 8 by the voicing; the
// values are those the array was voiced with.
struct VelmaricBandValues {
    uint32_t kind;
    double frequency;
    double gain;
    double q;
};

const VelmaricBandValues velmaricEq_flat = {0, 1000.0, 0.0, 2.0};

const VelmaricBandValues velmaricEq_bySize[4][2] = {
    {velmaricEq_flat, velmaricEq_flat},
    {{4, 800.0, 2.5, 2.0}, {0, 6428.0, 1.335, 0.7079}},
    {{4, 500.0, 3.5, 2.0}, {0, 16933.0, 4.016, 2.81}},
    {{4, 450.0, 4.5, 2.0}, {0, 18569.0, 4.0, 1.33}},
};

const VelmaricBandValues velmaricEq_byVoicing[VELMARIC_VOICING_LAST + 1][3] = {
    {velmaricEq_flat, velmaricEq_flat, velmaricEq_flat},
    {velmaricEq_flat, velmaricEq_flat, velmaricEq_flat},
    {{0, 6000.0, -3.0, 0.25}, {0, 50.0, 3.5, 0.251188}, {0, 600.0, 1.5, 0.44668}},
    {{0, 50.0, 2.5, 0.251189}, {0, 446.68, 1.0, 0.707945}, velmaricEq_flat},
    {{0, 1200.0, -3.0, 0.25}, {0, 50.0, 3.5, 0.251188}, {0, 2000.0, 3.0, 0.59566}},
};

const int velmaricEq_firstSizeBand = 4;
const int velmaricEq_firstVoicingBand = 6;

void velmaricEq_Set(SteeringEqBand* band, uint32_t kind, double frequency, double gain, double q)
{
    band->enabled = 1;
    band->kind = kind;
    band->frequency = frequency;
    band->gain = gain;
    band->q = q;
}

void velmaricEq_Set(SteeringEqBand* band, const VelmaricBandValues& values)
{
    velmaricEq_Set(band, values.kind, values.frequency, values.gain, values.q);
}

} // namespace

void Velmaric_SteeringEq(double coveredDegrees, int32_t count, uint32_t voicing, SteeringEqBand* eq)
{
    // The fitted polynomials of the covered angle and of its half; their
    // tiny terms belong to the fits.
    const double a = coveredDegrees;
    const double h = a / 2.0;
    velmaricEq_Set(&eq[0], 2, 2000.0, 1e-05 * a * a * a - 0.0035 * a * a + 0.3138 * a - 2.5973, 2.0);
    velmaricEq_Set(&eq[1], 2, 10000.0, 4e-05 * a * a * a - 0.0052 * a * a + 0.2219 * a + 8.1306, 2.0);
    velmaricEq_Set(&eq[2], 0, 500.0, 0.0016 * h * h + 2e-16 * h + 1.8305, 0.25118);
    velmaricEq_Set(&eq[3], 4, 1.7186 * h * h - 8e-13 * h + 6410.2,
                   -1e-06 * h * h * h * h - 2e-17 * h * h * h + 0.0082 * h * h - 1e-13 * h + 1.8016, 2.0);
    const int size = count <= 1 ? 0 : count >= 4 ? 3 : count - 1;
    for (int band = 0; band < 2; ++band)
        velmaricEq_Set(&eq[velmaricEq_firstSizeBand + band], velmaricEq_bySize[size][band]);
    if (voicing > VELMARIC_VOICING_LAST)
        return;
    for (int band = 0; band < 3; ++band)
        velmaricEq_Set(&eq[velmaricEq_firstVoicingBand + band], velmaricEq_byVoicing[voicing][band]);
}
