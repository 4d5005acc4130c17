/*
 * Stands in for the sampler's surroundings: the owner hands out surfaces whose level is computed
 * from a function, so a test knows the expected histogram in advance. Lookups are counted and can
 * be held, which lets a test catch the sampler at work on another thread.
 */
#pragma once

#include "results/SPLSamplerThread.h"
#include "results/SplSamplerOwner.h"

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <memory>

namespace zok::testing {

// A rectangle or any quad in plan whose SPL is an analytic field; a gate lets a test
// hold the sampler inside a surface.
class AnalyticSurface : public SplSampleSurface
{
public:
    AnalyticSurface(const Plane3D& plane, bool audience = true, bool cached = true)
        : plane_(plane), audience_(audience), cached_(cached)
    {
    }

    static std::shared_ptr<AnalyticSurface> box(float x0, float y0, float x1, float y1, float z = 0.0f)
    {
        return std::make_shared<AnalyticSurface>(
            Plane3D(Point3D(x0, y0, z), Point3D(x1, y0, z), Point3D(x1, y1, z), Point3D(x0, y1, z)));
    }

    bool isAudience() const override { return audience_; }
    bool hasCachedSpl() const override { return cached_; }
    Plane3D listeningPlane() const override { return plane_; }
    float cachedSplAt(const Point3D& point) override
    {
        // Counted before the gate, so a waiting test can see that the sampler has arrived and is
        // being held.
        ++lookups;
        while (held)
            QThread::msleep(1);
        return level ? level(point) : 90.0f;
    }

    // Without a function every point gives 90. It is not guarded by a lock, so set it before the
    // sampler starts.
    std::function<float(const Point3D&)> level;
    std::atomic<int> lookups{0};
    std::atomic<bool> held{false};

private:
    Plane3D plane_;
    bool audience_;
    bool cached_;
};

class AnalyticOwner : public SplSamplerOwner
{
public:
    SplSampleSurfaces sampleSurfaces() override
    {
        // The list is new on each call but shares the surfaces, so a test can still read their
        // counters afterwards.
        SplSampleSurfaces all;
        for (const std::shared_ptr<AnalyticSurface>& surface : surfaces)
            all.push_back(surface);
        return all;
    }
    SplCalcThread* currentSplModel() override { return model; }

    std::vector<std::shared_ptr<AnalyticSurface>> surfaces;
    SplCalcThread* model = nullptr;
};

} // namespace zok::testing
