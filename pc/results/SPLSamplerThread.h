#pragma once

#include "results/SplHistogram.h"
#include "results/SplSamplerOwner.h"

#include <QThread>

#include <atomic>

namespace zok {

// One sampling pass over the venue's audience surfaces on a thread of its own: a
// square grid in plan over each surface, the SPL at every grid point inside it
// counted into a fine histogram. Method 0 reads the SPL grid the design view holds
// for the surface, method 1 asks the current SPL model for each point.
//
// The surfaces, their listening planes and the SPL model are taken when the sampler
// is built, on the GUI thread; afterwards only the cancelled flag is written from
// outside. A cancelled sampler deletes itself once its pass has ended, so it may
// outlive whoever started it.
class SPLSamplerThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int CachedSurfaceSpl = 0;
    static constexpr int RawSplData = 1;
    // The steps of a surface's progress that a signal goes out for.
    static constexpr int PerMille = 1000;

    SPLSamplerThread(SplSamplerOwner* owner, float spacing, int method, QObject* parent);
    ~SPLSamplerThread() override;

    void run() override;

    // Whether (x, y) lies in the quad in plan, within about a millimetre, and its
    // parameters there: u across from edge P0-P3 to edge P1-P2, v along P0-P3.
    static bool pointInQuad(const Plane3D& quad, float x, float y, float& u, float& v);
    // The quad's point at (u, v), interpolated linearly with the same v on both
    // side edges.
    static Point3D quadPoint(const Plane3D& quad, float u, float v);
    // The first grid line at or above the minimum (strictly above for a positive
    // one), on multiples of the spacing from the venue's origin.
    static float gridStart(float minimum, float spacing);

    const SplHistogram& histogram() const { return histogram_; }
    float spacing() const { return spacing_; }
    int method() const { return method_; }

    std::atomic<bool> cancelled{false};

signals:
    void progressStart(int surfaces, int ignored);
    void progress(int surface, int surfaces, float fraction);

public slots:
    void handleFinished();

private:
    // False when the pass was cancelled within the surface.
    bool sampleSurface(SplSampleSurface& surface, const Plane3D& polygon, int number, int listed);
    float splAt(SplSampleSurface& surface, float x, float y, const Point3D& point) const;

    SplHistogram histogram_;
    float spacing_;
    int method_;
    SplSampleSurfaces surfaces_;
    std::vector<Plane3D> polygons_;
    int ignored_ = 0;
    SplCalcThread* model_ = nullptr;
    float frequency_ = 1000.0f;
    int bandType_ = 0;
};

} // namespace zok
