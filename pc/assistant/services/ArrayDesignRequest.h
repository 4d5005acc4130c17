#pragma once

#include <QString>

#include <array>

namespace zok {

// What the array assistant's pages ask of a design: the products at hand, where the
// array hangs and what it must cover. Lengths are millimetres, angles radians.
struct ArrayDesignRequest
{
    QString arrayName;
    bool groundStack = false;
    QString productA;
    QString productB;
    QString operatingModeA;
    QString operatingModeB;
    int quantityA = 0;
    int quantityB = 0;
    bool useExactQuantity = false;
    QString flybarA;
    QString flybarB;
    QString hangStyleA;
    QString hangStyleB;
    std::array<float, 3> hangPoint{0.0f, 0.0f, 0.0f};
    float minTrim = 0.0f;
    float maxHang = 0.0f;
    float surfaceHeight = 0.0f;
    float coverageWidth = 0.0f;
    float aimAngle = 0.0f;
    // 0 left, 1 centre, 2 right.
    int overshoot = 1;
    float aimOffset = 0.0f;
    std::array<int, 3> spaceRestriction{0, 0, 0};
    bool modifyCoverage = false;
    float coverageStart = 0.0f;
    float coverageEnd = 0.0f;
    int coverageGoal = 0;
    int splRequirement = 0;
    int airAbsorptionCompensation = 0;
    std::array<float, 6> columnStart{};
    std::array<float, 6> columnEnd{};
    std::array<float, 6> columnAzimuthsSorted{};
    std::array<float, 6> columnAzimuths{};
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
    bool allowFrontSplay = false;
    bool allowHingeExt = false;
    bool allowUpperOvershoot = false;
};

} // namespace zok
