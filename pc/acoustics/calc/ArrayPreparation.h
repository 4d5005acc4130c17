#pragma once

#include "acoustics/bridge/XferFxnHandle.h"
#include "core/Point3D.h"
#include "model/CellInfo.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zok {

// The records into which a calculation thread turns the arrays of a snapshot for
// the engine bridge. Lengths are metres, angles radians.

// One loudspeaker module.
struct SpeakerPreparation
{
    // What the model bytes hold.
    enum ModelKind { noModel = 0, engineModel = 1, portableModel = 2 };

    // "<product> <operating mode>": the key of the product's model in the engine.
    std::string modelKey;
    std::string description;
    std::string processing;
    bool steerable = false;
    // The centre of the module's front face, relative to its array.
    Point3D position;
    double tilt = 0.0;
    double angle2 = 0.0;
    double angle3 = 0.0;
    // The product's definition is not a current package.
    bool legacyModel = false;
    bool silent = false;
    std::map<std::int32_t, std::int32_t> drivers;
    int modelKind = noModel;
    // The model file of the definition package; the bytes point into modelData,
    // which copies share, so they live as long as any record that points at them.
    const char* modelBytes = nullptr;
    std::size_t modelSize = 0;
    std::shared_ptr<const QByteArray> modelData;
    double airLossDistance = 0.0;
    XferFxnHandle response;
    std::vector<CellInfo> surfaceHits;
};

// One line array, or the steerable or the conventional part of one.
struct ItemPreparation
{
    std::string name;
    std::string processing;
    // Handed through unchanged.
    int fixedFirst = 1;
    int fixedSecond = 0;
    int fixedThird = 2;
    std::string key;
    bool steerable = false;
    // Relative to the group, in the group's own frame.
    Point3D position;
    double azimuth = 0.0;
    bool groundStacked = false;
    double outlineHeight = 0.0;
    bool horizontalShape = false;
    std::vector<SpeakerPreparation> speakers;
    // Aiming segments, first point then second.
    std::vector<std::pair<Point3D, Point3D>> targets;
    // True when the maximum-SPL mode is off.
    bool maxSplMode = false;
    bool muted = false;
    // Millimetres along the coverage.
    float airLossFront = 0.0f;
    float airLossBack = 0.0f;
    float airLossIntensity = 0.0f;
};

// An aiming point of a Velmaric group: its two values, the first an angle from the
// group's azimuth in [0, 2 pi), and its position relative to the group.
struct GroupTarget
{
    float first = 0.0f;
    float second = 0.0f;
    Point3D position;
};

// One engine group: a line-array group, or a single line array wrapped as a group.
struct ArrayPreparation
{
    std::string name;
    // The group's or the single array's own name, as messages name it.
    std::string label;
    std::string key;
    bool velmaricGroup = false;
    bool muted = false;
    Point3D position;
    double azimuth = 0.0;
    double roll = 0.0;
    bool matchSpl = false;
    std::vector<ItemPreparation> items;
    // Millimetres.
    float coverageStart = 0.0f;
    float coverageEnd = 0.0f;
    double horizontalCoveragePositive = 3.141592653589793;
    double horizontalCoverageNegative = -3.141592653589793;
    float coverageSplRequirement = 0.5f;
    float coverageConsistencyGoal = 0.5f;
    float coverageRejectionGoal = 0.0f;
    int airAbsorptionCompensation = 0;
    std::vector<GroupTarget> targets;
    std::uint8_t steeringType = 1;
    std::uint8_t tradGrnd = 0;
    std::uint8_t tradCeil = 0;
    std::uint8_t invtGrnd = 0;
    std::uint8_t invtCeil = 0;
    int mixPosition = 2;
};

// Whether no module sounds: every module of every item that is not muted is silent.
inline bool allModulesSilent(const std::vector<ArrayPreparation>& preparations)
{
    for (const ArrayPreparation& preparation : preparations)
        for (const ItemPreparation& item : preparation.items)
            if (!item.muted)
                for (const SpeakerPreparation& speaker : item.speakers)
                    if (!speaker.silent)
                        return false;
    return true;
}

} // namespace zok
