#pragma once

#include <cstdint>

// The Velmaric steering of one cabinet of a column: the settings the whole
// array shares, the array function's record, and the geometric computation
// that turns the settings into a delay per driver and a ten-band EQ.

enum {
    VELMARIC_COUNT_MAX = 15,
    VELMARIC_INPUT_LAST = 7,
    VELMARIC_NO_INPUT = 15,
    VELMARIC_PRESET_LAST = 4,
    VELMARIC_VOICING_LAST = 4,
    VELMARIC_EQ_BANDS = 10
};

// The ear heights the settings select; any other selector is the floor.
enum VelmaricEarHeight : uint8_t {
    VELMARIC_EAR_FLOOR = 0,
    VELMARIC_EAR_SEATED = 1,
    VELMARIC_EAR_STANDING = 2
};

// The three lengths are held as IEEE 754 binary16 bits, so that every cabinet
// computes with, and compares, exactly the values the infra-red link carries.
struct VelmaricSettings {
    uint8_t count;
    uint8_t position;
    uint8_t input;
    uint8_t preset;
    uint8_t voicing;
    uint16_t baseHeight;
    uint16_t start;
    uint16_t end;
    uint8_t earHeight;
};

enum VelmaricPhase : uint8_t {
    VELMARIC_PHASE_NEIGHBOURS = 1,
    VELMARIC_PHASE_ARRAY_DISCOVERY = 2,
    VELMARIC_PHASE_ARRAY_COUNTING = 3,
    VELMARIC_PHASE_READY = 4,
    VELMARIC_PHASE_SYNCHRONISING = 5
};

struct VelmaricArrayState {
    uint8_t phase;
    uint32_t phaseStart;
    uint32_t discoveryWindow;
    uint32_t periodStart;
    uint32_t period;
    uint32_t periodCount;
    uint8_t foundCount;
    uint8_t foundBelow;
    uint8_t foundAbove;
    uint8_t foundPosition;
    uint8_t awaitUpper;
    uint8_t awaitLower;
    uint8_t mismatch;
    uint8_t applied;
    uint8_t timedOut;
    VelmaricSettings settings;
    uint32_t chipsPassed;
};

// One driver section of the cabinet as the computation takes it.
struct SteeringRequest {
    int32_t count;
    int32_t drivers;
    uint32_t voicing;
    double pitch;
    double endAllowance;
    float baseAboveEar;
    float start;
    float end;
};

// A band's kind is the computation's own filter numbering, 0 to 4; the
// writer maps it to the DSP's filter type code.
struct SteeringEqBand {
    uint8_t enabled;
    uint32_t kind;
    double frequency;
    double gain;
    double q;
};

struct VelmaricPoint {
    double x;
    double y;
    double z;
};

struct VelmaricComplex {
    double re;
    double im;
};

// Binary16 conversions: round to nearest even, infinities and NaNs kept.
uint16_t Velmaric_FloatToHalf(float value);
float Velmaric_HalfToFloat(uint16_t half);
// The value as the settings hold it: through the binary16 round trip.
float Velmaric_RoundTrip(float value);

// The ear height in metres of a selector.
float Velmaric_EarHeightMetres(uint8_t earHeight);

// Fills count x drivers delays in ms (index 0 the top driver of the top
// cabinet), and the EQ table when one is given (zeroed by the caller).
// False, with the tables as they were, when the settings leave no venue
// point to aim at or no driver to steer.
bool Velmaric_ComputeSteering(SteeringRequest request, double* delays, SteeringEqBand* eq);
// The points of the venue the computation aims at, from above the far end
// to below the near end, in the acoustic centre's frame: how many, at most
// room.
int Velmaric_AimPoints(SteeringRequest request, VelmaricPoint* points, int room);
// The EQ table of a covered vertical angle in degrees.
void Velmaric_SteeringEq(double coveredDegrees, int32_t count, uint32_t voicing, SteeringEqBand* eq);

VelmaricComplex Velmaric_ComplexMultiply(VelmaricComplex a, VelmaricComplex b);
VelmaricPoint Velmaric_RotateXZ(VelmaricPoint point, double angle);
VelmaricPoint Velmaric_ScaleVector(VelmaricPoint point, double scale);
// Where the line through (x1, y1) at angle1 degrees meets the line through
// (x2, y2) at angle2 degrees; not finite for parallel lines.
VelmaricComplex Velmaric_IntersectLines(double x1, double y1, double angle1, double x2, double y2, double angle2);
