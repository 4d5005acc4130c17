#include "NoticeLog.h"

#include "engine/Formula.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A model whose sources sum to a fixed pattern: the same everywhere, or twice as
// loud on the positive x axis as elsewhere.
class PatternModel : public XF_Model
{
public:
    explicit PatternModel(bool beaming)
        : XF_Model(20.0, 50.0, 101325.0, SweepDef(100, 1000, 3.0))
        , m_beaming(beaming)
    {
    }

    XferFxn& ResponseAt(XferFxn& out, const XFGL::vector& point, bool, const SweepDef& sweep) const override
    {
        const bool onAxis = point.x > 0 && std::fabs(point.y) < 1e-9 && std::fabs(point.z) < 1e-9;
        out = XferFxn(XferFxn(m_beaming && onAxis ? 2.0 : 1.0, 0.0), sweep);
        return out;
    }

private:
    bool m_beaming;
};

}

TEST(ModelDocument, AirAbsorptionOverDistance)
{
    XF_Model model(20.0, 50.0, 101325.0, SweepDef());
    const XferFxn loss = model.AirAbsorption(100.0, SweepDef());
    EXPECT_EQ(loss.t0, 0.0);
    const struct {
        double f;
        double db;
        double tolerance;
    } cases[] = {{1000, 0.466, 0.005}, {3981.0717055349733, 2.95, 0.05}, {10000, 15.9, 0.3}};
    for (const auto& c : cases)
        EXPECT_NEAR(-ToDecibels(loss.ValueAt(c.f, false).Magnitude()), c.db, c.tolerance) << c.f;
    for (const ecomplex& v : model.AirAbsorption(0.0, SweepDef()).m_xValue)
        EXPECT_EQ(v, ecomplex(1, 0));

    model.SetAirLoss(false);
    const XferFxn sampled = model.AirAbsorption(100.0, SweepDef());
    EXPECT_EQ(sampled.Sweep(), SweepDef());
    EXPECT_EQ(sampled.ValueAt(10000, false), ecomplex(1, 0));
    const XferFxn constant = model.AirAbsorption(100.0, SweepDef(0, 0, 0, SweepDef::List));
    EXPECT_EQ(constant, XferFxn(1.0, 0.0));
}

TEST(ModelDocument, DirectivityRatio)
{
    PatternModel omni(false);
    const XferFxn flat = omni.DirectivityRatio(omni.StdSweep, XFGL::vector(2, 0, 0), 1.0);
    EXPECT_EQ(flat.Sweep(), omni.StdSweep);
    for (const ecomplex& v : flat.m_xValue)
        EXPECT_NEAR(v.R, 1.0, 1e-12);
    // The samples start half a step off the axis, so the beam is not among them.
    PatternModel beam(true);
    for (const ecomplex& v : beam.DirectivityRatio(beam.StdSweep, XFGL::vector(2, 0, 0), 1.0).m_xValue)
        EXPECT_NEAR(v.R, 2.0, 1e-12);
    // No sources: no response anywhere, and no division by zero.
    XF_Model empty(20.0, 50.0, 101325.0, SweepDef());
    for (const ecomplex& v : empty.DirectivityRatio(SweepDef(), XFGL::vector(1, 0, 0), 1.0).m_xValue)
        EXPECT_EQ(v, ecomplex());
}

