#pragma once

#include "model/LineArray.h"
#include "model/RiggingLoad.h"

#include <QMatrix4x4>
#include <QRectF>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zok {

// The array's cached geometry, its rigging loads and the horizontal coverage quad.
class LineArray::PrivateImpl
{
public:
    struct CoverageQuad
    {
        Point3D points[4];
        bool invert = false;
    };

    // Rectangles of one coordinate system: the three standard views, then the
    // last turned view asked for.
    using BoundsSet = std::array<QRectF, 4>;
    static constexpr int customView = 3;

    void dropGeometry()
    {
        transforms.clear();
        tilt = 0.0f;
        hangAngles.clear();
        bounds = {};
        dropLoads();
    }

    void dropLoads()
    {
        riggingLoads.clear();
        mainChainForce = 0.0f;
        mainChainAngle = RiggingLoadPoint::upwards;
        pullbackForce = 0.0f;
        pullbackAngle = RiggingLoadPoint::upwards;
    }

    std::vector<QMatrix4x4> transforms;
    float tilt = 0.0f;
    std::vector<float> hangAngles;
    std::array<BoundsSet, 2> bounds;
    ViewProjection customKey{customView, 0.0f, 0.0f, 0.0f};

    std::vector<RiggingLoadPoint> riggingLoads;
    float mainChainForce = 0.0f;
    float mainChainAngle = RiggingLoadPoint::upwards;
    float pullbackForce = 0.0f;
    float pullbackAngle = RiggingLoadPoint::upwards;

    bool invalidating = false;
    std::unique_ptr<CoverageQuad> quad;

    // Where each item stands in the list, kept with every change of the list: the
    // item rules ask for positions once per item and notice, and the calculation
    // asks for them on a snapshot from its own thread, so a look never writes.
    std::unordered_map<const LineArrayItem*, int> positions;

    // What the last pass over the splays applied them under, and to how many items
    // from the top; a change of the list other than an item added at the end makes
    // the next pass go over all of them.
    struct SplayPass
    {
        const LineArrayItem* first = nullptr;
        bool flown = false;
        bool invertsFlybar = false;
        bool invertsSpeakers = false;

        bool operator==(const SplayPass& other) const
        {
            return first == other.first && flown == other.flown && invertsFlybar == other.invertsFlybar
                   && invertsSpeakers == other.invertsSpeakers;
        }
    };
    SplayPass lastSplayPass;
    size_t itemsThroughSplayPass = 0;
};

} // namespace zok
