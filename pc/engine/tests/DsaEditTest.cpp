/*
 * Drives XF_Dsa::Edit and LoadCluster without a user and checks what they change, rebuild and
 * report. EditedArray puts a CountingDsa into a model whose listener records hints, while
 * ScriptedDialogs plays the user by altering the ArrayEdit it is handed. BuildArray is replaced by
 * a counter, so these tests see whether a rebuild was asked for, not what it computes. Cluster
 * files are written to a temporary folder that the registry names as the model-files folder, and
 * that setting must be in place before a load starts.
 */
#include "DsaFixtures.h"

#include "engine/EngineDialogs.h"
#include "engine/RootCurveFiles.h"
#include "win/Registry.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace dsa_fixtures;

namespace {

// Answers the array dialog with a script and records the messages.
class ScriptedDialogs : public EngineDialogs
{
public:
    ScriptedDialogs() { Install(this); }
    // Installing null takes the pointer to this object back before the object is gone.
    ~ScriptedDialogs() override { Install(nullptr); }

    int AskString(const QString&, QString&) override { return Cancel; }
    int ShowWarning(const QString&) override { return Ok; }
    int ShowMessage(const QString& text) override
    {
        messages.push_back(text);
        return Ok;
    }
    int AskArray(ArrayEdit& edit) override
    {
        // An empty script stands for a user who cancels, so a test can assign nullptr to get that
        // answer.
        if (!script)
            return Cancel;
        // The script edits the structure in place, and Ok then tells the caller to take the
        // changes over.
        script(edit);
        return Ok;
    }

    std::function<void(ArrayEdit&)> script;
    std::vector<QString> messages;
};

class HintRecorder : public ModelViewListener
{
public:
    // Hints are kept in order of arrival, so back() is the latest one and an empty list means that
    // nobody was notified.
    void OnModelUpdate(XF_Model&, int hint) override { hints.push_back(hint); }
    std::vector<int> hints;
};

class CountingDsa : public XF_Dsa
{
public:
    // Reports success without building, which keeps the cells and filters as the edit left them.
    int BuildArray(TaskTracker*) override
    {
        ++builds;
        return 0;
    }
    int builds = 0;
};

// The model-files folder set for the test's lifetime.
class ModelFilesFolderSet
{
public:
    explicit ModelFilesFolderSet(const QString& folder)
    {
        // The key and the name are members with initialisers, so they are ready before this body
        // runs, although they are declared further down.
        win::writeRegistryString(win::RegistryRoot::LocalMachine, key, name, folder);
    }
    // Deletes the value, so code that runs after this object's scope finds no model-files folder.
    ~ModelFilesFolderSet() { win::deleteRegistryValue(win::RegistryRoot::LocalMachine, key, name); }

private:
    const QString key = QStringLiteral("SOFTWARE\\ZOK\\Glimno");
    const QString name = QStringLiteral("Model Files");
};

// A model file under the path inside the folder, holding the curve.
void WriteModelFile(const QTemporaryDir& folder, const QString& path, const XferFxnDisplay& curve)
{
    // Binary mode keeps line-end translation out of the file. The stream does not create
    // directories, so a subfolder in the path must exist already. It closes on return, and the
    // file is complete by then.
    std::ofstream out(QDir(folder.path()).filePath(path).toStdString(), std::ios::binary);
    WriteFrameworkRootCurve(out, &curve);
}

struct EditedArray {
    EditedArray()
    {
        // This body runs after all members are constructed, so the listener exists here even
        // though it is declared after the model.
        model.SetViewListener(&views);
        array = new CountingDsa;
        model.AddCurve(array);
        AddSection(*array, 1, "Crossover", {1.0, 2.0});
        array->ScanSections(nullptr, false);
    }

    XF_Model model{20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0)};
    HintRecorder views;
    CountingDsa* array;
    ScriptedDialogs dialogs;
};

}

TEST(DsaEdit, RefusedBelowTheAccessLevelAndCancelledWithoutChange)
{
    EditedArray edited;
    // Editing needs level 49. One below that, Edit returns -1 and the script's beam mode does not
    // reach the array.
    edited.model.SetAccessLevel(48);
    edited.dialogs.script = [](EngineDialogs::ArrayEdit& edit) { edit.beamMode = 0; };
    EXPECT_EQ(edited.array->Edit(0), -1);
    EXPECT_EQ(edited.array->m_nBeamMode, 1);
    edited.model.SetAccessLevel(49);
    edited.dialogs.script = nullptr;
    // Three results are told apart: -1 for refused, 0 for cancelled and 1 for changed.
    EXPECT_EQ(edited.array->Edit(0), 0);
    EXPECT_TRUE(edited.views.hints.empty());
}

TEST(DsaEdit, APlaceChangeUpdatesAndASettingChangeRebuilds)
{
    EditedArray edited;
    CountingDsa& array = *edited.array;
    const int revision = array.revision;
    edited.dialogs.script = [](EngineDialogs::ArrayEdit& edit) { edit.loc = XFGL::vector(1, 2, 3); };
    EXPECT_EQ(array.Edit(0), 1);
    EXPECT_EQ(array.loc, XFGL::vector(1, 2, 3));
    // Moving the array needs no new build: the revision rises and a single hint goes out.
    EXPECT_EQ(array.builds, 0);
    EXPECT_GT(array.revision, revision);
    EXPECT_EQ(edited.views.hints, std::vector<int>{XF_Model::hintSourceEdited});

    edited.dialogs.script = [](EngineDialogs::ArrayEdit& edit) {
        edit.beamwidth = 40.0;
        edit.venuePoints = {{30, 0, 6}, {0, 0, -3}};
    };
    EXPECT_EQ(array.Edit(0), 1);
    // Beamwidth and venue points change in the same edit, yet they cause one build and not two.
    EXPECT_EQ(array.builds, 1);
    EXPECT_EQ(array.m_dBeamwidth, 40.0);
    // Ordered from the array's place.
    EXPECT_EQ(array.m_vectVenuePoints.front(), XFGL::vector(0, 0, -3));
}

TEST(DsaEdit, AnEditedFormulaFollowsTheCurvesItNames)
{
    EditedArray edited;
    auto* level = new XferFxnDisplay(XferFxn(2.0, 0.0));
    const int key = edited.model.AddCurve(level);
    edited.dialogs.script = [key](EngineDialogs::ArrayEdit& edit) {
        // A formula names a curve by "#" and its key. The key is captured by value, as it is known
        // only after the curve was added.
        edit.formula = QString("#%1").arg(key);
    };
    EXPECT_EQ(edited.array->Edit(0), 1);
    EXPECT_EQ(edited.array->Formula, "#" + std::to_string(key));
    // The dependency map is keyed by the number as text, without the "#".
    EXPECT_EQ(edited.array->m_mapDependency.count(std::to_string(key)), 1u);
}

TEST(DsaEdit, AChangedClusterIsLoadedScannedMeasuredAndBuilt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The cluster file is written into this folder, so it has to exist first.
    ASSERT_TRUE(QDir(folder.path()).mkdir(XF_Dsa::ClustersFolder));
    XF_Dsa cluster;
    AddSection(cluster, 1, "Crossover", {1.0});
    AddSection(cluster, 2, "Crossover", {2.0, 3.0});
    WriteModelFile(folder, "DSA Clusters/2B.glo", cluster);
    const ModelFilesFolderSet set(folder.path());

    EditedArray edited;
    CountingDsa& array = *edited.array;
    edited.dialogs.script = [](EngineDialogs::ArrayEdit& edit) {
        edit.clusterType = "2B";
        edit.clusterFile = "2B.glo";
        edit.clusterChanged = true;
    };
    EXPECT_EQ(array.Edit(0), 1);
    EXPECT_EQ(array.m_sClusterFilename, "2B.glo");
    // The array began with one section. Finding two, and not three, shows that the cluster
    // replaced the old content instead of adding to it.
    EXPECT_EQ(array.m_nSections, 2);
    EXPECT_EQ(array.m_Sections[1].m_vCells.size(), 2u);
    // Points in the target show that the new section was measured as well as scanned.
    EXPECT_GT(array.m_Sections[1].m_xfTarget.GetNumPts(), 0);
    EXPECT_EQ(array.builds, 1);
    EXPECT_EQ(edited.views.hints.back(), XF_Model::hintClusterChanged);
    EXPECT_TRUE(edited.dialogs.messages.empty());
}

TEST(DsaEdit, OnlyPlainFileNamesInsideTheClustersFolderAreRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(XF_Dsa::ClustersFolder));
    // A cluster beside the clusters folder that a path could reach.
    XF_Dsa cluster;
    AddSection(cluster, 1, "Crossover", {1.0});
    // This is a valid cluster, so a name that reached it would leave curves in the model and fail
    // the checks below.
    WriteModelFile(folder, "outside.glo", cluster);
    ScriptedDialogs dialogs;
    // A parent path with either kind of slash, an absolute path, and a plain name with no file
    // behind it. All four must end the same way.
    for (const std::string& name : {std::string("../outside.glo"), std::string("..\\outside.glo"),
             QDir(folder.path()).filePath("outside.glo").toStdString(), std::string("missing.glo")}) {
        const ModelFilesFolderSet set(folder.path());
        XF_Dsa array;
        AddSection(array, 1, "Crossover", {1.0});
        // Scanning first gives the array sections that point into its curves, so the load has
        // something to clear when it deletes them.
        array.ScanSections(nullptr, true);
        array.m_sClusterFilename = name;
        array.LoadCluster(nullptr);
        EXPECT_TRUE(array.m_pThisModel->Curves().empty()) << name;
        EXPECT_EQ(array.m_nSections, 0) << name;
        // Nothing leads into the deleted curves any more.
        EXPECT_EQ(array.OffsetGain(1.0), 0);
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.messages.back().endsWith(" file not found.")) << name;
    }
    // A cluster that is no group leaves the model empty.
    WriteModelFile(folder, "DSA Clusters/curve.glo", XferFxnDisplay(XferFxn(1.0, 0.0)));
    {
        const ModelFilesFolderSet set(folder.path());
        dialogs.messages.clear();
        XF_Dsa array;
        AddSection(array, 1, "Crossover", {1.0});
        array.m_sClusterFilename = "curve.glo";
        array.LoadCluster(nullptr);
        // The file is found and readable, hence no message, but a single curve cannot serve as a
        // cluster. The array's earlier section is gone all the same.
        EXPECT_TRUE(array.m_pThisModel->Curves().empty());
        EXPECT_TRUE(dialogs.messages.empty());
    }
    // Without a model-files folder nothing is searched.
    dialogs.messages.clear();
    // Both folder settings have gone out of scope by now, so the registry names no folder. The
    // load then gives one message and adds no curves.
    XF_Dsa array;
    array.m_sClusterFilename = "outside.glo";
    array.LoadCluster(nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(array.m_pThisModel->Curves().empty());
}
