#pragma once

// The design as the acoustic prediction hands it to the model object: arrays of
// columns of loudspeakers, each with its placement, its processing and how the
// engine is to model it. The builder only reads these records.

#include "engine/BandSettings.h"
#include "engine/Vector.h"
#include "engine/XferFxn.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// One loudspeaker.
struct SpeakerSpec {
    // What the product's engine model bytes hold.
    enum ModelKind : std::int32_t { noModel = 0, frameworkModel = 1, portableModel = 2 };

    // The key of the product's engine model in the model object's product models.
    std::string product;
    // The description of the nested model of the product's clone.
    std::string modelName;
    XFGL::vector position;
    XFGL::vector orientation = XFGL::vector(1.0, 0.0, 0.0);
    double rotation = 0.0;
    // The processing response is not written into the clone's processing curve.
    bool noProcessing = false;
    bool muted = false;
    // The switched-off output numbers: an output is off when its number is a key.
    std::map<std::int32_t, std::int32_t> mutedOutputs;
    // The speaker's filters and settings as one transfer function.
    XferFxn processingResponse;
    // Metres; when not 0 the clone's formula takes the air loss over it.
    double distance = 0.0;
    // The container's formula when not empty.
    std::string formula;
    // The equalizer bands the product template writes into the steering filters
    // of a steered array, by channel.
    std::vector<ChannelBandSettings> settingsRecords;
    // The product's engine model as its definition package holds it; the bytes
    // are not owned and must outlive the loading.
    std::int32_t modelKind = noModel;
    const char* modelBytes = nullptr;
    std::size_t modelSize = 0;
};

// A direction and a point a single-unit array is to cover.
struct CoverageTarget {
    // Radians.
    float azimuth = 0.0f;
    float elevation = 0.0f;
    XFGL::vector point;
};

// Loudspeakers sharing one placement.
struct ColumnSpec {
    std::string name;
    // The ConciseID of the column's group; the update path finds the group by it.
    std::string idText;
    // The column group's formula when not empty.
    std::string formula;
    // How a steered column lays its beam.
    bool steeringType = false;
    bool tradGrnd = false;
    bool tradCeil = false;
    bool invtGrnd = false;
    bool invtCeil = false;
    std::int32_t mixPosition = 0;
    // A steered column's height is subtracted from the steered array's z.
    bool groundRelative = false;
    double height = 0.0;
    // A steered column's chain group counts its own z as 0 when placed.
    bool flatChain = false;
    // The column is one steered column rather than one group per loudspeaker.
    bool steered = false;
    XFGL::vector position;
    XFGL::vector orientation = XFGL::vector(1.0, 0.0, 0.0);
    // The limit curves of a steered column come from all columns of its array.
    bool arrayWideLimit = false;
    bool muted = false;
    std::vector<SpeakerSpec> speakers;
    std::vector<XFGL::vector> venuePoints;
    // Millimetres for the first, second, fourth and fifth.
    std::array<float, 8> buildSettings{};
};

// One array of the design.
struct ArraySpec {
    // Which of the sub-array values selects the shape of a single-unit array.
    static constexpr std::size_t selectorValue = 6;

    std::string name;
    // The ConciseID of the array's group; the update path finds the group by it.
    std::string idText;
    // The whole array is one sub-array.
    bool singleUnit = false;
    XFGL::vector position;
    XFGL::vector orientation = XFGL::vector(1.0, 0.0, 0.0);
    double rotation = 0.0;
    // The section gains of the array's steered columns are aligned after the build.
    bool levelAlign = false;
    std::vector<ColumnSpec> columns;
    // A single-unit array's container is silent.
    bool muted = false;
    // Eight 32-bit words; the selector among them is a float.
    std::array<std::uint32_t, 8> subArrayValues{};
    std::vector<CoverageTarget> coverageTargets;

    float SelectorValue() const
    {
        float value;
        std::memcpy(&value, &subArrayValues[selectorValue], sizeof value);
        return value;
    }
};
