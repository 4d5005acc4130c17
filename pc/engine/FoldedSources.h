#pragma once

#include "engine/SweepDef.h"
#include "engine/Transform.h"
#include "engine/Vector.h"

#include <memory>
#include <vector>

class XF_AcouSource;
class XF_DirSource;
class XF_Model;
class XferFxn;

// The sources of a model folded for the sum at receiver points. What does not
// depend on the point is done once, when folding: every source's chain of own
// responses from the model down to it on the sweep, and the air's loss exponent
// per frequency for each air the sources stand in. At a point each source adds
// its share into one sum on split real and imaginary arrays, relative to the
// point's earliest arrival. The result is the model's response at the point on
// the sweep (XF_Model::ResponseAt), to rounding.
//
// Folding covers groups, directional and plain acoustic sources summed
// coherently; a model holding anything else is not folded. The model must not
// change while its folding is used.
class FoldedSources
{
public:
    // Null when the model cannot be folded or holds no source that sounds.
    static std::unique_ptr<const FoldedSources> Fold(const XF_Model& model, const SweepDef& sweep);

    const XF_Model& Model() const { return *m_model; }
    const SweepDef& Sweep() const { return m_sweep; }
    int SourceCount() const { return static_cast<int>(m_sources.size()); }
    // The model's response at the point (in the model's coordinates) on the sweep.
    // Each source records the point as its own response would; inside a parallel
    // region only the region's first worker records its points.
    void ResponseAt(XferFxn& out, const XFGL::vector& point) const;

private:
    // A group's frame: its points are its parent frame's under the transform.
    struct Frame {
        int parent;
        quaternion toFrame;
    };

    struct Source {
        int frame = 0;
        const XF_AcouSource* curve = nullptr;
        // Set for a source with a radiation pattern.
        const XF_DirSource* directional = nullptr;
        double speedOfSound = 0.0;
        // Index into m_air, or -1 without air loss.
        int air = -1;
        // The chain's delay and values.
        double delay = 0.0;
        std::vector<double> re;
        std::vector<double> im;
    };

    // The product of the own responses from the model down to a curve.
    struct Chain {
        double delay = 0.0;
        std::vector<double> re;
        std::vector<double> im;
    };

    FoldedSources(const XF_Model& model, const SweepDef& sweep);

    // Folds the sources of a model whose points are those of the frame, under the
    // chain; false when the model holds what cannot be folded.
    bool FoldModel(const XF_Model& model, int frame, const Chain& chain);
    bool FoldSource(const XF_AcouSource& source, int frame, const Chain& chain);
    Chain Times(const Chain& chain, const XF_AcouSource& curve) const;
    // The air the source stands in, or -1 without air loss.
    int AirOf(const XF_Model* model);

    const XF_Model* m_model;
    SweepDef m_sweep;
    std::vector<double> m_frequencies;
    // -2 pi f of the sweep, and its largest magnitude.
    std::vector<double> m_w;
    double m_wMagnitude = 0.0;
    std::vector<Frame> m_frames;
    std::vector<Source> m_sources;
    // Per air: the loss exponent per metre at every point of the sweep.
    std::vector<std::vector<double>> m_air;
};
