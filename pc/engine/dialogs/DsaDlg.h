#pragma once

#include "engine/Vector.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// Edits a steerable array: its place and units, its beam settings, its cluster,
// formula and build limits. The aim, rotation and venue points pass through.
class CDsaDlg : public QDialog
{
public:
    explicit CDsaDlg(QWidget* parent = nullptr);

    // Shows the values; OK writes them back and returns 1, Cancel leaves them and
    // returns 0. clusterChanged is set when another cluster was chosen.
    int EditArray(XFGL::vector& loc, XFGL::vector& aim, double& rotation, int& units, int& beamMode,
        double& beamwidth, double& steeringAngle, double& asymmetry, double& focalDistance,
        std::vector<XFGL::vector>& venuePoints, QString& clusterType, QString& clusterFile, QString& formula,
        double& projection, bool& clusterChanged, double& maxAllowableGain, double& frequencyLimit);

    QDoubleSpinBox* m_pX;
    QDoubleSpinBox* m_pY;
    QDoubleSpinBox* m_pZ;
    QComboBox* m_pUnits;
    QSpinBox* m_pBeamMode;
    QDoubleSpinBox* m_pBeamwidth;
    QDoubleSpinBox* m_pSteeringAngle;
    QDoubleSpinBox* m_pAsymmetry;
    QDoubleSpinBox* m_pFocalDistance;
    QLineEdit* m_pClusterType;
    QLineEdit* m_pClusterFile;
    QLineEdit* m_pFormula;
    QDoubleSpinBox* m_pProjection;
    QDoubleSpinBox* m_pMaxGain;
    QDoubleSpinBox* m_pFrequencyLimit;
};
