/*
 * Exercises a model as a tree of keyed curves in which a group holds a nested model: finding and
 * filing curves by key path, walking the tree, and recalculating until nothing changes. RecalcAll
 * updates the curves in repeated passes with the model's sweep as the thread's default, then puts
 * the old default back. Circular formulas never settle, so a pass limit ends them with a queued
 * notice, which NoticeLog delivers when Shown is called. CountingCurve and LeapingCurve make these
 * passes visible from outside.
 */
#include "ModelFixtures.h"
#include "NoticeLog.h"

#include "engine/Formula.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace {

// A curve that counts its updates and records the default sweep it saw.
class CountingCurve : public XF_Formula
{
public:
    int Update(bool force) override
    {
        ++updates;
        // Taken during the update, since the default sweep is restored once the recalculation is
        // over.
        seen = SweepDef::GetDefault();
        return XF_Formula::Update(force);
    }

    int updates = 0;
    SweepDef seen;
};

// Reports a change as large as an int holds, on its first unforced updates.
class LeapingCurve : public XferFxnDisplay
{
public:
    // A forced update returns 0 without using up a leap, because the test of force comes first.
    // With leaps at 2, the first two unforced updates return the largest int and later ones 0.
    int Update(bool force) override { return force || leaps-- <= 0 ? 0 : std::numeric_limits<int>::max(); }

    int leaps = 2;
};

}

TEST(ModelTree, EmptyModel)
{
    const auto model = RoomDocument();
    EXPECT_EQ(model->NextKey(), 1);
    XferFxn out;
    model->ResponseAt(out, XFGL::vector(1, 2, 3), false, model->StdSweep);
    EXPECT_EQ(out.t0, 1e10);
    EXPECT_TRUE(IsZero(out));
    XF_Model::CurveStack stack;
    int key = -1;
    EXPECT_EQ(model->NextCurveDeep(stack, &key, XF_Model::anyCurve), nullptr);
    EXPECT_EQ(model->WriteDataText(0), "ZOK_DATA_FILE\n\n");
    EXPECT_EQ(model->WriteDataText(1), "");
}

TEST(ModelTree, KeysAndReferences)
{
    const auto model = RoomDocument();
    auto* minus = new XferFxnDisplay;
    auto* three = new XferFxnDisplay;
    EXPECT_EQ(model->AddCurve(minus, nullptr, -5), -5);
    EXPECT_EQ(model->AddCurve(three, nullptr, 3), 3);
    // The next key is one above the highest in use, 3 + 1, and the negative key does not matter.
    EXPECT_EQ(model->NextKey(), 4);
    EXPECT_EQ(model->NextCurveKey, 4);
    auto* seven = new XferFxnDisplay;
    auto* two = new XferFxnDisplay;
    model->AddCurve(seven, nullptr, 7);
    model->AddCurve(two, nullptr, 2);
    // An existing key keeps its curve.
    EXPECT_EQ(model->AddCurve(new XferFxnDisplay, nullptr, 7), 7);
    EXPECT_EQ(model->GetCurve(7), seven);

    auto* group = new XF_Group(model.get());
    model->AddCurve(group, nullptr, 5);
    auto* inner = new XferFxnDisplay;
    group->m_pThisModel->AddCurve(inner, nullptr, 7);

    const struct {
        const char* reference;
        // The part after "#" is a path of keys. A group's key leads into its model and 0 leads
        // back to the parent: "#5:0:7" enters group 5, climbs out and finds the root's 7, whereas
        // "#5:7" finds the member. A path ending in 0 names no curve.
        XferFxnDisplay* expected;
    } cases[] = {
        {"abc#7", seven},
        {"7", seven},
        {"#2:3", three},
        {"#5:7", inner},
        {"#5:0:7", seven},
        {"#5:0", nullptr},
        {"#5:7:0", nullptr},
        {"#9", nullptr},
        {"#2:0", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->FindCurve(c.reference), c.expected) << c.reference;
    EXPECT_EQ(group->m_pThisModel->FindCurve("#0:7"), seven);
    EXPECT_EQ(model->GetKey(three), 3);
    // GetKey looks only at the model's own curves, so a member of a group gives 0.
    EXPECT_EQ(model->GetKey(inner), 0);
}

TEST(ModelTree, KeyPathsFileCurvesInGroups)
{
    const auto model = RoomDocument();
    auto* group = new XF_Group(model.get());
    model->AddCurve(group, nullptr, 5);
    auto* curve = new XferFxnDisplay;
    // The key packs a path, lowest byte first: 773 = 3 * 256 + 5, so the curve goes into group 5
    // under key 3. The full path is returned, but the root has no curve of its own under 773.
    EXPECT_EQ(model->AddCurve(curve, nullptr, 773), 773);
    EXPECT_EQ(group->m_pThisModel->GetCurve(3), curve);
    EXPECT_EQ(curve->m_pModel, group->m_pThisModel);
    EXPECT_EQ(model->GetCurve(773), nullptr);
}

TEST(ModelTree, DepthFirstTraversal)
{
    const auto model = RoomDocument();
    auto* a = new XferFxnDisplay;
    auto* group = new XF_Group(model.get());
    auto* member = new XferFxnDisplay;
    auto* b = new XferFxnDisplay;
    model->AddCurve(a, nullptr, 1);
    model->AddCurve(group, nullptr, 2);
    group->m_pThisModel->AddCurve(member, nullptr, 9);
    model->AddCurve(b, nullptr, 3);
    const auto visit = [&](int flags) {
        std::vector<std::pair<XferFxnDisplay*, int>> seen;
        // The stack holds the position between calls, so a walk starts with an empty one and ends
        // at the null return. The key is the one within the curve's own model, hence 9 for the
        // member.
        XF_Model::CurveStack stack;
        int key = 0;
        while (XferFxnDisplay* curve = model->NextCurveDeep(stack, &key, flags))
            seen.emplace_back(curve, key);
        return seen;
    };
    const std::vector<std::pair<XferFxnDisplay*, int>> all{{a, 1}, {group, 2}, {member, 9}, {b, 3}};
    EXPECT_EQ(visit(XF_Model::anyCurve), all);
    // A rejected group still has its members visited.
    member->m_bMarked = true;
    b->m_bMarked = true;
    const std::vector<std::pair<XferFxnDisplay*, int>> marked{{member, 9}, {b, 3}};
    EXPECT_EQ(visit(XF_Model::markedCurves), marked);
}

TEST(ModelTree, CircularFormulasEndTheRecalculation)
{
    NoticeLog log;
    const auto model = RoomDocument();
    auto* a = new CountingCurve;
    auto* b = new CountingCurve;
    model->AddCurve(a);
    model->AddCurve(b);
    // The two formulas refer to each other by the keys 1 and 2, so each pass raises both values
    // and no pass ends without a change.
    a->SetFormula("#2+1");
    b->SetFormula("#1+1");
    const SweepDef before = SweepDef::GetDefault();
    // The two sweeps must differ, or the checks on the sweep seen and the default restored would
    // prove nothing.
    ASSERT_NE(before, model->StdSweep);
    EXPECT_FALSE(model->RecalcAll(true));
    // The forced update, then 65 passes.
    EXPECT_EQ(a->updates, 66);
    EXPECT_EQ(a->seen, model->StdSweep);
    EXPECT_EQ(SweepDef::GetDefault(), before);
    EXPECT_EQ(model->ModelRev, model->SumRevisions());
    // A second limit while the first notice waits is not queued again.
    EXPECT_FALSE(model->RecalcAll(true));
    EXPECT_EQ(log.Shown(), QStringList{"Iteration limit reached - probable circular reference"});
}

TEST(ModelTree, ChangesAsLargeAsAnIntHoldsAreCountedOnce)
{
    const auto model = RoomDocument();
    model->AddCurve(new LeapingCurve);
    model->AddCurve(new LeapingCurve);
    // Two changes of this size in one pass do not fit an int when added. The passes of the first
    // call also use up both leaps, so the second call finds nothing changed.
    EXPECT_TRUE(model->RecalcAll(false));
    EXPECT_FALSE(model->RecalcAll(false));
}

TEST(ModelTree, ACircularReferenceDeepInNestedGroupsEndsTheWholeRecalculation)
{
    NoticeLog log;
    const auto model = RoomDocument();
    XF_Model* inner = model.get();
    for (int level = 0; level < 2; ++level) {
        auto* group = new XF_Group;
        inner->AddCurve(group);
        inner = group->m_pThisModel;
    }
    auto* a = new CountingCurve;
    auto* b = new CountingCurve;
    inner->AddCurve(a);
    inner->AddCurve(b);
    a->SetFormula("#2+1");
    b->SetFormula("#1+1");
    EXPECT_FALSE(model->RecalcAll(true));
    // One level's passes, not those of every level multiplied.
    EXPECT_LT(a->updates, 200);
    EXPECT_EQ(log.Shown(), QStringList{"Iteration limit reached - probable circular reference"});
    // The next recalculation starts afresh.
    const int before = a->updates;
    EXPECT_FALSE(model->RecalcAll(false));
    // More than 60 further updates show that the earlier stop left no mark that would cut this run
    // short.
    EXPECT_GT(a->updates, before + 60);
}

TEST(ModelTree, NoticesFromWorkerThreadsAreShownOnTheApplicationThread)
{
    NoticeLog log;
    // The model lives and dies on the worker, so the waiting notice has to outlast it.
    std::thread worker([] {
        const auto model = RoomDocument();
        auto* a = new XF_Formula;
        auto* b = new XF_Formula;
        model->AddCurve(a);
        model->AddCurve(b);
        a->SetFormula("#2+2");
        b->SetFormula("#1+2");
        EXPECT_FALSE(model->RecalcAll(true));
    });
    worker.join();
    // Nothing has been shown by the time the worker has ended. The notice appears only when Shown
    // runs the queue on this thread.
    EXPECT_TRUE(log.shown.isEmpty());
    EXPECT_EQ(log.Shown(), QStringList{"Iteration limit reached - probable circular reference"});
}

TEST(ModelTree, EachThreadRecalculatesWithItsOwnSweep)
{
    const SweepDef before = SweepDef::GetDefault();
    const SweepDef sweeps[] = {SweepDef(50.0, 5000.0, 6.0), SweepDef(200.0, 2000.0, 12.0)};
    SweepDef seen[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // its own element of seen, which is read after the joins.
        threads[i] = std::thread([&, i] {
            XF_Model model(20.0, 50.0, 101325.0, sweeps[i]);
            auto* curve = new CountingCurve;
            model.AddCurve(curve);
            curve->SetFormula("1");
            for (int round = 0; round < 50; ++round) {
                model.RecalcAll(true);
                // Stops at the first foreign sweep, so that this one is kept in seen and fails the
                // check below. A later round could hide it.
                if (curve->seen != sweeps[i])
                    break;
            }
            seen[i] = curve->seen;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(seen[0], sweeps[0]);
    EXPECT_EQ(seen[1], sweeps[1]);
    EXPECT_EQ(SweepDef::GetDefault(), before);
}

TEST(ModelTree, AirAndSweepReachNestedModels)
{
    const auto model = RoomDocument();
    XF_Model* level = model.get();
    std::vector<XF_Model*> nested;
    for (int depth = 0; depth < 3; ++depth) {
        auto* group = new XF_Group(level);
        level->AddCurve(group);
        level = group->m_pThisModel;
        nested.push_back(level);
    }
    // The settings change after the groups exist, so they must be passed down through three levels
    // and not just copied when a group is created.
    model->SetHumidity(80.0);
    model->SetTemperature(10.0);
    model->SetAirLoss(false);
    const SweepDef wide(20.0, 20000.0, 6.0);
    model->SetStdSweep(wide);
    for (XF_Model* m : nested) {
        EXPECT_EQ(m->m_humidity, 80.0);
        EXPECT_EQ(m->m_temperature, 10.0);
        EXPECT_FALSE(m->IsAirLossEnabled());
        EXPECT_EQ(m->StdSweep, wide);
        EXPECT_EQ(m->GetRootModel(), model.get());
    }
    EXPECT_EQ(nested.back()->GetAccessLevel(), 100);
    model->SetAccessLevel(5);
    // The level set on the root is what the innermost model reports.
    EXPECT_EQ(nested.back()->GetAccessLevel(), 5);
}
