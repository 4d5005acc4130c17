#pragma once

#include "core/tests/SettingsFixture.h"
#include "devices/kestor/services/KestorAirLossOptimiser.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/tests/CoverageProducts.h"

#include <initializer_list>
#include <vector>

namespace zok::testing {

// Remembers what the arrays asked of the Kestor line.
class RecordingOptimiser : public KestorAirLossOptimiser
{
public:
    struct Call
    {
        int first, airloss, throwValue;
        const LineArray* array;
    };

    RecordingOptimiser() { install(this); }
    ~RecordingOptimiser() override { install(nullptr); }
    void computeAirLossOptimisation(int first, int airloss, LineArray& array, int throwValue) override
    {
        calls.push_back({first, airloss, throwValue, &array});
    }

    std::vector<Call> calls;
};

class CoverageFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        CoverageProducts::addAll();
    }

    void TearDown() override
    {
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    // A level quad over x0..x1 and y0..y1 at the height, front edge at x0.
    static QuadSurface* addFloor(Model& model, float x0, float x1, float y0, float y1, float z = 0.0f,
                                 bool audience = true)
    {
        auto* floor = new QuadSurface();
        floor->setCorners(Plane3D({x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}));
        floor->setAudience(audience);
        model.venue()->addSurface(floor);
        return floor;
    }

    // An array of the products, top first, joined to the document.
    static LineArray* addArray(Model& model, std::initializer_list<const char*> products,
                               const Point3D& hang = {0.0f, 0.0f, 6000.0f})
    {
        auto* array = new LineArray();
        for (const char* product : products)
            EXPECT_TRUE(array->addItemForProduct(product, -1, false, false)) << product;
        array->setHangPoint(hang);
        model.addArray(array);
        return array;
    }
};

} // namespace zok::testing
