#pragma once

#include "engine/ClusterDef.h"
#include "engine/Vector.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QWidget;

// Edits a steerable array: its place, aim and display unit, its beam or venue
// settings, its cluster (with a picture), formula and build limits. Controls are
// named "ctl" and their control number.
class CDsaDlg : public QDialog
{
public:
    static constexpr int maxVenuePoints = 7;
    static constexpr int unitMetres = 0;
    static constexpr int unitInches = 1;
    static constexpr int unitFeet = 2;
    static constexpr int beamModeBeam = 1;

    explicit CDsaDlg(QWidget* parent = nullptr);

    // Shows the values; OK writes them back and returns 1, Cancel leaves them and
    // returns 0. clusterChanged is set when another cluster was chosen or the
    // array's cluster type is not among the definitions.
    int EditArray(XFGL::vector& loc, XFGL::vector& aim, double& rotation, int& units, int& beamMode,
        double& beamwidth, double& steeringAngle, double& asymmetry, double& focalDistance,
        std::vector<XFGL::vector>& venuePoints, QString& clusterType, QString& clusterFile, QString& formula,
        double& projection, bool& clusterChanged, double& maxAllowableGain, double& frequencyLimit);

    bool OnInitDialog();
    void SetUnits(int unit);
    void OnBeamMode();
    void OnVenueMode();
    void OnClusterListClosed();
    void OnPointCountClosed();
    void OnLengthEdited();
    void LoadPreview();
    void accept() override;

    // Where the dialog's messages go; a message box with an OK button unless replaced.
    static std::function<void(const QString&)> messageBox;

    // Shown values (lengths in the display unit) and their metric counterparts.
    double m_dShown[1 + maxVenuePoints][3] = {};
    double m_dMetric[1 + maxVenuePoints][3] = {};
    double m_dRotation = 0.0;
    double m_dTilt = 0.0;
    double m_dAzimuth = 0.0;
    double m_dBeamwidth = 0.0;
    double m_dSteeringAngle = 0.0;
    double m_dAsymmetry = 0.0;
    double m_dFocalDist = 0.0;
    double m_dMaxAllowableGain = 0.0;
    double m_dFreqLimit = 200.0;
    QString m_sFormula;
    int m_nUnits = unitMetres;
    int m_nBeamMode = beamModeBeam;
    int m_nVenuePoints = 1;
    int m_nProjection = 0;
    int m_nCluster = 0;
    bool m_bClusterChanged = false;
    CClusterDefArray m_Clusters;
    QImage m_Preview;

private:
    QLineEdit* Edit(int control) const;
    void ShowValues();
    void ReadValues();
    void EnableGroups(bool beam);
    double UnitFactor() const;
    QString PicturePath() const;

    std::string m_sFolder;
};
