#pragma once

#include "model/LineArray.h"
#include "model/RiggingLoad.h"

#include <QMatrix4x4>
#include <QRectF>
#include <array>
#include <memory>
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
};

} // namespace zok
