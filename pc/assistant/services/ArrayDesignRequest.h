#pragma once

#include "core/Point3D.h"

#include <QString>

#include <array>
#include <cmath>
#include <map>

namespace zok {

// What the array assistant's pages ask of a design: the products at hand, where the
// array hangs and what it must cover. Lengths are millimetres, angles radians. A new
// request holds what a page leaves unset: a single type-A module flown between 3 m
// and 10 m, half a turn wide, with the sliders in the middle.
struct ArrayDesignRequest
{
    static constexpr int columnSlots = 6;

    QString arrayName = QStringLiteral("Array");
    bool groundStack = false;
    QString productA;
    QString productB;
    QString operatingModeA;
    QString operatingModeB;
    int quantityA = 1;
    int quantityB = 0;
    bool useExactQuantity = false;
    QString flybarA;
    QString flybarB;
    int flybarQuantity = 0;
    QString hangStyleA;
    QString hangStyleB;
    std::array<float, 3> hangPoint{0.0f, 0.0f, 0.0f};
    // The trim height the coverage goal aims at.
    float targetTrim = 0.0f;
    float minTrim = 3000.0f;
    float maxHang = 10000.0f;
    float surfaceHeight = 0.0f;
    float coverageWidth = float(M_PI);
    float aimAngle = 0.0f;
    // 0 left, 1 centre, 2 right.
    int overshoot = 1;
    float aimOffset = 0.0f;
    std::array<int, 3> spaceRestriction{1, 1, 1};
    bool modifyCoverage = false;
    float coverageStart = 0.0f;
    float coverageEnd = 0.0f;
    int coverageGoal = 6;
    int splRequirement = 3;
    int airAbsorptionCompensation = 0;
    bool splitBeams = false;
    // Modules per column; a single column's design fills the first.
    std::array<int, columnSlots> columnQuantities{};
    std::array<float, columnSlots> columnStart{};
    std::array<float, columnSlots> columnEnd{10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f};
    std::array<float, columnSlots> columnAzimuthsSorted{};
    std::array<float, columnSlots> columnAzimuths{};
    // The design may tilt the array.
    bool applyTilt = false;
    // The rejection slider's value times 0.25.
    float rejection = 0.0f;
    float horizontalCoveragePositive = 0.0f;
    float horizontalCoverageNegative = 0.0f;

    // The display texts of the chosen speaker types and operating modes, and the
    // counts shown on the settings page, kept with a generated array.
    QString speakerTypeA;
    QString speakerTypeB;
    QString speakerOpModeTypeA;
    QString speakerOpModeTypeB;
    int topSpeakerCount = 0;
    int bottomSpeakerCount = 0;
    bool allowNonIncrementalSplay = false;
    // Only some products can splay at the front; for the others the option is not
    // offered and the design may use what the connections allow.
    bool allowFrontSplay = true;
    bool allowHingeExt = false;
    bool allowUpperOvershoot = false;

    // Values the engine hands from one design of a group to the next; the pages keep
    // them unchanged from request to request.
    std::array<double, columnSlots> carriedValues{};

    // Named positions the pages hand to the engine.
    std::map<QString, Point3D> points;
};

// The coverage-goal slider's steps from the maximum hang down to the minimum trim.
constexpr int coverageGoalSteps = 12;

// The trim height a coverage goal aims at: step 0 at the maximum hang, step 12 at
// the minimum trim. A slider with fewer steps keeps the same scale.
inline float targetTrimForGoal(float minTrim, float maxHang, int goal)
{
    return minTrim + (maxHang - minTrim) * float(coverageGoalSteps - goal) / coverageGoalSteps;
}

} // namespace zok
