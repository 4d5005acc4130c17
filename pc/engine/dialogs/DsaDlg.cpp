#include "engine/dialogs/DsaDlg.h"

#include "engine/EngineDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

constexpr double largestValue = 1e6;
constexpr int decimals = 4;
constexpr int largestBeamMode = 99;

QDoubleSpinBox* Box(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(decimals);
    box->setRange(-largestValue, largestValue);
    return box;
}

}

CDsaDlg::CDsaDlg(QWidget* parent)
    : QDialog(parent)
    , m_pX(Box(this))
    , m_pY(Box(this))
    , m_pZ(Box(this))
    , m_pUnits(new QComboBox(this))
    , m_pBeamMode(new QSpinBox(this))
    , m_pBeamwidth(Box(this))
    , m_pSteeringAngle(Box(this))
    , m_pAsymmetry(Box(this))
    , m_pFocalDistance(Box(this))
    , m_pClusterType(new QLineEdit(this))
    , m_pClusterFile(new QLineEdit(this))
    , m_pFormula(new QLineEdit(this))
    , m_pProjection(Box(this))
    , m_pMaxGain(Box(this))
    , m_pFrequencyLimit(Box(this))
{
    setWindowTitle(tr("Steerable Array"));
    m_pUnits->addItems({tr("Metres"), tr("Inches"), tr("Feet")});
    m_pBeamMode->setRange(0, largestBeamMode);
    auto* form = new QFormLayout(this);
    form->addRow(tr("X (m)"), m_pX);
    form->addRow(tr("Y (m)"), m_pY);
    form->addRow(tr("Z (m)"), m_pZ);
    form->addRow(tr("Units"), m_pUnits);
    form->addRow(tr("Beam mode"), m_pBeamMode);
    form->addRow(tr("Beamwidth (degrees)"), m_pBeamwidth);
    form->addRow(tr("Steering angle (degrees)"), m_pSteeringAngle);
    form->addRow(tr("Asymmetry"), m_pAsymmetry);
    form->addRow(tr("Focal distance (m)"), m_pFocalDistance);
    form->addRow(tr("Cluster type"), m_pClusterType);
    form->addRow(tr("Cluster file"), m_pClusterFile);
    form->addRow(tr("Formula"), m_pFormula);
    form->addRow(tr("Projection"), m_pProjection);
    form->addRow(tr("Maximum gain (dB)"), m_pMaxGain);
    form->addRow(tr("Frequency limit (Hz)"), m_pFrequencyLimit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int CDsaDlg::EditArray(XFGL::vector& loc, XFGL::vector&, double&, int& units, int& beamMode, double& beamwidth,
    double& steeringAngle, double& asymmetry, double& focalDistance, std::vector<XFGL::vector>&, QString& clusterType,
    QString& clusterFile, QString& formula, double& projection, bool& clusterChanged, double& maxAllowableGain,
    double& frequencyLimit)
{
    m_pX->setValue(loc.x);
    m_pY->setValue(loc.y);
    m_pZ->setValue(loc.z);
    m_pUnits->setCurrentIndex(units);
    m_pBeamMode->setValue(beamMode);
    m_pBeamwidth->setValue(beamwidth);
    m_pSteeringAngle->setValue(steeringAngle);
    m_pAsymmetry->setValue(asymmetry);
    m_pFocalDistance->setValue(focalDistance);
    m_pClusterType->setText(clusterType);
    m_pClusterFile->setText(clusterFile);
    m_pFormula->setText(formula);
    m_pProjection->setValue(projection);
    m_pMaxGain->setValue(maxAllowableGain);
    m_pFrequencyLimit->setValue(frequencyLimit);
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;
    loc = XFGL::vector(m_pX->value(), m_pY->value(), m_pZ->value());
    // A unit the dialog does not offer stays as it was.
    if (m_pUnits->currentIndex() >= 0)
        units = m_pUnits->currentIndex();
    beamMode = m_pBeamMode->value();
    beamwidth = m_pBeamwidth->value();
    steeringAngle = m_pSteeringAngle->value();
    asymmetry = m_pAsymmetry->value();
    focalDistance = m_pFocalDistance->value();
    clusterChanged = m_pClusterType->text() != clusterType || m_pClusterFile->text() != clusterFile;
    clusterType = m_pClusterType->text();
    clusterFile = m_pClusterFile->text();
    formula = m_pFormula->text();
    projection = m_pProjection->value();
    maxAllowableGain = m_pMaxGain->value();
    frequencyLimit = m_pFrequencyLimit->value();
    return EngineDialogs::Ok;
}
