#include "engine/dialogs/DirSourceDlg.h"

#include "engine/AcouSource.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace {

constexpr double inchesPerMetre = 39.37008;
constexpr double inchesPerFoot = 12.0;
constexpr double largestLength = 1e6;
constexpr double fullTurnDegrees = 360.0;
constexpr double quarterTurnDegrees = 90.0;
constexpr double degreesPerRadian = 57.29577951308232;
constexpr int lengthDecimals = 4;
constexpr int angleDecimals = 3;
constexpr int highestSourceType = 99;

// Units of the unit's choice per metre.
double UnitsPerMetre(int units)
{
    switch (units) {
    case XF_AcouSource::unitInches:
        return inchesPerMetre;
    case XF_AcouSource::unitFeet:
        return inchesPerMetre / inchesPerFoot;
    default:
        return 1.0;
    }
}

QDoubleSpinBox* Box(double value, double bottom, double top, int decimals, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(decimals);
    box->setRange(bottom, top);
    box->setValue(value);
    return box;
}

QDoubleSpinBox* LengthBox(double metres, int units, QWidget* parent)
{
    return Box(metres * UnitsPerMetre(units), -largestLength, largestLength, lengthDecimals, parent);
}

}

CDirSourceDlg::CDirSourceDlg(const EngineDialogs::SourceEdit& edit, QWidget* parent)
    : QDialog(parent)
    , m_Edit(edit)
    , m_pX(LengthBox(edit.position.x, edit.units, this))
    , m_pY(LengthBox(edit.position.y, edit.units, this))
    , m_pZ(LengthBox(edit.position.z, edit.units, this))
    , m_pAzimuth(Box(std::atan2(edit.aim.y, edit.aim.x) * degreesPerRadian, -fullTurnDegrees, fullTurnDegrees,
          angleDecimals, this))
    , m_pElevation(Box(std::atan2(edit.aim.z, std::hypot(edit.aim.x, edit.aim.y)) * degreesPerRadian,
          -quarterTurnDegrees, quarterTurnDegrees, angleDecimals, this))
    , m_pRotation(Box(edit.rotation * degreesPerRadian, -fullTurnDegrees, fullTurnDegrees, angleDecimals, this))
    , m_pSourceType(new QSpinBox(this))
    , m_pDiameter(LengthBox(2.0 * edit.r0, edit.units, this))
    , m_pWidth(LengthBox(edit.width, edit.units, this))
    , m_pHeight(LengthBox(edit.height, edit.units, this))
    , m_pFormula(new QLineEdit(edit.formula, this))
    , m_pUnits(new QComboBox(this))
    , m_nShownUnits(edit.units)
{
    setWindowTitle(tr("Source"));
    m_pSourceType->setRange(0, highestSourceType);
    m_pSourceType->setValue(edit.sourceType);
    m_pUnits->addItems({tr("Metres"), tr("Inches"), tr("Feet")});
    m_pUnits->setCurrentIndex(edit.units);
    auto* form = new QFormLayout(this);
    form->addRow(tr("X"), m_pX);
    form->addRow(tr("Y"), m_pY);
    form->addRow(tr("Z"), m_pZ);
    form->addRow(tr("Azimuth (degrees)"), m_pAzimuth);
    form->addRow(tr("Elevation (degrees)"), m_pElevation);
    form->addRow(tr("Rotation (degrees)"), m_pRotation);
    if (edit.directional) {
        form->addRow(tr("Source type"), m_pSourceType);
        form->addRow(tr("Diameter"), m_pDiameter);
        form->addRow(tr("Width"), m_pWidth);
        form->addRow(tr("Height"), m_pHeight);
    } else {
        for (QWidget* hidden : {static_cast<QWidget*>(m_pSourceType), static_cast<QWidget*>(m_pDiameter),
                 static_cast<QWidget*>(m_pWidth), static_cast<QWidget*>(m_pHeight)})
            hidden->hide();
    }
    form->addRow(tr("Formula"), m_pFormula);
    form->addRow(tr("Units"), m_pUnits);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pUnits, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CDirSourceDlg::OnUnitChanged);
    form->addRow(buttons);
    for (const QDoubleSpinBox* box : findChildren<QDoubleSpinBox*>())
        m_Shown[box] = box->value();
}

bool CDirSourceDlg::Changed(const QDoubleSpinBox* box) const
{
    const auto shown = m_Shown.find(box);
    return shown == m_Shown.end() || shown->second != box->value();
}

double CDirSourceDlg::Kept(const QDoubleSpinBox* box, double original, double scale) const
{
    return Changed(box) ? box->value() * scale : original;
}

void CDirSourceDlg::OnUnitChanged(int units)
{
    const double scale = UnitsPerMetre(units) / UnitsPerMetre(m_nShownUnits);
    for (QDoubleSpinBox* box : {m_pX, m_pY, m_pZ, m_pDiameter, m_pWidth, m_pHeight}) {
        box->setValue(box->value() * scale);
        m_Shown.erase(box);
    }
    m_nShownUnits = units;
}

EngineDialogs::SourceEdit CDirSourceDlg::Entered() const
{
    EngineDialogs::SourceEdit edit = m_Edit;
    const double metres = 1.0 / UnitsPerMetre(m_nShownUnits);
    const XFGL::vector& p = m_Edit.position;
    edit.position = XFGL::vector(Kept(m_pX, p.x, metres), Kept(m_pY, p.y, metres), Kept(m_pZ, p.z, metres));
    // An aim left as it was keeps its own length.
    if (Changed(m_pAzimuth) || Changed(m_pElevation)) {
        const double azimuth = m_pAzimuth->value() / degreesPerRadian;
        const double elevation = m_pElevation->value() / degreesPerRadian;
        edit.aim = XFGL::vector(
            std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth), std::sin(elevation));
    }
    edit.rotation = Kept(m_pRotation, m_Edit.rotation, 1.0 / degreesPerRadian);
    edit.sourceType = m_pSourceType->value();
    edit.r0 = Kept(m_pDiameter, m_Edit.r0, metres / 2.0);
    edit.width = Kept(m_pWidth, m_Edit.width, metres);
    edit.height = Kept(m_pHeight, m_Edit.height, metres);
    edit.formula = m_pFormula->text();
    edit.units = m_pUnits->currentIndex();
    return edit;
}

int CDirSourceDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;
    m_Edit = Entered();
    return EngineDialogs::Ok;
}
