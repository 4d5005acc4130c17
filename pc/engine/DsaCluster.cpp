// How a steerable array takes its cluster and how the user edits it.

#include "engine/Dsa.h"

#include "engine/EngineDialogs.h"
#include "engine/Model.h"
#include "engine/ModelFilesFolder.h"
#include "engine/RootCurveFiles.h"

#include <QDir>

#include <fstream>
#include <memory>

namespace {

// Without installed dialogs the text is dropped, so a cluster can also be loaded where there is no
// user interface.
void TellUser(const QString& text)
{
    if (EngineDialogs* dialogs = EngineDialogs::Installed())
        dialogs->ShowMessage(text);
}

}

// Swaps the nested model's contents and leaves the array without sections. Finding them again is
// the caller's work: Edit follows this call with ScanSections, ComputeTargets and BuildArray.
void XF_Dsa::LoadCluster(CObject* cluster)
{
    if (m_pThisModel)
        m_pThisModel->DeleteCurves();
    // The sections led into the curves just deleted.
    ResetSections();
    m_nSections = 0;
    // A cluster passed in is taken over and destroyed by AdoptCluster, so the caller must not use
    // it afterwards. A failed file read passes null on, which AdoptCluster accepts.
    AdoptCluster(cluster ? cluster : ReadClusterFile());
    ++revision;
}

// The caller owns the object returned. Null means that the file could not be opened, which the
// user has then been told, or that the reader produced nothing.
CObject* XF_Dsa::ReadClusterFile() const
{
    const std::string folder = ModelFilesFolder();
    const QString name = QString::fromStdString(m_sClusterFilename);
    // With no model files folder the path serves just the message, since the stream is then left
    // unopened.
    const QString path = folder.empty() ? QString(ClustersFolder) + QDir::separator() + name
                                        : QDir(QString::fromStdString(folder)).filePath(QString(ClustersFolder) + "/" + name);
    std::ifstream in;
    // Model files name their cluster; only a plain file name inside the clusters
    // folder is looked for, so no model file can open anything else.
    if (!folder.empty() && IsPlainFileName(m_sClusterFilename))
        in.open(QDir::toNativeSeparators(path).toStdString(), std::ios::binary);
    if (!in.is_open()) {
        TellUser(QDir::toNativeSeparators(path) + FileNotFoundText);
        return nullptr;
    }
    return ReadFrameworkRootCurve(in).release();
}

// Takes the nested model out of a group and drops the group itself. Any other object, or null,
// leaves the present model in place.
void XF_Dsa::AdoptCluster(CObject* cluster)
{
    std::unique_ptr<CObject> owned(cluster);
    if (auto* group = dynamic_cast<XF_Group*>(cluster)) {
        ReleaseModel();
        if (XF_Model* model = group->m_pThisModel) {
            // The group is destroyed when this function returns, so it must let go of the model
            // before that.
            group->m_pThisModel = nullptr;
            // The front owner is asked for anew on each pass because RemoveOwner changes the list
            // being read.
            while (!model->Owners().empty())
                model->RemoveOwner(model->Owners().front());
            ShareModel(model);
        }
    }
    // Reached without a model when there was none before or when the group brought none; the calls
    // below need one.
    if (!m_pThisModel)
        ShareModel(new XF_Model);
    m_pThisModel->RecalcAll(false);
    m_pThisModel->UpdateAllViews(XF_Model::hintCurveAdded);
}

// Returns -1 when the access level is too low, 0 when the user did not confirm or no dialogs are
// installed, and 1 after an edit.
int XF_Dsa::Edit(int)
{
    if (GetAccessLevel() < EditAccessLevel)
        return -1;
    // The members are overwritten before the choice between rebuilding and a plain update is made,
    // so the old values are kept here for that comparison.
    const std::int32_t beamMode = m_nBeamMode;
    const double beamwidth = m_dBeamwidth;
    const double steeringAngle = m_dSteeringAngle;
    const double asymmetry = m_dAsymmetry;
    const double focalDistance = m_dFocalDist;
    const XFGL::vector venue1 = m_vVenuePoint1;
    const XFGL::vector venue2 = m_vVenuePoint2;
    const XFGL::vector venue3 = m_vVenuePoint3;
    const double maxGain = m_dMaxAllowableGain;
    const double frequencyLimit = m_dFreqLimit;
    const XFGL::vector aimBefore = aim;

    EngineDialogs::ArrayEdit edit{loc, aim, rotation, Units, m_nBeamMode, m_dBeamwidth, m_dSteeringAngle,
        m_dAsymmetry, m_dFocalDist, m_vectVenuePoints, QString::fromStdString(m_sClusterType),
        QString::fromStdString(m_sClusterFilename), QString::fromStdString(Formula), m_dProjection, false,
        m_dMaxAllowableGain, m_dFreqLimit};
    EngineDialogs* dialogs = EngineDialogs::Installed();
    if (!dialogs || dialogs->AskArray(edit) != EngineDialogs::Ok)
        return 0;

    // The venue points are not copied back with the other values: the test below still compares
    // the edited points with the old ones.
    loc = edit.loc;
    aim = edit.aim;
    rotation = edit.rotation;
    Units = edit.units;
    m_nBeamMode = edit.beamMode;
    m_dBeamwidth = edit.beamwidth;
    m_dSteeringAngle = edit.steeringAngle;
    m_dAsymmetry = edit.asymmetry;
    m_dFocalDist = edit.focalDistance;
    m_dProjection = edit.projection;
    m_dMaxAllowableGain = edit.maxAllowableGain;
    m_dFreqLimit = edit.frequencyLimit;
    OnGeometryChanged();
    // Through SetFormula, so that a curve the edited formula newly names is
    // followed in later recalculations.
    SetFormula(edit.formula.toStdString());
    m_sClusterType = edit.clusterType.toStdString();
    m_sClusterFilename = edit.clusterFile.toStdString();

    if (edit.clusterChanged) {
        // The order matters: the scan reads the model just loaded, the targets need the cells that
        // the scan found, and the array is built last.
        LoadCluster(nullptr);
        ScanSections(nullptr, false);
        ComputeTargets(nullptr);
        BuildArray(nullptr);
    } else if (m_nBeamMode != beamMode || m_dBeamwidth != beamwidth || m_dSteeringAngle != steeringAngle
        || m_dAsymmetry != asymmetry || m_dFocalDist != focalDistance || m_vVenuePoint1 != venue1
        || m_vVenuePoint2 != venue2 || m_vVenuePoint3 != venue3 || m_dMaxAllowableGain != maxGain
        || aim != aimBefore || edit.venuePoints != m_vectVenuePoints || m_dFreqLimit != frequencyLimit) {
        // A change of loc or rotation alone does not come here and gets just the steps below,
        // which follow any edit.
        SetVenuePoints(edit.venuePoints);
        BuildArray(nullptr);
        Update(true);
    }
    Update(false);
    ++revision;
    InvalidateLastMicLoc();
    if (m_pModel) {
        m_pModel->RecalcAll(false);
        m_pModel->UpdateAllViews(edit.clusterChanged ? XF_Model::hintClusterChanged : XF_Model::hintSourceEdited);
    }
    return 1;
}
