/*
 * Exercises a balloon, a source that answers for a direction by combining polar members measured
 * in planes around one axis. Expected responses are rebuilt by hand: a member's response in its
 * own plane, times its axial multiplier, combined with the neighbouring plane and then carried to
 * the distance. The multipliers and the common axial response come into being with a response
 * request or UpdateAxialData, so the order of calls matters before a test reads them. Further
 * tests fill a balloon from a model with Calculate, write it to files and edit it through dialogs
 * whose answers are set in NoticeLog.
 */
#include "ModelFixtures.h"
#include "NoticeLog.h"
#include "PolarFixtures.h"

#include "engine/AcouSource.h"
#include "engine/ExportData.h"
#include "engine/XferFxnOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>

namespace {

constexpr double deg = radiansPerDegreeInTests;

// A balloon of the model with polars in the planes, members every 10 degrees
// measured at 1 m.
XF_Balloon* BalloonOf(XF_Model& model, const std::vector<double>& planes, int method)
{
    auto* balloon = new XF_Balloon;
    model.AddCurve(balloon);
    balloon->m_nInterpMethod = method;
    // The members get keys from 1 in the order of the planes, so Member(balloon, 2) is the polar
    // of the second angle listed.
    for (double plane : planes)
        PolarOf(*balloon->m_pThisModel, plane, EveryTenDegrees(), 1.0);
    return balloon;
}

// Gives null if the key holds something other than a polar. Callers dereference the result
// unchecked, so they ask only for keys they have filled.
XF_Polar* Member(const XF_Balloon& balloon, int key)
{
    return dynamic_cast<XF_Polar*>(balloon.m_pThisModel->GetCurve(key));
}

// The point at the distance, off axis by theta in the plane turned by phi.
XFGL::vector Direction(double r, double thetaDegrees, double phiDegrees)
{
    const double t = thetaDegrees * deg;
    const double p = phiDegrees * deg;
    // The x axis is the balloon's axis, and phi = 0 lies in the x-y plane. Direction(2, 30, 45)
    // gives about (1.732, 0.707, 0.707).
    return XFGL::vector(r * std::cos(t), r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p));
}

XferFxn At(const XF_AcouSource& source, const XFGL::vector& p, const SweepDef& sweep = SweepDef::GetDefault())
{
    XferFxn out;
    source.ResponseAt(out, p, true, sweep, false);
    return out;
}

// Spherical spreading, travel time and air beyond the reference distance.
XferFxn Carried(const XferFxn& g, const XF_Balloon& balloon, double r)
{
    // The combined response holds for 1 m. At r = 3 the magnitude drops to a third and the delay
    // grows by the travel time of the other 2 m.
    XferFxn out = g * XferFxn(1.0 / r, (r - 1.0) / balloon.SpeedOfSound());
    // Air acts only on the path beyond the measuring distance: with r = 3 and polars measured at 1
    // m, that is 2 m of air.
    return out * balloon.m_pModel->AirAbsorption(r - balloon.m_dMicDist, out.Sweep());
}

// The map is keyed by the member's address, so a clone has to be asked with its own members. A
// member without an entry makes at() throw, as happens while the map is still empty.
const XferFxn& Multiplier(const XF_Balloon& balloon, const XF_AcouSource* member)
{
    return balloon.m_xfdAxialMult.at(member);
}

// Counts progress calls and can raise the balloon's abort flag from inside one of them, which is
// how a test interrupts a running Calculate at a known slice. The balloon is only borrowed.
class StepCounter : public ExportDataListener
{
public:
    void progressChanged() override
    {
        // Counting comes before the comparison: abortAt = 2 acts during the second call, and the
        // default 0 never matches.
        ++steps;
        if (balloon && steps == abortAt)
            balloon->m_bAbort = true;
    }

    int steps = 0;
    int abortAt = 0;
    XF_Balloon* balloon = nullptr;
};

// Records each export event as the pair of its success value and model. Posted events arrive only
// when the event loop runs, so the list stays empty until then.
class SliceReceiver : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // The type has to be settled first, because the static_cast below does no check of its
        // own.
        if (e->type() != ExportDataEvent::EventType)
            return QObject::event(e);
        const auto* posted = static_cast<ExportDataEvent*>(e);
        notices.emplace_back(posted->m_nSuccess, posted->m_pModel);
        return true;
    }

    std::vector<std::pair<int, XF_Model*>> notices;
};

}

TEST(Balloon, OnAxisTheAxialResponseIsCarriedToThePoint)
{
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    EXPECT_EQ(balloon->SourceType, XF_Balloon::BalloonSourceType);
    EXPECT_EQ(balloon->m_dMicDist, 1.0);
    const XferFxn out = At(*balloon, XFGL::vector(2.0, 0.0, 0.0), model->StdSweep);
    const XferFxn& axial = balloon->m_xfAxialResponse;
    // With two members the common axis is their plain mean at 1 m, hence the weight 0.5.
    EXPECT_TRUE(SameResponse(
        axial, InterpolateXferFxn(At(*Member(*balloon, 1), {1, 0, 0}), At(*Member(*balloon, 2), {1, 0, 0}), 0.5)));
    // From 1 m to 2 m: half the magnitude, the delay of one metre and one metre of air.
    XferFxn expected = axial * XferFxn(0.5, 1.0 / balloon->SpeedOfSound()) * model->AirAbsorption(1.0, axial.Sweep());
    EXPECT_TRUE(SameResponse(out, expected));
    EXPECT_EQ(balloon->m_xfdAxialMult.size(), 2u);
    // The multiplier map was empty when the axial data were made, and such a pass takes no
    // revision sum.
    EXPECT_EQ(balloon->m_nCheckSum, -1);
}

TEST(Balloon, NearThePlanesOppositeHalfTheFlippedPolarAnswers)
{
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateSineSquared);
    const double r = 3.0;
    const double theta = 30.0 * deg;
    // A phi of 179 degrees lies between the vertical plane at 90 and the horizontal plane's
    // opposite half at 180.
    const XferFxn out = At(*balloon, Direction(r, 30.0, 179.0), model->StdSweep);
    const XF_Polar* horizontal = Member(*balloon, 1);
    const XF_Polar* vertical = Member(*balloon, 2);
    const XferFxn below = At(*vertical, XFGL::vector(r, 0, 0).RotatedXY(theta).RotatedYZ(M_PI / 2.0).Normalized())
        * Multiplier(*balloon, vertical);
    // In its opposite half the horizontal polar is read on the other side of its axis, at 360 - 30
    // = 330 degrees.
    const XferFxn above = At(*horizontal, XFGL::vector(r, 0, 0).RotatedXY(2.0 * M_PI - theta).Normalized())
        * Multiplier(*balloon, horizontal);
    // 179 degrees is 89/90 of the way from plane 90 to plane 180, so the weight is the squared
    // sine of 89 degrees, about 0.9997, almost all of it on the flipped polar.
    const double w = std::pow(std::sin(89.0 / 90.0 * M_PI / 2.0), 2.0);
    EXPECT_TRUE(SameResponse(out, Carried(InterpolateXferFxn(below, above, w), *balloon, r), 1e-8));
}

TEST(Balloon, PlanesAQuarterTurnApartMultiply)
{
    const auto model = RoomDocument();
    // The interpolation method makes the difference here: the test above weights the same two
    // planes with interpolateSineSquared, while interpolateLinear multiplies them.
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    const double r = 2.0;
    const XFGL::vector p = Direction(r, 30.0, 45.0);
    const XferFxn out = At(*balloon, p, model->StdSweep);
    const XF_Polar* horizontal = Member(*balloon, 1);
    const XF_Polar* vertical = Member(*balloon, 2);
    // Each plane answers the point brought into it, keeping its angle from the
    // plane's side axis.
    const XFGL::vector inHorizontal = XFGL::vector(std::hypot(p.x, p.z), p.y, 0.0).Normalized();
    // For this p the y side component is folded into x, which leaves the length at r: sqrt(1.732^2
    // + 0.707^2) = 1.871, and with z = 0.707 the length is 2 again. Normalizing then puts the
    // point at 1 m.
    const XFGL::vector inVertical = XFGL::vector(std::hypot(p.x, p.y), 0.0, p.z).Normalized();
    // Both factors already contain the axial response, so it is divided out once. On the axis A *
    // A / A leaves A, as it must.
    const XferFxn g = At(*horizontal, inHorizontal) * Multiplier(*balloon, horizontal) * At(*vertical, inVertical)
        * Multiplier(*balloon, vertical) / balloon->m_xfAxialResponse;
    EXPECT_TRUE(SameResponse(out, Carried(g, *balloon, r), 1e-8));
}

TEST(Balloon, SineSquaredWeightMidwayBetweenPlanes)
{
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 30.0, 60.0, 90.0, 120.0, 150.0}, XF_Balloon::interpolateSineSquared);
    const double r = 2.5;
    // A phi of 15 degrees is halfway between planes 0 and 30, and the squared sine of 45 degrees
    // gives the weight 0.5 used below.
    const XferFxn out = At(*balloon, Direction(r, 40.0, 15.0), model->StdSweep);
    const XF_Polar* first = Member(*balloon, 1);
    const XF_Polar* second = Member(*balloon, 2);
    const XFGL::vector inPlane = XFGL::vector(1.0, 0.0, 0.0).RotatedXY(40.0 * deg);
    const XferFxn below = At(*first, inPlane) * Multiplier(*balloon, first);
    const XferFxn above = At(*second, inPlane.RotatedYZ(30.0 * deg)) * Multiplier(*balloon, second);
    EXPECT_TRUE(SameResponse(out, Carried(InterpolateXferFxn(below, above, 0.5), *balloon, r), 1e-8));
}

TEST(Balloon, OneMemberZeroOwnResponseAndNoMembers)
{
    const auto model = RoomDocument();
    XF_Balloon* single = BalloonOf(*model, {0.0}, XF_Balloon::interpolateLinear);
    single->m_XferFxn = XferFxn(0.5, 0.0);
    const XFGL::vector p = Direction(3.0, 20.0, 0.0);
    // A single member is passed straight through, scaled only by the balloon's own response. No
    // axial matching takes place, which is why the map stays empty.
    EXPECT_TRUE(SameResponse(At(*single, p), At(*Member(*single, 1), p) * XferFxn(0.5, 0.0)));
    EXPECT_TRUE(single->m_xfdAxialMult.empty());

    ecomplex value;
    single->PointValue(value, 1000.0, p);
    // The one-frequency path has to agree with the full response read at that frequency.
    EXPECT_NEAR((value - At(*single, p).ValueAt(1000.0, true)).Magnitude(), 0.0, 1e-12);

    single->m_XferFxn = XferFxn(0.0, 0.0);
    EXPECT_TRUE(At(*single, p) == XferFxn(0.0, 0.0));

    XF_Balloon* empty = BalloonOf(*model, {}, XF_Balloon::interpolateLinear);
    const XferFxn none = At(*empty, p, model->StdSweep);
    // Without members the result is still a valid response: zeros on the sweep that was asked for.
    EXPECT_EQ(none.Sweep(), model->StdSweep);
    EXPECT_TRUE(IsZero(none));
}

TEST(Balloon, AxialMeanInKeyOrderWhateverTheWorkers)
{
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 45.0, 90.0, 135.0}, XF_Balloon::interpolateSineSquared);
    XferFxn mean = At(*Member(*balloon, 1), {1, 0, 0});
    // A running mean: at key 3 the mean of the first two keeps 2/3 and the new member gets 1/3.
    // Rounding depends on the order, so a match to the bit needs the members taken by rising key.
    for (int key = 2; key <= 4; ++key)
        mean = InterpolateXferFxn(mean, At(*Member(*balloon, key), {1, 0, 0}), 1.0 / key);

    // The thread count is a process-wide setting, so it is saved here and put back before the
    // checks. Otherwise later tests would run with 8.
    const int workers = omp_get_max_threads();
    std::vector<XferFxn> results;
    for (int threads : {1, 8}) {
        omp_set_num_threads(threads);
        // Each thread count works on a clone of its own, so the second cannot simply reuse the
        // first one's result.
        std::unique_ptr<XferFxnDisplay> copy(balloon->Clone(nullptr));
        auto* clone = static_cast<XF_Balloon*>(copy.get());
        clone->UpdateAxialData();
        results.push_back(clone->m_xfAxialResponse);
    }
    omp_set_num_threads(workers);
    EXPECT_TRUE(SameBits(results[0], mean));
    EXPECT_TRUE(SameBits(results[1], mean));
}

TEST(Balloon, SourcesOtherThanPolarsGiveTheAxialResponse)
{
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0}, XF_Balloon::interpolateLinear);
    balloon->m_dMicDist = 2.0;
    auto* omni = new XF_AcouSource;
    // The balloon now holds a polar and another source. The expected axial response below comes
    // from the other source alone, so the polar takes no part in it.
    balloon->m_pThisModel->AddCurve(omni, balloon->m_pThisModel);
    balloon->UpdateAxialData();
    // Doubling undoes the spreading from 1 m to the 2 m measuring distance. The delay is left as
    // it is.
    const XferFxn atTwo = At(*omni, {2, 0, 0}, SweepDef::GetDefault()) * XferFxn(2.0, 0.0);
    EXPECT_TRUE(SameResponse(balloon->m_xfAxialResponse, atTwo));
    // A multiplier turns each member's own axis into the common one.
    const XferFxn toOneMetre(0.5, 1.0 / balloon->m_pThisModel->SpeedOfSound());
    // Dividing by half the magnitude and one metre of delay brings the member's answer from 2 m
    // back to 1 m, where the multiplier applies.
    const XferFxn own = At(*omni, {2, 0, 0}) / toOneMetre;
    EXPECT_TRUE(SameResponse(Multiplier(*balloon, omni) * own, balloon->m_xfAxialResponse));
}

TEST(Balloon, AxialDataFollowTheMembersRevisions)
{
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    const int start = balloon->revision;
    balloon->UpdateAxialData();
    // The first pass fills an empty map and leaves the check sum at -1. The sum is therefore still
    // unequal on the second pass, which computes once more, and only the third finds nothing to
    // do.
    EXPECT_EQ(balloon->revision, start + 1);
    EXPECT_EQ(balloon->m_nCheckSum, -1);
    // From a filled map: the revision sum is taken and compared from now on.
    balloon->UpdateAxialData();
    EXPECT_EQ(balloon->revision, start + 2);
    EXPECT_EQ(balloon->m_nCheckSum, Member(*balloon, 1)->GetRevision() + Member(*balloon, 2)->GetRevision());
    balloon->UpdateAxialData();
    EXPECT_EQ(balloon->revision, start + 2);
    // Changing one member's revision alters the sum, which is enough to trigger a new pass.
    Member(*balloon, 2)->revision += 1;
    balloon->UpdateAxialData();
    EXPECT_EQ(balloon->revision, start + 3);

    // Zero on the axis leaves every member its own response.
    XF_Balloon* silent = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    for (int key = 1; key <= 2; ++key) {
        // Zeroing the curves inside both polars makes the mean on the axis zero. A multiplier
        // cannot be formed as a ratio to that, so one is used.
        for (const auto& entry : Member(*silent, key)->m_pThisModel->Curves())
            entry.second->m_XferFxn = XferFxn(XferFxn(0.0, 0.0), model->StdSweep);
    }
    silent->UpdateAxialData();
    for (const auto& entry : silent->m_xfdAxialMult)
        EXPECT_TRUE(entry.second == XferFxn(1.0, 0.0));
}

TEST(Balloon, CloneRebuildsTheMultipliersForItsMembers)
{
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    balloon->m_vMsmtLoc = XFGL::vector(1, 2, 3);
    balloon->UpdateAxialData();
    std::unique_ptr<XferFxnDisplay> copy(balloon->Clone(model.get()));
    auto* clone = static_cast<XF_Balloon*>(copy.get());
    // The size has to hold before the loop, since a missing entry would throw in Multiplier. The
    // clone's entries belong to different addresses but must carry the same values under the same
    // keys.
    ASSERT_EQ(clone->m_xfdAxialMult.size(), 2u);
    for (int key = 1; key <= 2; ++key)
        EXPECT_TRUE(Multiplier(*clone, Member(*clone, key)) == Multiplier(*balloon, Member(*balloon, key)));
    bool exact = false;
    EXPECT_TRUE(clone->IsEqual(*balloon, exact));
    EXPECT_TRUE(exact);
    clone->m_nInterpMethod = XF_Balloon::interpolateSineSquared;
    EXPECT_FALSE(clone->IsEqual(*balloon, exact));
}

TEST(BalloonCalculate, SlicesMethodDescriptionsAndProgress)
{
    const auto source = RoomDocument();
    source->AddCurve(DirSourceAt(XFGL::vector()));
    struct Case {
        double step;
        std::vector<std::string> slices;
        int method;
    };
    // A step of 40 gives 180 / 40 = 4.5, which becomes four slices spread evenly at 45 degrees
    // rather than at the step requested. The case of just two slices, 90 degrees apart, selects
    // the linear method.
    const Case cases[] = {
        {40.0, {"Slice: 0", "Slice: 45", "Slice: 90", "Slice: 135"}, XF_Balloon::interpolateSineSquared},
        {90.0, {"Slice: 0", "Slice: 90"}, XF_Balloon::interpolateLinear},
    };
    for (const Case& c : cases) {
        const auto owner = RoomDocument();
        auto* balloon = new XF_Balloon;
        owner->AddCurve(balloon);
        // This curve is no polar. The cast checked for each curve further down shows that
        // Calculate clears the old contents first.
        balloon->m_pThisModel->AddCurve(new XferFxnDisplay, balloon->m_pThisModel);
        StepCounter listener;
        SliceReceiver receiver;
        ASSERT_EQ(balloon->Calculate(source.get(), false, {}, c.step, 1.0, 30.0, 30.0, source->StdSweep, &receiver,
                      &listener),
            0);
        std::vector<std::string> descriptions;
        for (const auto& entry : balloon->m_pThisModel->Curves()) {
            const auto* polar = dynamic_cast<const XF_Polar*>(entry.second);
            ASSERT_TRUE(polar);
            // The number of descriptions gathered so far serves as the slice index, so the push
            // has to come after this check.
            EXPECT_DOUBLE_EQ(polar->m_dMicAngle, (descriptions.size() * 180.0 / c.slices.size()) * deg);
            // A full circle in 30 degree steps with both ends counted: 360 / 30 + 1 = 13.
            EXPECT_EQ(polar->m_pThisModel->Curves().size(), 13u);
            descriptions.push_back(polar->description);
        }
        EXPECT_EQ(descriptions, c.slices);
        EXPECT_EQ(balloon->m_nInterpMethod, c.method);
        EXPECT_EQ(listener.steps, static_cast<int>(c.slices.size()));
        // The events are posted, not sent directly, so none has arrived before processEvents runs.
        EXPECT_TRUE(receiver.notices.empty());
        QCoreApplication::processEvents();
        // One notice for each slice, carrying the source model and not the balloon's own.
        const std::vector<std::pair<int, XF_Model*>> posted(c.slices.size(), {0, source.get()});
        EXPECT_EQ(receiver.notices, posted);
        EXPECT_EQ(balloon->m_xfdAxialMult.size(), c.slices.size());
    }
}

TEST(BalloonCalculate, AbortKeepsTheSlicesMade)
{
    const auto source = RoomDocument();
    source->AddCurve(DirSourceAt(XFGL::vector()));
    const auto owner = RoomDocument();
    auto* balloon = new XF_Balloon;
    owner->AddCurve(balloon);
    StepCounter listener;
    listener.balloon = balloon;
    // A step of 30 would make six slices. The flag raised during the second progress call ends the
    // run after two, which are kept, but the axial data are not computed.
    listener.abortAt = 2;
    EXPECT_EQ(balloon->Calculate(source.get(), false, {}, 30.0, 1.0, 30.0, 30.0, source->StdSweep, nullptr, &listener),
        -1);
    EXPECT_EQ(balloon->m_pThisModel->Curves().size(), 2u);
    EXPECT_TRUE(balloon->m_xfdAxialMult.empty());

    // The flag stays set after an aborted run. It is cleared here so that the -1 results below
    // come from the unusable steps, zero and not a number.
    balloon->m_bAbort = false;
    EXPECT_EQ(
        balloon->Calculate(source.get(), false, {}, 0.0, 1.0, 30.0, 30.0, source->StdSweep, nullptr, nullptr), -1);
    EXPECT_EQ(
        balloon->Calculate(source.get(), false, {}, std::nan(""), 1.0, 30.0, 30.0, source->StdSweep, nullptr, nullptr),
        -1);
}

TEST(BalloonCalculate, ListedSourcesStandInForTheModel)
{
    const auto source = RoomDocument();
    XF_DirSource* piston = DirSourceAt(XFGL::vector());
    source->AddCurve(piston);
    const auto owner = RoomDocument();
    auto* fromModel = new XF_Balloon;
    auto* fromList = new XF_Balloon;
    owner->AddCurve(fromModel);
    owner->AddCurve(fromList);
    fromModel->Calculate(source.get(), false, {}, 90.0, 1.0, 30.0, 30.0, source->StdSweep, nullptr, nullptr);
    // The model holds nothing but the piston, so listing it explicitly has to give the same
    // curves.
    fromList->Calculate(source.get(), true, {piston}, 90.0, 1.0, 30.0, 30.0, source->StdSweep, nullptr, nullptr);
    for (int key = 1; key <= 13; ++key)
        EXPECT_TRUE(SameResponse(Member(*fromModel, 2)->m_pThisModel->GetCurve(key)->m_XferFxn,
            Member(*fromList, 2)->m_pThisModel->GetCurve(key)->m_XferFxn));
}

TEST(BalloonExport, NeedsPolarsInBothPlanes)
{
    NoticeLog log;
    const auto model = RoomDocument();
    QTemporaryDir folder;
    log.polarExport = EngineDialogs::PolarExport{folder.path(), false, false, false};
    // A plane at 89.999 degrees does not count as the vertical one, and the export ends before the
    // dialog is shown.
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 89.999}, XF_Balloon::interpolateLinear);
    EXPECT_EQ(balloon->ExportEtx(), 0);
    EXPECT_EQ(log.messages, QStringList{"Two polars were not found\n in this balloon."});
    EXPECT_FALSE(log.polarExportAsked);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    XF_Balloon* unmeasured = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    // A polar with no measuring distance counts as not found, even though its angle is right.
    Member(*unmeasured, 2)->m_dMicDist = 0.0;
    unmeasured->ExportEtx();
    EXPECT_EQ(log.messages.size(), 2);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(BalloonExport, WritesEveryPolarIntoTheChosenFolder)
{
    NoticeLog log;
    const auto model = RoomDocument();
    QTemporaryDir folder;
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    // Cancelled: nothing written.
    EXPECT_EQ(balloon->ExportEtx(), 0);
    ASSERT_TRUE(log.polarExportAsked);
    EXPECT_EQ(log.polarExportAsked->folder, QDir::homePath());
    EXPECT_FALSE(log.polarExportAsked->scaleToOneMetre || log.polarExportAsked->removeAirAbsorption
        || log.polarExportAsked->usableBand);

    log.polarExport = EngineDialogs::PolarExport{folder.path(), false, false, false};
    EXPECT_EQ(balloon->ExportEtx(), 0);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    // Each plane's front half from 0 to 180 degrees, the rear half between.
    EXPECT_EQ(files.size(), 2 * (19 + 17));
    // The first three digits give the half plane and the last three the angle off axis. IR180010
    // is thus the rear half of the polar at 0 degrees, and IR270170 that of the one at 90. The
    // angles 0 and 180 occur only under the front half's name.
    for (const char* name : {"IR000000.etx", "IR180010.etx", "IR090180.etx", "IR270170.etx", "IR000180.etx"})
        EXPECT_TRUE(files.contains(name)) << name;
    EXPECT_TRUE(log.messages.isEmpty());

    // The export does not create the folder, and it reports the failure once rather than for each
    // file.
    log.polarExport = EngineDialogs::PolarExport{folder.filePath("missing"), false, false, false};
    balloon->ExportEtx();
    EXPECT_EQ(log.messages, QStringList{"File could not be written.\nPlease check file location."});
}

TEST(Balloon, EditTakesTheDialogsValues)
{
    NoticeLog log;
    const auto model = RoomDocument();
    XF_Balloon* balloon = BalloonOf(*model, {0.0, 90.0}, XF_Balloon::interpolateLinear);
    // No answer is set in the log yet, so the dialog counts as cancelled: Edit returns 0, but the
    // values shown are recorded.
    EXPECT_EQ(balloon->Edit(0), 0);
    ASSERT_TRUE(log.balloonShown);
    EXPECT_EQ(log.balloonShown->source.sourceType, XF_Balloon::BalloonSourceType);
    EXPECT_EQ(log.balloonShown->interpolation, XF_Balloon::interpolateLinear);

    EngineDialogs::BalloonEdit edit = *log.balloonShown;
    edit.interpolation = XF_Balloon::interpolateSineSquared;
    edit.source.position = XFGL::vector(0, 0, 2);
    // No curve has this key. The notice appears, yet the edit still returns 1 and the other values
    // are taken over.
    edit.source.formula = "#9";
    log.balloonEdit = edit;
    EXPECT_EQ(balloon->Edit(0), 1);
    EXPECT_EQ(balloon->m_nInterpMethod, XF_Balloon::interpolateSineSquared);
    EXPECT_EQ(balloon->loc, XFGL::vector(0, 0, 2));
    EXPECT_EQ(log.shown, QStringList{"Invalid curve reference"});

    model->SetAccessLevel(98);
    // At this access level editing is refused with -1, distinct from the 0 of a cancelled dialog.
    EXPECT_EQ(balloon->Edit(0), -1);
}
