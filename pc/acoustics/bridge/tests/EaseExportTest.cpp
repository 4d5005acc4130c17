/*
 * Runs whole EASE exports on a small engine model and checks the model being exported, the
 * reports, the file and the effect of stops from other threads. exportEase works on a clone that
 * the bridge publishes through exportModel and clears at the end, so the tests inspect it from
 * inside the listener's callback. Since a callback that never fires would check nothing, they set
 * a flag there and test it afterwards. Files go to a temporary folder that is removed with the
 * test.
 */
#include "BridgeFixtures.h"
#include "acoustics/bridge/EaseExportListeners.h"
#include "engine/Dsa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double degree = 3.141592653589793 / 180.0;

// Notes each report and lets a test look at the export while it runs.
class RecordingExportListener : public EASEExportListener
{
public:
    void progress(double fraction, std::string text) override
    {
        // The report is stored before the hook runs, so a hook that sees reports.size() == 1 is
        // handling the first report.
        reports.emplace_back(fraction, text);
        if (during)
            during(text);
    }

    std::vector<std::pair<double, std::string>> reports;
    std::function<void(const std::string&)> during;
};

// A bridge whose engine root holds G (key 1) with one group holding one source.
struct ExportBridge {
    ExportBridge()
    {
        CGLObject& model = bridge.acousticModel();
        model.m_pRoot = std::make_unique<XF_Group>();
        XF_Model& root = *model.m_pRoot->m_pThisModel;
        g = new XF_Group(&root);
        root.AddCurve(g);
        inner = new XF_Group(g->m_pThisModel);
        g->m_pThisModel->AddCurve(inner);
        auto* source = new XF_AcouSource;
        inner->m_pThisModel->AddCurve(source);
        // Neither the aim nor the position is left at zero, so a test can see whether the export
        // resets them in its clone.
        inner->SetOrientation(XFGL::vector(0.0, 1.0, 0.0));
        inner->SetPosition(XFGL::vector(1.0, 2.0, 3.0));
        root.RecalcAll(true);
    }

    // G of the export model's clone, while the export runs.
    XF_Group* exportedG()
    {
        // The pointer is null before and after an export, and callers have to expect a null
        // result.
        XF_Model* exported = bridge.privateImpl().exportModel;
        if (!exported || exported->Curves().empty())
            return nullptr;
        // The clone of the root group is the first curve of the export model, and G lies inside it
        // under its key 1, one level further down than the export model itself.
        auto* clone = dynamic_cast<XF_Group*>(exported->Curves().begin()->second);
        return clone ? dynamic_cast<XF_Group*>(clone->m_pThisModel->GetCurve(1)) : nullptr;
    }

    GLModelInterface bridge;
    XF_Group* g = nullptr;
    XF_Group* inner = nullptr;
};

// Gives an empty string for a file that cannot be opened, so searches in the result then find
// nothing.
std::string Text(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(EaseExport, WritesVersionThreeWithTheFixedBandsAndReportsBeforeWriting)
{
    ExportBridge fixture;
    QTemporaryDir folder;
    const QString path = folder.filePath("system.xhn");
    RecordingExportListener listener;
    // Both flags start with the value that fails the checks after the export, so a callback that
    // never comes cannot pass the test.
    bool modelChecked = false;
    bool existedWhenWriting = true;
    listener.during = [&](const std::string& text) {
        XF_Model* model = fixture.bridge.privateImpl().exportModel;
        if (model && !modelChecked) {
            modelChecked = true;
            EXPECT_DOUBLE_EQ(model->m_temperature, 22.9);
            EXPECT_DOUBLE_EQ(model->m_humidity, 50.0);
            EXPECT_DOUBLE_EQ(model->m_pressure, 100124.822);
            // The sweep of 20 Hz to 20 kHz, as the engine lays it on its grid.
            const SweepDef asked(20.0, 20000.0, 3.0, SweepDef::Logarithmic, 10.0);
            EXPECT_DOUBLE_EQ(model->StdSweep.GetStartF(), asked.GetStartF());
            EXPECT_DOUBLE_EQ(model->StdSweep.GetStopF(), asked.GetStopF());
            EXPECT_EQ(model->StdSweep.GetNumPts(), asked.GetNumPts());
            EXPECT_DOUBLE_EQ(model->StdSweep.GetPointsPerOctave(), 3.0);
            // Without steerable arrays the single inner group stands at the origin.
            XF_Group* g = fixture.exportedG();
            // Inside a lambda ASSERT leaves just the lambda; the export itself runs on.
            ASSERT_TRUE(g);
            auto* inner = dynamic_cast<XF_Group*>(g->m_pThisModel->GetCurve(1));
            ASSERT_TRUE(inner);
            // The fixture put this group at (1, 2, 3) with an aim of y = 1, so the zeros come from
            // the export.
            EXPECT_DOUBLE_EQ(inner->loc.x, 0.0);
            EXPECT_DOUBLE_EQ(inner->loc.z, 0.0);
            EXPECT_DOUBLE_EQ(inner->aim.y, 0.0);
        }
        if (text == "Writing file...")
            existedWhenWriting = QFileInfo::exists(path);
    };
    ASSERT_TRUE(fixture.bridge.exportEase("System", path.toStdString(), &listener));
    EXPECT_TRUE(modelChecked);
    EXPECT_FALSE(existedWhenWriting);
    ASSERT_FALSE(listener.reports.empty());
    // The last report comes before the file exists, as existedWhenWriting shows, so a fraction of
    // 1.0 does not mean that the file is there.
    EXPECT_EQ(listener.reports.back(), (std::pair<double, std::string>{1.0, "Writing file..."}));
    EXPECT_NE(std::find_if(listener.reports.begin(), listener.reports.end(),
                           [](const auto& report) { return report.second == "Processing Balloon"; }),
              listener.reports.end());
    // 5 degree steps: 73 meridians, half of them computed.
    EXPECT_EQ(listener.reports.front().second, "Calculating - Polar #1 of 36");
    EXPECT_EQ(fixture.bridge.privateImpl().exportModel, nullptr);
    // The engine's own model is not turned.
    EXPECT_DOUBLE_EQ(fixture.inner->aim.y, 1.0);

    const std::string text = Text(path);
    EXPECT_NE(text.find("\"Format\",3.0"), std::string::npos);
    EXPECT_NE(text.find("\"Manufacturer\",\"ZOK\""), std::string::npos);
    EXPECT_EQ(Count(text, "\"Impedance\",8"), 21);
    EXPECT_EQ(Count(text, "\"MaxPower\",   1"), 21);
}

TEST(EaseExport, SteerableArraysTwoLevelsDownTurnGToTheirMeanAzimuth)
{
    ExportBridge fixture;
    // The azimuths 10 and 30 degrees have a mean of 20, and G is expected to turn by -20 degrees,
    // which brings that mean onto the x axis.
    for (double azimuth : {10.0, 30.0}) {
        auto* array = new XF_Dsa(fixture.inner->m_pThisModel);
        array->SetOrientation(XFGL::vector(std::cos(azimuth * degree), std::sin(azimuth * degree), 0.0));
        fixture.inner->m_pThisModel->AddCurve(array);
    }
    // A position away from the origin makes it visible that the export moves its G back there.
    fixture.g->SetPosition(XFGL::vector(4.0, 5.0, 6.0));
    QTemporaryDir folder;
    RecordingExportListener listener;
    bool checked = false;
    listener.during = [&](const std::string&) {
        XF_Group* g = fixture.exportedG();
        // Early reports may come while there is no G to look at, and one look is enough, so the
        // other calls return at once.
        if (checked || !g)
            return;
        checked = true;
        EXPECT_NEAR(g->aim.x, std::cos(20.0 * degree), 1e-9);
        EXPECT_NEAR(g->aim.y, -std::sin(20.0 * degree), 1e-9);
        EXPECT_DOUBLE_EQ(g->aim.z, 0.0);
        EXPECT_DOUBLE_EQ(g->loc.x, 0.0);
        EXPECT_DOUBLE_EQ(g->loc.z, 0.0);
    };
    fixture.bridge.exportEase("System", folder.filePath("turned.xhn").toStdString(), &listener);
    EXPECT_TRUE(checked);
}

TEST(EaseExport, ASteerableArrayOnlyOneLevelDownLeavesTheCloneUnturned)
{
    ExportBridge fixture;
    // Placed directly in G, beside the inner group instead of inside it. The array still keeps
    // that group from being moved, but it is not deep enough to turn G.
    auto* array = new XF_Dsa(fixture.g->m_pThisModel);
    array->SetOrientation(XFGL::vector(0.0, 1.0, 0.0));
    fixture.g->m_pThisModel->AddCurve(array);
    // An aim along z would be lost if the export turned G or reset its aim.
    fixture.g->SetOrientation(XFGL::vector(0.0, 0.0, 1.0));
    QTemporaryDir folder;
    RecordingExportListener listener;
    bool checked = false;
    listener.during = [&](const std::string&) {
        XF_Group* g = fixture.exportedG();
        if (checked || !g)
            return;
        checked = true;
        EXPECT_DOUBLE_EQ(g->aim.z, 1.0);
        auto* inner = dynamic_cast<XF_Group*>(g->m_pThisModel->GetCurve(1));
        ASSERT_TRUE(inner);
        EXPECT_DOUBLE_EQ(inner->loc.x, 1.0) << "with a steerable array the inner group is not moved";
    };
    fixture.bridge.exportEase("System", folder.filePath("unturned.xhn").toStdString(), &listener);
    EXPECT_TRUE(checked);
}

TEST(EaseExport, AStopDuringTheBalloonWritesNothingAndReportsIt)
{
    ExportBridge fixture;
    QTemporaryDir folder;
    const QString path = folder.filePath("stopped.xhn");
    RecordingExportListener listener;
    listener.during = [&](const std::string& text) {
        // Stops once, at the first polar, when the computation has certainly begun.
        if (text.rfind("Calculating", 0) == 0 && listener.reports.size() == 1) {
            // From another thread, as the dialog's Cancel does.
            std::thread stopper([&] { fixture.bridge.stopEaseExport(); });
            // Waiting here makes the stop complete before the export continues, so the outcome
            // does not depend on timing. It also means that stopEaseExport must not wait for the
            // export, or both threads would hang.
            stopper.join();
        }
    };
    EXPECT_FALSE(fixture.bridge.exportEase("System", path.toStdString(), &listener));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(fixture.bridge.privateImpl().exportModel, nullptr);
    // The index size() - 2 below is unsigned and would wrap around with fewer than two reports.
    ASSERT_GE(listener.reports.size(), 2u);
    // The writing step is announced even after a stop, so this text alone does not prove that a
    // file was written.
    EXPECT_EQ(listener.reports[listener.reports.size() - 2].second, "Writing file...");
    EXPECT_EQ(listener.reports.back().second, "Ease Export stopped. Please wait...");
}

// A source whose copies call a hook when they are first brought up to date: in an
// export that is after the export model exists and before its balloon is computed.
class HookedSource : public XF_AcouSource
{
public:
    HookedSource(std::function<void()> hook)
        : hook(std::move(hook))
    {
    }
    // Used by Clone. It marks the new object as a copy, while the source the test created keeps
    // copy at false and never fires its hook, however often the engine updates it.
    HookedSource(const HookedSource& other, XF_Model* model)
        : XF_AcouSource(other, model)
        , hook(other.hook)
        , copy(true)
    {
    }
    // Without this override the export's clone would hold a source without the hook.
    XferFxnDisplay* Clone(XF_Model* model) const override { return new HookedSource(*this, model); }
    int Update(bool force) override
    {
        // The hook is emptied before it is called, so each copy runs it at most once, even if the
        // call were to lead back into Update.
        if (copy && hook)
            std::exchange(hook, nullptr)();
        return XF_AcouSource::Update(force);
    }

private:
    std::function<void()> hook;
    bool copy = false;
};

TEST(EaseExport, AStopBeforeTheBalloonComputesNone)
{
    ExportBridge fixture;
    fixture.inner->m_pThisModel->AddCurve(new HookedSource([&] {
        std::thread stopper([&] { fixture.bridge.stopEaseExport(); });
        stopper.join();
    }));
    QTemporaryDir folder;
    const QString path = folder.filePath("early.xhn");
    RecordingExportListener listener;
    EXPECT_FALSE(fixture.bridge.exportEase("System", path.toStdString(), &listener));
    EXPECT_FALSE(QFileInfo::exists(path));
    // No "Calculating" text may appear, unlike in the test above, where the stop comes after the
    // first polar was announced.
    const std::vector<std::pair<double, std::string>> expected{
        {1.0, "Writing file..."}, {1.0, "Ease Export stopped. Please wait..."}};
    EXPECT_EQ(listener.reports, expected) << "no polar was computed";
}

TEST(EaseExport, StopsRacingTheEndOfTheExportNeverReachADeletedModel)
{
    ExportBridge fixture;
    QTemporaryDir folder;
    std::atomic<bool> done{false};
    std::atomic<int> stops{0};
    std::thread stopper([&] {
        // The loop ends only after exportEase has returned, so stops can fall before, during and
        // after the life of the export model.
        while (!done) {
            fixture.bridge.stopEaseExport();
            ++stops;
            std::this_thread::yield();
        }
    });
    RecordingExportListener listener;
    const bool written = fixture.bridge.exportEase("System", folder.filePath("raced.xhn").toStdString(), &listener);
    done = true;
    stopper.join();
    EXPECT_GT(stops.load(), 0);
    EXPECT_EQ(fixture.bridge.privateImpl().exportModel, nullptr);
    // Timing decides whether a stop takes effect, so either result is accepted, provided that it
    // agrees with the file on disk.
    EXPECT_EQ(written, QFileInfo::exists(folder.filePath("raced.xhn")));
}

TEST(EaseExport, AFileThatCannotBeWrittenIsAFailedExport)
{
    ExportBridge fixture;
    QTemporaryDir folder;
    const std::string path = folder.filePath("missing/folder/x.xhn").toStdString();
    // The null listener is deliberate: an export has to work without anyone to report to.
    EXPECT_FALSE(fixture.bridge.exportEase("System", path, nullptr));
    EXPECT_FALSE(fixture.bridge.exportEase("System", std::string(), nullptr)) << "no path, no file";
    // A new bridge has no root group, so the export must refuse although the path could be
    // written.
    GLModelInterface unbuilt;
    EXPECT_FALSE(unbuilt.exportEase("System", folder.filePath("y.xhn").toStdString(), nullptr))
        << "no engine model was built";
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("y.xhn")));
}

TEST(EaseExport, TheDataListenerReportsNothingBeforeTheComputation)
{
    XF_Model model(20.0, 50.0, 101325.0, SweepDef::GetDefault());
    RecordingExportListener listener;
    // No polar has been computed on this model yet, so the listener passes on a fraction of 0.0
    // and an empty text.
    GLMIExportDataListener(&model, &listener).progressChanged();
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0], (std::pair<double, std::string>{0.0, ""}));
    // With either the model or the target missing the call must return quietly, and the count of
    // reports stays at one.
    GLMIExportDataListener(nullptr, &listener).progressChanged();
    GLMIExportDataListener(&model, nullptr).progressChanged();
    EXPECT_EQ(listener.reports.size(), 1u);
}

} // namespace
